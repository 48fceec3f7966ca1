#include "render/outline.hpp"

#include <array>

#include "common/utf8.hpp"
#include "document/node_ids.hpp"
#include "render/inline.hpp"

namespace scrivlet::render {

namespace {

// What each ASCII character becomes in a slug: itself, a letter lowered, a hyphen (white
// space, full stop and hyphen), or nothing (0).
constexpr std::array<char, 128> kSlugChars = [] {
  std::array<char, 128> table{};
  for (char c = 'a'; c <= 'z'; ++c) table[c] = c;
  for (char c = 'A'; c <= 'Z'; ++c) table[c] = static_cast<char>(c - 'A' + 'a');
  for (char c = '0'; c <= '9'; ++c) table[c] = c;
  table['_'] = '_';
  for (const char c : std::string_view("-. \t\n\v\f\r")) table[static_cast<unsigned char>(c)] = '-';
  return table;
}();

// The slug of texts given one after the other, written straight into out: no hyphen at the
// start, a run of them as one, none at the end.
class SlugWriter {
 public:
  explicit SlugWriter(std::string& out) : out_(out), start_(out.size()) {}

  void add(std::string_view input) {
    std::string repaired;
    const std::string_view text = as_valid_utf8(input, repaired);
    std::size_t pos = 0;
    while (pos < text.size()) {
      const unsigned char byte = static_cast<unsigned char>(text[pos]);
      char c = 0;
      if (byte < 0x80) {
        c = kSlugChars[byte];
        ++pos;
      } else if (is_white_space(decode_utf8(text, pos))) {
        c = '-';
      }
      if (c == '-') {
        if (out_.size() > start_ && out_.back() != '-') out_ += '-';
      } else if (c != 0) {
        out_ += c;
      }
    }
  }

  void finish() {
    if (out_.size() > start_ && out_.back() == '-') out_.pop_back();
  }

 private:
  std::string& out_;
  std::size_t start_;
};

}  // namespace

std::string slugify(std::string_view text) {
  std::string out;
  SlugWriter slug(out);
  slug.add(text);
  slug.finish();
  return out;
}

SectionHead section_head(const document::SectionNode& section) {
  return {section.level, section.number, section.title, section.node_id};
}

SectionHead section_head(const document::FlatSection& section, std::string& id_storage) {
  id_storage = document::section_node_id(section.number);
  return {section.level, section.number, section.title, id_storage};
}

void append_section_anchor(std::string& out, const SectionHead& section) {
  SlugWriter slug(out);
  if (!section.node_id.empty()) {
    slug.add(section.node_id);
  } else {
    slug.add(section.number);
    slug.add("-");
    slug.add(section.title);
  }
  slug.finish();
}

std::string section_anchor(const document::SectionNode& section) {
  std::string out;
  append_section_anchor(out, section_head(section));
  return out;
}

namespace {

void append_outline_link(std::string& out, const SectionHead& section) {
  out += "<a class=\"svt-outline-link\" href=\"#";
  append_section_anchor(out, section);  // an anchor holds nothing to escape
  out += "\">";
  append_escaped_html(out, section.number);
  out += ' ';
  append_escaped_html(out, section.title);
  out += "</a>";
}

// The outline's lists are written as the entries come, in source order. An entry is written
// once the next one shows whether it has children: one a level deeper opens its list.
class OutlineWriter {
 public:
  OutlineWriter(std::string& out, unsigned limit) : out_(out), limit_(limit) {}

  // Reads the head's views only while it is called.
  void add(const SectionHead& section) {
    const unsigned level = section.level == 0 ? 1u : section.level;
    if (pending_) {
      if (level > pending_level_ + 1) return;  // skips a level: left out
      write_pending(level == pending_level_ + 1);
    }
    for (; level < depth_; --depth_) out_ += "</ul></details></li>";
    if (level > depth_) return;  // no entry one level up to go under
    pending_ = section;
    pending_id_.assign(section.node_id);
    pending_->node_id = pending_id_;
    pending_level_ = level;
  }

  void finish() {
    if (pending_) write_pending(false);
    for (; depth_ > 1; --depth_) out_ += "</ul></details></li>";
  }

 private:
  void write_pending(bool has_children) {
    out_ += "<li>";
    if (has_children) {
      out_ += pending_level_ < limit_ ? "<details open>" : "<details>";
      out_ += "<summary><div class=\"svt-outline-row\"><span class=\"svt-outline-toggle\" aria-hidden=\"true\"></span>";
      append_outline_link(out_, *pending_);
      out_ += "</div></summary><ul>";
      depth_ = pending_level_ + 1;
    } else {
      out_ += "<div class=\"svt-outline-row\"><span class=\"svt-outline-spacer\" aria-hidden=\"true\"></span>";
      append_outline_link(out_, *pending_);
      out_ += "</div></li>";
    }
    pending_.reset();
  }

  std::string& out_;
  unsigned limit_;
  unsigned depth_ = 1;  // the level of the entries of the list being written
  std::optional<SectionHead> pending_;  // its id in pending_id_; the other views outlive the writer
  std::string pending_id_;
  unsigned pending_level_ = 0;
};

}  // namespace

namespace {

// The outline's list around the entries that add(writer) gives.
template <class AddEntries>
void append_outline_list(std::string& out, std::optional<std::uint8_t> max_depth, const AddEntries& add) {
  const unsigned limit = !max_depth ? 2 : (*max_depth <= 1 ? 1 : *max_depth);
  out += "<ul class=\"svt-outline-tree\">";
  OutlineWriter writer(out, limit);
  add(writer);
  writer.finish();
  out += "</ul>";
}

}  // namespace

void append_outline(std::string& out, std::span<const document::Node> blocks, std::optional<std::uint8_t> max_depth) {
  append_outline_list(out, max_depth, [&](OutlineWriter& writer) {
    for (const document::Node& block : blocks) {
      if (const auto* section = block.get_if<document::SectionNode>()) writer.add(section_head(*section));
    }
  });
}

void append_outline(std::string& out, const document::FlatDocument& flat, std::optional<std::uint8_t> max_depth) {
  append_outline_list(out, max_depth, [&](OutlineWriter& writer) {
    std::string id;
    for (const document::FlatSection& section : flat.sections) writer.add(section_head(section, id));
  });
}

}  // namespace scrivlet::render

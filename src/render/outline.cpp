#include "render/outline.hpp"

#include <array>

#include "common/utf8.hpp"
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

void append_section_anchor(std::string& out, const document::SectionNode& section) {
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
  append_section_anchor(out, section);
  return out;
}

namespace {

void append_outline_link(std::string& out, const document::SectionNode& section) {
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

  void add(const document::SectionNode& section) {
    const unsigned level = section.level == 0 ? 1u : section.level;
    if (pending_ != nullptr) {
      if (level > pending_level_ + 1) return;  // skips a level: left out
      write_pending(level == pending_level_ + 1);
    }
    for (; level < depth_; --depth_) out_ += "</ul></details></li>";
    if (level > depth_) return;  // no entry one level up to go under
    pending_ = &section;
    pending_level_ = level;
  }

  void finish() {
    if (pending_ != nullptr) write_pending(false);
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
    pending_ = nullptr;
  }

  std::string& out_;
  unsigned limit_;
  unsigned depth_ = 1;  // the level of the entries of the list being written
  const document::SectionNode* pending_ = nullptr;
  unsigned pending_level_ = 0;
};

}  // namespace

void append_outline(std::string& out, const std::vector<document::Node>& blocks,
                    std::optional<std::uint8_t> max_depth) {
  const unsigned limit = !max_depth ? 2 : (*max_depth <= 1 ? 1 : *max_depth);
  out += "<ul class=\"svt-outline-tree\">";
  OutlineWriter writer(out, limit);
  for (const document::Node& block : blocks) {
    if (const auto* section = block.get_if<document::SectionNode>()) writer.add(*section);
  }
  writer.finish();
  out += "</ul>";
}

}  // namespace scrivlet::render

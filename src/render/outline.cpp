#include "render/outline.hpp"

#include <array>

#include "common/utf8.hpp"
#include "document/walk.hpp"
#include "render/inline.hpp"
#include "render/markup.hpp"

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

void append_section_anchor(std::string& out, std::string_view node_id, std::string_view number,
                           std::string_view title) {
  SlugWriter slug(out);
  if (!node_id.empty()) {
    slug.add(node_id);
  } else {
    slug.add(number);
    slug.add("-");
    slug.add(title);
  }
  slug.finish();
}

std::string section_anchor(const document::SectionNode& section) {
  std::string out;
  append_section_anchor(out, section.node_id, section.number, section.title);
  return out;
}

namespace {

// What an outline entry shows of its section.
struct Entry {
  std::string_view node_id;
  std::string_view number;
  std::string_view title;
};

template <class Out>
void outline_link(Out& out, const Entry& section) {
  out.literal("<a class=\"svt-outline-link\" href=\"#");
  section_anchor(out, section.node_id, section.number, section.title);  // nothing to escape
  out.literal("\">");
  out.escaped(section.number);
  out.literal(" ");
  out.escaped(section.title);
  out.literal("</a>");
}

// The outline's lists are written as the top-level sections come, in document order. An entry
// is written once the next one shows whether it has children: one a level deeper opens its list.
// The sections' number and title are views into the document, which outlives the writer.
template <class Out>
class OutlineWriter : public document::Events {
 public:
  static constexpr bool kTopSectionsOnly = true;

  OutlineWriter(Out& out, std::optional<std::uint8_t> max_depth)
      : out_(out), limit_(!max_depth ? 2 : (*max_depth <= 1 ? 1 : *max_depth)) {
    out_.literal("<ul class=\"svt-outline-tree\">");
  }

  void section_open(const document::SectionEvent& section) {
    if (section.place.depth > 0) return;
    const unsigned level = section.level == 0 ? 1u : section.level;
    if (pending_) {
      if (level > pending_level_ + 1) return;  // skips a level: left out
      write_pending(level == pending_level_ + 1);
    }
    for (; level < depth_; --depth_) out_.literal(kCloseLevel);
    if (level > depth_) return;           // no entry one level up to go under
    pending_id_.assign(section.node_id);  // a walk's views may last one event
    pending_.emplace(Entry{pending_id_, section.number, section.title});
    pending_level_ = level;
  }

  void finish() {
    if (pending_) write_pending(false);
    for (; depth_ > 1; --depth_) out_.literal(kCloseLevel);
    out_.literal("</ul>");
  }

 private:
  static constexpr std::string_view kCloseLevel = "</ul></details></li>";

  void write_pending(bool has_children) {
    out_.literal("<li>");
    if (has_children) {
      out_.literal(pending_level_ < limit_ ? "<details open>" : "<details>");
      out_.literal(
          "<summary><div class=\"svt-outline-row\"><span class=\"svt-outline-toggle\" aria-hidden=\"true\"></span>");
      outline_link(out_, *pending_);
      out_.literal("</div></summary><ul>");
      depth_ = pending_level_ + 1;
    } else {
      out_.literal("<div class=\"svt-outline-row\"><span class=\"svt-outline-spacer\" aria-hidden=\"true\"></span>");
      outline_link(out_, *pending_);
      out_.literal("</div></li>");
    }
    pending_.reset();
  }

  Out& out_;
  unsigned limit_;
  unsigned depth_ = 1;  // the level of the entries of the list being written
  std::optional<Entry> pending_;
  std::string pending_id_;
  unsigned pending_level_ = 0;
};

template <class Out, class Source>
void outline(Out& out, const Source& source, std::optional<std::uint8_t> max_depth) {
  OutlineWriter<Out> writer(out, max_depth);
  document::walk(source, writer);
  writer.finish();
}

}  // namespace

void append_outline(std::string& out, std::span<const document::Node> blocks, std::optional<std::uint8_t> max_depth) {
  HtmlOut html{out};
  outline(html, blocks, max_depth);
}

void append_outline(std::string& out, const document::FlatDocument& flat, std::optional<std::uint8_t> max_depth) {
  HtmlOut html{out};
  outline(html, flat, max_depth);
}

std::size_t outline_bound(std::span<const document::Node> blocks, std::optional<std::uint8_t> max_depth) {
  CountOut count;
  outline(count, blocks, max_depth);
  return count.size;
}

std::size_t outline_bound(const document::FlatDocument& flat, std::optional<std::uint8_t> max_depth) {
  CountOut count;
  outline(count, flat, max_depth);
  return count.size;
}

}  // namespace scrivlet::render

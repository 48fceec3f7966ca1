#include "render/outline.hpp"

#include "common/utf8.hpp"
#include "render/inline.hpp"

namespace scrivlet::render {

std::string slugify(std::string_view input) {
  std::string repaired;
  const std::string_view text = as_valid_utf8(input, repaired);
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char32_t c = decode_utf8(text, pos);
    if (c >= 'A' && c <= 'Z') {
      out += static_cast<char>(c - 'A' + 'a');
    } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') {
      out += static_cast<char>(c);
    } else if (c == '-' || c == '.' || is_white_space(c)) {
      // A run of hyphens, however it came about, becomes one.
      if (out.empty() || out.back() != '-') out += '-';
    }
  }
  const std::size_t first = out.find_first_not_of('-');
  if (first == std::string::npos) return {};
  return out.substr(first, out.find_last_not_of('-') + 1 - first);
}

std::string section_anchor(const document::SectionNode& section) {
  if (!section.node_id.empty()) return slugify(section.node_id);
  return slugify(section.number + "-" + section.title);
}

namespace {

void append_outline_link(std::string& out, const document::SectionNode& section) {
  out += "<a class=\"svt-outline-link\" href=\"#";
  append_escaped_html(out, section_anchor(section));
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

std::string render_outline(const std::vector<document::Node>& blocks, std::optional<std::uint8_t> max_depth) {
  std::string out;
  append_outline(out, blocks, max_depth);
  return out;
}

}  // namespace scrivlet::render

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

std::pair<std::vector<OutlineEntry>, std::size_t> build_outline_tree(const std::vector<OutlineEntry>& entries,
                                                                     unsigned depth, std::size_t i) {
  std::vector<OutlineEntry> nodes;
  while (i < entries.size()) {
    const OutlineEntry& entry = entries[i];
    if (entry.level < depth) break;
    ++i;
    if (entry.level > depth) continue;
    OutlineEntry node{entry.label, entry.anchor, {}, entry.level};
    auto [children, next] = build_outline_tree(entries, depth + 1, i);
    node.children = std::move(children);
    i = next;
    nodes.push_back(std::move(node));
  }
  return {std::move(nodes), i};
}

namespace {

void append_outline_link(std::string& out, const OutlineEntry& entry) {
  out += "<a class=\"svt-outline-link\" href=\"#";
  append_escaped_html(out, entry.anchor);
  out += "\">";
  append_escaped_html(out, entry.label);
  out += "</a>";
}

}  // namespace

void append_outline_items(std::string& out, const std::vector<OutlineEntry>& entries, unsigned limit) {
  for (const OutlineEntry& entry : entries) {
    out += "<li>";
    if (!entry.children.empty()) {
      out += entry.level < limit ? "<details open>" : "<details>";
      out += "<summary><div class=\"svt-outline-row\"><span class=\"svt-outline-toggle\" aria-hidden=\"true\"></span>";
      append_outline_link(out, entry);
      out += "</div></summary><ul>";
      append_outline_items(out, entry.children, limit);
      out += "</ul></details>";
    } else {
      out += "<div class=\"svt-outline-row\"><span class=\"svt-outline-spacer\" aria-hidden=\"true\"></span>";
      append_outline_link(out, entry);
      out += "</div>";
    }
    out += "</li>";
  }
}

std::string render_outline(const std::vector<document::Node>& blocks, std::optional<std::uint8_t> max_depth) {
  std::vector<OutlineEntry> entries;
  for (const document::Node& block : blocks) {
    if (!block.is<document::SectionNode>()) continue;
    const auto& section = block.as<document::SectionNode>();
    entries.push_back({section.number + " " + section.title,
                       section_anchor(section),
                       {},
                       section.level == 0 ? std::uint8_t{1} : section.level});
  }
  const auto tree = build_outline_tree(entries, 1, 0).first;
  const unsigned limit = !max_depth ? 2 : (*max_depth <= 1 ? 1 : *max_depth);
  std::string out = "<ul class=\"svt-outline-tree\">";
  append_outline_items(out, tree, limit);
  out += "</ul>";
  return out;
}

}  // namespace scrivlet::render

#include "inject/placement.hpp"

#include <iterator>

#include "common/utf8.hpp"
#include "inject/render_hints.hpp"

namespace scrivlet::inject {

using document::Node;
using document::SectionNode;

namespace {

std::string_view without_trailing_stops(std::string_view s) {
  while (!s.empty() && s.back() == '.') s.remove_suffix(1);
  return s;
}

void insert_at(SectionNode& section, std::size_t position, Node node) {
  section.children.insert(section.children.begin() + static_cast<std::ptrdiff_t>(position), std::move(node));
}

// Position of the n-th child for which is_kind holds, counted from 0.
template <class Pred>
std::optional<std::size_t> find_nth(const std::vector<Node>& children, std::uint64_t n, Pred is_kind) {
  std::uint64_t seen = 0;
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (!is_kind(children[i])) continue;
    if (seen == n) return i;
    ++seen;
  }
  return std::nullopt;
}

bool is_paragraph(const Node& node) { return node.is<document::ParagraphNode>(); }

bool is_list(const Node& node) { return node.is<document::BulletListNode>() || node.is<document::OrderedListNode>(); }

// The ordinal block was not there: an error, or in lenient mode the node goes to the end.
Status not_found(SectionNode& section, Node node, bool strict, const WarnSink& warn, std::string_view kind,
                 std::uint64_t n) {
  const std::string message =
      "target " + std::string(kind) + " #" + std::to_string(n) + " not found in section " + section.number;
  auto st = strict_error_or_warn(strict, warn, message, "; appending");
  if (st.ok()) section.children.push_back(std::move(node));
  return st;
}

}  // namespace

Status strict_error_or_warn(bool strict, const WarnSink& warn, const std::string& message,
                            std::string_view lenient_suffix) {
  if (strict) return Error(message);
  warn("WARN: " + message + std::string(lenient_suffix) + "\n");
  return {};
}

SectionNode* find_section_by_number(std::vector<Node>& nodes, std::string_view target) {
  const std::string_view wanted = without_trailing_stops(target);
  for (auto& node : nodes) {
    if (!node.is<SectionNode>()) continue;
    auto& section = node.as<SectionNode>();
    if (without_trailing_stops(section.number) == wanted) return &section;
    if (SectionNode* inner = find_section_by_number(section.children, target)) return inner;
  }
  return nullptr;
}

SectionIndex::SectionIndex(std::vector<Node>& nodes) : nodes_(nodes) {
  for (auto& node : nodes) {
    if (!node.is<SectionNode>()) continue;
    auto& section = node.as<SectionNode>();
    for (const auto& child : section.children) nested_ = nested_ || child.is<SectionNode>();
    first_.try_emplace(without_trailing_stops(section.number), &section);
  }
}

SectionNode* SectionIndex::find(std::string_view target) const {
  if (nested_) return find_section_by_number(nodes_, target);
  const auto it = first_.find(without_trailing_stops(target));
  return it == first_.end() ? nullptr : it->second;
}

std::optional<std::size_t> find_nth_note(const std::vector<Node>& children, std::uint64_t n) {
  return find_nth(children, n, [](const Node& node) {
    if (!node.is<document::AdmonitionNode>()) return false;
    const std::string& level = node.as<document::AdmonitionNode>().level;
    return level.size() == 4 && ascii_lower(level) == "note";
  });
}

Status insert_after_block(SectionNode& section, Node node, std::uint64_t n, bool strict, const WarnSink& warn) {
  const std::size_t count = section.children.size();
  if (n < count) {
    insert_at(section, static_cast<std::size_t>(n) + 1, std::move(node));
    return {};
  }
  const std::string message = "after_block=" + std::to_string(n) + " is out of range for section '" +
                              section.number + "' with " + std::to_string(count) + " child blocks";
  auto st = strict_error_or_warn(strict, warn, message, "; appending");
  if (st.ok()) section.children.push_back(std::move(node));
  return st;
}

Status insert_after_found(SectionNode& section, Node node, std::optional<std::size_t> position, bool strict,
                          const WarnSink& warn, std::string_view kind, std::uint64_t n) {
  if (!position) return not_found(section, std::move(node), strict, warn, kind, n);
  insert_at(section, *position + 1, std::move(node));
  return {};
}

Status insert_by_target(SectionNode& section, Node node, const TargetSpec& target, bool strict,
                        const WarnSink& warn) {
  auto& children = section.children;
  if (target.prepend) {
    insert_at(section, 0, std::move(node));
    return {};
  }
  if (target.after_block) return insert_after_block(section, std::move(node), *target.after_block, strict, warn);
  if (const auto n = target.before_paragraph) {
    const auto position = find_nth(children, *n, is_paragraph);
    if (!position) return not_found(section, std::move(node), strict, warn, "paragraph", *n);
    insert_at(section, *position, std::move(node));
    return {};
  }
  if (const auto n = target.after_paragraph) {
    return insert_after_found(section, std::move(node), find_nth(children, *n, is_paragraph), strict, warn,
                              "paragraph", *n);
  }
  if (const auto n = target.after_list) {
    return insert_after_found(section, std::move(node), find_nth(children, *n, is_list), strict, warn, "list", *n);
  }
  if (const auto n = target.after_note) {
    return insert_after_found(section, std::move(node), find_nth_note(children, *n), strict, warn,
                              "note admonition", *n);
  }
  children.push_back(std::move(node));
  return {};
}

Status reclassify_range(SectionNode& section, const InjectionSpec& entry, std::uint64_t index, std::uint64_t start,
                        std::uint64_t end, bool strict, const WarnSink& warn) {
  auto& children = section.children;
  const std::size_t count = children.size();
  if (count == 0) return strict_error_or_warn(strict, warn, "section " + section.number + " has no child blocks");
  if (start > end) return Error("invalid admonition block range: start_block > end_block");
  if (end >= count) {
    return strict_error_or_warn(strict, warn,
                                "admonition block range [" + std::to_string(start) + "..=" + std::to_string(end) +
                                    "] exceeds section '" + section.number + "' child count " +
                                    std::to_string(count));
  }
  const auto first = children.begin() + static_cast<std::ptrdiff_t>(start);
  const auto last = children.begin() + static_cast<std::ptrdiff_t>(end) + 1;
  document::AdmonitionNode admonition;
  admonition.level = entry.level ? *entry.level : normalize_admonition_level(entry.type);
  admonition.children.assign(std::make_move_iterator(first), std::make_move_iterator(last));
  admonition.render_hints = build_render_hints(entry.render_hints, "title", entry.title);
  admonition.node_id = entry.id ? *entry.id : default_node_id(entry.type, index);
  children.erase(first + 1, last);
  *first = Node(std::move(admonition));
  return {};
}

}  // namespace scrivlet::inject

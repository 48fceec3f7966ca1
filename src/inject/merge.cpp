// The merge of a sidecar's entries into a copy of the document.

#include <span>
#include <type_traits>
#include <utility>

#include "inject/diagnostics.hpp"
#include "inject/inject.hpp"
#include "inject/injected_nodes.hpp"
#include "inject/placement.hpp"
#include "inject/sidecar_entries.hpp"
#include "yaml/yaml.hpp"

namespace scrivlet::inject {

namespace {

struct Range {
  std::uint64_t start;
  std::uint64_t end;
};

// The first selector pair with both members present.
std::optional<Range> complete_range(const TargetSpec& t) {
  constexpr std::pair<Position, Position> kPairs[] = {{Position::StartBlock, Position::EndBlock},
                                                      {Position::FromBlock, Position::ToBlock},
                                                      {Position::StartNode, Position::EndNode},
                                                      {Position::FromNode, Position::ToNode}};
  for (const auto& [start, end] : kPairs) {
    const auto first = t.position(start);
    const auto last = t.position(end);
    if (first && last) return Range{*first, *last};
  }
  return std::nullopt;
}

// "unsupported target selector key(s): ..." for the keys the target does not know.
Status check_target_keys(const InjectionSpec& entry, const Diagnostics& diagnostics) {
  const auto& unknown = entry.target.unknown_keys();
  if (unknown.empty()) return {};
  std::string keys;
  for (const auto& [name, value] : unknown) {  // already in byte order
    if (!keys.empty()) keys += ", ";
    keys += name;
  }
  return diagnostics.problem("unsupported target selector key(s): " + keys);
}

// The entry's section, or none after the lenient warning.
Result<OpenSection*> target_section(Sections& sections, const InjectionSpec& entry, const Diagnostics& diagnostics) {
  if (OpenSection* section = sections.find(entry.target.section)) return section;
  auto st = diagnostics.problem("target section not found: " + entry.target.section);
  if (!st.ok()) return std::move(st).error();
  return static_cast<OpenSection*>(nullptr);
}

// Spec is InjectionSpec, whose texts the new nodes take, or const InjectionSpec, which they copy.
template <class Spec>
auto&& taken(Spec& entry) {
  if constexpr (std::is_const_v<Spec>) {
    return static_cast<const InjectionSpec&>(entry);
  } else {
    return static_cast<InjectionSpec&&>(entry);
  }
}

template <class Spec>
Status apply_reclassify(Sections& sections, Spec& entry, std::uint64_t index, const Diagnostics& diagnostics) {
  auto section = target_section(sections, entry, diagnostics);
  if (!section.ok()) return std::move(section).error();
  if (!*section) return {};
  if (type_group(entry.type) != TypeGroup::Admonition) {
    return diagnostics.problem("unsupported reclassify type: " + entry.type);
  }
  const auto range = complete_range(entry.target);
  if (!range) {
    return Error(
        "reclassify admonition requires start/end block selectors (start_block/end_block, from_block/to_block, "
        "start_node/end_node, or from_node/to_node)");
  }
  return reclassify_range(sections, **section, taken(entry), index, range->start, range->end, diagnostics);
}

template <class Spec>
Status apply_injection(Sections& sections, Spec& entry, std::uint64_t index, const Diagnostics& diagnostics) {
  auto section = target_section(sections, entry, diagnostics);
  if (!section.ok()) return std::move(section).error();
  if (!*section) return {};
  const TypeGroup group = type_group(entry.type);
  if (group == TypeGroup::Unsupported) return diagnostics.problem("unsupported injection type: " + entry.type);
  const bool admonition = group == TypeGroup::Admonition;
  if (admonition) {
    if (const auto range = complete_range(entry.target)) {
      return reclassify_range(sections, **section, taken(entry), index, range->start, range->end, diagnostics);
    }
  }
  // The node takes the entry's texts; its type and target stay for what follows.
  auto node = new_block(taken(entry), index, group);
  if (!node.ok()) return std::move(node).error();
  // For a new admonition after_block comes before prepend.
  if (admonition) {
    if (const auto after = entry.target.position(Position::AfterBlock)) {
      return insert_after_block(**section, std::move(*node), *after, diagnostics);
    }
  }
  return insert_by_target(**section, std::move(*node), entry.target, diagnostics);
}

std::string entry_label(std::string_view list, std::uint64_t index, const std::string& type) {
  return std::string(list) + " #" + std::to_string(index) + " (" + type + ")";
}

// Applies every entry of one list in order; the first error ends the pass.
template <class Spec, class Apply>
Status apply_all(Sections& sections, std::span<Spec> entries, std::string_view list, Apply apply,
                 const Diagnostics& diagnostics) {
  for (std::uint64_t index = 0; index < entries.size(); ++index) {
    Spec& entry = entries[index];
    if (auto st = check_target_keys(entry, diagnostics); !st.ok()) {
      return Error::wrap("failed to validate target keys for " + entry_label(list, index, entry.type),
                         std::move(st).error());
    }
    if (auto st = apply(sections, entry, index, diagnostics); !st.ok()) {
      return Error::wrap("failed to apply " + entry_label(list, index, entry.type), std::move(st).error());
    }
  }
  return {};
}

// The merge on entries of Spec: InjectionSpec, whose texts the nodes take, or const InjectionSpec.
template <class Spec>
Result<document::Document> merge_entries(document::Document base, std::span<Spec> reclassify,
                                         std::span<Spec> injections, bool strict, const WarnSink& warn) {
  const Diagnostics diagnostics(strict, warn);
  std::vector<std::string_view> targets;
  targets.reserve(reclassify.size() + injections.size());
  for (const auto list : {reclassify, injections}) {
    for (const InjectionSpec& entry : list) targets.push_back(entry.target.section);
  }
  Sections sections(base.children, targets);
  if (auto st = apply_all(sections, reclassify, "reclassify", apply_reclassify<Spec>, diagnostics); !st.ok()) {
    return std::move(st).error();
  }
  if (auto st = apply_all(sections, injections, "injection", apply_injection<Spec>, diagnostics); !st.ok()) {
    return std::move(st).error();
  }
  sections.close();
  return base;
}

}  // namespace

Result<SidecarEntries> read_sidecar_entries(std::string_view sidecar_text) {
  auto root = yaml::parse_yaml_value(sidecar_text);
  if (!root.ok()) return Error::wrap("failed to parse sidecar YAML", std::move(root).error());
  // Both lists are read whole before anything changes, and what they copy out of the tree is
  // taken from one budget. The tree is read here alone, so the entries take its strings. The
  // two lists share one message on purpose: it names the stage, not the list.
  yaml::CopyBudget budget;
  auto injections = take_entry_list(*root, "injections", budget);
  if (!injections.ok()) {
    return Error::wrap("failed to extract injections from sidecar YAML", std::move(injections).error());
  }
  auto reclassify = take_entry_list(*root, "reclassify", budget);
  if (!reclassify.ok()) {
    return Error::wrap("failed to extract injections from sidecar YAML", std::move(reclassify).error());
  }
  return SidecarEntries{std::move(*reclassify), std::move(*injections)};
}

Result<document::Document> merge_basic_ast_and_sidecar_yaml(document::Document base, std::string_view sidecar_text,
                                                            bool strict, const WarnSink& warn) {
  auto entries = read_sidecar_entries(sidecar_text);
  if (!entries.ok()) return std::move(entries).error();
  return merge_sidecar_entries(std::move(base), std::move(*entries), strict, warn);
}

Result<document::Document> merge_sidecar_entries(document::Document base, const SidecarEntries& entries, bool strict,
                                                 const WarnSink& warn) {
  return merge_entries(std::move(base), std::span(entries.reclassify), std::span(entries.injections), strict, warn);
}

Result<document::Document> merge_sidecar_entries(document::Document base, SidecarEntries&& entries, bool strict,
                                                 const WarnSink& warn) {
  return merge_entries(std::move(base), std::span(entries.reclassify), std::span(entries.injections), strict, warn);
}

std::vector<std::string> figure_sources(const SidecarEntries& entries) {
  // Only injections make figures: a reclassify entry wraps blocks into an admonition.
  std::vector<std::string> sources;
  for (const InjectionSpec& entry : entries.injections) {
    const std::string* src = entry.text(TextField::Src);
    if (src && type_group(entry.type) == TypeGroup::Figure) sources.push_back(*src);
  }
  return sources;
}

}  // namespace scrivlet::inject

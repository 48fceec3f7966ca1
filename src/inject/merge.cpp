// The merge of a sidecar's entries into a copy of the document.

#include <cstdio>
#include <utility>

#include "common/utf8.hpp"
#include "inject/inject.hpp"
#include "inject/placement.hpp"
#include "inject/render_hints.hpp"
#include "inject/sidecar_entries.hpp"
#include "inject/table_forms.hpp"
#include "yaml/yaml.hpp"

namespace scrivlet::inject {

using yaml::parse_yaml_value;

using document::Node;
using document::SectionNode;

namespace {

enum class TypeGroup { Admonition, CodeBlock, Table, Figure, Paragraph, Unsupported };

TypeGroup type_group(std::string_view type) {
  for (const std::string_view word : {"tip", "note", "warning", "example", "important", "admonition"}) {
    if (type == word) return TypeGroup::Admonition;
  }
  if (type == "code" || type == "codeblock" || type == "code_block") return TypeGroup::CodeBlock;
  if (type == "table") return TypeGroup::Table;
  if (type == "figure") return TypeGroup::Figure;
  if (type == "paragraph") return TypeGroup::Paragraph;
  return TypeGroup::Unsupported;
}

struct Range {
  std::uint64_t start;
  std::uint64_t end;
};

// The first selector pair with both members present.
std::optional<Range> complete_range(const TargetSpec& t) {
  const std::pair<const std::optional<std::uint64_t>*, const std::optional<std::uint64_t>*> pairs[] = {
      {&t.start_block, &t.end_block}, {&t.from_block, &t.to_block}, {&t.start_node, &t.end_node},
      {&t.from_node, &t.to_node}};
  for (const auto& [start, end] : pairs) {
    if (*start && *end) return Range{**start, **end};
  }
  return std::nullopt;
}

std::string node_id_for(const InjectionSpec& entry, std::uint64_t index) {
  return entry.id ? *entry.id : default_node_id(entry.type, index);
}

// "unsupported target selector key(s): ..." for the keys the target does not know.
Status check_target_keys(const InjectionSpec& entry, bool strict, const WarnSink& warn) {
  const auto& unknown = entry.target.unknown_keys;
  if (unknown.empty()) return {};
  std::string keys;
  for (const auto& [name, value] : unknown) {  // already in byte order
    if (!keys.empty()) keys += ", ";
    keys += name;
  }
  return strict_error_or_warn(strict, warn, "unsupported target selector key(s): " + keys);
}

// The entry's section, or none after the lenient warning; an Error in strict mode.
Result<SectionNode*> target_section(const SectionIndex& sections, const InjectionSpec& entry, bool strict,
                                    const WarnSink& warn) {
  SectionNode* section = sections.find(entry.target.section);
  if (section) return section;
  auto st = strict_error_or_warn(strict, warn, "target section not found: " + entry.target.section);
  if (!st.ok()) return std::move(st).error();
  return static_cast<SectionNode*>(nullptr);
}

Status apply_reclassify(const SectionIndex& sections, const InjectionSpec& entry, std::uint64_t index, bool strict,
                        const WarnSink& warn) {
  auto section = target_section(sections, entry, strict, warn);
  if (!section.ok()) return std::move(section).error();
  if (!*section) return {};
  if (type_group(entry.type) != TypeGroup::Admonition) {
    return strict_error_or_warn(strict, warn, "unsupported reclassify type: " + entry.type);
  }
  const auto range = complete_range(entry.target);
  if (!range) {
    return Error(
        "reclassify admonition requires start/end block selectors (start_block/end_block, from_block/to_block, "
        "start_node/end_node, or from_node/to_node)");
  }
  return reclassify_range(**section, entry, index, range->start, range->end, strict, warn);
}

Node new_admonition(const InjectionSpec& entry, std::uint64_t index) {
  document::AdmonitionNode node;
  node.level = entry.level ? *entry.level : normalize_admonition_level(entry.type);
  if (entry.text) node.children.emplace_back(document::ParagraphNode{*entry.text, body_paragraph_id(index)});
  node.render_hints = build_render_hints(entry.render_hints, "title", entry.title);
  node.node_id = node_id_for(entry, index);
  return node;
}

Result<Node> new_block(const InjectionSpec& entry, std::uint64_t index, TypeGroup group) {
  switch (group) {
    case TypeGroup::CodeBlock: {
      if (!entry.content && !entry.code) return Error("code_block injection requires content or code");
      document::CodeBlockNode node;
      node.language = entry.language;
      node.content = entry.content ? *entry.content : *entry.code;
      node.caption = entry.caption;
      node.render_hints = yaml_to_hints_map(entry.render_hints);
      node.node_id = node_id_for(entry, index);
      return Node(std::move(node));
    }
    case TypeGroup::Table: {
      auto data = table_data(entry);
      if (!data.ok()) return std::move(data).error();
      document::TableNode node;
      node.data_source = std::move(data->data_source);
      node.columns = std::move(data->columns);
      node.caption = entry.caption;
      node.render_hints = yaml_to_hints_map(entry.render_hints);
      node.node_id = node_id_for(entry, index);
      return Node(std::move(node));
    }
    case TypeGroup::Figure: {
      if (!entry.src) return Error("figure injection requires src");
      document::FigureNode node;
      node.src = *entry.src;
      node.alt = entry.alt;
      node.caption = entry.caption;
      node.width = entry.width;
      node.render_hints = build_render_hints(entry.render_hints, "alignment", entry.alignment);
      node.node_id = node_id_for(entry, index);
      return Node(std::move(node));
    }
    case TypeGroup::Paragraph:
      if (!entry.text) return Error("paragraph injection requires text");
      return Node(document::ParagraphNode{*entry.text, node_id_for(entry, index)});
    default: return new_admonition(entry, index);
  }
}

Status apply_injection(const SectionIndex& sections, const InjectionSpec& entry, std::uint64_t index, bool strict,
                       const WarnSink& warn) {
  auto section = target_section(sections, entry, strict, warn);
  if (!section.ok()) return std::move(section).error();
  if (!*section) return {};
  const TypeGroup group = type_group(entry.type);
  if (group == TypeGroup::Unsupported) {
    return strict_error_or_warn(strict, warn, "unsupported injection type: " + entry.type);
  }
  if (group == TypeGroup::Admonition) {
    if (const auto range = complete_range(entry.target)) {
      return reclassify_range(**section, entry, index, range->start, range->end, strict, warn);
    }
    // For a new admonition after_block comes before prepend.
    if (entry.target.after_block) {
      return insert_after_block(**section, new_admonition(entry, index), *entry.target.after_block, strict, warn);
    }
  }
  auto node = new_block(entry, index, group);
  if (!node.ok()) return std::move(node).error();
  return insert_by_target(**section, std::move(*node), entry.target, strict, warn);
}

std::string entry_label(std::string_view list, std::uint64_t index, const std::string& type) {
  return std::string(list) + " #" + std::to_string(index) + " (" + type + ")";
}

using ApplyFn = Status (*)(const SectionIndex&, const InjectionSpec&, std::uint64_t, bool, const WarnSink&);

// Applies every entry of one list in order; the first error ends the pass.
Status apply_all(const SectionIndex& sections, const std::vector<InjectionSpec>& entries, std::string_view list,
                 ApplyFn apply, bool strict, const WarnSink& warn) {
  for (std::uint64_t index = 0; index < entries.size(); ++index) {
    const InjectionSpec& entry = entries[index];
    const std::string label = entry_label(list, index, entry.type);
    if (auto st = check_target_keys(entry, strict, warn); !st.ok()) {
      return Error::wrap("failed to validate target keys for " + label, std::move(st).error());
    }
    if (auto st = apply(sections, entry, index, strict, warn); !st.ok()) {
      return Error::wrap("failed to apply " + label, std::move(st).error());
    }
  }
  return {};
}

}  // namespace

void write_warning_to_stderr(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

Result<document::Document> merge_basic_ast_and_sidecar_yaml(const document::Document& base, std::string_view sidecar_text,
                                                          bool strict) {
  return merge_basic_ast_and_sidecar_yaml(base, sidecar_text, strict, write_warning_to_stderr);
}

namespace {

struct EntryLists {
  std::vector<InjectionSpec> reclassify;
  std::vector<InjectionSpec> injections;
};

Result<EntryLists> read_entry_lists(std::string_view sidecar_text) {
  auto root = parse_yaml_value(sidecar_text);
  if (!root.ok()) return Error::wrap("failed to parse sidecar YAML", std::move(root).error());
  // Both lists are read whole before anything changes, and share one budget for their copies.
  yaml::CopyBudget budget;
  auto injections = read_entry_list(*root, "injections", budget);
  if (!injections.ok()) {
    return Error::wrap("failed to extract injections from sidecar YAML", std::move(injections).error());
  }
  auto reclassify = read_entry_list(*root, "reclassify", budget);
  if (!reclassify.ok()) {
    // Deliberately the message of the injections list: both lists hold injection entries.
    return Error::wrap("failed to extract injections from sidecar YAML", std::move(reclassify).error());
  }
  return EntryLists{std::move(*reclassify), std::move(*injections)};
}

Result<document::Document> apply_entry_lists(document::Document final_doc, const EntryLists& lists, bool strict,
                                           const WarnSink& warn) {
  const SectionIndex sections(final_doc.children);
  if (auto st = apply_all(sections, lists.reclassify, "reclassify", apply_reclassify, strict, warn); !st.ok()) {
    return std::move(st).error();
  }
  if (auto st = apply_all(sections, lists.injections, "injection", apply_injection, strict, warn); !st.ok()) {
    return std::move(st).error();
  }
  return final_doc;
}

}  // namespace

Result<document::Document> merge_basic_ast_and_sidecar_yaml(const document::Document& base, std::string_view sidecar_text,
                                                          bool strict, const WarnSink& warn) {
  auto lists = read_entry_lists(sidecar_text);
  if (!lists.ok()) return std::move(lists).error();
  return apply_entry_lists(base, *lists, strict, warn);
}

Result<document::Document> merge_basic_ast_and_sidecar_yaml(document::Document&& base, std::string_view sidecar_text,
                                                          bool strict) {
  return merge_basic_ast_and_sidecar_yaml(std::move(base), sidecar_text, strict, write_warning_to_stderr);
}

Result<document::Document> merge_basic_ast_and_sidecar_yaml(document::Document&& base, std::string_view sidecar_text,
                                                          bool strict, const WarnSink& warn) {
  auto lists = read_entry_lists(sidecar_text);
  if (!lists.ok()) return std::move(lists).error();
  return apply_entry_lists(std::move(base), *lists, strict, warn);
}

}  // namespace scrivlet::inject

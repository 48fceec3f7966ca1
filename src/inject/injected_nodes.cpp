/*
 * Builds the document node for one injection entry. type_group sorts the entry's type into a
 * group, and new_block picks the builder for that group, which reads the entry's text fields and
 * returns an error when a required one is absent. The public functions come in pairs, one for a
 * const entry and one for an rvalue entry, and both hand a named entry to the same templates.
 * There Spec is deduced as const InjectionSpec or InjectionSpec, so only the rvalue path lets take
 * move the texts out. admonition_node wraps children that the caller supplies.
 */
#include "inject/injected_nodes.hpp"

#include <utility>

#include "inject/render_hints.hpp"
#include "inject/table_forms.hpp"

namespace scrivlet::inject {

using document::Node;

namespace {

// Spec is InjectionSpec, whose texts the node takes, or const InjectionSpec, which it copies.
template <class Spec>
std::string node_id_for(Spec& entry, std::uint64_t index) {
  auto* id = entry.text(TextField::Id);
  // An id written in the entry wins; otherwise one is made from the type and the entry's index.
  return id ? std::string(take(*id)) : default_node_id(entry.type, index);
}

template <class Spec>
Result<Node> code_block(Spec& entry, std::uint64_t index) {
  auto* content = entry.text(TextField::Content);
  auto* code = entry.text(TextField::Code);
  // Content is used when both fields are given; code stands in only when content is absent.
  if (!content && !code) return Error("code_block injection requires content or code");
  document::CodeBlockNode node;
  node.language = take_text(entry, TextField::Language);
  node.content = take(content ? *content : *code);
  node.caption = take_text(entry, TextField::Caption);
  node.render_hints = yaml_to_hints_map(entry.render_hints());
  node.node_id = node_id_for(entry, index);
  return Node(std::move(node));
}

template <class Spec>
Result<Node> table(Spec& entry, std::uint64_t index) {
  auto data = table_data(entry);
  // The table's own error is passed on unchanged.
  if (!data.ok()) return std::move(data).error();
  document::TableNode node;
  node.data_source = std::move(data->data_source);
  node.columns = std::move(data->columns);
  node.caption = take_text(entry, TextField::Caption);
  node.render_hints = yaml_to_hints_map(entry.render_hints());
  node.node_id = node_id_for(entry, index);
  return Node(std::move(node));
}

template <class Spec>
Result<Node> figure(Spec& entry, std::uint64_t index) {
  auto* src = entry.text(TextField::Src);
  if (!src) return Error("figure injection requires src");
  document::FigureNode node;
  node.src = take(*src);
  node.alt = take_text(entry, TextField::Alt);
  node.caption = take_text(entry, TextField::Caption);
  node.width = take_text(entry, TextField::Width);
  // Alignment is not a node member, so it goes into the render hints under the key "alignment", as
  // an admonition's title does under "title".
  node.render_hints = build_render_hints(entry.render_hints(), "alignment", take_text(entry, TextField::Alignment));
  node.node_id = node_id_for(entry, index);
  return Node(std::move(node));
}

template <class Spec>
Node admonition(Spec& entry, std::uint64_t index, std::vector<Node> children) {
  document::AdmonitionNode node;
  auto* level = entry.text(TextField::Level);
  // A written level wins over the one derived from the type, so a "tip" entry can carry a
  // different level.
  node.level = level ? std::string(take(*level)) : normalize_admonition_level(entry.type);
  node.children = std::move(children);
  node.render_hints = build_render_hints(entry.render_hints(), "title", take_text(entry, TextField::Title));
  node.node_id = node_id_for(entry, index);
  return node;
}

template <class Spec>
Result<Node> block(Spec& entry, std::uint64_t index, TypeGroup group) {
  switch (group) {
    case TypeGroup::CodeBlock: return code_block(entry, index);
    case TypeGroup::Table: return table(entry, index);
    case TypeGroup::Figure: return figure(entry, index);
    case TypeGroup::Paragraph: {
      auto* text = entry.text(TextField::Text);
      if (!text) return Error("paragraph injection requires text");
      return Node(document::ParagraphNode{take(*text), node_id_for(entry, index)});
    }
    case TypeGroup::Admonition: {
      std::vector<Node> body;
      auto* text = entry.text(TextField::Text);
      // Text is optional here. Without it the admonition has no children; with it, one paragraph
      // whose id comes from the entry's index rather than its id field.
      if (text) body.emplace_back(document::ParagraphNode{take(*text), body_paragraph_id(index)});
      return admonition(entry, index, std::move(body));
    }
    // Unsupported falls through to the error that names the type.
    case TypeGroup::Unsupported: break;
  }
  return Error("unsupported injection type: " + entry.type);
}

}  // namespace

TypeGroup type_group(std::string_view type) {
  // Matches are exact and case-sensitive, so "Note" falls to Unsupported.
  for (const std::string_view word : {"tip", "note", "warning", "example", "important", "admonition"}) {
    if (type == word) return TypeGroup::Admonition;
  }
  // Three spellings name a code block.
  if (type == "code" || type == "codeblock" || type == "code_block") return TypeGroup::CodeBlock;
  if (type == "table") return TypeGroup::Table;
  if (type == "figure") return TypeGroup::Figure;
  if (type == "paragraph") return TypeGroup::Paragraph;
  return TypeGroup::Unsupported;
}

Node admonition_node(const InjectionSpec& entry, std::uint64_t index, std::vector<Node> children) {
  return admonition(entry, index, std::move(children));
}

// Inside, entry is an lvalue of non-const type, so Spec becomes InjectionSpec and the texts are
// taken, not copied.
Node admonition_node(InjectionSpec&& entry, std::uint64_t index, std::vector<Node> children) {
  return admonition(entry, index, std::move(children));
}

Result<Node> new_block(const InjectionSpec& entry, std::uint64_t index, TypeGroup group) {
  return block(entry, index, group);
}

// Likewise here, the rvalue entry's texts move into the new node.
Result<Node> new_block(InjectionSpec&& entry, std::uint64_t index, TypeGroup group) {
  return block(entry, index, group);
}

}  // namespace scrivlet::inject

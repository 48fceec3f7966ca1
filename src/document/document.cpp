#include "document/document.hpp"

namespace scrivlet::document {

// The comparisons of the recursive kinds are defined here, where every kind is complete.
bool Node::operator==(const Node& other) const { return kind == other.kind; }
bool SectionNode::operator==(const SectionNode&) const = default;
bool AdmonitionNode::operator==(const AdmonitionNode&) const = default;

const char* node_type_name(const Node& node) {
  switch (node.kind.index()) {
    case 0: return "section";
    case 1: return "paragraph";
    case 2: return "bullet_list";
    case 3: return "ordered_list";
    case 4: return "list_item";
    case 5: return "cover";
    case 6: return "figure";
    case 7: return "code_block";
    case 8: return "table";
    default: return "admonition";
  }
}

const std::string& node_id(const Node& node) {
  return node.visit([](const auto& n) -> const std::string& { return n.node_id; });
}

}  // namespace scrivlet::document

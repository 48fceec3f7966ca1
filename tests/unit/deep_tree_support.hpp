#pragma once
// A document whose one section holds admonitions nested to a given depth, as a sidecar
// with one reclassify entry per level makes them.

#include <string>

#include "document/document.hpp"

namespace scrivlet::document {

// Each admonition holds a paragraph, the next admonition and another paragraph; the
// innermost holds one paragraph, "bottom". Built from the inside out, without recursion.
inline Document deep_document(std::size_t depth) {
  AdmonitionNode inner{"note", {ParagraphNode{"bottom", "p"}}, std::nullopt, "a0"};
  for (std::size_t level = 1; level < depth; ++level) {
    const std::string n = std::to_string(level);
    AdmonitionNode outer{"note", {}, std::nullopt, "a" + n};
    outer.children.push_back(ParagraphNode{"before " + n, "b" + n});
    outer.children.push_back(std::move(inner));
    outer.children.push_back(ParagraphNode{"after " + n, "c" + n});
    inner = std::move(outer);
  }
  SectionNode section;
  section.number = "1";
  section.title = "Deep";
  section.node_id = "sec-1";
  section.children.push_back(std::move(inner));
  Document document;
  document.title = "T";
  document.children.push_back(std::move(section));
  return document;
}

// The paragraph at the bottom of deep_document's nesting.
inline ParagraphNode& innermost(Document& document) {
  Node* node = &document.children[0].as<SectionNode>().children[0];
  while (auto* admonition = node->get_if<AdmonitionNode>()) {
    node = &admonition->children[admonition->children.size() == 3 ? 1 : 0];
  }
  return node->as<ParagraphNode>();
}

}  // namespace scrivlet::document

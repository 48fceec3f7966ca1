#pragma once
// Small hand-built BASE trees and a compact form of section children for the injection tests.

#include <string>
#include <utility>
#include <vector>

#include "inject/inject.hpp"
#include "parser/document.hpp"

namespace scrivlet::inject::testing {

inline parser::Node paragraph(std::string id, std::string text = "text") {
  return parser::ParagraphNode{std::move(text), std::move(id)};
}

inline parser::Node bullet_list(std::string id) {
  return parser::BulletListNode{{parser::ListItemNode{"item", {}, id + "-1"}}, id};
}

inline parser::Node ordered_list(std::string id) {
  return parser::OrderedListNode{{parser::ListItemNode{"item", {}, id + "-1"}}, id};
}

inline parser::Node note(std::string id, std::string level) {
  parser::AdmonitionNode a;
  a.level = std::move(level);
  a.node_id = std::move(id);
  return a;
}

inline parser::Node section(std::string number, std::vector<parser::Node> children, std::uint64_t line = 1) {
  parser::SectionNode s;
  s.number = number;
  s.title = "Section " + number;
  s.level = 1;
  s.children = std::move(children);
  s.node_id = "sec-" + number;
  s.source = parser::SourceInfo{line};
  return s;
}

inline parser::Document document(std::vector<parser::Node> sections) {
  parser::Document d;
  d.title = "T";
  d.cover = parser::DocumentCover{"cover", "T", "", "", {}};
  d.children = std::move(sections);
  return d;
}

// The children's node ids in order; an admonition shows its own children in brackets.
inline std::string ids(const std::vector<parser::Node>& children) {
  std::string out;
  for (const auto& child : children) {
    if (!out.empty()) out += ' ';
    out += parser::node_id(child);
    if (child.is<parser::AdmonitionNode>()) out += "[" + ids(child.as<parser::AdmonitionNode>().children) + "]";
  }
  return out;
}

// Collects warning lines instead of writing them.
struct Warnings {
  std::string text;
  WarnSink sink() {
    return [this](std::string_view line) { text += line; };
  }
};

}  // namespace scrivlet::inject::testing

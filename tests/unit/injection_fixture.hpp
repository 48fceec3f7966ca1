/*
 * Builders for small document trees used by the injection tests; every node gets the id the caller
 * gives, so results can be compared through ids(). Warnings gathers warning lines in memory for
 * later comparison.
 */
#pragma once
// Small hand-built BASE trees and a compact form of section children for the injection tests.

#include <string>
#include <utility>
#include <vector>

#include "document/document.hpp"
#include "inject/inject.hpp"

namespace scrivlet::inject::testing {

using namespace scrivlet::document;

inline document::Node paragraph(std::string id, std::string text = "text") {
  return document::ParagraphNode{std::move(text), std::move(id)};
}

inline document::Node bullet_list(std::string id) {
  // The single list item's id is the list's id plus "-1", e.g. "b3-1".
  return document::BulletListNode{{document::ListItemNode{"item", {}, id + "-1"}}, id};
}

inline document::Node ordered_list(std::string id) {
  return document::OrderedListNode{{document::ListItemNode{"item", {}, id + "-1"}}, id};
}

inline document::Node note(std::string id, std::string level) {
  document::AdmonitionNode a;
  a.level = std::move(level);
  a.node_id = std::move(id);
  return a;
}

// The number also forms the title and the id "sec-" plus number; the level is always 1 and the
// source line defaults to 1.
inline document::Node section(std::string number, std::vector<document::Node> children, std::uint64_t line = 1) {
  document::SectionNode s;
  s.number = number;
  s.title = "Section " + number;
  s.level = 1;
  s.children = std::move(children);
  s.node_id = "sec-" + number;
  s.source = document::SourceInfo{line};
  return s;
}

inline document::Document document(std::vector<document::Node> sections) {
  document::Document d;
  d.title = "T";
  d.cover = document::DocumentCover{"cover", "T", "", "", {}};
  d.children = std::move(sections);
  return d;
}

inline const std::string& node_id(const document::Node& node) {
  // Works only because every node alternative has a node_id member.
  return node.visit([](const auto& record) -> const std::string& { return record.node_id; });
}

// The children's node ids in order; an admonition shows its own children in brackets.
inline std::string ids(const std::vector<document::Node>& children) {
  std::string out;
  for (const auto& child : children) {
    // Ids are joined by single spaces, e.g. paragraph p1 then a note n holding p2 gives "p1
    // n[p2]".
    if (!out.empty()) out += ' ';
    out += node_id(child);
    if (child.is<document::AdmonitionNode>()) out += "[" + ids(child.as<document::AdmonitionNode>().children) + "]";
  }
  return out;
}

// Collects warning lines instead of writing them.
struct Warnings {
  std::string text;
  WarnSink sink() {
    // The lambda captures this, so the sink must not outlive its Warnings; lines are appended with
    // no separator added.
    return [this](std::string_view line) { text += line; };
  }
};

}  // namespace scrivlet::inject::testing

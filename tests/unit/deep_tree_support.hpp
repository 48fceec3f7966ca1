#pragma once
// A document whose one section holds admonitions nested to a given depth, as a sidecar
// with one reclassify entry per level makes them, and a small stack to walk it on.

#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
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

// Runs f on a thread with a stack of stack_bytes, far less than a walk that recursed once per
// level of these trees would need.
inline void on_small_stack(const std::function<void()>& f, std::size_t stack_bytes) {
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, stack_bytes), 0);
  pthread_t thread;
  const auto run = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&f)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

}  // namespace scrivlet::document

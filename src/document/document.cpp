// The tree's deep copy, comparison and release. Each goes level by level with a stack on the
// heap, so that a tree nested to any depth costs memory, never call stack.

#include "document/document.hpp"

#include <cstddef>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace scrivlet::document {
namespace {

// The blocks a node holds, when it is a section or an admonition; null for other kinds
// and for a moved-from node.
template <class T>
const std::vector<Node>* blocks_in(const Node& node) {
  const auto* box = std::get_if<Box<T>>(&node.kind);
  return box != nullptr && box->get() != nullptr ? &box->get()->children : nullptr;
}

const std::vector<Node>* blocks_of(const Node& node) {
  if (const auto* blocks = blocks_in<AdmonitionNode>(node)) return blocks;
  return blocks_in<SectionNode>(node);
}

std::vector<Node>* blocks_of(Node& node) { return const_cast<std::vector<Node>*>(blocks_of(std::as_const(node))); }

// The record's own fields, its blocks left out. The structured bindings name every field,
// so a field added to a record stops the build here until it is handled.
auto own_fields(const SectionNode& s) {
  const auto& [number, title, level, children, node_id, source, semantic_type, render_hints] = s;
  (void)children;
  return std::tie(number, title, level, node_id, source, semantic_type, render_hints);
}

auto own_fields(const AdmonitionNode& a) {
  const auto& [level, children, render_hints, node_id] = a;
  (void)children;
  return std::tie(level, render_hints, node_id);
}

SectionNode without_blocks(const SectionNode& s) {
  return SectionNode{s.number, s.title, s.level, {}, s.node_id, s.source, s.semantic_type, s.render_hints};
}

AdmonitionNode without_blocks(const AdmonitionNode& a) {
  return AdmonitionNode{a.level, {}, a.render_hints, a.node_id};
}

// The node with its own fields and none of its blocks; only for sections and admonitions.
Node without_blocks(const Node& node) {
  if (const auto* s = node.get_if<SectionNode>()) return without_blocks(*s);
  return without_blocks(node.as<AdmonitionNode>());
}

bool same_own_fields(const Node& a, const Node& b) {
  if (const auto* s = a.get_if<SectionNode>()) return own_fields(*s) == own_fields(b.as<SectionNode>());
  return own_fields(a.as<AdmonitionNode>()) == own_fields(b.as<AdmonitionNode>());
}

// Copies the blocks of from into to, one nesting level at a time. The stack holds the
// lists being copied above the current one; a list without nested blocks needs none.
void copy_blocks(const std::vector<Node>& from, std::vector<Node>& to) {
  struct Frame {
    const std::vector<Node>* from;
    std::vector<Node>* to;
    std::size_t next;
  };
  std::vector<Frame> above;
  Frame frame{&from, &to, 0};
  to.reserve(from.size());
  for (;;) {
    if (frame.next == frame.from->size()) {
      if (above.empty()) return;
      frame = above.back();
      above.pop_back();
      continue;
    }
    const Node& node = (*frame.from)[frame.next++];
    const std::vector<Node>* nested = blocks_of(node);
    if (nested == nullptr || nested->empty()) {
      frame.to->push_back(node);
      continue;
    }
    frame.to->push_back(without_blocks(node));
    // The copy's blocks live in its record on the heap, so the pointer stays valid while
    // frame.to grows.
    std::vector<Node>& into = *blocks_of(frame.to->back());
    into.reserve(nested->size());
    above.push_back(frame);
    frame = Frame{nested, &into, 0};
  }
}

// Compares two block lists node by node, one nesting level at a time.
bool same_blocks(const std::vector<Node>& a, const std::vector<Node>& b) {
  struct Frame {
    const std::vector<Node>* a;
    const std::vector<Node>* b;
    std::size_t next;
  };
  if (a.size() != b.size()) return false;
  std::vector<Frame> above;
  Frame frame{&a, &b, 0};
  for (;;) {
    if (frame.next == frame.a->size()) {
      if (above.empty()) return true;
      frame = above.back();
      above.pop_back();
      continue;
    }
    const Node& x = (*frame.a)[frame.next];
    const Node& y = (*frame.b)[frame.next];
    ++frame.next;
    if (x.kind.index() != y.kind.index()) return false;
    const std::vector<Node>* x_blocks = blocks_of(x);
    if (x_blocks == nullptr) {
      if (!(x.kind == y.kind)) return false;
      continue;
    }
    const std::vector<Node>* y_blocks = blocks_of(y);
    if (!same_own_fields(x, y) || x_blocks->size() != y_blocks->size()) return false;
    if (x_blocks->empty()) continue;
    above.push_back(frame);
    frame = Frame{x_blocks, y_blocks, 0};
  }
}

}  // namespace

namespace detail {
namespace {

template <class T>
RecordPtr<T> copy_holder(const T& record) {
  auto copy = make_record<T>(without_blocks(record));
  copy_blocks(record.children, copy->children);
  return copy;
}
}  // namespace

RecordPtr<SectionNode> copy_record(const SectionNode& record) { return copy_holder(record); }
RecordPtr<AdmonitionNode> copy_record(const AdmonitionNode& record) { return copy_holder(record); }

// Empties blocks from the back. A block without nested blocks is destroyed at once; one
// with nested blocks is moved out and emptied in turn, and the node it came from waits in
// a chain linked through the slots the descent freed: each waiting node's last slot holds
// the waiting node above it (or nothing when that is the list being released). Moves and
// pops only, so nothing allocates.
void release_blocks(std::vector<Node>& blocks) noexcept {
  std::optional<Node> current;  // the node being emptied; none while emptying blocks itself
  std::optional<Node> waiting;  // current's parent, when that is a node
  for (;;) {
    std::vector<Node>& list = current ? *blocks_of(*current) : blocks;
    if (!list.empty()) {
      std::vector<Node>* nested = blocks_of(list.back());
      if (nested == nullptr || nested->empty()) {
        list.pop_back();
        continue;
      }
      Node child = std::move(list.back());
      if (current) {
        if (waiting) list.back() = std::move(*waiting);
        waiting = std::move(current);
      }
      current.emplace(std::move(child));
      continue;
    }
    if (!current) return;
    current.reset();
    if (!waiting) continue;
    current = std::move(waiting);
    waiting.reset();
    std::vector<Node>& parent = *blocks_of(*current);
    if (blocks_of(parent.back()) != nullptr) waiting.emplace(std::move(parent.back()));
    parent.pop_back();
  }
}

}  // namespace detail

// Comparisons of the kinds that hold blocks are defined here, where every kind is complete.
bool Node::operator==(const Node& other) const { return kind == other.kind; }

bool SectionNode::operator==(const SectionNode& other) const {
  return own_fields(*this) == own_fields(other) && same_blocks(children, other.children);
}

bool AdmonitionNode::operator==(const AdmonitionNode& other) const {
  return own_fields(*this) == own_fields(other) && same_blocks(children, other.children);
}

}  // namespace scrivlet::document

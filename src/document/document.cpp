#include "document/document.hpp"

#include <cstddef>
#include <new>
#include <tuple>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SCRIVLET_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SCRIVLET_ASAN 1
#endif
#if defined(SCRIVLET_ASAN)
#include <sanitizer/asan_interface.h>
#endif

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

// Records of up to kClasses * kGrain bytes, by size in steps of kGrain; larger ones (no kind
// has one) come from the heap. Every build takes records from here, those that check memory
// too: under AddressSanitizer a record is poisoned from its release to its next allocation, and
// the room of a block is poisoned until it is handed out, so that a record used after its
// release, or room never handed out, is reported like freed heap memory.
constexpr std::size_t kGrain = alignof(std::max_align_t);
constexpr std::size_t kClasses = 32;
constexpr std::size_t kBlock = std::size_t{64} << 10;

class RecordPool {
 public:
  void* allocate(std::size_t size) {
    const std::size_t step = (size + kGrain - 1) / kGrain;
    if (step >= kClasses) return ::operator new(size);
    const std::size_t bytes = step * kGrain;
    if (Free* free = free_[step]) {
      unpoison(free, bytes);
      free_[step] = free->next;
      return free;
    }
    if (static_cast<std::size_t>(end_ - next_) < bytes) {
      // The rest of the last block is left. Each block begins with a link to the one before, so
      // that all stay reachable: a leak checker would take a block that holds no record in use
      // for one lost.
      char* block = static_cast<char*>(::operator new(kBlock));
      *reinterpret_cast<char**>(block) = blocks_;
      blocks_ = block;
      next_ = block + kGrain;
      end_ = block + kBlock;
      poison(next_, static_cast<std::size_t>(end_ - next_));
    }
    void* room = next_;
    next_ += bytes;
    unpoison(room, bytes);
    return room;
  }

  void free(void* record, std::size_t size) noexcept {
    const std::size_t step = (size + kGrain - 1) / kGrain;
    if (step >= kClasses) return ::operator delete(record);
    free_[step] = new (record) Free{free_[step]};
    poison(record, step * kGrain);
  }

 private:
  struct Free {
    Free* next;
  };
  static void poison(void* room, std::size_t bytes) noexcept {
#if defined(SCRIVLET_ASAN)
    __asan_poison_memory_region(room, bytes);
#else
    (void)room, (void)bytes;
#endif
  }
  static void unpoison(void* room, std::size_t bytes) noexcept {
#if defined(SCRIVLET_ASAN)
    __asan_unpoison_memory_region(room, bytes);
#else
    (void)room, (void)bytes;
#endif
  }

  Free* free_[kClasses] = {};
  char* blocks_ = nullptr;  // the newest block
  char* next_ = nullptr;
  char* end_ = nullptr;
};

thread_local RecordPool record_pool;

}  // namespace

void* allocate_record(std::size_t size) { return record_pool.allocate(size); }
void free_record(void* record, std::size_t size) noexcept { record_pool.free(record, size); }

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

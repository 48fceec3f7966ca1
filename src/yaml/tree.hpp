#pragma once
// The storage of one value tree: its nodes in chunks, the element and entry arrays of its
// collections in blocks, and its tags, all freed together when the last handle goes.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/keyed_hash.hpp"
#include "yaml/yaml.hpp"

namespace scrivlet::yaml::detail {

class Tree {
 public:
  Tree() = default;
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;
  ~Tree();

  // A new node, held nowhere yet.
  Node* add_node(Value::Kind kind);
  std::uint32_t node_count() const { return count_; }

  // The collections' arrays, filled from handles of this tree's nodes (or of trees it keeps).
  const Value* add_items(std::span<const Value> items);
  const Value* add_items(std::span<const Node* const> nodes);
  const std::pair<Value, Value>* add_entries(std::span<const Node* const> keys_and_values);
  const std::pair<Value, Value>* add_entries(std::span<const std::pair<Value, Value>> entries);

  const Tag* intern_tag(std::string_view text);

  // Counts part into node, which holds it: a value made from values of any tree, which is kept
  // alive as long as this one.
  void adopt(Node& node, const Value& part);

  // A handle to node that keeps nothing alive.
  Value handle(const Node* node) const { return Value(node, this); }
  // A handle that keeps node and this tree alive.
  Value share(const Node* node) {
    Value v(node, this);
    v.take_share();
    return v;
  }

  void retain() { owners_.fetch_add(1, std::memory_order_relaxed); }
  void release() {
    if (owners_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }

 private:
  void* allocate(std::size_t bytes);
  // Makes v a handle that keeps nothing alive. Set in place, not moved: moving a handle inside a
  // tree makes one that keeps the tree alive.
  static void point(Value& v, const Node* node, const Tree* tree) {
    v.node_ = node;
    v.tree_ = node ? reinterpret_cast<std::uintptr_t>(tree) : 0;
  }
  void keep(Tree* other);

  struct Chunk {
    Node* nodes;
    std::uint32_t used;
    std::uint32_t capacity;
  };
  std::vector<Chunk> chunks_;
  std::uint32_t count_ = 0;
  // Arrays, bump-allocated.
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::byte* next_ = nullptr;
  std::size_t left_ = 0;
  std::size_t block_size_ = 4096;
  std::deque<Tag> tags_;
  std::unordered_map<std::string_view, const Tag*, KeyedTextHash> tag_index_;
  std::vector<Tree*> kept_;
  std::atomic<std::size_t> owners_{0};
};

}  // namespace scrivlet::yaml::detail

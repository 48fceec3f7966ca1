#pragma once
// The document tree: the form the merge works on, expanded from the parser's flat form
// (flat_to_tree.hpp); the JSON and the page are written from either form. Plain values,
// deep-copied by copying.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "document/record_pool.hpp"

namespace scrivlet::document {

// A JSON value as render hints hold it.
struct JsonValue;
using JsonArray = std::vector<JsonValue>;
using JsonObject = std::map<std::string, JsonValue>;

struct JsonValue {
  // Numbers are an unsigned 64-bit integer, a negative signed 64-bit integer or a finite double.
  using Variant =
      std::variant<std::nullptr_t, bool, std::uint64_t, std::int64_t, double, std::string, JsonArray, JsonObject>;
  Variant value;

  JsonValue() : value(nullptr) {}
  // This clang-format joins a requires clause to the declaration it constrains.
  // clang-format off
  template <class T>
    requires(!std::is_same_v<std::remove_cvref_t<T>, JsonValue> && std::is_constructible_v<Variant, T>)
  JsonValue(T&& v) : value(std::forward<T>(v)) {}
  // clang-format on
  JsonValue(const char* s) : value(std::string(s)) {}

  bool operator==(const JsonValue&) const = default;
};

using RenderHints = std::map<std::string, JsonValue>;
using TextMap = std::map<std::string, std::string>;

struct SourceInfo {
  std::uint64_t line = 0;
  bool operator==(const SourceInfo&) const = default;
};

struct ListItemNode {
  static constexpr const char* kTypeName = "list_item";
  std::string text;
  std::vector<ListItemNode> children;
  std::string node_id;
  bool operator==(const ListItemNode&) const = default;
};

struct Node;

struct SectionNode {
  static constexpr const char* kTypeName = "section";
  std::string number;  // as written, trailing full stops kept
  std::string title;
  std::uint8_t level = 1;
  std::vector<Node> children;
  std::string node_id;
  std::optional<SourceInfo> source;
  std::optional<std::string> semantic_type;
  std::optional<RenderHints> render_hints;
  bool operator==(const SectionNode&) const;
};

struct ParagraphNode {
  static constexpr const char* kTypeName = "paragraph";
  std::string text;
  std::string node_id;
  bool operator==(const ParagraphNode&) const = default;
};

struct BulletListNode {
  static constexpr const char* kTypeName = "bullet_list";
  std::vector<ListItemNode> items;
  std::string node_id;
  bool operator==(const BulletListNode&) const = default;
};

struct OrderedListNode {
  static constexpr const char* kTypeName = "ordered_list";
  std::vector<ListItemNode> items;
  std::string node_id;
  bool operator==(const OrderedListNode&) const = default;
};

struct CoverNode {
  static constexpr const char* kTypeName = "cover";
  std::string layout;
  TextMap fields;
  std::string node_id;
  bool operator==(const CoverNode&) const = default;
};

struct FigureNode {
  static constexpr const char* kTypeName = "figure";
  std::string src;
  std::optional<std::string> alt;
  std::optional<std::string> caption;
  std::optional<std::string> width;
  std::optional<RenderHints> render_hints;
  std::string node_id;
  bool operator==(const FigureNode&) const = default;
};

struct CodeBlockNode {
  static constexpr const char* kTypeName = "code_block";
  std::optional<std::string> language;
  std::string content;
  std::optional<std::string> caption;
  std::optional<RenderHints> render_hints;
  std::string node_id;
  bool operator==(const CodeBlockNode&) const = default;
};

struct TableNode {
  static constexpr const char* kTypeName = "table";
  std::string data_source;
  std::optional<std::string> caption;
  std::optional<std::vector<std::string>> columns;
  std::optional<RenderHints> render_hints;
  std::string node_id;
  bool operator==(const TableNode&) const = default;
};

struct AdmonitionNode {
  static constexpr const char* kTypeName = "admonition";
  std::string level;
  std::vector<Node> children;
  std::optional<RenderHints> render_hints;
  std::string node_id;
  bool operator==(const AdmonitionNode&) const;
};

// The kinds whose records hold blocks of their own. Admonitions nest as deep as a sidecar
// wraps them, so these are copied, compared and destroyed without recursing once per level.
template <class T>
inline constexpr bool kHoldsBlocks = std::is_same_v<T, SectionNode> || std::is_same_v<T, AdmonitionNode>;

namespace detail {
// Deep copies of the kinds that hold blocks, made level by level with a stack on the heap.
RecordPtr<SectionNode> copy_record(const SectionNode& record);
RecordPtr<AdmonitionNode> copy_record(const AdmonitionNode& record);
template <class T>
RecordPtr<T> copy_record(const T& record) {
  return make_record<T>(record);
}
// Destroys every block below blocks, at any depth, in constant stack and without allocating.
void release_blocks(std::vector<Node>& blocks) noexcept;
}  // namespace detail

// Owns one value in a record of the pool and copies it deeply, so nodes stay small and cheap
// to move while the tree keeps plain value semantics.
template <class T>
class Box {
 public:
  Box(T value) : ptr_(detail::make_record<T>(std::move(value))) {}
  Box(const Box& other) : ptr_(detail::copy_record(*other.ptr_)) {}
  Box(Box&&) noexcept = default;
  Box& operator=(const Box& other) {
    if (this != &other) ptr_ = detail::copy_record(*other.ptr_);
    return *this;
  }
  Box& operator=(Box&&) noexcept = default;
  ~Box() {
    if constexpr (kHoldsBlocks<T>) {
      if (ptr_) detail::release_blocks(ptr_->children);
    }
  }

  T& operator*() { return *ptr_; }
  const T& operator*() const { return *ptr_; }
  T* operator->() { return ptr_.get(); }
  const T* operator->() const { return ptr_.get(); }
  // The record, or null once the box has been moved from.
  T* get() noexcept { return ptr_.get(); }
  const T* get() const noexcept { return ptr_.get(); }

  bool operator==(const Box& other) const { return *ptr_ == *other.ptr_; }

 private:
  detail::RecordPtr<T> ptr_;
};

// One block of the tree: a closed set of ten kinds. Each kind's record carries its JSON
// "type" tag as kTypeName.
struct Node {
  using Variant =
      std::variant<Box<SectionNode>, Box<ParagraphNode>, Box<BulletListNode>, Box<OrderedListNode>, Box<ListItemNode>,
                   Box<CoverNode>, Box<FigureNode>, Box<CodeBlockNode>, Box<TableNode>, Box<AdmonitionNode>>;
  Variant kind;

  // clang-format off
  template <class T>
    requires std::is_constructible_v<Variant, Box<std::remove_cvref_t<T>>>
  Node(T&& k) : kind(Box<std::remove_cvref_t<T>>(std::forward<T>(k))) {}
  // clang-format on

  template <class T>
  bool is() const {
    return std::holds_alternative<Box<T>>(kind);
  }
  template <class T>
  T& as() {
    return *std::get<Box<T>>(kind);
  }
  template <class T>
  const T& as() const {
    return *std::get<Box<T>>(kind);
  }
  template <class T>
  T* get_if() {
    auto* box = std::get_if<Box<T>>(&kind);
    return box ? &**box : nullptr;
  }
  template <class T>
  const T* get_if() const {
    const auto* box = std::get_if<Box<T>>(&kind);
    return box ? &**box : nullptr;
  }

  // Calls f with the node's kind record (a SectionNode, a ParagraphNode, ...).
  template <class F>
  decltype(auto) visit(F&& f) {
    return std::visit([&](auto& box) -> decltype(auto) { return f(*box); }, kind);
  }
  template <class F>
  decltype(auto) visit(F&& f) const {
    return std::visit([&](const auto& box) -> decltype(auto) { return f(*box); }, kind);
  }

  bool operator==(const Node&) const;
};

struct DocumentCover {
  std::string type = "cover";
  std::string title;
  std::string subtitle;
  std::string description;
  TextMap metadata;
  bool operator==(const DocumentCover&) const = default;
};

struct Document {
  std::string type = "document";
  std::optional<DocumentCover> cover;
  std::string title;
  std::optional<std::string> subtitle;
  std::optional<std::string> description;
  TextMap metadata;
  std::vector<Node> children;
  std::string node_id = "doc";
  bool operator==(const Document&) const = default;
};

}  // namespace scrivlet::document

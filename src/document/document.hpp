#pragma once
// The document tree shared by every subsystem: plain values, deep-copied by copying.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace scrivlet::document {

// A JSON value as render hints hold it.
struct JsonValue;
using JsonArray = std::vector<JsonValue>;
using JsonObject = std::map<std::string, JsonValue>;

struct JsonValue {
  // Numbers are an unsigned 64-bit integer, a negative signed 64-bit integer or a finite double.
  using Variant = std::variant<std::nullptr_t, bool, std::uint64_t, std::int64_t, double, std::string, JsonArray,
                               JsonObject>;
  Variant value;

  JsonValue() : value(nullptr) {}
  template <class T>
    requires(!std::is_same_v<std::remove_cvref_t<T>, JsonValue> && std::is_constructible_v<Variant, T>)
  JsonValue(T&& v) : value(std::forward<T>(v)) {}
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
  std::string text;
  std::vector<ListItemNode> children;
  std::string node_id;
  bool operator==(const ListItemNode&) const = default;
};

struct Node;

struct SectionNode {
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
  std::string text;
  std::string node_id;
  bool operator==(const ParagraphNode&) const = default;
};

struct BulletListNode {
  std::vector<ListItemNode> items;
  std::string node_id;
  bool operator==(const BulletListNode&) const = default;
};

struct OrderedListNode {
  std::vector<ListItemNode> items;
  std::string node_id;
  bool operator==(const OrderedListNode&) const = default;
};

struct CoverNode {
  std::string layout;
  TextMap fields;
  std::string node_id;
  bool operator==(const CoverNode&) const = default;
};

struct FigureNode {
  std::string src;
  std::optional<std::string> alt;
  std::optional<std::string> caption;
  std::optional<std::string> width;
  std::optional<RenderHints> render_hints;
  std::string node_id;
  bool operator==(const FigureNode&) const = default;
};

struct CodeBlockNode {
  std::optional<std::string> language;
  std::string content;
  std::optional<std::string> caption;
  std::optional<RenderHints> render_hints;
  std::string node_id;
  bool operator==(const CodeBlockNode&) const = default;
};

struct TableNode {
  std::string data_source;
  std::optional<std::string> caption;
  std::optional<std::vector<std::string>> columns;
  std::optional<RenderHints> render_hints;
  std::string node_id;
  bool operator==(const TableNode&) const = default;
};

struct AdmonitionNode {
  std::string level;
  std::vector<Node> children;
  std::optional<RenderHints> render_hints;
  std::string node_id;
  bool operator==(const AdmonitionNode&) const;
};

// Owns one value on the heap and copies it deeply, so nodes stay small and cheap to move
// while the tree keeps plain value semantics.
template <class T>
class Box {
 public:
  Box(T value) : ptr_(std::make_unique<T>(std::move(value))) {}
  Box(const Box& other) : ptr_(std::make_unique<T>(*other.ptr_)) {}
  Box(Box&&) noexcept = default;
  Box& operator=(const Box& other) {
    if (this != &other) ptr_ = std::make_unique<T>(*other.ptr_);
    return *this;
  }
  Box& operator=(Box&&) noexcept = default;

  T& operator*() { return *ptr_; }
  const T& operator*() const { return *ptr_; }
  T* operator->() { return ptr_.get(); }
  const T* operator->() const { return ptr_.get(); }

  bool operator==(const Box& other) const { return *ptr_ == *other.ptr_; }

 private:
  std::unique_ptr<T> ptr_;
};

// One block of the tree: a closed set of ten kinds, in this order.
struct Node {
  using Variant = std::variant<Box<SectionNode>, Box<ParagraphNode>, Box<BulletListNode>, Box<OrderedListNode>,
                               Box<ListItemNode>, Box<CoverNode>, Box<FigureNode>, Box<CodeBlockNode>,
                               Box<TableNode>, Box<AdmonitionNode>>;
  Variant kind;

  template <class T>
    requires std::is_constructible_v<Variant, Box<std::remove_cvref_t<T>>>
  Node(T&& k) : kind(Box<std::remove_cvref_t<T>>(std::forward<T>(k))) {}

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

// The "type" tag of a node's kind in the JSON form ("section", "paragraph", ...).
const char* node_type_name(const Node& node);

// The node's id, whatever its kind.
const std::string& node_id(const Node& node);

}  // namespace scrivlet::document

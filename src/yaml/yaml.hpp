#pragma once
// The generic YAML value tree of the sidecar text, built on libyaml's events as they come.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/error.hpp"

namespace scrivlet::yaml {

// A YAML number: an unsigned integer for every value from 0 up, a signed one only below 0,
// or a float (every NaN is the one quiet positive NaN).
class Number {
 public:
  enum class Kind : std::uint8_t { U64, I64, F64 };

  static Number u64(std::uint64_t v);
  static Number i64(std::int64_t v);  // values below 0 only; 0 and up become u64
  static Number f64(double v);

  Kind kind() const { return kind_; }
  std::uint64_t as_u64() const { return kind_ == Kind::U64 ? u_ : 0; }
  std::int64_t as_i64() const { return kind_ == Kind::I64 ? i_ : 0; }
  double as_f64() const { return kind_ == Kind::F64 ? f_ : 0; }

  bool operator==(const Number& other) const;
  std::size_t hash() const;

 private:
  Kind kind_ = Kind::U64;
  union {
    std::uint64_t u_ = 0;
    std::int64_t i_;
    double f_;
  };
};

// A local tag: the tag text without its first "!" ("!note" gives "note"; the bare "!" stays "!").
struct Tag {
  std::string text;

  // "!" and the text with one leading "!" removed when something remains: "!note", "!!".
  std::string printed() const;
  bool operator==(const Tag& other) const;
};

class Value;
using Sequence = std::span<const Value>;
using Mapping = std::span<const std::pair<Value, Value>>;  // keys in document order, none equal

namespace detail {
struct Node;
class Tree;
}  // namespace detail

// One node of the YAML tree. The nodes of one parsed text sit together in a tree that the values
// taken out of it keep alive; a value is a handle to one of them. Nothing changes a node once
// built, so copies share it, which behaves as a deep copy and keeps expanded aliases from
// multiplying memory.
class Value {
 public:
  enum class Kind : std::uint8_t { Null, Bool, Number, String, Sequence, Mapping, Tagged };

  Value() = default;  // null
  Value(const Value& other);
  Value(Value&& other) noexcept;
  Value& operator=(const Value& other);
  Value& operator=(Value&& other) noexcept;
  ~Value() {
    if (tree_ & kOwns) drop();
  }

  static Value boolean(bool v);
  static Value number(Number v);
  static Value string(std::string v);
  static Value sequence(Sequence v);
  static Value mapping(Mapping v);
  static Value tagged(Tag tag, Value inner);

  inline Kind kind() const;
  bool is_null() const { return node_ == nullptr; }
  inline bool as_bool() const;
  inline const Number& as_number() const;
  inline const std::string& as_string() const;
  inline Sequence as_sequence() const;
  inline Mapping as_mapping() const;
  inline const Tag& tag() const;      // of a tagged value
  inline const Value& inner() const;  // of a tagged value

  // Equality of the data model: integers never equal floats, NaN equals NaN, mappings
  // compare regardless of order, tagged values by tag and inner value.
  bool operator==(const Value& other) const;
  // Consistent with ==; made when first asked for and kept, so hashing a shared subtree is cheap.
  // Keyed afresh in every process, so nothing may be ordered or written by it.
  std::size_t hash() const;
  // True when this value or anything within it is tagged.
  inline bool holds_tag() const;
  // What copying the value out (into render hints, say) builds, every shared subtree counted
  // where it stands: its nodes, and the bytes of its strings, keys and tags.
  inline std::uint64_t node_count() const;
  inline std::uint64_t text_bytes() const;
  // True when the node stands in one place only: no alias repeats it and no copy of this value
  // is held elsewhere.
  inline bool held_once() const;

 private:
  friend class CopyBudget;
  friend class detail::Tree;
  friend std::string release_string(const Value& value);
  static constexpr std::uintptr_t kOwns = 1;

  // A handle inside the tree, which keeps nothing alive: the tree holds it.
  Value(const detail::Node* node, const detail::Tree* tree)
      : node_(node), tree_(node ? reinterpret_cast<std::uintptr_t>(tree) : 0) {}
  detail::Tree* tree() const { return reinterpret_cast<detail::Tree*>(tree_ & ~kOwns); }
  void take_share();  // makes this handle one that keeps its node and tree alive
  void drop();

  const detail::Node* node_ = nullptr;  // null for the null value
  std::uintptr_t tree_ = 0;             // the tree holding node_, kOwns set where this handle keeps it alive
};

namespace detail {

struct Tagged {
  const Tag* tag;
  Value inner;
};

// What a value stands for; made by the tree's builder and never changed after, except that a
// reader which owns the tree alone may move a string out of a node nothing else holds.
struct Node {
  explicit Node(Value::Kind k) : kind(k) {}
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  ~Node() {
    if (kind == Value::Kind::String) text.~basic_string();
  }

  Value::Kind kind;
  bool holds_tag = false;
  mutable bool hashed = false;
  std::uint32_t size = 0;  // elements or entries
  std::uint32_t id = 0;    // place in its tree, counted from 0
  // Places that hold the node: its parents in the tree, aliases included, and the handles outside.
  mutable std::atomic<std::uint32_t> refs{0};
  mutable std::size_t hash = 0;
  std::uint64_t nodes = 1;
  std::uint64_t bytes = 0;
  union {
    bool boolean;
    Number number;
    std::string text;
    const Value* items;
    const std::pair<Value, Value>* entries;
    Tagged tagged;
  };
};

}  // namespace detail

inline Value::Kind Value::kind() const { return node_ ? node_->kind : Kind::Null; }

namespace detail {
[[noreturn]] void wrong_kind();
inline const Node& of_kind(const Node* node, Value::Kind kind) {
  if (!node || node->kind != kind) wrong_kind();
  return *node;
}
}  // namespace detail

inline bool Value::as_bool() const { return detail::of_kind(node_, Kind::Bool).boolean; }
inline const Number& Value::as_number() const { return detail::of_kind(node_, Kind::Number).number; }
inline const std::string& Value::as_string() const { return detail::of_kind(node_, Kind::String).text; }
inline Sequence Value::as_sequence() const {
  const detail::Node& n = detail::of_kind(node_, Kind::Sequence);
  return {n.items, n.size};
}
inline Mapping Value::as_mapping() const {
  const detail::Node& n = detail::of_kind(node_, Kind::Mapping);
  return {n.entries, n.size};
}
inline const Tag& Value::tag() const { return *detail::of_kind(node_, Kind::Tagged).tagged.tag; }
inline const Value& Value::inner() const { return detail::of_kind(node_, Kind::Tagged).tagged.inner; }
inline bool Value::holds_tag() const { return node_ && node_->holds_tag; }
inline std::uint64_t Value::node_count() const { return node_ ? node_->nodes : 1; }
inline std::uint64_t Value::text_bytes() const { return node_ ? node_->bytes : 0; }
inline bool Value::held_once() const { return !node_ || node_->refs.load(std::memory_order_relaxed) <= 1; }

// For a reader that owns the whole tree and reads each node once: the string of value moved out,
// leaving the node empty. Only for a string that stands in one place, reached through nodes that
// each stand in one place (held_once), from a root that nothing else reads after.
std::string release_string(const Value& value);

// The message of both limits on repetition: alias expansions while the tree is built, and the
// copies aliases add when values are copied out of it.
inline constexpr const char* kRepetitionLimitMessage = "repetition limit exceeded";

// What copying values out of one parsed tree may add to what its text holds. Values share what
// aliases stand for, so the tree stays as small as the text; but a record that copies a value
// out builds all of it, and a few aliases of a large node would fill memory. The first copy of
// each node is free, since the text holds it; every further copy (an alias of a node already
// copied, or the same entry reached twice) is taken from a fixed budget before it is made.
class CopyBudget {
 public:
  CopyBudget() = default;
  CopyBudget(const CopyBudget&) = delete;
  CopyBudget& operator=(const CopyBudget&) = delete;
  ~CopyBudget();

  // Takes what copying value out adds; "repetition limit exceeded" when too little is left.
  Status take(const Value& value);

 private:
  std::uint64_t added_within(const Value& value);
  bool first_copy(const Value& value);  // marks the node copied; false when it was already

  // The nodes copied once, one flag per node of each tree met; the tree is kept alive meanwhile,
  // so that its address names no other.
  struct Copied {
    detail::Tree* tree;
    std::vector<bool> nodes;
  };
  std::vector<Copied> copied_;
  // 40 MiB of repeats, a node weighing 32 bytes besides its text: ordinary reuse of anchors
  // stays far below, and the largest page it lets through stays well within a gigabyte.
  std::uint64_t left_ = std::uint64_t{40} << 20;
};

// A position as libyaml reports it, each part counted from 0.
struct Mark {
  std::size_t index = 0;
  std::size_t line = 0;
  std::size_t column = 0;

  bool is_origin() const { return line == 0 && column == 0; }
  // "line {line} column {column}", counted from 1.
  std::string to_string() const;
  bool operator==(const Mark&) const = default;
};

// Parses the whole sidecar text: one document, nesting up to 128 levels, aliases expanded
// within the repetition limit, repeated keys rejected.
Result<Value> parse_yaml_value(std::string_view text);

// The value under an untagged string key equal to key, looking through tags around value.
const Value* index_into(const Value& value, std::string_view key);

// The value without the tags around it.
inline const Value& untag(const Value& value) {
  const Value* v = &value;
  while (v->kind() == Value::Kind::Tagged) v = &v->inner();
  return *v;
}

// The quoted form of a text used in messages: "a\"b\n\u{301}".
std::string quoted_form(std::string_view text);

// The shortest float form that reads back: "1.5", "100.0", "1e100", ".inf", "-.inf", ".nan".
std::string shortest_float_text(double v);

// The shortest float form without exponent: "1.0", "100000000000000000000.0", "inf", "NaN".
std::string plain_float_text(double v);

}  // namespace scrivlet::yaml

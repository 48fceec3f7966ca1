#pragma once
// The generic YAML value tree of the sidecar text, built on libyaml's events.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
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
  std::uint64_t as_u64() const { return u_; }
  std::int64_t as_i64() const { return i_; }
  double as_f64() const { return f_; }

  bool operator==(const Number& other) const;
  std::size_t hash() const;

 private:
  Kind kind_ = Kind::U64;
  std::uint64_t u_ = 0;
  std::int64_t i_ = 0;
  double f_ = 0;
};

// A local tag: the tag text without its first "!" ("!note" gives "note"; the bare "!" stays "!").
struct Tag {
  std::string text;

  // "!" and the text with one leading "!" removed when something remains: "!note", "!!".
  std::string printed() const;
  bool operator==(const Tag& other) const;
};

class Value;
using Sequence = std::vector<Value>;
using Mapping = std::vector<std::pair<Value, Value>>;  // keys in document order, none equal

// One node of the YAML tree. Immutable once built; copies share the nodes, which behaves as a
// deep copy because nothing can change them, and keeps expanded aliases from multiplying memory.
class Value {
 public:
  enum class Kind : std::uint8_t { Null, Bool, Number, String, Sequence, Mapping, Tagged };

  Value() = default;  // null
  static Value boolean(bool v);
  static Value number(Number v);
  static Value string(std::string v);
  static Value sequence(Sequence v);
  static Value mapping(Mapping v);
  static Value tagged(Tag tag, Value inner);

  Kind kind() const;
  bool is_null() const { return kind() == Kind::Null; }
  bool as_bool() const;
  const Number& as_number() const;
  const std::string& as_string() const;
  const Sequence& as_sequence() const;
  const Mapping& as_mapping() const;
  const Tag& tag() const;      // of a tagged value
  const Value& inner() const;  // of a tagged value

  // Equality of the data model: integers never equal floats, NaN equals NaN, mappings
  // compare regardless of order, tagged values by tag and inner value.
  bool operator==(const Value& other) const;
  // Consistent with ==; cached, so hashing a shared subtree is cheap. Keyed afresh in every
  // process, so nothing may be ordered or written by it.
  std::size_t hash() const;
  // True when this value or anything within it is tagged; cached like the hash, since an expanded
  // alias may stand for far more nodes than the text holds.
  bool holds_tag() const;
  // What copying the value out (into render hints, say) builds, every shared subtree counted
  // where it stands: its nodes, and the bytes of its strings, keys and tags. Cached like the hash.
  std::uint64_t node_count() const;
  std::uint64_t text_bytes() const;

 private:
  struct Data;
  friend class CopyBudget;
  explicit Value(std::shared_ptr<const Data> data) : data_(std::move(data)) {}
  std::shared_ptr<const Data> data_;  // null for the null value
};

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
  // Takes what copying value out adds; "repetition limit exceeded" when too little is left.
  Status take(const Value& value);

 private:
  std::uint64_t added_within(const Value& value);
  std::unordered_set<const void*> copied_;  // shared nodes copied once, by identity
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
const Value& untag(const Value& value);

// The quoted form of a text used in messages: "a\"b\n\u{301}".
std::string quoted_form(std::string_view text);

// The shortest float form that reads back: "1.5", "100.0", "1e100", ".inf", "-.inf", ".nan".
std::string shortest_float_text(double v);

// The shortest float form without exponent: "1.0", "100000000000000000000.0", "inf", "NaN".
std::string plain_float_text(double v);

}  // namespace scrivlet::yaml

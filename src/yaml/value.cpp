#include "yaml/yaml.hpp"

#include "common/keyed_hash.hpp"

#include <bit>
#include <cmath>
#include <limits>
#include <type_traits>
#include <unordered_map>
#include <variant>

namespace scrivlet::yaml {

// What a hash is of: the first word of every hash, so that inputs of different kinds never meet.
namespace {
enum class Domain : std::uint64_t { Bool = 1, U64, I64, F64, String, Sequence, Entry, Mapping, Tagged };

// Repeated keys are found by hash, so values are hashed under a key the text cannot know.
KeyedHash Sip(Domain domain) { return KeyedHash(static_cast<std::uint64_t>(domain)); }
}  // namespace

// ---- Number ----

Number Number::u64(std::uint64_t v) {
  Number n;
  n.kind_ = Kind::U64;
  n.u_ = v;
  return n;
}

Number Number::i64(std::int64_t v) {
  if (v >= 0) return u64(static_cast<std::uint64_t>(v));
  Number n;
  n.kind_ = Kind::I64;
  n.i_ = v;
  return n;
}

Number Number::f64(double v) {
  Number n;
  n.kind_ = Kind::F64;
  n.f_ = std::isnan(v) ? std::numeric_limits<double>::quiet_NaN() : v;
  return n;
}

bool Number::operator==(const Number& other) const {
  if (kind_ != other.kind_) return false;
  switch (kind_) {
    case Kind::U64: return u_ == other.u_;
    case Kind::I64: return i_ == other.i_;
    case Kind::F64: return (std::isnan(f_) && std::isnan(other.f_)) || f_ == other.f_;
  }
  return false;
}

std::size_t Number::hash() const {
  switch (kind_) {
    case Kind::U64: return Sip(Domain::U64).word(u_).finish();
    case Kind::I64: return Sip(Domain::I64).word(static_cast<std::uint64_t>(i_)).finish();
    case Kind::F64: {
      // Equal floats give equal bits: every NaN is one value, and -0.0 equals 0.0.
      const double v = std::isnan(f_) ? std::numeric_limits<double>::quiet_NaN() : f_ == 0 ? 0.0 : f_;
      return Sip(Domain::F64).word(std::bit_cast<std::uint64_t>(v)).finish();
    }
  }
  return 0;
}

// ---- Tag ----

namespace {
std::string_view tag_core(const std::string& text) {
  std::string_view t(text);
  if (t.size() > 1 && t.front() == '!') t.remove_prefix(1);
  return t;
}
}  // namespace

// Appended rather than built as "!" + text: g++ 12 takes a string put after a literal for a copy
// that may overlap itself and warns (-Wrestrict) in optimised builds.
std::string Tag::printed() const {
  std::string out = "!";
  out += tag_core(text);
  return out;
}

bool Tag::operator==(const Tag& other) const { return tag_core(text) == tag_core(other.text); }

// ---- Value ----

struct TaggedData {
  Tag tag;
  Value inner;
};

// The alternatives stand in the order of Value::Kind, so the kind is the alternative's index.
using Alternatives = std::variant<std::monostate, bool, Number, std::string, Sequence, Mapping, TaggedData>;

template <Value::Kind K, class T>
constexpr bool kKindHolds = std::is_same_v<std::variant_alternative_t<static_cast<std::size_t>(K), Alternatives>, T>;

static_assert(std::variant_size_v<Alternatives> == 7);
static_assert(kKindHolds<Value::Kind::Null, std::monostate> && kKindHolds<Value::Kind::Bool, bool> &&
              kKindHolds<Value::Kind::Number, Number> && kKindHolds<Value::Kind::String, std::string> &&
              kKindHolds<Value::Kind::Sequence, Sequence> && kKindHolds<Value::Kind::Mapping, Mapping> &&
              kKindHolds<Value::Kind::Tagged, TaggedData>);

struct Value::Data {
  Alternatives v;
  std::size_t hash = 0;
  bool holds_tag = false;
  // What copying the value out builds, shared subtrees counted each time they stand.
  std::uint64_t nodes = 1;
  std::uint64_t bytes = 0;
};

namespace {

std::uint64_t add_saturating(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

}  // namespace

Value Value::boolean(bool v) {
  Data d{v, static_cast<std::size_t>(Sip(Domain::Bool).word(v).finish())};
  return Value(std::make_shared<const Data>(std::move(d)));
}

Value Value::number(Number v) {
  const std::size_t h = v.hash();
  return Value(std::make_shared<const Data>(Data{v, h}));
}

Value Value::string(std::string v) {
  const std::size_t h = Sip(Domain::String).bytes(v).finish();
  const std::uint64_t bytes = v.size();
  return Value(std::make_shared<const Data>(Data{std::move(v), h, false, 1, bytes}));
}

Value Value::sequence(Sequence v) {
  KeyedHash h = Sip(Domain::Sequence);
  bool tagged = false;
  std::uint64_t nodes = 1, bytes = 0;
  for (const auto& e : v) {
    h.word(e.hash());
    tagged = tagged || e.holds_tag();
    nodes = add_saturating(nodes, e.node_count());
    bytes = add_saturating(bytes, e.text_bytes());
  }
  const std::size_t hash = h.word(v.size()).finish();
  return Value(std::make_shared<const Data>(Data{std::move(v), hash, tagged, nodes, bytes}));
}

Value Value::mapping(Mapping v) {
  // Order-independent, like mapping equality: a sum of the entries' keyed hashes, hashed again.
  std::uint64_t sum = 0;
  bool tagged = false;
  std::uint64_t nodes = 1, bytes = 0;
  for (const auto& [k, val] : v) {
    sum += Sip(Domain::Entry).word(k.hash()).word(val.hash()).finish();
    tagged = tagged || k.holds_tag() || val.holds_tag();
    nodes = add_saturating(nodes, add_saturating(k.node_count(), val.node_count()));
    bytes = add_saturating(bytes, add_saturating(k.text_bytes(), val.text_bytes()));
  }
  const std::size_t h = Sip(Domain::Mapping).word(sum).word(v.size()).finish();
  return Value(std::make_shared<const Data>(Data{std::move(v), h, tagged, nodes, bytes}));
}

Value Value::tagged(Tag tag, Value inner) {
  const std::size_t h = Sip(Domain::Tagged).word(inner.hash()).bytes(tag_core(tag.text)).finish();
  const std::uint64_t nodes = add_saturating(1, inner.node_count());
  const std::uint64_t bytes = add_saturating(tag.text.size(), inner.text_bytes());
  return Value(
      std::make_shared<const Data>(Data{TaggedData{std::move(tag), std::move(inner)}, h, true, nodes, bytes}));
}

Value::Kind Value::kind() const { return data_ ? static_cast<Kind>(data_->v.index()) : Kind::Null; }

bool Value::as_bool() const { return std::get<bool>(data_->v); }
const Number& Value::as_number() const { return std::get<Number>(data_->v); }
const std::string& Value::as_string() const { return std::get<std::string>(data_->v); }
const Sequence& Value::as_sequence() const { return std::get<Sequence>(data_->v); }
const Mapping& Value::as_mapping() const { return std::get<Mapping>(data_->v); }
const Tag& Value::tag() const { return std::get<TaggedData>(data_->v).tag; }
const Value& Value::inner() const { return std::get<TaggedData>(data_->v).inner; }

std::size_t Value::hash() const { return data_ ? data_->hash : 1; }

bool Value::holds_tag() const { return data_ && data_->holds_tag; }

std::uint64_t Value::node_count() const { return data_ ? data_->nodes : 1; }

std::uint64_t Value::text_bytes() const { return data_ ? data_->bytes : 0; }

namespace {

// A copied node costs about this much besides its text: the header of a string or a JSON value.
constexpr std::uint64_t kNodeCost = 32;

std::uint64_t copy_cost(const Value& value) {
  const std::uint64_t nodes = value.node_count();
  if (nodes > std::numeric_limits<std::uint64_t>::max() / kNodeCost) return std::numeric_limits<std::uint64_t>::max();
  return add_saturating(nodes * kNodeCost, value.text_bytes());
}

}  // namespace

Status CopyBudget::take(const Value& value) {
  std::uint64_t added = 0;
  if (value.data_) added = copied_.insert(value.data_.get()).second ? added_within(value) : copy_cost(value);
  if (added > left_) return Error(kRepetitionLimitMessage);
  left_ -= added;
  return {};
}

// A node held in one place only is copied once with the value around it; one that aliases
// share (held in several places) is free the first time and costs its whole extent after.
std::uint64_t CopyBudget::added_within(const Value& value) {
  std::uint64_t added = 0;
  const auto add = [&](const Value& part) {
    if (!part.data_ || added > left_) return;
    const bool again = part.data_.use_count() > 1 && !copied_.insert(part.data_.get()).second;
    added = add_saturating(added, again ? copy_cost(part) : added_within(part));
  };
  switch (value.kind()) {
    case Value::Kind::Sequence:
      for (const auto& element : value.as_sequence()) add(element);
      break;
    case Value::Kind::Mapping:
      for (const auto& [key, val] : value.as_mapping()) {
        add(key);
        add(val);
      }
      break;
    case Value::Kind::Tagged: add(value.inner()); break;
    default: break;
  }
  return added;
}

namespace {

bool mappings_equal(const Mapping& a, const Mapping& b) {
  if (a.size() != b.size()) return false;
  // Keys within one mapping are unique, so each pair of a needs one equal pair in b.
  std::unordered_multimap<std::size_t, std::size_t> index;
  index.reserve(b.size());
  for (std::size_t i = 0; i < b.size(); ++i) index.emplace(b[i].first.hash(), i);
  for (const auto& [key, value] : a) {
    bool found = false;
    const auto [lo, hi] = index.equal_range(key.hash());
    for (auto it = lo; it != hi && !found; ++it) {
      const auto& candidate = b[it->second];
      if (candidate.first == key) {
        if (!(candidate.second == value)) return false;
        found = true;
      }
    }
    if (!found) return false;
  }
  return true;
}

}  // namespace

bool Value::operator==(const Value& other) const {
  if (data_ == other.data_) return true;
  if (kind() != other.kind() || hash() != other.hash()) return false;
  switch (kind()) {
    case Kind::Null: return true;
    case Kind::Bool: return as_bool() == other.as_bool();
    case Kind::Number: return as_number() == other.as_number();
    case Kind::String: return as_string() == other.as_string();
    case Kind::Sequence: return as_sequence() == other.as_sequence();
    case Kind::Mapping: return mappings_equal(as_mapping(), other.as_mapping());
    case Kind::Tagged: return tag() == other.tag() && inner() == other.inner();
  }
  return false;
}

}  // namespace scrivlet::yaml

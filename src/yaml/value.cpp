/*
 * Implements the numbers, tags, tree storage, value handles and copy budget declared in yaml.hpp
 * and tree.hpp. Each factory builds a fresh one-node Tree and returns a handle that owns it.
 * Children passed to a factory are adopted, not copied: the new tree retains the trees they live
 * in and raises their nodes' refs. A handle with kOwns set holds one owner count on its tree and
 * one ref on its node, while handles stored in a tree's arrays hold neither. Hashes are computed
 * lazily and cached per node, and CopyBudget charges repeated copies against a fixed allowance.
 */
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <variant>

#include "common/keyed_hash.hpp"
#include "yaml/tree.hpp"
#include "yaml/yaml.hpp"

namespace scrivlet::yaml {

// What a hash is of: the first word of every hash, so that inputs of different kinds never meet.
namespace {
// Each kind, plus Entry for one key-value pair of a mapping, seeds its hash with its own first
// word; Entry is kept apart from Mapping, which seeds the final mapping hash.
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
  // Non-negative values are stored as U64, so i64(5) equals u64(5) and hashes alike; only
  // negatives keep Kind::I64.
  if (v >= 0) return u64(static_cast<std::uint64_t>(v));
  Number n;
  n.kind_ = Kind::I64;
  n.i_ = v;
  return n;
}

Number Number::f64(double v) {
  Number n;
  n.kind_ = Kind::F64;
  // Any NaN, whatever its sign or payload, is stored as the one quiet NaN.
  n.f_ = std::isnan(v) ? std::numeric_limits<double>::quiet_NaN() : v;
  return n;
}

bool Number::operator==(const Number& other) const {
  // Different kinds never compare equal, so u64(1) differs from f64(1.0).
  if (kind_ != other.kind_) return false;
  switch (kind_) {
    case Kind::U64: return u_ == other.u_;
    case Kind::I64: return i_ == other.i_;
    // NaN is made equal to NaN so that equality stays reflexive and agrees with the hash; -0.0 ==
    // 0.0 holds through the plain comparison.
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
// Strips one leading '!' unless it is the whole text: "!note" gives "note", "note" stays "note",
// "!" stays "!". So the tags "!note" and "note" compare and hash as equal.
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

// ---- Tree ----

namespace {
// Clamps at the maximum instead of wrapping: with a = max-1 and b = 5, max-5 < max-1 holds, so max
// is returned. Totals of heavily aliased values therefore never wrap to a small number.
std::uint64_t add_saturating(std::uint64_t a, std::uint64_t b) {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}
}  // namespace

namespace detail {

// Reached through of_kind: asking for the wrong kind, or asking a null value for any content,
// throws std::bad_variant_access.
void wrong_kind() { throw std::bad_variant_access(); }

Tree::~Tree() {
  // Nodes were placement-constructed into raw storage, so each used slot is destroyed by hand, and
  // the chunk is freed with the alignment it was allocated with. Unused slots were never
  // constructed.
  for (const Chunk& chunk : chunks_) {
    for (std::uint32_t i = 0; i < chunk.used; ++i) chunk.nodes[i].~Node();
    ::operator delete (chunk.nodes, std::align_val_t{alignof(Node)});
  }
  // keep retained once per call, and a tree adopted several times appears that many times, so it
  // is released as often.
  for (Tree* other : kept_) other->release();
}

Node* Tree::add_node(Value::Kind kind) {
  if (chunks_.empty() || chunks_.back().used == chunks_.back().capacity) {
    // Chunks grow with the tree, so a small tree stays small and a large one takes few allocations.
    const std::uint32_t capacity = chunks_.empty() ? 16 : std::min<std::uint32_t>(chunks_.back().capacity * 2, 16384);
    auto* nodes = static_cast<Node*>(::operator new (sizeof(Node) * capacity, std::align_val_t{alignof(Node)}));
    chunks_.push_back({nodes, 0, capacity});
  }
  Chunk& chunk = chunks_.back();
  Node* node = new (chunk.nodes + chunk.used) Node(kind);
  ++chunk.used;
  // Numbers this tree's nodes from 0 in creation order across chunks; CopyBudget indexes its
  // per-tree flags by this id.
  node->id = count_++;
  return node;
}

void* Tree::allocate(std::size_t bytes) {
  // Rounds up to the alignment of max_align_t; with an alignment of 16, a request of 40 bytes
  // becomes 48, so every array starts aligned.
  bytes = (bytes + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
  if (bytes > left_) {
    // A request above a quarter of the block size counts as large; with the initial 4096 that is
    // anything over 1024 bytes.
    if (bytes > block_size_ / 4) {
      // A large array gets a block of its own, and the current block stays in use.
      blocks_.push_back(std::unique_ptr<std::byte[]>(new std::byte[bytes]));
      return blocks_.back().get();
    }
    // Blocks double from 8192 up to 1 MiB. The unused tail of the previous block is left behind.
    if (block_size_ < (std::size_t{1} << 20)) block_size_ *= 2;
    blocks_.push_back(std::unique_ptr<std::byte[]>(new std::byte[block_size_]));
    next_ = blocks_.back().get();
    left_ = block_size_;
  }
  void* out = next_;
  next_ += bytes;
  left_ -= bytes;
  return out;
}

const Value* Tree::add_items(std::span<const Node* const> nodes) {
  // An empty collection stores no array; its size of 0 keeps the span empty around a null pointer.
  if (nodes.empty()) return nullptr;
  auto* items = static_cast<Value*>(allocate(sizeof(Value) * nodes.size()));
  // Non-owning handles: these nodes belong to this tree, which frees them along with itself.
  for (std::size_t i = 0; i < nodes.size(); ++i) new (items + i) Value(nodes[i], this);
  return items;
}

const Value* Tree::add_items(std::span<const Value> values) {
  if (values.empty()) return nullptr;
  auto* items = static_cast<Value*>(allocate(sizeof(Value) * values.size()));
  // The handles are rebuilt without kOwns and point into the values' own trees. Only the earlier
  // adopt calls keep those trees alive, as Value::sequence does.
  for (std::size_t i = 0; i < values.size(); ++i) new (items + i) Value(values[i].node_, values[i].tree());
  return items;
}

const std::pair<Value, Value>* Tree::add_entries(std::span<const Node* const> keys_and_values) {
  if (keys_and_values.empty()) return nullptr;
  // The span alternates key and value, so six nodes make three entries.
  const std::size_t count = keys_and_values.size() / 2;
  auto* entries = static_cast<std::pair<Value, Value>*>(allocate(sizeof(std::pair<Value, Value>) * count));
  for (std::size_t i = 0; i < count; ++i) {
    auto* entry = new (entries + i) std::pair<Value, Value>();
    point(entry->first, keys_and_values[2 * i], this);
    point(entry->second, keys_and_values[2 * i + 1], this);
  }
  return entries;
}

const std::pair<Value, Value>* Tree::add_entries(std::span<const std::pair<Value, Value>> source) {
  if (source.empty()) return nullptr;
  auto* entries = static_cast<std::pair<Value, Value>*>(allocate(sizeof(std::pair<Value, Value>) * source.size()));
  for (std::size_t i = 0; i < source.size(); ++i) {
    const auto& [k, v] = source[i];
    auto* entry = new (entries + i) std::pair<Value, Value>();
    point(entry->first, k.node_, k.tree());
    point(entry->second, v.node_, v.tree());
  }
  return entries;
}

const Tag* Tree::intern_tag(std::string_view text) {
  // Equal raw text returns the stored Tag, so every node of this tree with that tag text shares
  // one Tag.
  if (const auto it = tag_index_.find(text); it != tag_index_.end()) return it->second;
  // A deque never relocates elements on emplace_back, so the Tag's address and the string_view key
  // into its text stay valid.
  const Tag* tag = &tags_.emplace_back(Tag{std::string(text)});
  tag_index_.emplace(tag->text, tag);
  return tag;
}

void Tree::adopt(Node& node, const Value& part) {
  // Totals are added even for a null part, which counts as one node with no bytes.
  node.holds_tag = node.holds_tag || part.holds_tag();
  node.nodes = add_saturating(node.nodes, part.node_count());
  node.bytes = add_saturating(node.bytes, part.text_bytes());
  if (part.is_null()) return;
  keep(part.tree());
  // The extra ref records one more place holding part; held_once and CopyBudget read it to find
  // shared subtrees.
  part.node_->refs.fetch_add(1, std::memory_order_relaxed);
}

void Tree::keep(Tree* other) {
  // Skipping this tree itself avoids a self-retain that would keep it from ever being deleted.
  if (!other || other == this) return;
  other->retain();
  kept_.push_back(other);
}

}  // namespace detail

// ---- Value ----

using detail::Node;
using detail::Tree;

void Value::take_share() {
  if (!node_) return;
  tree()->retain();
  node_->refs.fetch_add(1, std::memory_order_relaxed);
  tree_ |= kOwns;
}

void Value::drop() {
  // The node's count drops first, because release may delete the tree and the node with it.
  node_->refs.fetch_sub(1, std::memory_order_relaxed);
  tree()->release();
}

// A copy always owns, even when made from a non-owning handle inside a tree: kOwns is cleared from
// the copied bits, and take_share then takes fresh counts.
Value::Value(const Value& other) : node_(other.node_), tree_(other.tree_ & ~kOwns) { take_share(); }

Value::Value(Value&& other) noexcept : node_(other.node_), tree_(other.tree_) {
  // An owning source hands over its counts and is emptied; a non-owning source keeps what it has,
  // and the new handle takes counts of its own.
  if (tree_ & kOwns) {
    other.node_ = nullptr;
    other.tree_ = 0;
  } else {
    take_share();  // a handle inside a tree is never emptied
  }
}

Value& Value::operator=(const Value& other) {
  // Builds an owning copy and then move-assigns it, so the old target is dropped only after the
  // new counts exist.
  if (this != &other) *this = Value(other);
  return *this;
}

Value& Value::operator=(Value&& other) noexcept {
  if (this == &other) return *this;
  // other is taken before drop(), since dropping the old node could delete the tree that holds
  // other.
  Value taken(std::move(other));
  if (tree_ & kOwns) drop();
  node_ = taken.node_;
  tree_ = taken.tree_;
  // taken is emptied so that its destructor does not release the counts that this handle now
  // holds.
  taken.node_ = nullptr;
  taken.tree_ = 0;
  return *this;
}

namespace {

// A tree of one node for the factories below; the node is held by the handle returned.
struct Single {
  // The tree starts with no owners. The handle from share() becomes its first and only owner.
  Tree* tree = new Tree;
  Node* node;
  explicit Single(Value::Kind kind) : node(tree->add_node(kind)) {}
  Value share() { return tree->share(node); }
};

}  // namespace

Value Value::boolean(bool v) {
  Single s(Kind::Bool);
  s.node->boolean = v;
  return s.share();
}

Value Value::number(Number v) {
  Single s(Kind::Number);
  // Node(kind) leaves the union uninitialised, so the member is placement-constructed here; the
  // same applies to text and tagged below.
  new (&s.node->number) Number(v);
  return s.share();
}

Value Value::string(std::string v) {
  Single s(Kind::String);
  new (&s.node->text) std::string(std::move(v));
  // The string's length counts toward copy cost; the node itself already counts as 1.
  s.node->bytes = s.node->text.size();
  return s.share();
}

Value Value::sequence(Sequence v) {
  Single s(Kind::Sequence);
  // Every element is adopted before the array is made, so each element's tree is retained and its
  // node's refs raised.
  for (const Value& e : v) s.tree->adopt(*s.node, e);
  s.node->items = s.tree->add_items(v);
  s.node->size = static_cast<std::uint32_t>(v.size());
  return s.share();
}

Value Value::mapping(Mapping v) {
  Single s(Kind::Mapping);
  for (const auto& [k, val] : v) {
    s.tree->adopt(*s.node, k);
    s.tree->adopt(*s.node, val);
  }
  s.node->entries = s.tree->add_entries(v);
  s.node->size = static_cast<std::uint32_t>(v.size());
  return s.share();
}

Value Value::tagged(Tag tag, Value inner) {
  Single s(Kind::Tagged);
  const Tag* interned = s.tree->intern_tag(tag.text);
  // The stored inner is non-owning; the adopt call that follows supplies the retain and the ref
  // that keep it alive.
  new (&s.node->tagged) detail::Tagged{interned, Value(inner.node_, inner.tree())};
  s.tree->adopt(*s.node, inner);
  s.node->holds_tag = true;
  // The tag text's bytes count toward copy cost, alongside the inner value's.
  s.node->bytes = add_saturating(s.node->bytes, tag.text.size());
  return s.share();
}

std::string release_string(const Value& value) {
  // The const_cast moves out of a node that handles share, which is why only a string held once,
  // under a root that nothing reads afterwards, may be released.
  return std::move(const_cast<Node&>(detail::of_kind(value.node_, Value::Kind::String)).text);
}

std::size_t Value::hash() const {
  // A null handle hashes to 1, like a Null node, because == treats the two as equal.
  if (!node_) return 1;
  // The cache sits in the node, so every handle and alias of it reuses one computation.
  if (node_->hashed) return node_->hash;
  std::size_t h = 0;
  switch (node_->kind) {
    case Kind::Null: h = 1; break;
    case Kind::Bool: h = Sip(Domain::Bool).word(node_->boolean).finish(); break;
    case Kind::Number: h = node_->number.hash(); break;
    case Kind::String: h = Sip(Domain::String).bytes(node_->text).finish(); break;
    case Kind::Sequence: {
      KeyedHash k = Sip(Domain::Sequence);
      for (const Value& e : as_sequence()) k.word(e.hash());
      h = k.word(node_->size).finish();
      break;
    }
    case Kind::Mapping: {
      // Order-independent, like mapping equality: a sum of the entries' keyed hashes, hashed again.
      std::uint64_t sum = 0;
      // Unsigned addition wraps but is commutative, so {a: 1, b: 2} and {b: 2, a: 1} give the same
      // sum.
      for (const auto& [k, v] : as_mapping()) sum += Sip(Domain::Entry).word(k.hash()).word(v.hash()).finish();
      h = Sip(Domain::Mapping).word(sum).word(node_->size).finish();
      break;
    }
    // Uses tag_core, like Tag::operator==, so "!note" and "note" hash alike.
    case Kind::Tagged: h = Sip(Domain::Tagged).word(inner().hash()).bytes(tag_core(tag().text)).finish(); break;
  }
  node_->hash = h;
  node_->hashed = true;
  return h;
}

namespace {

// A copied node costs about this much besides its text: the header of a string or a JSON value.
constexpr std::uint64_t kNodeCost = 32;

std::uint64_t copy_cost(const Value& value) {
  const std::uint64_t nodes = value.node_count();
  // Checks before multiplying by 32 so that the product cannot wrap. For example, 10 nodes with
  // 100 text bytes cost 320 + 100 = 420.
  if (nodes > std::numeric_limits<std::uint64_t>::max() / kNodeCost) return std::numeric_limits<std::uint64_t>::max();
  return add_saturating(nodes * kNodeCost, value.text_bytes());
}

}  // namespace

CopyBudget::~CopyBudget() {
  // Releases the retain that first_copy took for each tree it met.
  for (const Copied& c : copied_) c.tree->release();
}

bool CopyBudget::first_copy(const Value& value) {
  Tree* tree = value.tree();
  Copied* copied = nullptr;
  for (Copied& c : copied_) {
    if (c.tree == tree) copied = &c;
  }
  if (!copied) {
    tree->retain();
    copied = &copied_.emplace_back(Copied{tree, {}});
  }
  const std::uint32_t id = value.node_->id;
  // Sizes the flags to the tree's whole node count at once; id + 1 covers a node added after that
  // count was read.
  if (copied->nodes.size() <= id) copied->nodes.resize(std::max<std::size_t>(tree->node_count(), id + 1));
  if (copied->nodes[id]) return false;
  copied->nodes[id] = true;
  return true;
}

Status CopyBudget::take(const Value& value) {
  std::uint64_t added = 0;
  // On the first copy of the top node, only repeats within it are charged; a repeat of the whole
  // value costs its full extent. For example, a 3-node value with 20 text bytes costs 3*32 + 20 =
  // 116.
  if (value.node_) added = first_copy(value) ? added_within(value) : copy_cost(value);
  // left_ is not touched when the cost is too large.
  if (added > left_) return Error(kRepetitionLimitMessage);
  left_ -= added;
  return {};
}

// A node held in one place only is copied once with the value around it; one that aliases
// share (held in several places) is free the first time and costs its whole extent after.
std::uint64_t CopyBudget::added_within(const Value& value) {
  std::uint64_t added = 0;
  const auto add = [&](const Value& part) {
    // Once added exceeds left_, the remaining parts are skipped, since take will fail anyway.
    if (!part.node_ || added > left_) return;
    // A node held once cannot be a repeat, so the walk descends into it without marking. A shared
    // node is free only on its first visit and afterwards costs its whole extent without further
    // descent.
    const bool again = !part.held_once() && !first_copy(part);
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

bool mappings_equal(Mapping a, Mapping b) {
  if (a.size() != b.size()) return false;
  // Keys within one mapping are unique, so each pair of a needs one equal pair in b.
  std::unordered_multimap<std::size_t, std::size_t> index;
  index.reserve(b.size());
  // Indexing b by key hash means each key of a is compared only against b's keys of equal hash.
  for (std::size_t i = 0; i < b.size(); ++i) index.emplace(b[i].first.hash(), i);
  for (const auto& [key, value] : a) {
    bool found = false;
    const auto [lo, hi] = index.equal_range(key.hash());
    for (auto it = lo; it != hi && !found; ++it) {
      const auto& candidate = b[it->second];
      if (candidate.first == key) {
        // Keys are unique, so the first equal key decides: a different value under it makes the
        // mappings unequal.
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
  // The same node, or two null handles, are equal at once, which keeps comparing aliased subtrees
  // cheap.
  if (node_ == other.node_) return true;
  if (kind() != other.kind()) return false;
  switch (kind()) {
    // Both are Null: two null handles, or a null handle and a Null node.
    case Kind::Null: return true;
    case Kind::Bool: return as_bool() == other.as_bool();
    case Kind::Number: return as_number() == other.as_number();
    case Kind::String: return as_string() == other.as_string();
    default: break;
  }
  // Collections and tagged values: the cached hashes settle most unequal pairs at once.
  if (hash() != other.hash()) return false;
  switch (kind()) {
    // Compares element by element, recursing through this operator.
    case Kind::Sequence: return std::ranges::equal(as_sequence(), other.as_sequence());
    case Kind::Mapping: return mappings_equal(as_mapping(), other.as_mapping());
    // Tag equality goes through tag_core, so "!x" and "x" match.
    case Kind::Tagged: return tag() == other.tag() && inner() == other.inner();
    default: return false;
  }
}

}  // namespace scrivlet::yaml

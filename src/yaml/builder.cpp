// Builds the value tree of the first document from libyaml's events as they come.

#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_map>

#include "common/keyed_hash.hpp"
#include "yaml/events.hpp"
#include "yaml/scalar.hpp"
#include "yaml/tree.hpp"
#include "yaml/yaml.hpp"

namespace scrivlet::yaml {
namespace {

using detail::Node;
using detail::Tree;

constexpr std::uint64_t kAliasFactor = 100;
// No document has more events than this many per byte of its text (libyaml makes at most two);
// alias expansions beyond kAliasFactor times that bound are over the limit whatever follows.
constexpr std::uint64_t kEventsPerByteBound = 8;
// Mappings up to this size look for a repeated key by comparing with each key before; larger
// ones by a table of keyed hashes.
constexpr std::size_t kLinearKeys = 8;

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

std::uint64_t add_saturating(std::uint64_t a, std::uint64_t b) { return a > kMax - b ? kMax : a + b; }
std::uint64_t times_saturating(std::uint64_t a, std::uint64_t b) { return b != 0 && a > kMax / b ? kMax : a * b; }

// Where a node stands, for messages only. Lives on the stack of the building calls.
struct Path {
  enum class Kind { Root, Index, Key, Unknown };
  Kind kind = Kind::Root;
  const Path* parent = nullptr;
  std::size_t index = 0;
  std::string_view key;

  std::string text() const {
    switch (kind) {
      case Kind::Root: return ".";
      case Kind::Index: return parent->text() + "[" + std::to_string(index) + "]";
      case Kind::Key: return parent->kind == Kind::Root ? std::string(key) : parent->text() + "." + std::string(key);
      case Kind::Unknown: return parent->kind == Kind::Root ? "?" : parent->text() + ".?";
    }
    return ".";
  }
};

std::string at_mark(const Mark& mark) { return mark.is_origin() ? "" : " at " + mark.to_string(); }

// A value-layer problem: "{path}: " unless at the root, then the message and the position.
Error located(const Path& path, const std::string& message, const Mark& mark) {
  std::string text = path.kind == Path::Kind::Root ? "" : path.text() + ": ";
  return Error(text + message + at_mark(mark));
}

Error recursion_limit(const Mark& mark) { return Error("recursion limit exceeded" + at_mark(mark)); }

std::string duplicate_key_message(const Value& key) {
  switch (key.kind()) {
    case Value::Kind::Null: return "duplicate entry with null key";
    case Value::Kind::Bool:
      return key.as_bool() ? "duplicate entry with key `true`" : "duplicate entry with key `false`";
    case Value::Kind::Number: {
      const Number& n = key.as_number();
      switch (n.kind()) {
        case Number::Kind::U64: return "duplicate entry with key " + std::to_string(n.as_u64());
        case Number::Kind::I64: return "duplicate entry with key " + std::to_string(n.as_i64());
        case Number::Kind::F64: return "duplicate entry with key " + shortest_float_text(n.as_f64());
      }
      break;
    }
    case Value::Kind::String: return "duplicate entry with key " + quoted_form(key.as_string());
    default: break;
  }
  return "duplicate entry in YAML map";
}

bool is_local_tag(std::string_view tag) { return !tag.empty() && tag.front() == '!'; }

struct Built {
  const Node* node = nullptr;  // null for the null value
  std::uint32_t depth = 0;     // levels of sequences and mappings, aliases followed
};

// A node that an anchor names. Once built, an alias of it costs what replaying its events would
// cost (its alias expansions and nesting) without building or storing the copy again.
struct Anchored {
  const Node* node = nullptr;
  bool done = false;
  std::uint32_t depth = 0;
  std::uint64_t aliases = 0;
  std::size_t first = 0;  // its first event in the kept events
};

// What a replay needs of an event inside an anchored node.
struct Kept {
  Event::Kind kind;
  std::uint32_t anchored = 0;  // alias: the node it stands for
  Mark mark;
};

class Builder {
 public:
  Builder(Loader& loader, Tree& tree, std::size_t text_size) : loader_(loader), tree_(tree) {
    sure_limit_ = times_saturating(kAliasFactor, add_saturating(times_saturating(kEventsPerByteBound, text_size), 16));
  }

  // The whole document: its value, or the first problem in the order of the text. The limit on
  // alias expansions is kAliasFactor times the document's events, so a problem met before the
  // end stands only where the expansions up to it are within the limit of the whole document;
  // the rest is then read as far as that takes, and counted only.
  Result<Value> build() {
    const Pulled first = advance();
    Result<Built> built = Built{};
    if (first == Pulled::End) {
      ++events_;  // an empty document is one event: null
    } else {
      built = node(kNestingBudget, Path{});
    }
    if (!built.ok()) {
      if (over_sure_limit_) return std::move(built).error();
      const std::uint64_t aliases = aliases_;
      counting_only_ = true;
      while (over_limit(aliases) && state_ == Pulled::Node) advance();
      if (over_limit(aliases)) return Error(kRepetitionLimitMessage);
      return std::move(built).error();
    }
    if (state_ == Pulled::Node) return Error("recursion limit exceeded");  // a second root cannot come from libyaml
    if (over_limit(aliases_)) return Error(kRepetitionLimitMessage);
    if (state_ == Pulled::Failed) return *failure_;
    if (!built->node) return Value();
    return tree_.share(built->node);
  }

 private:
  using Pulled = Loader::Pulled;

  bool over_limit(std::uint64_t aliases) const { return aliases > times_saturating(kAliasFactor, events_); }

  // Pulls the next event into event_, keeping what a replay and the anchors need. A failure
  // (libyaml's, or an alias of no anchor) ends the events.
  Pulled advance() {
    if (state_ == Pulled::Failed) return state_;
    state_ = loader_.pull(event_);
    if (state_ == Pulled::Failed) {
      failure_ = loader_.error();
      return state_;
    }
    if (state_ == Pulled::End) return state_;
    event_anchored_ = kNone;
    const Event& e = event_;
    if (e.kind == Event::Kind::Alias) {
      const auto it = anchors_.find(e.anchor);
      if (it == anchors_.end()) {
        failure_ = Error(e.mark.is_origin() ? "unknown anchor" : "unknown anchor at " + e.mark.to_string());
        state_ = Pulled::Failed;
        return state_;
      }
      event_anchored_ = it->second;
    } else if (!e.anchor.empty()) {
      const auto index = static_cast<std::uint32_t>(anchored_.size());
      anchored_.push_back(Anchored{nullptr, false, 0, 0, kept_.size()});
      const auto [it, added] = anchors_.try_emplace(std::string(e.anchor), index);
      if (!added) it->second = index;  // the newest node of a name is the one its aliases mean
      event_anchored_ = index;
      keeping_ = true;
    }
    ++events_;
    if (keeping_ && !counting_only_) keep(e);
    return state_;
  }

  // Events inside anchored nodes are kept: an alias may have to replay them.
  void keep(const Event& e) {
    kept_.push_back(Kept{e.kind, e.kind == Event::Kind::Alias ? event_anchored_ : 0, e.mark});
    switch (e.kind) {
      case Event::Kind::SequenceStart:
      case Event::Kind::MappingStart: ++kept_depth_; break;
      case Event::Kind::SequenceEnd:
      case Event::Kind::MappingEnd: --kept_depth_; break;
      default: break;
    }
    if (kept_depth_ == 0) keeping_ = false;
  }

  // The events ran out: libyaml failed, or an alias named no anchor.
  Error cut_short() const { return failure_ ? *failure_ : Error("recursion limit exceeded"); }

  // Adds alias expansions; false when they are over the limit whatever the rest of the text holds.
  bool add_aliases(std::uint64_t n) {
    aliases_ = add_saturating(aliases_, n);
    if (aliases_ <= sure_limit_) return true;
    over_sure_limit_ = true;
    return false;
  }

  // One node from the current event on; on success the current event is the one after it.
  Result<Built> node(std::uint32_t budget, const Path& path) {
    if (state_ != Pulled::Node) return cut_short();
    if (event_.kind == Event::Kind::Alias) return alias(budget);
    const std::uint32_t anchored = event_anchored_;
    const std::uint64_t aliases_before = aliases_;
    Result<Built> r = tagged_or_plain(budget, path);
    if (r.ok() && anchored != kNone) {
      Anchored& a = anchored_[anchored];
      a.node = r->node;
      a.done = true;
      a.depth = r->depth;
      a.aliases = aliases_ - aliases_before;
    }
    return r;
  }

  Result<Built> tagged_or_plain(std::uint32_t budget, const Path& path) {
    if (!is_local_tag(event_.tag)) return content(budget, path, false);
    // The same node once more, its tag disregarded, under the tag.
    const std::string_view text = event_.tag;
    const Tag* tag = tree_.intern_tag(text == "!" ? text : text.substr(1));
    auto inner = content(budget, path, true);
    if (!inner.ok()) return inner;
    Node* n = tree_.add_node(Value::Kind::Tagged);
    new (&n->tagged) detail::Tagged{tag, tree_.handle(inner->node)};
    n->holds_tag = true;
    n->nodes = add_saturating(1, node_count(inner->node));
    n->bytes = add_saturating(tag->text.size(), text_bytes(inner->node));
    held(inner->node);
    return Built{n, inner->depth};
  }

  Result<Built> content(std::uint32_t budget, const Path& path, bool content_of_tag) {
    switch (event_.kind) {
      case Event::Kind::Scalar: return scalar(path, content_of_tag, nullptr);
      case Event::Kind::SequenceStart: return sequence(budget, path);
      case Event::Kind::MappingStart: return mapping(budget, path);
      default: return cut_short();  // an end event where a node belongs cannot come from libyaml
    }
  }

  static std::uint64_t node_count(const Node* n) { return n ? n->nodes : 1; }
  static std::uint64_t text_bytes(const Node* n) { return n ? n->bytes : 0; }
  // The tree is the builder's alone until it is done, so no other thread counts with it.
  static void held(const Node* n) {
    if (n) n->refs.store(n->refs.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  }

  Result<Built> alias(std::uint32_t budget) {
    const Anchored a = anchored_[event_anchored_];  // a copy: the next event may add anchors
    if (!add_aliases(1)) return Error(kRepetitionLimitMessage);
    if (a.done && a.depth <= budget) {
      // Nothing in a finished node can fail again but the limit: its values do not depend on
      // where it is used, and its nesting fits the budget.
      if (!add_aliases(a.aliases)) return Error(kRepetitionLimitMessage);
      advance();
      return Built{a.node, a.depth};
    }
    // A node still being built (an alias inside its own anchor) or one nested too deep for this
    // place: replay its events to meet the problem where it arises.
    std::size_t at = a.first;
    auto r = replay(at, budget);
    if (!r.ok()) return std::move(r).error();
    return Error("recursion limit exceeded");  // a replay always meets a problem
  }

  // Walks the kept events of one node as building them again would, for its problem: nesting
  // beyond the budget, or alias expansions beyond the limit. Returns the node's depth.
  Result<std::uint32_t> replay(std::size_t& at, std::uint32_t budget) {
    if (at >= kept_.size()) return Error("recursion limit exceeded");
    const Kept& e = kept_[at++];
    switch (e.kind) {
      case Event::Kind::Scalar: return 0u;
      case Event::Kind::Alias: {
        if (!add_aliases(1)) return Error(kRepetitionLimitMessage);
        const Anchored& a = anchored_[e.anchored];
        if (a.done && a.depth <= budget) {
          if (!add_aliases(a.aliases)) return Error(kRepetitionLimitMessage);
          return a.depth;
        }
        std::size_t from = a.first;
        return replay(from, budget);
      }
      case Event::Kind::SequenceStart:
      case Event::Kind::MappingStart: {
        if (budget == 0) return recursion_limit(e.mark);
        std::uint32_t depth = 0;
        for (;;) {
          if (at >= kept_.size()) return Error("recursion limit exceeded");
          const Event::Kind k = kept_[at].kind;
          if (k == Event::Kind::SequenceEnd || k == Event::Kind::MappingEnd) break;
          auto d = replay(at, budget - 1);
          if (!d.ok()) return d;
          depth = std::max(depth, *d);
        }
        ++at;
        return depth + 1;
      }
      default: return Error("recursion limit exceeded");
    }
  }

  // A scalar's node; where key_text is given and the scalar is no string, its text goes there.
  Result<Built> scalar(const Path& path, bool content_of_tag, std::string* key_text) {
    const Event& e = event_;
    Scalar resolved;
    if (!content_of_tag && !e.tag.empty()) {
      if (auto forced = resolve_core_tagged_scalar(e.tag, e.text)) {
        if (!forced->ok()) return located(path, forced->error().message(), e.mark);
        resolved = forced->value();
      }
    } else if (e.plain) {
      auto r = resolve_plain_scalar(e.text);
      if (!r.ok()) return located(path, r.error().message(), e.mark);
      resolved = *r;
    }
    Node* n = nullptr;
    switch (resolved.kind) {
      case Scalar::Kind::Null: break;
      case Scalar::Kind::Bool:
        n = tree_.add_node(Value::Kind::Bool);
        n->boolean = resolved.boolean;
        break;
      case Scalar::Kind::Number:
        n = tree_.add_node(Value::Kind::Number);
        new (&n->number) Number(resolved.number);
        break;
      case Scalar::Kind::String:
        n = tree_.add_node(Value::Kind::String);
        new (&n->text) std::string(e.text);
        n->bytes = e.text.size();
        break;
    }
    if (key_text && resolved.kind != Scalar::Kind::String) key_text->assign(e.text);
    advance();
    return Built{n};
  }

  Result<Built> sequence(std::uint32_t budget, const Path& path) {
    if (budget == 0) return recursion_limit(event_.mark);
    advance();
    const std::size_t base = parts_.size();
    std::uint32_t depth = 0;
    for (std::size_t i = 0;; ++i) {
      if (state_ != Pulled::Node) return cut_short();
      if (event_.kind == Event::Kind::SequenceEnd) break;
      const Path element{Path::Kind::Index, &path, i, {}};
      auto r = node(budget - 1, element);
      if (!r.ok()) return r;
      depth = std::max(depth, r->depth);
      parts_.push_back(r->node);
    }
    advance();
    Node* n = tree_.add_node(Value::Kind::Sequence);
    const std::span<const Node* const> items(parts_.data() + base, parts_.size() - base);
    count_parts(*n, items);
    n->items = tree_.add_items(items);
    n->size = static_cast<std::uint32_t>(items.size());
    parts_.resize(base);
    return Built{n, depth + 1};
  }

  static void count_parts(Node& n, std::span<const Node* const> parts) {
    bool tagged = false;
    std::uint64_t nodes = 1, bytes = 0;
    for (const Node* part : parts) {
      if (part) {
        tagged = tagged || part->holds_tag;
        nodes = add_saturating(nodes, part->nodes);
        bytes = add_saturating(bytes, part->bytes);
        held(part);
      } else {
        nodes = add_saturating(nodes, 1);
      }
    }
    n.holds_tag = tagged;
    n.nodes = nodes;
    n.bytes = bytes;
  }

  // Keys of one mapping being built, by keyed hash once there are more than kLinearKeys.
  struct KeyTable {
    std::vector<std::pair<std::size_t, std::uint32_t>> slots;  // hash, entry + 1 (0: empty)
    std::size_t used = 0;
  };

  bool same_key(const Node* a, const Node* b) const {
    if (a == b) return true;
    if (!a || !b || a->kind != b->kind) return false;
    if (a->kind == Value::Kind::String) return a->text == b->text;
    return tree_.handle(a) == tree_.handle(b);
  }

  std::size_t key_hash(const Node* key) const { return tree_.handle(key).hash(); }

  static void insert_key(KeyTable& table, std::size_t hash, std::uint32_t entry) {
    if ((table.used + 1) * 2 > table.slots.size()) {
      std::vector<std::pair<std::size_t, std::uint32_t>> old(std::max<std::size_t>(32, table.slots.size() * 2));
      old.swap(table.slots);
      table.used = 0;
      for (const auto& slot : old) {
        if (slot.second) insert_key(table, slot.first, slot.second - 1);
      }
    }
    const std::size_t mask = table.slots.size() - 1;
    std::size_t i = hash & mask;
    while (table.slots[i].second) i = (i + 1) & mask;
    table.slots[i] = {hash, entry + 1};
    ++table.used;
  }

  // True when key repeats one of the keys from base on.
  bool repeats(KeyTable& table, std::size_t base, const Node* key) {
    const std::size_t count = (parts_.size() - base) / 2;
    if (count < kLinearKeys) {
      for (std::size_t i = 0; i < count; ++i) {
        if (same_key(parts_[base + 2 * i], key)) return true;
      }
      return false;
    }
    if (table.slots.empty()) {
      for (std::size_t i = 0; i < count; ++i)
        insert_key(table, key_hash(parts_[base + 2 * i]), static_cast<std::uint32_t>(i));
    }
    const std::size_t hash = key_hash(key);
    const std::size_t mask = table.slots.size() - 1;
    for (std::size_t i = hash & mask; table.slots[i].second; i = (i + 1) & mask) {
      if (table.slots[i].first == hash && same_key(parts_[base + 2 * (table.slots[i].second - 1)], key)) return true;
    }
    insert_key(table, hash, static_cast<std::uint32_t>(count));
    return false;
  }

  Result<Built> mapping(std::uint32_t budget, const Path& path) {
    if (budget == 0) return recursion_limit(event_.mark);
    const Mark mark = event_.mark;
    advance();
    const std::size_t base = parts_.size();
    KeyTable table;
    std::string key_text;
    std::uint32_t depth = 0;
    for (;;) {
      if (state_ != Pulled::Node) return cut_short();
      if (event_.kind == Event::Kind::MappingEnd) break;
      const bool scalar_key = event_.kind == Event::Kind::Scalar;
      key_text.clear();
      Result<Built> key = Built{};
      if (scalar_key && event_anchored_ == kNone && !is_local_tag(event_.tag)) {
        key = scalar(path, false, &key_text);
      } else {
        // A tagged or anchored key: its text is kept before building it moves the events on.
        if (scalar_key) key_text.assign(event_.text);
        key = node(budget - 1, path);
      }
      if (!key.ok()) return key;
      if (repeats(table, base, key->node)) return located(path, duplicate_key_message(tree_.handle(key->node)), mark);
      std::string_view name = key_text;
      if (scalar_key && key_text.empty() && key->node && key->node->kind == Value::Kind::String) name = key->node->text;
      const Path value_path =
          scalar_key ? Path{Path::Kind::Key, &path, 0, name} : Path{Path::Kind::Unknown, &path, 0, {}};
      parts_.push_back(key->node);
      auto value = node(budget - 1, value_path);
      if (!value.ok()) return value;
      depth = std::max({depth, key->depth, value->depth});
      parts_.push_back(value->node);
    }
    advance();
    Node* n = tree_.add_node(Value::Kind::Mapping);
    const std::span<const Node* const> entries(parts_.data() + base, parts_.size() - base);
    count_parts(*n, entries);
    n->entries = tree_.add_entries(entries);
    n->size = static_cast<std::uint32_t>(entries.size() / 2);
    parts_.resize(base);
    return Built{n, depth + 1};
  }

  static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

  Loader& loader_;
  Tree& tree_;
  Pulled state_ = Pulled::End;
  Event event_;
  std::uint32_t event_anchored_ = kNone;  // the anchored node the current event begins or names
  std::optional<Error> failure_;
  std::uint64_t events_ = 0;
  std::uint64_t aliases_ = 0;
  std::uint64_t sure_limit_ = 0;
  bool over_sure_limit_ = false;
  std::vector<const Node*> parts_;  // elements, or keys and values, of the open collections
  std::vector<Anchored> anchored_;
  std::unordered_map<std::string, std::uint32_t, KeyedTextHash, std::equal_to<>> anchors_;  // by name
  std::vector<Kept> kept_;
  bool keeping_ = false;
  bool counting_only_ = false;  // after a problem: the rest is only counted
  std::uint32_t kept_depth_ = 0;
};

}  // namespace

Result<Value> parse_yaml_value(std::string_view text) {
  Loader loader(text);
  auto* tree = new Tree;
  tree->retain();  // held here while it is built
  Result<Value> value = Error(kRepetitionLimitMessage);
  try {
    value = Builder(loader, *tree, text.size()).build();
  } catch (...) {
    tree->release();
    throw;
  }
  tree->release();
  if (!value.ok()) return value;
  if (loader.has_next_document()) {
    return Error("deserializing from YAML containing more than one document is not supported");
  }
  return value;
}

}  // namespace scrivlet::yaml

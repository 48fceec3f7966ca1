// Builds the value tree from the stored events of the first document.

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "yaml/events.hpp"
#include "yaml/scalar.hpp"
#include "yaml/yaml.hpp"

namespace scrivlet::yaml {
namespace {

constexpr std::uint64_t kAliasFactor = 100;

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

std::string duplicate_key_message(const Value& key) {
  switch (key.kind()) {
    case Value::Kind::Null: return "duplicate entry with null key";
    case Value::Kind::Bool: return key.as_bool() ? "duplicate entry with key `true`" : "duplicate entry with key `false`";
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

bool is_local_tag(const std::string& tag) { return !tag.empty() && tag.front() == '!'; }

struct Built {
  Value value;
  std::uint32_t depth = 0;  // levels of sequences and mappings, aliases followed
};

// The value of an anchored node, kept once built: an alias then costs what replaying its events
// would cost (its alias expansions and nesting) without building or storing the copy again.
struct Memo {
  Value value;
  std::uint64_t aliases = 0;
  std::uint32_t depth = 0;
};

class Builder {
 public:
  explicit Builder(const EventDocument& doc) : doc_(doc) {
    limit_ = doc.count > std::numeric_limits<std::uint64_t>::max() / kAliasFactor
                 ? std::numeric_limits<std::uint64_t>::max()
                 : doc.count * kAliasFactor;
  }

  Result<Value> build() {
    const Path root;
    auto built = node(kNestingBudget, root, false);
    if (!built.ok()) return std::move(built).error();
    return std::move(built->value);
  }

 private:
  const Event* peek() const { return pos_ < doc_.events.size() ? &doc_.events[pos_] : nullptr; }

  // The events ran out: the document was cut short by the error that ended it.
  Error cut_short() const { return doc_.error ? *doc_.error : Error("recursion limit exceeded"); }

  Result<Built> node(std::uint32_t budget, const Path& path, bool content_of_tag) {
    const Event* e = peek();
    if (!e) return cut_short();
    const std::size_t start = pos_;
    const std::uint64_t aliases_before = aliases_;
    Result<Built> r = dispatch(*e, budget, path, content_of_tag);
    if (r.ok() && e->anchored && !content_of_tag && !memo_.contains(start)) {
      memo_.emplace(start, Memo{r->value, aliases_ - aliases_before, r->depth});
    }
    return r;
  }

  Result<Built> dispatch(const Event& e, std::uint32_t budget, const Path& path, bool content_of_tag) {
    if (e.kind == Event::Kind::Alias) return alias(e, budget, path);
    if (e.kind == Event::Kind::Void) {
      ++pos_;
      return Built{};
    }
    const std::string& tag = doc_.tag(e);
    if (!content_of_tag && is_local_tag(tag)) {
      // The same node once more, its tag disregarded, under the tag.
      auto inner = node(budget, path, true);
      if (!inner.ok()) return inner;
      Tag t{tag == "!" ? tag : tag.substr(1)};
      return Built{Value::tagged(std::move(t), std::move(inner->value)), inner->depth};
    }
    switch (e.kind) {
      case Event::Kind::Scalar: return scalar(e, path, content_of_tag);
      case Event::Kind::SequenceStart: return sequence(e, budget, path);
      case Event::Kind::MappingStart: return mapping(e, budget, path);
      default: return cut_short();  // an end event where a node belongs cannot come from libyaml
    }
  }

  Result<Built> alias(const Event& e, std::uint32_t budget, const Path& path) {
    ++pos_;
    if (++aliases_ > limit_) return Error(kRepetitionLimitMessage);
    const auto it = memo_.find(e.first);
    if (it != memo_.end() && it->second.depth <= budget) {
      // Nothing in a finished node can fail again but the limit: its values do not depend on
      // where it is used, and its nesting fits the budget.
      if (it->second.aliases > limit_ - aliases_) return Error(kRepetitionLimitMessage);
      aliases_ += it->second.aliases;
      return Built{it->second.value, it->second.depth};
    }
    // A node still being built (an alias inside its own anchor) or one nested too deep for this
    // place: replay its events to meet the problem where it arises.
    const std::size_t resume = pos_;
    pos_ = e.first;
    auto r = node(budget, path, false);
    pos_ = resume;
    return r;
  }

  Result<Built> scalar(const Event& e, const Path& path, bool content_of_tag) {
    ++pos_;
    const std::string_view text = doc_.scalar(e);
    const std::string& tag = doc_.tag(e);
    if (!content_of_tag && !tag.empty()) {
      if (auto forced = resolve_core_tagged_scalar(tag, text)) {
        if (!forced->ok()) return located(path, forced->error().message(), e.mark);
        return Built{std::move(forced->value())};
      }
      return Built{Value::string(std::string(text))};  // every other non-local tag
    }
    if (!e.plain) return Built{Value::string(std::string(text))};
    auto v = resolve_plain_scalar(text);
    if (!v.ok()) return located(path, v.error().message(), e.mark);
    return Built{std::move(v.value())};
  }

  Result<Built> sequence(const Event& e, std::uint32_t budget, const Path& path) {
    if (budget == 0) return Error("recursion limit exceeded" + at_mark(e.mark));
    ++pos_;
    Sequence items;
    std::uint32_t depth = 0;
    for (std::size_t i = 0;; ++i) {
      const Event* next = peek();
      if (!next) return cut_short();
      if (next->kind == Event::Kind::SequenceEnd) break;
      const Path element{Path::Kind::Index, &path, i, {}};
      auto r = node(budget - 1, element, false);
      if (!r.ok()) return r;
      depth = std::max(depth, r->depth);
      items.push_back(std::move(r->value));
    }
    ++pos_;
    return Built{Value::sequence(std::move(items)), depth + 1};
  }

  Result<Built> mapping(const Event& e, std::uint32_t budget, const Path& path) {
    if (budget == 0) return Error("recursion limit exceeded" + at_mark(e.mark));
    ++pos_;
    Mapping entries;
    std::unordered_multimap<std::size_t, std::size_t> keys;  // hash -> entry
    std::uint32_t depth = 0;
    for (;;) {
      const Event* key_event = peek();
      if (!key_event) return cut_short();
      if (key_event->kind == Event::Kind::MappingEnd) break;
      const Path value_path = key_event->kind == Event::Kind::Scalar
                                  ? Path{Path::Kind::Key, &path, 0, doc_.scalar(*key_event)}
                                  : Path{Path::Kind::Unknown, &path, 0, {}};
      auto key = node(budget - 1, path, false);
      if (!key.ok()) return key;
      const auto [lo, hi] = keys.equal_range(key->value.hash());
      for (auto it = lo; it != hi; ++it) {
        if (entries[it->second].first == key->value) return located(path, duplicate_key_message(key->value), e.mark);
      }
      auto value = node(budget - 1, value_path, false);
      if (!value.ok()) return value;
      depth = std::max({depth, key->depth, value->depth});
      keys.emplace(key->value.hash(), entries.size());
      entries.emplace_back(std::move(key->value), std::move(value->value));
    }
    ++pos_;
    return Built{Value::mapping(std::move(entries)), depth + 1};
  }

  const EventDocument& doc_;
  std::size_t pos_ = 0;
  std::uint64_t aliases_ = 0;
  std::uint64_t limit_ = 0;
  std::unordered_map<std::size_t, Memo> memo_;
};

}  // namespace

Result<Value> parse_yaml_value(std::string_view text) {
  Loader loader(text);
  EventDocument doc = loader.first_document();
  auto value = Builder(doc).build();
  if (!value.ok() && doc.cut && value.error().message() == kRepetitionLimitMessage) {
    // The limit depends on the whole document's size: count the rest and build again.
    loader.count_rest(doc);
    value = Builder(doc).build();
  }
  if (!value.ok()) return value;
  if (doc.error) return *doc.error;
  if (loader.has_next_document()) {
    return Error("deserializing from YAML containing more than one document is not supported");
  }
  return value;
}

}  // namespace scrivlet::yaml

#pragma once
// The sidecar's entry records: the "injections" and "reclassify" lists read from its YAML value.
// A record keeps the fields its entry gives and nothing for the others.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.hpp"
#include "inject/sparse_fields.hpp"
#include "yaml/yaml.hpp"

namespace scrivlet::inject {

// The positions a target can give, each counting from 0 in the target section's children.
enum class Position : std::uint8_t {
  BeforeParagraph,
  AfterParagraph,
  AfterList,
  AfterNote,
  StartBlock,
  EndBlock,
  FromBlock,
  ToBlock,
  StartNode,
  EndNode,
  FromNode,
  ToNode,
  AfterBlock,
};
static_assert(static_cast<std::size_t>(Position::AfterBlock) < kMaxSparseFields);

// Where an entry applies. A key of the target mapping names a field when it equals the field's
// name exactly.
class TargetSpec {
 public:
  // Every other key of the target mapping, by key text in byte order.
  using UnknownKeys = std::map<std::string, yaml::Value>;

  std::string section;

  bool prepend() const { return prepend_; }
  void set_prepend(bool prepend) { prepend_ = prepend; }
  std::optional<std::uint64_t> position(Position which) const {
    const std::uint64_t* value = positions_.find(which);
    return value ? std::optional<std::uint64_t>(*value) : std::nullopt;
  }
  void set_position(Position which, std::uint64_t value) { positions_.set(which, value); }

  const UnknownKeys& unknown_keys() const;
  // A later value for a key replaces the earlier.
  void add_unknown_key(std::string key, yaml::Value value);

 private:
  // Most targets give one position or a range of two, which then sit in the record itself; the
  // flag sits in the padding after them.
  [[no_unique_address]] SparseValues<Position, std::uint64_t, 2> positions_;
  bool prepend_ = false;
  RarePart<UnknownKeys> unknown_keys_;
};

// The texts an entry can give besides its type.
enum class TextField : std::uint8_t {
  Id,
  Level,
  Title,
  Text,
  Src,
  Alt,
  Caption,
  Width,
  Alignment,
  Language,
  Code,
  Content,
  Csv,
  DataSource,
};
static_assert(static_cast<std::size_t>(TextField::DataSource) < kMaxSparseFields);

// The parts of an entry that only tables and hinted blocks give.
struct EntryExtras {
  std::optional<std::vector<std::string>> headers;
  std::optional<std::vector<std::vector<std::string>>> rows;
  std::optional<std::vector<std::string>> columns;
  std::optional<yaml::Value> render_hints;  // kept as written, tags included
};

// One entry of either list. A key of the entry mapping names a field when it equals the field's
// name exactly; other keys are ignored.
class InjectionSpec {
 public:
  std::string type;
  TargetSpec target;

  // The text the entry gives for field; null when it gives none. The merge moves the texts out
  // of a mutable entry into its nodes.
  const std::string* text(TextField field) const { return texts_.find(field); }
  std::string* text(TextField field) { return texts_.find(field); }
  void set_text(TextField field, std::string value) { texts_.set(field, std::move(value)); }

  // Null when the entry gives none of them.
  const EntryExtras* extras() const { return extras_.get(); }
  EntryExtras* extras() { return extras_.get(); }
  // The extras to fill in, made when first asked for.
  EntryExtras& add_extras() { return extras_.make(); }

  // The render hints as written, tags included; absent when the entry gives none.
  const std::optional<yaml::Value>& render_hints() const;

 private:
  SparseFields<TextField, std::string> texts_;
  RarePart<EntryExtras> extras_;
};

// The list under key ("injections" or "reclassify") at the top level, else under "structure";
// empty when neither holds it. The first faulty entry ends the reading with its error. What the
// entries copy out of root is taken from budget before it is copied.
Result<std::vector<InjectionSpec>> read_entry_list(const yaml::Value& root, std::string_view key,
                                                   yaml::CopyBudget& budget);

// The same for a caller that owns root's tree alone and reads none of the entries' values from
// it after: the strings that stand in one place (no alias shares them or a node around them) are
// moved out of the tree instead of copied, which leaves those nodes empty.
Result<std::vector<InjectionSpec>> take_entry_list(yaml::Value& root, std::string_view key, yaml::CopyBudget& budget);

}  // namespace scrivlet::inject

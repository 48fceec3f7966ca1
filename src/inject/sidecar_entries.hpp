#pragma once
// The sidecar's entry records: the "injections" and "reclassify" lists read from its YAML value.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.hpp"
#include "yaml/yaml.hpp"

namespace scrivlet::inject {

// Where an entry applies. Positions count from 0 in the target section's children. A key of the
// target mapping names a field when it equals the field's name exactly.
struct TargetSpec {
  std::string section;
  bool prepend = false;
  std::optional<std::uint64_t> before_paragraph;
  std::optional<std::uint64_t> after_paragraph;
  std::optional<std::uint64_t> after_list;
  std::optional<std::uint64_t> after_note;
  std::optional<std::uint64_t> start_block;
  std::optional<std::uint64_t> end_block;
  std::optional<std::uint64_t> from_block;
  std::optional<std::uint64_t> to_block;
  std::optional<std::uint64_t> start_node;
  std::optional<std::uint64_t> end_node;
  std::optional<std::uint64_t> from_node;
  std::optional<std::uint64_t> to_node;
  std::optional<std::uint64_t> after_block;
  // Every other key of the target mapping, by key text in byte order.
  std::map<std::string, yaml::Value> unknown_keys;
};

// One entry of either list. A key of the entry mapping names a field when it equals the field's
// name exactly; other keys are ignored.
struct InjectionSpec {
  std::optional<std::string> id;
  std::string type;
  std::optional<std::string> level;
  std::optional<std::string> title;
  std::optional<std::string> text;
  std::optional<std::string> src;
  std::optional<std::string> alt;
  std::optional<std::string> caption;
  std::optional<std::string> width;
  std::optional<std::string> alignment;
  std::optional<std::string> language;
  std::optional<std::string> code;
  std::optional<std::string> content;
  std::optional<std::vector<std::string>> headers;
  std::optional<std::vector<std::vector<std::string>>> rows;
  std::optional<std::string> csv;
  std::optional<std::string> data_source;
  std::optional<std::vector<std::string>> columns;
  std::optional<yaml::Value> render_hints;  // kept as written, tags included
  TargetSpec target;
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

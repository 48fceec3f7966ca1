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

// Where an entry applies. Positions count from 0 in the target section's children.
struct TargetSpec {
  enum class Field {
    Section,
    Prepend,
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

  static Result<TargetSpec> visit_map(const yaml::Mapping& mapping, yaml::CopyBudget& budget);
  // The field of that exact name, or none for an unknown key.
  static std::optional<Field> visit_str(std::string_view key);
};

// One entry of either list.
struct InjectionSpec {
  enum class Field {
    Id,
    Type,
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
    Headers,
    Rows,
    Csv,
    DataSource,
    Columns,
    RenderHints,
    Target,
  };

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

  static Result<InjectionSpec> visit_map(const yaml::Mapping& mapping, yaml::CopyBudget& budget);
  // The field of that exact name, or none: the key is then ignored.
  static std::optional<Field> visit_str(std::string_view key);
};

// The list under key ("injections" or "reclassify") at the top level, else under "structure";
// empty when neither holds it. What the entries copy out of root is taken from budget.
Result<std::vector<InjectionSpec>> read_entry_list(const yaml::Value& root, std::string_view key,
                                                   yaml::CopyBudget& budget);

// How "invalid type" messages describe a value: "unit value", "integer `5`", "string \"x\"", ...
std::string describe_unexpected(const yaml::Value& value);

}  // namespace scrivlet::inject

#include "inject/sidecar_entries.hpp"

#include <bitset>
#include <utility>

namespace scrivlet::inject {

using yaml::CopyBudget;
using yaml::Mapping;
using yaml::Number;
using yaml::Value;
using yaml::index_into;
using yaml::plain_float_text;
using yaml::quoted_form;
using yaml::untag;
namespace {

template <class Field>
struct FieldName {
  std::string_view name;
  Field field;
};

using TF = TargetSpec::Field;
constexpr FieldName<TF> kTargetFields[] = {
    {"section", TF::Section},
    {"prepend", TF::Prepend},
    {"before_paragraph", TF::BeforeParagraph},
    {"after_paragraph", TF::AfterParagraph},
    {"after_list", TF::AfterList},
    {"after_note", TF::AfterNote},
    {"start_block", TF::StartBlock},
    {"end_block", TF::EndBlock},
    {"from_block", TF::FromBlock},
    {"to_block", TF::ToBlock},
    {"start_node", TF::StartNode},
    {"end_node", TF::EndNode},
    {"from_node", TF::FromNode},
    {"to_node", TF::ToNode},
    {"after_block", TF::AfterBlock},
};

using IF = InjectionSpec::Field;
constexpr FieldName<IF> kEntryFields[] = {
    {"id", IF::Id},
    {"type", IF::Type},
    {"level", IF::Level},
    {"title", IF::Title},
    {"text", IF::Text},
    {"src", IF::Src},
    {"alt", IF::Alt},
    {"caption", IF::Caption},
    {"width", IF::Width},
    {"alignment", IF::Alignment},
    {"language", IF::Language},
    {"code", IF::Code},
    {"content", IF::Content},
    {"headers", IF::Headers},
    {"rows", IF::Rows},
    {"csv", IF::Csv},
    {"data_source", IF::DataSource},
    {"columns", IF::Columns},
    {"render_hints", IF::RenderHints},
    {"target", IF::Target},
};

template <class Field, std::size_t N>
std::optional<Field> find_field(const FieldName<Field> (&table)[N], std::string_view key) {
  for (const auto& f : table) {
    if (f.name == key) return f.field;
  }
  return std::nullopt;
}

template <class Field, std::size_t N>
std::string_view field_name(const FieldName<Field> (&table)[N], Field field) {
  return table[static_cast<std::size_t>(field)].name;
}

Error invalid_type(const Value& value, std::string_view expected) {
  return Error("invalid type: " + describe_unexpected(value) + ", expected " + std::string(expected));
}

// The string a value holds, looking through tags.
Result<const std::string*> string_in(const Value& raw) {
  const Value& v = untag(raw);
  if (v.kind() != Value::Kind::String) return invalid_type(v, "a string");
  return &v.as_string();
}

// Everything an entry keeps is copied out of the tree, and what the copy adds through aliases
// is taken from the budget before it is made.
Result<std::string> required_string(const Value& raw, CopyBudget& budget) {
  auto s = string_in(raw);
  if (!s.ok()) return std::move(s).error();
  if (auto taken = budget.take(untag(raw)); !taken.ok()) return std::move(taken).error();
  return **s;
}

// An untagged null is absent; a tagged one is a unit value and fails.
Status optional_string(const Value& raw, std::optional<std::string>& out, CopyBudget& budget) {
  if (raw.is_null()) return {};
  auto s = required_string(raw, budget);
  if (!s.ok()) return std::move(s).error();
  out = std::move(*s);
  return {};
}

// The strings of a sequence (none for null); the caller has taken the copy from the budget.
Result<std::vector<std::string>> copied_strings(const Value& list) {
  std::vector<std::string> out;
  if (list.is_null()) return out;
  if (list.kind() != Value::Kind::Sequence) return invalid_type(list, "a sequence");
  for (const auto& element : list.as_sequence()) {
    auto s = string_in(element);
    if (!s.ok()) return std::move(s).error();
    out.push_back(**s);
  }
  return out;
}

Status optional_string_list(const Value& raw, std::optional<std::vector<std::string>>& out, CopyBudget& budget) {
  if (raw.is_null()) return {};
  const Value& v = untag(raw);
  if (v.kind() == Value::Kind::Sequence) {
    if (auto taken = budget.take(v); !taken.ok()) return taken;
  }
  auto list = copied_strings(v);
  if (!list.ok()) return std::move(list).error();
  out = std::move(*list);
  return {};
}

Status optional_rows(const Value& raw, std::optional<std::vector<std::vector<std::string>>>& out,
                     CopyBudget& budget) {
  if (raw.is_null()) return {};
  const Value& v = untag(raw);
  std::vector<std::vector<std::string>> rows;
  if (!v.is_null()) {
    if (v.kind() != Value::Kind::Sequence) return invalid_type(v, "a sequence");
    if (auto taken = budget.take(v); !taken.ok()) return taken;
    for (const auto& row : v.as_sequence()) {
      auto cells = copied_strings(untag(row));
      if (!cells.ok()) return std::move(cells).error();
      rows.push_back(std::move(*cells));
    }
  }
  out = std::move(rows);
  return {};
}

Status position(const Value& raw, std::optional<std::uint64_t>& out) {
  if (raw.is_null()) return {};
  const Value& v = untag(raw);
  if (v.kind() == Value::Kind::Number && v.as_number().kind() == Number::Kind::U64) {
    out = v.as_number().as_u64();
    return {};
  }
  if (v.kind() == Value::Kind::Number && v.as_number().kind() == Number::Kind::I64) {
    return Error("invalid value: integer `" + std::to_string(v.as_number().as_i64()) + "`, expected usize");
  }
  return invalid_type(v, "usize");
}

Result<std::string> field_key(const Value& raw) {
  const Value& key = untag(raw);
  if (key.kind() != Value::Kind::String) return invalid_type(key, "field identifier");
  return key.as_string();
}

// A null stands for an empty mapping.
const Mapping& mapping_or_empty(const Value& v) {
  static const Mapping empty;
  return v.is_null() ? empty : v.as_mapping();
}

}  // namespace

std::string describe_unexpected(const Value& raw) {
  const Value& v = untag(raw);
  switch (v.kind()) {
    case Value::Kind::Null: return "unit value";
    case Value::Kind::Bool: return v.as_bool() ? "boolean `true`" : "boolean `false`";
    case Value::Kind::Number: {
      const Number& n = v.as_number();
      switch (n.kind()) {
        case Number::Kind::U64: return "integer `" + std::to_string(n.as_u64()) + "`";
        case Number::Kind::I64: return "integer `" + std::to_string(n.as_i64()) + "`";
        case Number::Kind::F64: return "floating point `" + plain_float_text(n.as_f64()) + "`";
      }
      break;
    }
    case Value::Kind::String: return "string " + quoted_form(v.as_string());
    case Value::Kind::Sequence: return "sequence";
    case Value::Kind::Mapping: return "map";
    case Value::Kind::Tagged: break;
  }
  return "value";
}

std::optional<TargetSpec::Field> TargetSpec::visit_str(std::string_view key) { return find_field(kTargetFields, key); }

std::optional<InjectionSpec::Field> InjectionSpec::visit_str(std::string_view key) {
  return find_field(kEntryFields, key);
}

Result<TargetSpec> TargetSpec::visit_map(const Mapping& mapping, CopyBudget& budget) {
  TargetSpec t;
  std::bitset<std::size(kTargetFields)> seen;
  for (const auto& [raw_key, value] : mapping) {
    auto key = field_key(raw_key);
    if (!key.ok()) return std::move(key).error();
    const auto field = visit_str(*key);
    if (!field) {
      if (value.holds_tag()) return Error("untagged and internally tagged enums do not support enum input");
      // Only the key is copied: the value is shared, and only the key is ever shown.
      if (auto taken = budget.take(untag(raw_key)); !taken.ok()) return std::move(taken).error();
      t.unknown_keys.insert_or_assign(std::move(*key), value);
      continue;
    }
    const auto bit = static_cast<std::size_t>(*field);
    if (seen[bit]) return Error("duplicate field `" + std::string(field_name(kTargetFields, *field)) + "`");
    seen[bit] = true;
    Status st;
    switch (*field) {
      case Field::Section: {
        auto s = required_string(value, budget);
        if (!s.ok()) return std::move(s).error();
        t.section = std::move(*s);
        break;
      }
      case Field::Prepend: {
        const Value& v = untag(value);
        if (v.kind() != Value::Kind::Bool) return invalid_type(v, "a boolean");
        t.prepend = v.as_bool();
        break;
      }
      case Field::BeforeParagraph: st = position(value, t.before_paragraph); break;
      case Field::AfterParagraph: st = position(value, t.after_paragraph); break;
      case Field::AfterList: st = position(value, t.after_list); break;
      case Field::AfterNote: st = position(value, t.after_note); break;
      case Field::StartBlock: st = position(value, t.start_block); break;
      case Field::EndBlock: st = position(value, t.end_block); break;
      case Field::FromBlock: st = position(value, t.from_block); break;
      case Field::ToBlock: st = position(value, t.to_block); break;
      case Field::StartNode: st = position(value, t.start_node); break;
      case Field::EndNode: st = position(value, t.end_node); break;
      case Field::FromNode: st = position(value, t.from_node); break;
      case Field::ToNode: st = position(value, t.to_node); break;
      case Field::AfterBlock: st = position(value, t.after_block); break;
    }
    if (!st.ok()) return std::move(st).error();
  }
  if (!seen[static_cast<std::size_t>(Field::Section)]) return Error("missing field `section`");
  return t;
}

Result<InjectionSpec> InjectionSpec::visit_map(const Mapping& mapping, CopyBudget& budget) {
  InjectionSpec e;
  std::bitset<std::size(kEntryFields)> seen;
  for (const auto& [raw_key, value] : mapping) {
    auto key = field_key(raw_key);
    if (!key.ok()) return std::move(key).error();
    const auto field = visit_str(*key);
    if (!field) continue;  // unknown entry keys are dropped unread
    const auto bit = static_cast<std::size_t>(*field);
    if (seen[bit]) return Error("duplicate field `" + std::string(field_name(kEntryFields, *field)) + "`");
    seen[bit] = true;
    Status st;
    switch (*field) {
      case Field::Id: st = optional_string(value, e.id, budget); break;
      case Field::Type: {
        auto s = required_string(value, budget);
        if (!s.ok()) return std::move(s).error();
        e.type = std::move(*s);
        break;
      }
      case Field::Level: st = optional_string(value, e.level, budget); break;
      case Field::Title: st = optional_string(value, e.title, budget); break;
      case Field::Text: st = optional_string(value, e.text, budget); break;
      case Field::Src: st = optional_string(value, e.src, budget); break;
      case Field::Alt: st = optional_string(value, e.alt, budget); break;
      case Field::Caption: st = optional_string(value, e.caption, budget); break;
      case Field::Width: st = optional_string(value, e.width, budget); break;
      case Field::Alignment: st = optional_string(value, e.alignment, budget); break;
      case Field::Language: st = optional_string(value, e.language, budget); break;
      case Field::Code: st = optional_string(value, e.code, budget); break;
      case Field::Content: st = optional_string(value, e.content, budget); break;
      case Field::Headers: st = optional_string_list(value, e.headers, budget); break;
      case Field::Rows: st = optional_rows(value, e.rows, budget); break;
      case Field::Csv: st = optional_string(value, e.csv, budget); break;
      case Field::DataSource: st = optional_string(value, e.data_source, budget); break;
      case Field::Columns: st = optional_string_list(value, e.columns, budget); break;
      case Field::RenderHints:
        // Kept shared here; the merge copies the hints into the node.
        if (!value.is_null()) {
          st = budget.take(value);
          if (st.ok()) e.render_hints = value;
        }
        break;
      case Field::Target: {
        const Value& v = untag(value);
        if (!v.is_null() && v.kind() != Value::Kind::Mapping) return invalid_type(v, "struct TargetSpec");
        auto target = TargetSpec::visit_map(mapping_or_empty(v), budget);
        if (!target.ok()) return std::move(target).error();
        e.target = std::move(*target);
        break;
      }
    }
    if (!st.ok()) return std::move(st).error();
  }
  if (!seen[static_cast<std::size_t>(Field::Type)]) return Error("missing field `type`");
  if (!seen[static_cast<std::size_t>(Field::Target)]) return Error("missing field `target`");
  return e;
}

Result<std::vector<InjectionSpec>> read_entry_list(const Value& root, std::string_view key, CopyBudget& budget) {
  std::vector<InjectionSpec> entries;
  const Value* found = index_into(root, key);
  if (!found) {
    if (const Value* structure = index_into(root, "structure")) found = index_into(*structure, key);
  }
  if (!found) return entries;
  const Value& list = untag(*found);
  if (list.is_null()) return entries;
  if (list.kind() != Value::Kind::Sequence) return invalid_type(list, "a sequence");
  for (const auto& raw : list.as_sequence()) {
    const Value& element = untag(raw);
    if (!element.is_null() && element.kind() != Value::Kind::Mapping) {
      return invalid_type(element, "struct InjectionSpec");
    }
    auto entry = InjectionSpec::visit_map(mapping_or_empty(element), budget);
    if (!entry.ok()) return std::move(entry).error();
    entries.push_back(std::move(*entry));
  }
  return entries;
}

}  // namespace scrivlet::inject

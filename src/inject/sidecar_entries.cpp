#include "inject/sidecar_entries.hpp"

#include <bitset>
#include <utility>

namespace scrivlet::inject {

using yaml::CopyBudget;
using yaml::index_into;
using yaml::Mapping;
using yaml::Number;
using yaml::plain_float_text;
using yaml::quoted_form;
using yaml::untag;
using yaml::Value;
namespace {

// How "invalid type" messages describe a value: "unit value", "integer `5`", "string \"x\"", ...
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

Error invalid_type(const Value& value, std::string_view expected) {
  return Error("invalid type: " + describe_unexpected(value) + ", expected " + std::string(expected));
}

// How the fields of one entry are read. Those that copy a value out of the tree take the copy
// from the budget first: through aliases a few entries could otherwise copy out far more than the
// sidecar holds. Where the reader owns the tree alone, a string that stands in one place, reached
// through nodes that each stand in one place, is moved out instead of copied: nothing reads it
// again.
struct Reading {
  CopyBudget& budget;
};

// True when raw and every tag around its value stand in one place.
bool held_once(const Value& raw) {
  const Value* v = &raw;
  for (;;) {
    if (!v->held_once()) return false;
    if (v->kind() != Value::Kind::Tagged) return true;
    v = &v->inner();
  }
}

// The string of v, a string node that alone is reached through the path the caller followed.
std::string text_of(const Value& v, bool alone) { return alone ? yaml::release_string(v) : v.as_string(); }

// Each conversion below reads one field's value; alone tells that value and the path to it stand
// in one place of a tree the reader owns alone.

Status required_string(const Value& raw, std::string& out, Reading& reading, bool alone) {
  const Value& v = untag(raw);
  if (v.kind() != Value::Kind::String) return invalid_type(v, "a string");
  if (auto taken = reading.budget.take(v); !taken.ok()) return taken;
  out = text_of(v, alone);
  return {};
}

// A sequence's strings; the caller has taken the copy from the budget.
Status string_list(const Value& list, std::vector<std::string>& out, bool alone) {
  if (list.is_null()) return {};
  if (list.kind() != Value::Kind::Sequence) return invalid_type(list, "a sequence");
  out.reserve(list.as_sequence().size());
  for (const auto& element : list.as_sequence()) {
    const Value& v = untag(element);
    if (v.kind() != Value::Kind::String) return invalid_type(v, "a string");
    out.push_back(text_of(v, alone && held_once(element)));
  }
  return {};
}

// The conversions of the extras see no untagged null: that is absent and never read.
Status optional_string_list(const Value& raw, std::optional<std::vector<std::string>>& out, Reading& reading,
                            bool alone) {
  const Value& v = untag(raw);
  if (v.kind() == Value::Kind::Sequence) {
    if (auto taken = reading.budget.take(v); !taken.ok()) return taken;
  }
  return string_list(v, out.emplace(), alone);
}

Status optional_rows(const Value& raw, std::optional<std::vector<std::vector<std::string>>>& out, Reading& reading,
                     bool alone) {
  const Value& v = untag(raw);
  auto& rows = out.emplace();
  if (v.is_null()) return {};
  if (v.kind() != Value::Kind::Sequence) return invalid_type(v, "a sequence");
  if (auto taken = reading.budget.take(v); !taken.ok()) return taken;
  rows.reserve(v.as_sequence().size());
  for (const auto& row : v.as_sequence()) {
    if (auto st = string_list(untag(row), rows.emplace_back(), alone && held_once(row)); !st.ok()) return st;
  }
  return {};
}

// Kept as written, tags included; shared here, copied into the node by the merge, so nothing is
// moved out.
Status any_value(const Value& raw, std::optional<Value>& out, Reading& reading, bool /*alone*/) {
  if (auto taken = reading.budget.take(raw); !taken.ok()) return taken;
  out = raw;
  return {};
}

Status boolean(const Value& raw, bool& out) {
  const Value& v = untag(raw);
  if (v.kind() != Value::Kind::Bool) return invalid_type(v, "a boolean");
  out = v.as_bool();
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

// A field of Record: its name in the sidecar and the reading that stores its value into record.
// Conversions that copy nothing out (booleans, positions) take no budget and move nothing.
template <class Record>
struct Field {
  std::string_view name;
  Status (*read)(const Value& value, Record& record, Reading& reading, bool alone);
};

Status section_field(const Value& raw, TargetSpec& target, Reading& reading, bool alone) {
  return required_string(raw, target.section, reading, alone);
}

Status prepend_field(const Value& raw, TargetSpec& target, Reading&, bool) {
  bool prepend = false;
  if (auto st = boolean(raw, prepend); !st.ok()) return st;
  target.set_prepend(prepend);
  return {};
}

template <Position which>
Status position_field(const Value& raw, TargetSpec& target, Reading&, bool) {
  std::optional<std::uint64_t> value;
  if (auto st = position(raw, value); !st.ok()) return st;
  if (value) target.set_position(which, *value);
  return {};
}

Status type_field(const Value& raw, InjectionSpec& entry, Reading& reading, bool alone) {
  return required_string(raw, entry.type, reading, alone);
}

// An untagged null is absent; a tagged one is a unit value and fails.
template <TextField which>
Status text_field(const Value& raw, InjectionSpec& entry, Reading& reading, bool alone) {
  if (raw.is_null()) return {};
  std::string text;
  if (auto st = required_string(raw, text, reading, alone); !st.ok()) return st;
  entry.set_text(which, std::move(text));
  return {};
}

// An extra is made only for an entry that gives one: an untagged null is absent.
template <auto member, auto convert>
Status extra_field(const Value& raw, InjectionSpec& entry, Reading& reading, bool alone) {
  if (raw.is_null()) return {};
  return convert(raw, entry.add_extras().*member, reading, alone);
}

Status target_mapping(const Value& raw, InjectionSpec& entry, Reading& reading, bool alone);

constexpr Field<TargetSpec> kTargetFields[] = {
    {"section", section_field},
    {"prepend", prepend_field},
    {"before_paragraph", position_field<Position::BeforeParagraph>},
    {"after_paragraph", position_field<Position::AfterParagraph>},
    {"after_list", position_field<Position::AfterList>},
    {"after_note", position_field<Position::AfterNote>},
    {"start_block", position_field<Position::StartBlock>},
    {"end_block", position_field<Position::EndBlock>},
    {"from_block", position_field<Position::FromBlock>},
    {"to_block", position_field<Position::ToBlock>},
    {"start_node", position_field<Position::StartNode>},
    {"end_node", position_field<Position::EndNode>},
    {"from_node", position_field<Position::FromNode>},
    {"to_node", position_field<Position::ToNode>},
    {"after_block", position_field<Position::AfterBlock>},
};

constexpr Field<InjectionSpec> kEntryFields[] = {
    {"id", text_field<TextField::Id>},
    {"type", type_field},
    {"level", text_field<TextField::Level>},
    {"title", text_field<TextField::Title>},
    {"text", text_field<TextField::Text>},
    {"src", text_field<TextField::Src>},
    {"alt", text_field<TextField::Alt>},
    {"caption", text_field<TextField::Caption>},
    {"width", text_field<TextField::Width>},
    {"alignment", text_field<TextField::Alignment>},
    {"language", text_field<TextField::Language>},
    {"code", text_field<TextField::Code>},
    {"content", text_field<TextField::Content>},
    {"headers", extra_field<&EntryExtras::headers, optional_string_list>},
    {"rows", extra_field<&EntryExtras::rows, optional_rows>},
    {"csv", text_field<TextField::Csv>},
    {"data_source", text_field<TextField::DataSource>},
    {"columns", extra_field<&EntryExtras::columns, optional_string_list>},
    {"render_hints", extra_field<&EntryExtras::render_hints, any_value>},
    {"target", target_mapping},
};

template <class Record, std::size_t N>
constexpr std::size_t field_index(const Field<Record> (&fields)[N], std::string_view name) {
  for (std::size_t i = 0; i < N; ++i) {
    // Length and first letter first: most names differ in them.
    const std::string_view field = fields[i].name;
    if (field.size() == name.size() && !name.empty() && field.front() == name.front() && field == name) return i;
  }
  return N;
}

// Reads the pairs of mapping in document order into record; a key that names no field goes to
// unknown(key, value). Returns which fields were met.
template <class Record, std::size_t N, class Unknown>
Result<std::bitset<N>> read_fields(Mapping mapping, const Field<Record> (&fields)[N], Record& record, Reading& reading,
                                   bool alone, Unknown unknown) {
  std::bitset<N> seen;
  for (const auto& [raw_key, value] : mapping) {
    const Value& key = untag(raw_key);
    if (key.kind() != Value::Kind::String) return invalid_type(key, "field identifier");
    const std::string& name = key.as_string();
    const std::size_t index = field_index(fields, name);
    if (index == N) {
      if (auto st = unknown(key, value); !st.ok()) return std::move(st).error();
      continue;
    }
    // The value layer refuses a key written twice; tags can still make two keys name one field.
    if (seen[index]) return Error("duplicate field `" + name + "`");
    seen[index] = true;
    if (auto st = fields[index].read(value, record, reading, alone && held_once(value)); !st.ok()) {
      return std::move(st).error();
    }
  }
  return seen;
}

constexpr std::size_t kSection = field_index(kTargetFields, "section");
constexpr std::size_t kType = field_index(kEntryFields, "type");
constexpr std::size_t kTarget = field_index(kEntryFields, "target");
static_assert(kSection < std::size(kTargetFields) && kType < std::size(kEntryFields) &&
              kTarget < std::size(kEntryFields));

Result<TargetSpec> read_target(Mapping mapping, Reading& reading, bool alone) {
  TargetSpec target;
  // Only the key is copied: the value stays shared, and only the key is ever shown.
  const auto collect = [&](const Value& key, const Value& value) -> Status {
    if (value.holds_tag()) return Error("untagged and internally tagged enums do not support enum input");
    if (auto taken = reading.budget.take(key); !taken.ok()) return taken;
    target.add_unknown_key(key.as_string(), value);
    return {};
  };
  auto seen = read_fields(mapping, kTargetFields, target, reading, alone, collect);
  if (!seen.ok()) return std::move(seen).error();
  if (!(*seen)[kSection]) return Error("missing field `section`");
  return target;
}

// Unknown entry keys are dropped unread.
Status ignore(const Value&, const Value&) { return {}; }

Status read_entry(Mapping mapping, InjectionSpec& entry, Reading& reading, bool alone) {
  auto seen = read_fields(mapping, kEntryFields, entry, reading, alone, ignore);
  if (!seen.ok()) return std::move(seen).error();
  if (!(*seen)[kType]) return Error("missing field `type`");
  if (!(*seen)[kTarget]) return Error("missing field `target`");
  return {};
}

// A null stands for an empty mapping.
Mapping mapping_or_empty(const Value& v) { return v.is_null() ? Mapping() : v.as_mapping(); }

Status target_mapping(const Value& raw, InjectionSpec& entry, Reading& reading, bool alone) {
  const Value& v = untag(raw);
  if (!v.is_null() && v.kind() != Value::Kind::Mapping) return invalid_type(v, "struct TargetSpec");
  auto target = read_target(mapping_or_empty(v), reading, alone);
  if (!target.ok()) return std::move(target).error();
  entry.target = std::move(*target);
  return {};
}

// The list under key, read as read_entry_list tells; owned: the caller owns root's tree alone.
Result<std::vector<InjectionSpec>> read_list(const Value& root, std::string_view key, CopyBudget& budget, bool owned) {
  std::vector<InjectionSpec> entries;
  bool alone = owned && held_once(root);
  const Value* found = index_into(root, key);
  if (!found) {
    if (const Value* structure = index_into(root, "structure")) {
      alone = alone && held_once(*structure);
      found = index_into(*structure, key);
    }
  }
  if (!found) return entries;
  alone = alone && held_once(*found);
  const Value& list = untag(*found);
  if (list.is_null()) return entries;
  if (list.kind() != Value::Kind::Sequence) return invalid_type(list, "a sequence");
  entries.reserve(list.as_sequence().size());
  Reading reading{budget};
  for (const auto& raw : list.as_sequence()) {
    const Value& element = untag(raw);
    if (!element.is_null() && element.kind() != Value::Kind::Mapping) {
      return invalid_type(element, "struct InjectionSpec");
    }
    const bool entry_alone = alone && held_once(raw);
    if (auto st = read_entry(mapping_or_empty(element), entries.emplace_back(), reading, entry_alone); !st.ok()) {
      return std::move(st).error();
    }
  }
  return entries;
}

}  // namespace

const TargetSpec::UnknownKeys& TargetSpec::unknown_keys() const {
  static const UnknownKeys kNone;
  const UnknownKeys* keys = unknown_keys_.get();
  return keys ? *keys : kNone;
}

void TargetSpec::add_unknown_key(std::string key, Value value) {
  unknown_keys_.make().insert_or_assign(std::move(key), std::move(value));
}

const std::optional<Value>& InjectionSpec::render_hints() const {
  static const std::optional<Value> kNone;
  const EntryExtras* parts = extras();
  return parts ? parts->render_hints : kNone;
}

Result<std::vector<InjectionSpec>> read_entry_list(const Value& root, std::string_view key, CopyBudget& budget) {
  return read_list(root, key, budget, false);
}

Result<std::vector<InjectionSpec>> take_entry_list(Value& root, std::string_view key, CopyBudget& budget) {
  return read_list(root, key, budget, true);
}

}  // namespace scrivlet::inject

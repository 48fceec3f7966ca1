#include "inject/sidecar_entries.hpp"

#include <bitset>
#include <type_traits>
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

// Each conversion below reads one field's value into its member; alone tells that value and the
// path to it stand in one place of a tree the reader owns alone.

Status required_string(const Value& raw, std::string& out, Reading& reading, bool alone) {
  const Value& v = untag(raw);
  if (v.kind() != Value::Kind::String) return invalid_type(v, "a string");
  if (auto taken = reading.budget.take(v); !taken.ok()) return taken;
  out = text_of(v, alone);
  return {};
}

// An untagged null is absent; a tagged one is a unit value and fails.
Status optional_string(const Value& raw, std::optional<std::string>& out, Reading& reading, bool alone) {
  if (raw.is_null()) return {};
  return required_string(raw, out.emplace(), reading, alone);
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

Status optional_string_list(const Value& raw, std::optional<std::vector<std::string>>& out, Reading& reading,
                            bool alone) {
  if (raw.is_null()) return {};
  const Value& v = untag(raw);
  if (v.kind() == Value::Kind::Sequence) {
    if (auto taken = reading.budget.take(v); !taken.ok()) return taken;
  }
  return string_list(v, out.emplace(), alone);
}

Status optional_rows(const Value& raw, std::optional<std::vector<std::vector<std::string>>>& out, Reading& reading,
                     bool alone) {
  if (raw.is_null()) return {};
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

// Kept as written, tags included; shared here, copied into the node by the merge.
Status any_value(const Value& raw, std::optional<Value>& out, Reading& reading) {
  if (raw.is_null()) return {};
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

Status target_mapping(const Value& raw, TargetSpec& out, Reading& reading, bool alone);

// A field of Record: its name in the sidecar and the conversion that fills its member.
template <class Record>
struct Field {
  std::string_view name;
  Status (*read)(const Value& value, Record& record, Reading& reading, bool alone);
};

template <class Member>
struct MemberOf;
template <class Record, class T>
struct MemberOf<T Record::*> {
  using type = Record;
};

// Conversions that copy nothing out (booleans, positions) take no budget; those that keep the
// value shared move nothing out.
template <auto member, auto convert>
Status read_member(const Value& value, typename MemberOf<decltype(member)>::type& record, Reading& reading,
                   bool alone) {
  if constexpr (std::is_invocable_v<decltype(convert), const Value&, decltype(record.*member), Reading&, bool>) {
    return convert(value, record.*member, reading, alone);
  } else if constexpr (std::is_invocable_v<decltype(convert), const Value&, decltype(record.*member), Reading&>) {
    return convert(value, record.*member, reading);
  } else {
    return convert(value, record.*member);
  }
}

constexpr Field<TargetSpec> kTargetFields[] = {
    {"section", read_member<&TargetSpec::section, required_string>},
    {"prepend", read_member<&TargetSpec::prepend, boolean>},
    {"before_paragraph", read_member<&TargetSpec::before_paragraph, position>},
    {"after_paragraph", read_member<&TargetSpec::after_paragraph, position>},
    {"after_list", read_member<&TargetSpec::after_list, position>},
    {"after_note", read_member<&TargetSpec::after_note, position>},
    {"start_block", read_member<&TargetSpec::start_block, position>},
    {"end_block", read_member<&TargetSpec::end_block, position>},
    {"from_block", read_member<&TargetSpec::from_block, position>},
    {"to_block", read_member<&TargetSpec::to_block, position>},
    {"start_node", read_member<&TargetSpec::start_node, position>},
    {"end_node", read_member<&TargetSpec::end_node, position>},
    {"from_node", read_member<&TargetSpec::from_node, position>},
    {"to_node", read_member<&TargetSpec::to_node, position>},
    {"after_block", read_member<&TargetSpec::after_block, position>},
};

constexpr Field<InjectionSpec> kEntryFields[] = {
    {"id", read_member<&InjectionSpec::id, optional_string>},
    {"type", read_member<&InjectionSpec::type, required_string>},
    {"level", read_member<&InjectionSpec::level, optional_string>},
    {"title", read_member<&InjectionSpec::title, optional_string>},
    {"text", read_member<&InjectionSpec::text, optional_string>},
    {"src", read_member<&InjectionSpec::src, optional_string>},
    {"alt", read_member<&InjectionSpec::alt, optional_string>},
    {"caption", read_member<&InjectionSpec::caption, optional_string>},
    {"width", read_member<&InjectionSpec::width, optional_string>},
    {"alignment", read_member<&InjectionSpec::alignment, optional_string>},
    {"language", read_member<&InjectionSpec::language, optional_string>},
    {"code", read_member<&InjectionSpec::code, optional_string>},
    {"content", read_member<&InjectionSpec::content, optional_string>},
    {"headers", read_member<&InjectionSpec::headers, optional_string_list>},
    {"rows", read_member<&InjectionSpec::rows, optional_rows>},
    {"csv", read_member<&InjectionSpec::csv, optional_string>},
    {"data_source", read_member<&InjectionSpec::data_source, optional_string>},
    {"columns", read_member<&InjectionSpec::columns, optional_string_list>},
    {"render_hints", read_member<&InjectionSpec::render_hints, any_value>},
    {"target", read_member<&InjectionSpec::target, target_mapping>},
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
    target.unknown_keys.insert_or_assign(key.as_string(), value);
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

Status target_mapping(const Value& raw, TargetSpec& out, Reading& reading, bool alone) {
  const Value& v = untag(raw);
  if (!v.is_null() && v.kind() != Value::Kind::Mapping) return invalid_type(v, "struct TargetSpec");
  auto target = read_target(mapping_or_empty(v), reading, alone);
  if (!target.ok()) return std::move(target).error();
  out = std::move(*target);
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

Result<std::vector<InjectionSpec>> read_entry_list(const Value& root, std::string_view key, CopyBudget& budget) {
  return read_list(root, key, budget, false);
}

Result<std::vector<InjectionSpec>> take_entry_list(Value& root, std::string_view key, CopyBudget& budget) {
  return read_list(root, key, budget, true);
}

}  // namespace scrivlet::inject

/*
 * Turns an entry's YAML render_hints into JSON hint objects and builds the default level and ids
 * of injected nodes. yaml_value_to_json converts a value recursively, and member_name turns
 * mapping keys into member names. as_hints_object keeps the result only when it is an object. The
 * two public hint builders differ in whether a key is set on top and whether an empty object
 * survives.
 */
#include "inject/render_hints.hpp"

#include <cmath>

#include "common/number_format.hpp"
#include "common/utf8.hpp"

namespace scrivlet::inject {

using yaml::Number;
using yaml::Value;
namespace {

// Strings stay as written, booleans become "true" or "false", integers become their decimal text
// and finite floats become JSON number text; any other key has no name.
std::optional<std::string> member_name(const Value& key) {
  switch (key.kind()) {
    case Value::Kind::String: return key.as_string();
    case Value::Kind::Bool: return key.as_bool() ? "true" : "false";
    case Value::Kind::Number: {
      const Number& n = key.as_number();
      if (n.kind() == Number::Kind::U64) return std::to_string(n.as_u64());
      if (n.kind() == Number::Kind::I64) return std::to_string(n.as_i64());
      // A non-finite key has no name, which makes the whole conversion absent; a non-finite value
      // is handled differently and becomes null.
      if (!std::isfinite(n.as_f64())) return std::nullopt;
      std::string out;
      append_json_double(out, n.as_f64());
      return out;
    }
    default: return std::nullopt;
  }
}

// The JSON form of a YAML value; absent when a mapping key has no member name (null, a
// collection, a tagged value, a non-finite float). Non-finite float values become null.
std::optional<document::JsonValue> yaml_value_to_json(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::Null: return document::JsonValue();
    case Value::Kind::Bool: return document::JsonValue(value.as_bool());
    case Value::Kind::Number: {
      const Number& n = value.as_number();
      if (n.kind() == Number::Kind::U64) return document::JsonValue(n.as_u64());
      if (n.kind() == Number::Kind::I64) return document::JsonValue(n.as_i64());
      if (!std::isfinite(n.as_f64())) return document::JsonValue();
      return document::JsonValue(n.as_f64());
    }
    case Value::Kind::String: return document::JsonValue(value.as_string());
    case Value::Kind::Sequence: {
      document::JsonArray array;
      array.reserve(value.as_sequence().size());
      for (const auto& element : value.as_sequence()) {
        auto converted = yaml_value_to_json(element);
        // One element that cannot convert makes the whole sequence absent, and with it the whole
        // hints value.
        if (!converted) return std::nullopt;
        array.push_back(std::move(*converted));
      }
      return document::JsonValue(std::move(array));
    }
    case Value::Kind::Mapping: {
      document::JsonObject object;
      for (const auto& [key, val] : value.as_mapping()) {
        // Distinct YAML keys can share a name, such as integer 1 and string "1".
        auto name = member_name(key);
        if (!name) return std::nullopt;
        auto converted = yaml_value_to_json(val);
        if (!converted) return std::nullopt;
        object.insert_or_assign(std::move(*name), std::move(*converted));  // a later key replaces
      }
      return std::optional<document::JsonValue>(std::in_place, std::move(object));
    }
    case Value::Kind::Tagged: {
      auto inner = yaml_value_to_json(value.inner());
      if (!inner) return std::nullopt;
      document::JsonObject object;
      // A tagged value becomes an object with one member, named by the printed tag, which holds
      // the converted inner value.
      object.emplace(value.tag().printed(), std::move(*inner));
      return std::optional<document::JsonValue>(std::in_place, std::move(object));
    }
  }
  return std::nullopt;
}

std::optional<document::RenderHints> as_hints_object(const Value& hints) {
  auto json = yaml_value_to_json(hints);
  if (!json) return std::nullopt;
  auto* object = std::get_if<document::JsonObject>(&json->value);
  if (!object) return std::nullopt;
  return std::move(*object);
}

}  // namespace

std::optional<document::RenderHints> build_render_hints(const std::optional<Value>& hints, std::string_view key,
                                                        std::optional<std::string> value) {
  document::RenderHints map;
  if (hints) {
    // Hints that do not convert to an object are dropped without a message, and the key below is
    // still set.
    if (auto object = as_hints_object(*hints)) map = std::move(*object);
  }
  // The value passed in overrides a member of the same name from render_hints.
  if (value) map.insert_or_assign(std::string(key), document::JsonValue(std::move(*value)));
  // This covers both no hints and an empty hints object when no value is given; yaml_to_hints_map
  // keeps an empty object instead.
  if (map.empty()) return std::nullopt;
  return map;
}

std::optional<document::RenderHints> yaml_to_hints_map(const std::optional<Value>& hints) {
  if (!hints) return std::nullopt;
  return as_hints_object(*hints);
}

std::string normalize_admonition_level(std::string_view type) {
  // Matching ignores ASCII case: "Warning" gives "WARNING", and any other word, such as "caution",
  // gives "NOTE".
  const std::string lower = ascii_lower(type);
  if (lower == "tip") return "TIP";
  if (lower == "important") return "IMPORTANT";
  if (lower == "warning") return "WARNING";
  if (lower == "example") return "EXAMPLE";
  return "NOTE";
}

std::string default_node_id(std::string_view type, std::uint64_t index) {
  // The type is used as written: type "figure" with index 3 gives "inj-figure-3".
  return "inj-" + std::string(type) + "-" + std::to_string(index);
}

// Index 3 gives "inj-3-p0".
std::string body_paragraph_id(std::uint64_t index) { return "inj-" + std::to_string(index) + "-p0"; }

}  // namespace scrivlet::inject

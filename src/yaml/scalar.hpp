#pragma once
// What a YAML scalar means: the fixed resolution rules of plain scalars and the core-schema tags.

#include <optional>
#include <string>
#include <string_view>

#include "common/error.hpp"
#include "yaml/yaml.hpp"

namespace scrivlet::yaml {

// After one leading sign: two or more characters, a "0" first and ASCII digits after it ("0123", "-007").
bool digits_but_not_number(std::string_view text);

// The float rule: ".inf" forms, ".nan" forms and finite decimal literals.
std::optional<double> parse_f64(std::string_view text);

// The integer rules. Absent when the text is no integer; an Error (message only) when it is an
// integer beyond the 64-bit ranges but within 128 bits.
std::optional<Result<Number>> parse_integer(std::string_view text);

// A plain scalar without tag: null, boolean, integer, float or string, the first rule that fits.
// The Error holds the message only; the caller adds path and position.
Result<Value> resolve_plain_scalar(std::string_view text);

// A scalar under one of the four core-schema tags (bool, int, float, null), given by its full tag
// text; absent when the tag is none of them.
std::optional<Result<Value>> resolve_core_tagged_scalar(std::string_view tag, std::string_view text);

}  // namespace scrivlet::yaml

#pragma once
// What a YAML scalar means: the fixed resolution rules of plain scalars and the core-schema tags.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/error.hpp"
#include "yaml/yaml.hpp"

namespace scrivlet::yaml {

// What a scalar resolves to; a string is the scalar's own text, which the caller stores.
struct Scalar {
  enum class Kind : std::uint8_t { Null, Bool, Number, String };
  Kind kind = Kind::String;
  bool boolean = false;
  Number number;

  static Scalar null() { return {Kind::Null, false, Number()}; }
  static Scalar of(bool v) { return {Kind::Bool, v, Number()}; }
  static Scalar of(Number v) { return {Kind::Number, false, v}; }
};

// A plain scalar without tag: null, boolean, integer, float or string, the first rule that fits.
// The Error holds the message only; the caller adds path and position.
Result<Scalar> resolve_plain_scalar(std::string_view text);

// A scalar under one of the four core-schema tags (bool, int, float, null), given by its full tag
// text; absent when the tag is none of them.
std::optional<Result<Scalar>> resolve_core_tagged_scalar(std::string_view tag, std::string_view text);

}  // namespace scrivlet::yaml

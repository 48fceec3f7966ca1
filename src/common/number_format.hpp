#pragma once
// The number form of doubles shared by the JSON writer and the YAML layer's float texts.

#include <string>

namespace scrivlet {

// Appends the shortest round-trip digits of value in fixed form for exponents -5 to 15
// and in scientific form beyond: 100.0, 0.001, 1e+16, 1.5e-7, -0.0.
void append_json_double(std::string& out, double value);

}  // namespace scrivlet

#pragma once
// UTF-8 and white-space helpers. Texts are std::string holding UTF-8; nothing here
// depends on the process locale.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace scrivlet {

// True when text is well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view text);

// The length of the well-formed UTF-8 sequence that starts at text[pos], or 0 when none does.
std::size_t utf8_sequence_length(std::string_view text, std::size_t pos);

// Decodes the scalar value starting at text[pos] of valid UTF-8 and advances pos past it.
char32_t decode_utf8(std::string_view text, std::size_t& pos);

// Number of scalar values in valid UTF-8.
std::size_t count_scalars(std::string_view text);

// Any bytes to valid UTF-8, each invalid sequence shown as U+FFFD.
std::string to_utf8_lossy(std::string_view bytes);

// The Unicode White_Space set.
bool is_white_space(char32_t cp);

// Removes White_Space characters at both ends of valid UTF-8.
std::string_view trim_white(std::string_view text);
std::string_view trim_white_start(std::string_view text);
std::string_view trim_white_end(std::string_view text);

// True when the text is empty after trimming.
bool is_blank(std::string_view text);

// The ASCII digits 0 to 9 only, whatever the locale.
constexpr bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Lower-cases the ASCII letters A to Z only.
std::string ascii_lower(std::string_view text);

}  // namespace scrivlet

#pragma once
// Scans for the bytes that the inline pass and escaping act on, 16 bytes at a time
// (common/byte_block.hpp: SSE2 on x86-64, NEON on arm64).

#include <cstddef>
#include <string_view>

namespace scrivlet::render {

// The first of "&", "<", ">", the quotation mark or the apostrophe at or after pos, or the end.
std::size_t next_escaped(std::string_view text, std::size_t pos);
// The same, or a line feed, full stop or colon: where the inline pass has something to do.
std::size_t next_inline_stop(std::string_view text, std::size_t pos);
// How many bytes next_inline_stop stops at.
std::size_t count_inline_stops(std::string_view text);

}  // namespace scrivlet::render

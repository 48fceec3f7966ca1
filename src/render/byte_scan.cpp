#include "render/byte_scan.hpp"

#include <array>
#include <bit>

#include "common/byte_block.hpp"

namespace scrivlet::render {
namespace {

// A table of the bytes a scan looks for.
using ByteSet = std::array<bool, 256>;

constexpr ByteSet byte_set(std::string_view bytes) {
  ByteSet set{};
  for (const char c : bytes) set[static_cast<unsigned char>(c)] = true;
  return set;
}

// What escaping replaces, and what the inline pass stops at besides: the line feed, and the
// full stop and colon, without which no word holds a link.
constexpr ByteSet kEscaped = byte_set("&<>\"'");
constexpr ByteSet kInlineStops = byte_set("&<>\"'\n.:");

std::size_t next_in_set_portable(std::string_view text, std::size_t pos, const ByteSet& set) {
  while (pos < text.size() && !set[static_cast<unsigned char>(text[pos])]) ++pos;
  return pos;
}

// The lanes of a block that hold "&", "'", "<", ">" or the quotation mark.
ByteBlock escaped_lanes(ByteBlock block) {
  // "&" 0x26 and "'" 0x27, "<" 0x3C and ">" 0x3E differ in one bit each.
  return lanes_equal(block | 0x01, 0x27) | lanes_equal(block | 0x02, 0x3E) | lanes_equal(block, '"');
}

ByteBlock inline_stop_lanes(ByteBlock block) {
  return escaped_lanes(block) | lanes_equal(block, '\n') | lanes_equal(block, '.') | lanes_equal(block, ':');
}

template <ByteBlock (*Lanes)(ByteBlock)>
std::size_t next_in_blocks(std::string_view text, std::size_t pos, const ByteSet& set) {
  for (; pos + 16 <= text.size(); pos += 16) {
    const unsigned hits = lane_mask(Lanes(load_block(text.data() + pos)));
    if (hits != 0) return pos + static_cast<std::size_t>(std::countr_zero(hits));
  }
  if (pos >= text.size()) return text.size();
  if (text.size() < 16) return next_in_set_portable(text, pos, set);
  // The last block ends with the text; its lanes before pos were looked at already.
  const std::size_t last = text.size() - 16;
  const unsigned hits = lane_mask(Lanes(load_block(text.data() + last))) >> (pos - last);
  return hits != 0 ? pos + static_cast<std::size_t>(std::countr_zero(hits)) : text.size();
}

std::size_t count_in_blocks(std::string_view text) {
  std::size_t count = 0;
  std::size_t pos = 0;
  while (pos + 16 <= text.size()) {
    // Up to 255 blocks are counted in byte lanes, then summed.
    ByteBlock lanes{};
    for (int k = 0; k < 255 && pos + 16 <= text.size(); ++k, pos += 16) {
      lanes -= inline_stop_lanes(load_block(text.data() + pos));
    }
    count += lane_sum(lanes);
  }
  if (pos == text.size()) return count;
  if (text.size() < 16) {
    for (; pos < text.size(); ++pos) count += kInlineStops[static_cast<unsigned char>(text[pos])];
    return count;
  }
  // The last block ends with the text; its lanes before pos were counted already.
  const std::size_t last = text.size() - 16;
  const unsigned hits = lane_mask(inline_stop_lanes(load_block(text.data() + last))) >> (pos - last);
  return count + static_cast<std::size_t>(std::popcount(hits));
}

}  // namespace

std::size_t next_escaped(std::string_view text, std::size_t pos) {
  return next_in_blocks<escaped_lanes>(text, pos, kEscaped);
}

std::size_t next_inline_stop(std::string_view text, std::size_t pos) {
  return next_in_blocks<inline_stop_lanes>(text, pos, kInlineStops);
}

std::size_t count_inline_stops(std::string_view text) { return count_in_blocks(text); }

}  // namespace scrivlet::render

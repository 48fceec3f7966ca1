#include "render/byte_scan.hpp"

#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// The 0xFF lanes of a block that hold "&", "'", "<", ">" or the quotation mark.
__m128i escaped_lanes(__m128i block) {
  // "&" 0x26 and "'" 0x27, "<" 0x3C and ">" 0x3E differ in one bit each.
  const __m128i amp_apos = _mm_cmpeq_epi8(_mm_or_si128(block, _mm_set1_epi8(0x01)), _mm_set1_epi8(0x27));
  const __m128i angles = _mm_cmpeq_epi8(_mm_or_si128(block, _mm_set1_epi8(0x02)), _mm_set1_epi8(0x3E));
  const __m128i quote = _mm_cmpeq_epi8(block, _mm_set1_epi8('"'));
  return _mm_or_si128(_mm_or_si128(amp_apos, angles), quote);
}

__m128i inline_stop_lanes(__m128i block) {
  const __m128i line_feed = _mm_cmpeq_epi8(block, _mm_set1_epi8('\n'));
  const __m128i stop = _mm_cmpeq_epi8(block, _mm_set1_epi8('.'));
  const __m128i colon = _mm_cmpeq_epi8(block, _mm_set1_epi8(':'));
  return _mm_or_si128(_mm_or_si128(escaped_lanes(block), line_feed), _mm_or_si128(stop, colon));
}

template <__m128i (*Lanes)(__m128i)>
std::size_t next_in_blocks(std::string_view text, std::size_t pos, const ByteSet& set) {
  const auto load = [&](std::size_t at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at)); };
  for (; pos + 16 <= text.size(); pos += 16) {
    const int hits = _mm_movemask_epi8(Lanes(load(pos)));
    if (hits != 0) return pos + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(hits)));
  }
  if (pos >= text.size()) return text.size();
  if (text.size() < 16) return next_in_set_portable(text, pos, set);
  // The last block ends with the text; its lanes before pos were looked at already.
  const std::size_t last = text.size() - 16;
  const unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(Lanes(load(last)))) >> (pos - last);
  return hits != 0 ? pos + static_cast<std::size_t>(__builtin_ctz(hits)) : text.size();
}

std::size_t count_in_blocks(std::string_view text) {
  std::size_t count = 0;
  std::size_t pos = 0;
  const __m128i zero = _mm_setzero_si128();
  while (pos + 16 <= text.size()) {
    // Up to 255 blocks are counted in byte lanes, then summed.
    __m128i lanes = zero;
    for (int k = 0; k < 255 && pos + 16 <= text.size(); ++k, pos += 16) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + pos));
      lanes = _mm_sub_epi8(lanes, inline_stop_lanes(block));
    }
    const __m128i sums = _mm_sad_epu8(lanes, zero);
    count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
  }
  if (pos == text.size()) return count;
  if (text.size() < 16) {
    for (; pos < text.size(); ++pos) count += kInlineStops[static_cast<unsigned char>(text[pos])];
    return count;
  }
  // The last block ends with the text; its lanes before pos were counted already.
  const std::size_t last = text.size() - 16;
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + last));
  const unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(inline_stop_lanes(block))) >> (pos - last);
  return count + static_cast<std::size_t>(__builtin_popcount(hits));
}
#endif

}  // namespace

std::size_t next_escaped(std::string_view text, std::size_t pos) {
#if defined(__SSE2__)
  return next_in_blocks<escaped_lanes>(text, pos, kEscaped);
#else
  return next_in_set_portable(text, pos, kEscaped);
#endif
}

std::size_t next_inline_stop(std::string_view text, std::size_t pos) {
#if defined(__SSE2__)
  return next_in_blocks<inline_stop_lanes>(text, pos, kInlineStops);
#else
  return next_in_set_portable(text, pos, kInlineStops);
#endif
}

std::size_t count_inline_stops(std::string_view text) {
#if defined(__SSE2__)
  return count_in_blocks(text);
#else
  std::size_t count = 0;
  for (const char c : text) count += kInlineStops[static_cast<unsigned char>(c)];
  return count;
#endif
}

}  // namespace scrivlet::render

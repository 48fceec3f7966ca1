#pragma once
// Sixteen bytes looked at in one step, written once for every processor: GCC's vector extensions
// (which g++ and clang both take) compile to SSE2 on x86-64 and to NEON on arm64. Only the two
// steps that gather lanes into one number are written for each, the rest of the work is shared.

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__ARM_NEON)
#include <arm_neon.h>
#endif

namespace scrivlet {

// A block of 16 bytes; a comparison gives 0xFF in the lanes where it holds and 0 elsewhere.
using ByteBlock = std::uint8_t __attribute__((vector_size(16)));

inline ByteBlock load_block(const char* bytes) {
  ByteBlock block;
  std::memcpy(&block, bytes, sizeof block);
  return block;
}

inline ByteBlock lanes_equal(ByteBlock block, std::uint8_t byte) { return reinterpret_cast<ByteBlock>(block == byte); }
inline ByteBlock lanes_below(ByteBlock block, std::uint8_t byte) { return reinterpret_cast<ByteBlock>(block < byte); }

// Bit i set where lane i of a comparison's result holds.
inline unsigned lane_mask(ByteBlock lanes) {
#if defined(__SSE2__)
  return static_cast<unsigned>(_mm_movemask_epi8(reinterpret_cast<__m128i>(lanes)));
#elif defined(__ARM_NEON)
  // Each lane keeps its own bit of its half; the sum of a half's lanes is that half's byte.
  const uint8x16_t bits = vandq_u8(reinterpret_cast<uint8x16_t>(lanes),
                                   uint8x16_t{1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128});
  return static_cast<unsigned>(vaddv_u8(vget_low_u8(bits))) | static_cast<unsigned>(vaddv_u8(vget_high_u8(bits))) << 8;
#else
  unsigned mask = 0;
  for (unsigned i = 0; i < 16; ++i) mask |= static_cast<unsigned>(lanes[i] >> 7) << i;
  return mask;
#endif
}

// The sum of the 16 lanes, each counted as 0 to 255.
inline unsigned lane_sum(ByteBlock lanes) {
#if defined(__SSE2__)
  const __m128i sums = _mm_sad_epu8(reinterpret_cast<__m128i>(lanes), _mm_setzero_si128());
  return static_cast<unsigned>(_mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
#elif defined(__ARM_NEON)
  return vaddlvq_u8(reinterpret_cast<uint8x16_t>(lanes));
#else
  unsigned sum = 0;
  for (unsigned i = 0; i < 16; ++i) sum += lanes[i];
  return sum;
#endif
}

}  // namespace scrivlet

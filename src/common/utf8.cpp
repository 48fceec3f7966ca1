/*
 * UTF-8 checks, decoding, lossy repair and White_Space trimming over byte strings.
 * valid_sequence_length holds the well-formedness rules and serves is_valid_utf8,
 * utf8_sequence_length and to_utf8_lossy; is_valid_utf8 alternates it with ascii_run_end, which
 * skips plain ASCII in bulk. decode_utf8 reads the lead byte alone and assumes valid input, as do
 * the trim functions that call it. The trims test ASCII bytes directly and decode only non-ASCII
 * characters.
 */
#include "common/utf8.hpp"

#include <cstdint>
#include <cstring>

namespace scrivlet {
namespace {

// Checks the sequence starting at text[pos]. Returns its length when it is valid; otherwise
// 0, with *bad set to the length of its longest valid prefix (at least 1), which is the
// unit replaced by one U+FFFD.
std::size_t valid_sequence_length(std::string_view text, std::size_t pos, std::size_t* bad = nullptr) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char b0 = byte(pos);
  if (b0 < 0x80) return 1;
  std::size_t len;
  // Only the first continuation byte gets the narrowed bounds; later ones always take 0x80 to
  // 0xBF. For example, E0 9F BF would encode U+07FF in three bytes and is refused because 0x9F is
  // below lo = 0xA0.
  unsigned char lo = 0x80, hi = 0xBF;
  // C0 and C1 can only start overlong two-byte forms, and F5 to FF start no valid sequence, so
  // these fall to the else branch.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    if (b0 == 0xE0) lo = 0xA0;  // overlong
    if (b0 == 0xED) hi = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    if (b0 == 0xF0) lo = 0x90;  // overlong
    if (b0 == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    if (bad) *bad = 1;
    return 0;
  }
  for (std::size_t i = 1; i < len; ++i) {
    // The size test keeps reads in bounds. A sequence cut off at the end reports the bytes it has:
    // a final E2 82 gives *bad = 2, so both bytes become one U+FFFD.
    const bool in_range =
        pos + i < text.size() && byte(pos + i) >= (i == 1 ? lo : 0x80) && byte(pos + i) <= (i == 1 ? hi : 0xBF);
    if (!in_range) {
      if (bad) *bad = i;
      return 0;
    }
  }
  return len;
}

}  // namespace

namespace {

// The end of the run of ASCII bytes from pos: 32 bytes a step while no byte has its high
// bit set, then 8, then one.
std::size_t ascii_run_end(std::string_view text, std::size_t pos) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  const auto word = [&](std::size_t at) {
    std::uint64_t w;
    // memcpy reads eight bytes at any alignment. Only the high bits are tested, so byte order does
    // not matter.
    std::memcpy(&w, text.data() + at, 8);
    return w;
  };
  // Each loop reads only while a full 32- or 8-byte block remains, so no read goes past the end.
  while (pos + 32 <= text.size() && ((word(pos) | word(pos + 8) | word(pos + 16) | word(pos + 24)) & kHighBits) == 0) {
    pos += 32;
  }
  while (pos + 8 <= text.size() && (word(pos) & kHighBits) == 0) pos += 8;
  while (pos < text.size() && static_cast<unsigned char>(text[pos]) < 0x80) ++pos;
  return pos;
}

}  // namespace

std::size_t utf8_sequence_length(std::string_view text, std::size_t pos) { return valid_sequence_length(text, pos); }

bool is_valid_utf8(std::string_view text) {
  // Validation resumes the ASCII skip after every multibyte sequence.
  std::size_t pos = ascii_run_end(text, 0);
  while (pos < text.size()) {
    const std::size_t len = valid_sequence_length(text, pos);
    if (len == 0) return false;
    pos = ascii_run_end(text, pos + len);
  }
  return true;
}

// The length comes from the lead byte alone: below E0 means two bytes, below F0 three, otherwise
// four. Continuation bytes are not checked.
char32_t decode_utf8(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(text[i])); };
  const char32_t b0 = byte(pos);
  if (b0 < 0x80) {
    pos += 1;
    return b0;
  }
  if (b0 < 0xE0) {
    const char32_t cp = ((b0 & 0x1F) << 6) | (byte(pos + 1) & 0x3F);
    pos += 2;
    return cp;
  }
  if (b0 < 0xF0) {
    const char32_t cp = ((b0 & 0x0F) << 12) | ((byte(pos + 1) & 0x3F) << 6) | (byte(pos + 2) & 0x3F);
    pos += 3;
    return cp;
  }
  const char32_t cp =
      ((b0 & 0x07) << 18) | ((byte(pos + 1) & 0x3F) << 12) | ((byte(pos + 2) & 0x3F) << 6) | (byte(pos + 3) & 0x3F);
  pos += 4;
  return cp;
}

std::size_t count_scalars(std::string_view text) {
  std::size_t n = 0;
  for (const char c : text) {
    // Every byte but a continuation byte starts a scalar value.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  }
  return n;
}

std::string to_utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t bad = 0;
    const std::size_t len = valid_sequence_length(bytes, pos, &bad);
    if (len == 0) {
      // This is U+FFFD in UTF-8. Because bad is at least 1, pos always advances and the loop ends.
      out += "\xEF\xBF\xBD";
      pos += bad;
    } else {
      out.append(bytes.substr(pos, len));
      pos += len;
    }
  }
  return out;
}

bool is_white_space(char32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

namespace {

// Tab, LF, VT, FF, CR and space: the ASCII members of is_white_space.
bool is_ascii_white_space(unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

}  // namespace

std::string_view trim_white_start(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Most characters met are ASCII: no decoding for them.
    const unsigned char c = static_cast<unsigned char>(text[pos]);
    if (c < 0x80) {
      if (!is_ascii_white_space(c)) break;
      ++pos;
      continue;
    }
    std::size_t next = pos;
    if (!is_white_space(decode_utf8(text, next))) break;
    pos = next;
  }
  return text.substr(pos);
}

std::string_view trim_white_end(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0) {
    const unsigned char c = static_cast<unsigned char>(text[end - 1]);
    if (c < 0x80) {
      if (!is_ascii_white_space(c)) break;
      --end;
      continue;
    }
    // Steps back over continuation bytes to the lead byte. For U+3000 (E3 80 80), start moves back
    // two bytes from end - 1.
    std::size_t start = end - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    std::size_t probe = start;
    if (!is_white_space(decode_utf8(text, probe))) break;
    end = start;
  }
  return text.substr(0, end);
}

std::string_view trim_white(std::string_view text) { return trim_white_end(trim_white_start(text)); }

// Text made entirely of white space trims to empty from the start, so no end trim is needed.
bool is_blank(std::string_view text) { return trim_white_start(text).empty(); }

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace scrivlet

#pragma once
// The output the JSON writer writes through: the text stored into a buffer of its own, handed on
// to a sink part by part.

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/byte_block.hpp"
#include "common/number_format.hpp"
#include "common/sink.hpp"

namespace scrivlet::document::json {

// Bit i is set when byte i of the 16 at bytes needs an escape: a control character, a
// quotation mark or a backslash.
inline unsigned escape_mask(const char* bytes) {
  const ByteBlock block = load_block(bytes);
  return lane_mask(lanes_below(block, 0x20) | lanes_equal(block, '"') | lanes_equal(block, '\\'));
}

// The text is read in chunks of 32 bytes, then 16; the last few bytes are copied into a
// chunk of their own first, so nothing past the text's end is read. Calls each(chunk,
// valid, mask) per chunk: a chunk of 32 valid bytes has 32 readable ones, any other 16,
// and mask marks only valid bytes.
template <class Each>
void for_each_chunk(std::string_view text, Each&& each) {
  const char* in = text.data();
  std::size_t left = text.size();
  for (; left >= 32; in += 32, left -= 32) each(in, 32, escape_mask(in) | escape_mask(in + 16) << 16);
  if (left >= 16) {
    each(in, 16, escape_mask(in));
    in += 16;
    left -= 16;
  }
  if (left == 0) return;
  char chunk[16] = {};
  std::memcpy(chunk, in, left);
  each(chunk, left, escape_mask(chunk) & ((1u << left) - 1));
}

// The JSON escape of c, which escape_mask marks: "\"", "\\\\", the five short forms of
// control characters, else "\\u00" and two lower-case hexadecimal digits.
inline std::size_t write_escape(char* out, unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  char short_form = 0;
  switch (c) {
    case '"': short_form = '"'; break;
    case '\\': short_form = '\\'; break;
    case '\b': short_form = 'b'; break;
    case '\t': short_form = 't'; break;
    case '\n': short_form = 'n'; break;
    case '\f': short_form = 'f'; break;
    case '\r': short_form = 'r'; break;
    default: {
      const char form[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
      std::memcpy(out, form, 6);
      return 6;
    }
  }
  out[0] = '\\';
  out[1] = short_form;
  return 2;
}

inline std::string double_text(double value) {
  std::string text;
  append_json_double(text, value);
  return text;
}

// A line break, after a comma when asked, and the indentation of a depth: two spaces a level.
inline std::size_t break_length(bool comma, int depth) { return (comma ? 2 : 1) + 2 * static_cast<std::size_t>(depth); }

// Stores the text into a buffer with room for it. Stores may run up to kSlack bytes past
// what they write (a break is one fixed-size copy, text goes 16 bytes at a time); later
// stores overwrite that, and the buffer holds kSlack bytes beyond the text.
class Store {
 public:
  static constexpr std::size_t kSlack = 64;

  explicit Store(char* buffer) : out_(buffer) {}

  template <std::size_t N>
  void literal(const char (&text)[N]) {
    std::memcpy(out_, text, N - 1);
    out_ += N - 1;
  }
  void put(char c) { *out_++ = c; }
  void raw(std::string_view text) {
    std::memcpy(out_, text.data(), text.size());
    out_ += text.size();
  }
  void line_break(bool comma, int depth) {
    if (depth <= kStoredDepth) {
      std::memcpy(out_, kBreaks.data() + (comma ? 0 : 1), kSlack);
      out_ += break_length(comma, depth);
      return;
    }
    if (comma) *out_++ = ',';
    *out_++ = '\n';
    std::memset(out_, ' ', 2 * static_cast<std::size_t>(depth));
    out_ += 2 * static_cast<std::size_t>(depth);
  }
  void string(std::string_view text) {
    *out_++ = '"';
    escaped(text);
    *out_++ = '"';
  }
  // A string's text without its quotation marks. Escapes are byte by byte, so a text stored
  // in stretches gives the same bytes as stored whole.
  void escaped(std::string_view text) {
    for_each_chunk(text, [&](const char* chunk, std::size_t valid, unsigned mask) {
      if (mask == 0) {
        std::memcpy(out_, chunk, 16);
        if (valid == 32) std::memcpy(out_ + 16, chunk + 16, 16);
        out_ += valid;
        return;
      }
      std::size_t done = 0;  // bytes of the chunk written so far
      for (; mask != 0; mask &= mask - 1) {
        const std::size_t k = static_cast<std::size_t>(std::countr_zero(mask));
        std::memcpy(out_, chunk + done, k - done);
        out_ += k - done;
        out_ += write_escape(out_, static_cast<unsigned char>(chunk[k]));
        done = k + 1;
      }
      std::memcpy(out_, chunk + done, valid - done);
      out_ += valid - done;
    });
  }
  void number(std::uint64_t value) { out_ = std::to_chars(out_, out_ + 20, value).ptr; }
  void number(std::int64_t value) { out_ = std::to_chars(out_, out_ + 20, value).ptr; }
  void number(double value) { raw(double_text(value)); }

  char* end() const { return out_; }

 private:
  // ",\n" and spaces: a break with a comma is the first bytes, one without starts at the
  // line feed; depths up to kStoredDepth fit one store of kSlack bytes.
  static constexpr int kStoredDepth = 31;
  static constexpr std::array<char, kSlack + 1> kBreaks = [] {
    std::array<char, kSlack + 1> run{};
    run[0] = ',';
    run[1] = '\n';
    for (std::size_t i = 2; i < run.size(); ++i) run[i] = ' ';
    return run;
  }();

  char* out_;
};

// The text stored as Store stores it, into a buffer of its own that goes to the sink whenever
// the next primitive might not fit: the text goes out in parts of about `part` bytes. Strings
// are stored in stretches, so the buffer grows only where a part is shorter than a single
// primitive: a line break, a literal, a number or one escaped byte.
class Stream {
 public:
  Stream(Sink& sink, std::size_t part)
      : sink_(sink), part_(part), buffer_(part + Store::kSlack), store_(buffer_.data()) {}

  template <std::size_t N>
  void literal(const char (&text)[N]) {
    room(N - 1);
    store_.literal(text);
  }
  void put(char c) {
    room(1);
    store_.put(c);
  }
  void raw(std::string_view text) {
    room(text.size());
    store_.raw(text);
  }
  void line_break(bool comma, int depth) {
    room(break_length(comma, depth));
    store_.line_break(comma, depth);
  }
  // Stored in stretches that fit a part at their longest escaped form, so that the buffer never
  // grows, however long the string.
  void string(std::string_view text) {
    put('"');
    const std::size_t piece = std::max<std::size_t>(part_ / 6, 1);
    for (std::size_t at = 0; at < text.size(); at += piece) {
      const std::string_view bytes = text.substr(at, piece);
      room(6 * bytes.size());
      store_.escaped(bytes);
    }
    put('"');
  }
  void number(std::uint64_t value) {
    room(20);
    store_.number(value);
  }
  void number(std::int64_t value) {
    room(20);
    store_.number(value);
  }
  void number(double value) { raw(double_text(value)); }

  // Hands on what is held.
  void finish() {
    sink_.write(std::string_view(buffer_.data(), held()));
    store_ = Store(buffer_.data());
  }

 private:
  std::size_t held() const { return static_cast<std::size_t>(store_.end() - buffer_.data()); }
  // Room for `size` bytes and the slack that Store writes past them.
  void room(std::size_t size) {
    if (buffer_.size() - held() >= size + Store::kSlack) return;
    finish();
    if (buffer_.size() < size + Store::kSlack) {
      buffer_.resize(size + Store::kSlack);
      store_ = Store(buffer_.data());
    }
  }

  Sink& sink_;
  std::size_t part_;
  std::vector<char> buffer_;
  Store store_;
};

}  // namespace scrivlet::document::json

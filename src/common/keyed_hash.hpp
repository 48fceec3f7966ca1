#pragma once
// A keyed hash: SipHash-1-3 under a key drawn once per process. Tables keyed by texts that a
// project's author writes (mapping keys, anchors, section numbers) use it, so that no text can
// be made to put thousands of entries into one bucket: with a fixed, public hash, every such
// entry costs a comparison with each one before it. Nothing may be ordered or written by it,
// as it differs from one run to the next.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace scrivlet {

// One hash computation, fed whole words (values and hashes) or bytes (texts); `domain`, its
// first word, keeps inputs of different kinds apart.
class KeyedHash {
 public:
  explicit KeyedHash(std::uint64_t domain);

  KeyedHash& word(std::uint64_t m) {
    v3_ ^= m;
    round();
    v0_ ^= m;
    return *this;
  }
  // The bytes, then their length in the last word, as SipHash pads a message.
  KeyedHash& bytes(std::string_view text);
  std::uint64_t finish() {
    v2_ ^= 0xff;
    round();
    round();
    round();
    return v0_ ^ v1_ ^ v2_ ^ v3_;
  }

 private:
  void round() {
    v0_ += v1_;
    v1_ = std::rotl(v1_, 13) ^ v0_;
    v0_ = std::rotl(v0_, 32);
    v2_ += v3_;
    v3_ = std::rotl(v3_, 16) ^ v2_;
    v0_ += v3_;
    v3_ = std::rotl(v3_, 21) ^ v0_;
    v2_ += v1_;
    v1_ = std::rotl(v1_, 17) ^ v2_;
    v2_ = std::rotl(v2_, 32);
  }

  std::uint64_t v0_, v1_, v2_, v3_;
};

// For unordered containers of texts.
struct KeyedTextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return KeyedHash(0).bytes(text).finish(); }
};

}  // namespace scrivlet

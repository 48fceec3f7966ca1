#include "common/keyed_hash.hpp"

#include <sys/random.h>  // getentropy on macOS; glibc has it in <unistd.h> too
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <cstring>

namespace scrivlet {
namespace {

struct SipKey {
  std::uint64_t k0 = 0, k1 = 0;
};

SipKey draw_sip_key() {
  std::uint64_t words[2] = {};
  // getentropy is on every platform the program runs on (glibc 2.25, macOS 10.12) and fills the
  // whole key or fails; it waits only before the kernel's pool is first seeded, early in boot.
  const bool drawn = ::getentropy(words, sizeof words) == 0;
  if (!drawn) {
    // No kernel randomness (an old kernel, a seccomp filter): the clock, the process id and
    // addresses that ASLR moves are still beyond what a project's author can see.
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    const auto wall = std::chrono::system_clock::now().time_since_epoch().count();
    words[0] ^= static_cast<std::uint64_t>(now) ^ (static_cast<std::uint64_t>(getpid()) << 40);
    words[1] ^= static_cast<std::uint64_t>(wall) ^ reinterpret_cast<std::uintptr_t>(&words) ^
                std::rotl(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&draw_sip_key)), 29);
  }
  return {words[0], words[1]};
}

const SipKey& sip_key() {
  static const SipKey key = draw_sip_key();
  return key;
}

}  // namespace

KeyedHash::KeyedHash(std::uint64_t domain) {
  const SipKey& key = sip_key();
  v0_ = key.k0 ^ 0x736f6d6570736575ull;
  v1_ = key.k1 ^ 0x646f72616e646f6dull;
  v2_ = key.k0 ^ 0x6c7967656e657261ull;
  v3_ = key.k1 ^ 0x7465646279746573ull;
  word(domain);
}

KeyedHash& KeyedHash::bytes(std::string_view text) {
  const char* p = text.data();
  std::size_t left = text.size();
  for (; left >= 8; p += 8, left -= 8) {
    std::uint64_t m;
    std::memcpy(&m, p, 8);
    word(m);
  }
  std::uint64_t last = static_cast<std::uint64_t>(text.size()) << 56;
  for (std::size_t i = 0; i < left; ++i) {
    last |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
  }
  return word(last);
}

}  // namespace scrivlet

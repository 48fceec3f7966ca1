#include "document/node_ids.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace scrivlet::document {

// Empty parts are left out and spaces become "_", so ids stay single words.
std::string make_node_id(std::string_view prefix, std::initializer_list<std::string_view> parts) {
  std::size_t size = prefix.size();
  for (const auto part : parts) size += part.empty() ? 0 : part.size() + 1;
  std::string id(size, '-');
  char* out = id.data();
  std::memcpy(out, prefix.data(), prefix.size());
  out += prefix.size();
  for (const auto part : parts) {
    if (part.empty()) continue;
    ++out;  // past the "-" already in place
    std::memcpy(out, part.data(), part.size());
    std::replace(out, out + part.size(), ' ', '_');
    out += part.size();
  }
  return id;
}

std::string NumberedIds::operator()(std::uint64_t number) const {
  char digits[20];
  const std::size_t length =
      static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, number).ptr - digits);
  std::string id(head_.size() + 1 + length, '-');
  std::memcpy(id.data(), head_.data(), head_.size());
  std::memcpy(id.data() + head_.size() + 1, digits, length);
  return id;
}

}  // namespace scrivlet::document

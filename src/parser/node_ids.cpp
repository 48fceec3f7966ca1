#include "parser/node_ids.hpp"

#include <algorithm>

namespace scrivlet::parser {

// Empty parts are left out and spaces become "_", so ids stay single words.
std::string make_node_id(std::string_view prefix, std::initializer_list<std::string_view> parts) {
  std::size_t size = prefix.size();
  for (const auto part : parts) size += part.size() + 1;
  std::string id;
  id.reserve(size);
  id += prefix;
  for (const auto part : parts) {
    if (part.empty()) continue;
    id += '-';
    const std::size_t start = id.size();
    id += part;
    std::replace(id.begin() + static_cast<std::ptrdiff_t>(start), id.end(), ' ', '_');
  }
  return id;
}

}  // namespace scrivlet::parser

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

std::string FlatSectionIds::next(FlatBlock::Kind kind) {
  switch (kind) {
    case FlatBlock::Kind::kParagraph: return heads(paragraphs_, "p")(paragraph_count_++);
    case FlatBlock::Kind::kBulletList: return next_list(bullet_lists_, "bl", 'b');
    case FlatBlock::Kind::kOrderedList: return next_list(ordered_lists_, "ol", 'o');
  }
  return {};
}

const NumberedIds& FlatSectionIds::heads(std::optional<NumberedIds>& kind, std::string_view prefix) {
  if (!kind) kind.emplace(prefix, std::initializer_list<std::string_view>{raw_number_});
  return *kind;
}

// Appended rather than prefixed: g++ 12 takes a string put after a literal for a copy that may
// overlap itself and warns (-Wrestrict) in optimised builds.
std::string FlatSectionIds::next_list(std::optional<NumberedIds>& kind, std::string_view prefix, char item_kind) {
  std::string list_part(1, item_kind);
  list_part += std::to_string(list_count_);
  items_.emplace("li", std::initializer_list<std::string_view>{raw_number_, list_part});
  return heads(kind, prefix)(list_count_++);
}

}  // namespace scrivlet::document

#include "document/walk.hpp"

namespace scrivlet::document {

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

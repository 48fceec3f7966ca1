#pragma once
// The ids the parser gives its nodes: a prefix and parts joined by "-" (sec-2.1, p-2.1-0,
// li-2.1-b0-3), made from the text alone so the same text always gives the same ids.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "document/flat_document.hpp"

namespace scrivlet::document {

// A section number as written without its trailing full stops, as its section's id has it.
inline std::string_view trim_number(std::string_view raw_number) {
  return raw_number.substr(0, raw_number.find_last_not_of('.') + 1);
}

// The prefix, then "-" and each non-empty part with its spaces as "_".
std::string make_node_id(std::string_view prefix, std::initializer_list<std::string_view> parts);

// A section's id, from its number as written.
inline std::string section_node_id(std::string_view raw_number) {
  return make_node_id("sec", {trim_number(raw_number)});
}

// The ids of nodes that differ only in a last part that is a number (the paragraphs of a
// section, the items of a list): the head is made once by make_node_id, and each id is
// the head, "-" and the number in decimal, as make_node_id would make it.
class NumberedIds {
 public:
  NumberedIds(std::string_view prefix, std::initializer_list<std::string_view> parts)
      : head_(make_node_id(prefix, parts)) {}
  std::string operator()(std::uint64_t number) const;

 private:
  std::string head_;
};

// The ids of the blocks and items one flat section holds (its own is section_node_id's), from
// its number as written and the count of their kind before them in the section, where lists of
// both kinds count together. The id heads of each kind are made when the section first holds
// one (most hold one kind of list).
class FlatSectionIds {
 public:
  explicit FlatSectionIds(std::string_view raw_number) : raw_number_(raw_number) {}

  // The next block's id; a list's also sets items() to the ids of its items.
  std::string next(FlatBlock::Kind kind);
  // The ids of the last list's items, by their place in the list (all levels counted).
  const NumberedIds& items() const { return *items_; }

 private:
  const NumberedIds& heads(std::optional<NumberedIds>& kind, std::string_view prefix);
  std::string next_list(std::optional<NumberedIds>& kind, std::string_view prefix, char item_kind);

  std::string_view raw_number_;
  std::optional<NumberedIds> paragraphs_;
  std::optional<NumberedIds> bullet_lists_;
  std::optional<NumberedIds> ordered_lists_;
  std::optional<NumberedIds> items_;
  std::uint64_t paragraph_count_ = 0;
  std::uint64_t list_count_ = 0;
};

}  // namespace scrivlet::document

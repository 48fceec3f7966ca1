#pragma once
// A section's children while entries are placed among them: a sequence that finds the n-th
// paragraph, list or note admonition and inserts or removes at a position in logarithmic time,
// so that placing many blocks into one section stays linear in their number.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "document/document.hpp"

namespace scrivlet::inject {

// What the ordinal selectors count. A block's kind never changes while it is in a sequence.
enum class BlockKind : std::uint8_t { Paragraph, List, Note, Other };

// Lists are bullet and ordered lists together; a note is an admonition whose level is "note"
// in any ASCII case.
BlockKind block_kind(const document::Node& node);

class BlockSequence {
 public:
  explicit BlockSequence(std::vector<document::Node> blocks);

  std::size_t size() const;
  // Position of the n-th block of that kind, counted from 0.
  std::optional<std::size_t> find_nth(BlockKind kind, std::uint64_t n) const;
  // position is at most size().
  void insert(std::size_t position, document::Node node);
  // Takes count blocks from position on (fewer where the sequence ends) out, in their order.
  std::vector<document::Node> take(std::size_t position, std::size_t count);
  // Every block in order; the sequence is left empty.
  std::vector<document::Node> release();

 private:
  static constexpr std::size_t kKinds = static_cast<std::size_t>(BlockKind::Other) + 1;
  using Tally = std::array<std::size_t, kKinds>;  // blocks of each kind under a page

  // A leaf page holds blocks, an inner page holds other pages; pages never merge, so a page
  // emptied by take() stays and is passed over.
  struct Page {
    bool leaf = true;
    std::vector<document::Node> blocks;
    std::vector<std::size_t> pages;
    Tally tally{};
  };
  // A page on the way down and the slot of its parent that leads to it.
  struct Step {
    std::size_t page;
    std::size_t slot;
  };

  static std::size_t total(const Tally& tally);
  std::size_t descend(std::size_t& position, bool to_insert);
  void add_on_path(BlockKind kind, int delta);
  void split_full_pages();
  std::size_t split(std::size_t page);
  void retally(std::size_t page);

  std::vector<Page> pages_;
  std::size_t root_ = 0;
  std::vector<Step> path_;  // the last descent, root first
};

}  // namespace scrivlet::inject

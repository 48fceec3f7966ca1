/*
 * Keeps a section's blocks in a tree of pages, stored in pages_ and addressed by index, where each
 * page tallies the blocks of every kind beneath it. find_nth and descend go down from root_ by
 * subtracting the children's tallies, so a lookup costs one step per level and one page scan.
 * insert and take call descend, which records its path in path_, then update the tallies along
 * that path with add_on_path. insert then splits overfull pages up that same path, so nothing may
 * descend in between.
 */
#include "inject/block_sequence.hpp"

#include <algorithm>
#include <iterator>
#include <numeric>
#include <utility>

#include "common/utf8.hpp"

namespace scrivlet::inject {

using document::Node;

namespace {

// A page splits in two when it holds more than this many blocks or pages.
constexpr std::size_t kFull = 64;
// Pages start half full, which leaves room for kHalf more before a split.
constexpr std::size_t kHalf = kFull / 2;

// The enum value is the tally index.
std::size_t kind_slot(BlockKind kind) { return static_cast<std::size_t>(kind); }

}  // namespace

BlockKind block_kind(const Node& node) {
  if (node.is<document::ParagraphNode>()) return BlockKind::Paragraph;
  if (node.is<document::BulletListNode>() || node.is<document::OrderedListNode>()) return BlockKind::List;
  if (const auto* admonition = node.get_if<document::AdmonitionNode>()) {
    const std::string& level = admonition->level;
    // The length test skips lower-casing levels that cannot match.
    if (level.size() == 4 && ascii_lower(level) == "note") return BlockKind::Note;
  }
  return BlockKind::Other;
}

BlockSequence::BlockSequence(std::vector<Node> blocks) {
  // Leaves half full, then inner pages over them, level by level, until one page is left.
  std::vector<std::size_t> level;
  // The level.empty() test makes an empty input still yield one empty leaf, so root_ always names
  // a page. For 100 blocks this makes leaves of 32, 32, 32 and 4.
  for (std::size_t start = 0; start < blocks.size() || level.empty(); start += kHalf) {
    const auto first = blocks.begin() + static_cast<std::ptrdiff_t>(start);
    const auto last = blocks.begin() + static_cast<std::ptrdiff_t>(std::min(blocks.size(), start + kHalf));
    Page leaf;
    leaf.blocks.assign(std::make_move_iterator(first), std::make_move_iterator(last));
    level.push_back(pages_.size());
    pages_.push_back(std::move(leaf));
    retally(level.back());
  }
  // Each pass puts up to kHalf pages under one inner page, so children are tallied before their
  // parent, as retally needs.
  while (level.size() > 1) {
    std::vector<std::size_t> upper;
    for (std::size_t start = 0; start < level.size(); start += kHalf) {
      Page inner;
      inner.leaf = false;
      inner.pages.assign(level.begin() + static_cast<std::ptrdiff_t>(start),
                         level.begin() + static_cast<std::ptrdiff_t>(std::min(level.size(), start + kHalf)));
      upper.push_back(pages_.size());
      pages_.push_back(std::move(inner));
      retally(upper.back());
    }
    level = std::move(upper);
  }
  root_ = level.front();
}

std::size_t BlockSequence::total(const Tally& tally) {
  return std::accumulate(tally.begin(), tally.end(), std::size_t{0});
}

std::size_t BlockSequence::size() const { return total(pages_[root_].tally); }

std::optional<std::size_t> BlockSequence::find_nth(BlockKind kind, std::uint64_t n) const {
  const std::size_t k = kind_slot(kind);
  // Fails at once when the root counts n or fewer blocks of the kind.
  if (n >= pages_[root_].tally[k]) return std::nullopt;
  std::size_t position = 0;
  std::size_t page = root_;
  while (!pages_[page].leaf) {
    const auto& children = pages_[page].pages;
    std::size_t slot = 0;
    // A child whose tally of the kind is at most n is passed over: its count comes off n and its
    // size goes onto position. The last child is entered unchecked. With n = 5 and children
    // holding 3 and 4 paragraphs, n becomes 2 and the walk enters the second child.
    for (; slot + 1 < children.size() && n >= pages_[children[slot]].tally[k]; ++slot) {
      n -= pages_[children[slot]].tally[k];
      position += total(pages_[children[slot]].tally);
    }
    page = children[slot];
  }
  for (const Node& block : pages_[page].blocks) {
    if (block_kind(block) == kind && n-- == 0) return position;
    ++position;
  }
  return std::nullopt;  // not reached while the tallies hold
}

void BlockSequence::insert(std::size_t position, Node node) {
  const BlockKind kind = block_kind(node);
  const std::size_t leaf = descend(position, true);
  auto& blocks = pages_[leaf].blocks;
  blocks.insert(blocks.begin() + static_cast<std::ptrdiff_t>(position), std::move(node));
  // Tallies rise first, while path_ still matches the tree. A later split only moves blocks
  // between a parent's children, so the parent's tally stays right.
  add_on_path(kind, 1);
  split_full_pages();
}

std::vector<Node> BlockSequence::take(std::size_t position, std::size_t count) {
  // A position past the end takes nothing.
  count = std::min(count, size() - std::min(position, size()));  // never more than there is
  std::vector<Node> taken;
  taken.reserve(count);
  // Blocks after the taken run shift down, so position stays put while each round empties the rest
  // of one leaf. A leaf of size 0 never holds position, so descend passes over emptied leaves.
  while (taken.size() < count) {
    // The rest of the run in the leaf that holds position, all at once.
    std::size_t offset = position;
    const std::size_t leaf = descend(offset, false);
    auto& blocks = pages_[leaf].blocks;
    const auto first = blocks.begin() + static_cast<std::ptrdiff_t>(offset);
    const auto last = first + static_cast<std::ptrdiff_t>(std::min(count - taken.size(), blocks.size() - offset));
    for (auto it = first; it != last; ++it) {
      add_on_path(block_kind(*it), -1);
      taken.push_back(std::move(*it));
    }
    blocks.erase(first, last);
  }
  return taken;
}

std::vector<Node> BlockSequence::release() {
  std::vector<Node> out;
  out.reserve(size());
  std::vector<std::pair<std::size_t, std::size_t>> stack{{root_, 0}};  // page, next child
  while (!stack.empty()) {
    auto& [page, next] = stack.back();
    Page& p = pages_[page];
    if (p.leaf) {
      std::move(p.blocks.begin(), p.blocks.end(), std::back_inserter(out));
      stack.pop_back();
    } else if (next == p.pages.size()) {
      stack.pop_back();
    } else {
      const std::size_t child = p.pages[next++];
      stack.emplace_back(child, 0);
    }
  }
  // An empty leaf as the root leaves the sequence usable for further inserts.
  pages_.assign(1, Page{});
  root_ = 0;
  return out;
}

// The leaf that holds position, which becomes the offset in that leaf. To insert, a position
// at the end of a page stays in that page.
std::size_t BlockSequence::descend(std::size_t& position, bool to_insert) {
  path_.clear();
  std::size_t page = root_;
  path_.push_back({page, 0});
  while (!pages_[page].leaf) {
    const auto& children = pages_[page].pages;
    std::size_t slot = 0;
    for (; slot + 1 < children.size(); ++slot) {
      const std::size_t size = total(pages_[children[slot]].tally);
      // With children of 32 and 32 blocks, position 32 lands at offset 32 of the first when
      // inserting, and at offset 0 of the second otherwise.
      if (position < size || (to_insert && position == size)) break;
      position -= size;
    }
    page = children[slot];
    path_.push_back({page, slot});
  }
  return page;
}

void BlockSequence::add_on_path(BlockKind kind, int delta) {
  for (const Step& step : path_) {
    auto& tally = pages_[step.page].tally[kind_slot(kind)];
    tally = delta > 0 ? tally + 1 : tally - 1;
  }
}

// After an insert: splits the pages of the last descent that grew too full, from the leaf up.
void BlockSequence::split_full_pages() {
  for (std::size_t i = path_.size(); i-- > 0;) {
    const std::size_t page = path_[i].page;
    const Page& p = pages_[page];
    // Each ancestor gained at most one child, so once a page is within kFull the pages above it
    // are too, and the walk stops.
    if ((p.leaf ? p.blocks.size() : p.pages.size()) <= kFull) return;
    const std::size_t upper = split(page);
    // A split root gets a new root above its two halves, which adds a level.
    if (i == 0) {
      Page root;
      root.leaf = false;
      root.pages = {page, upper};
      root_ = pages_.size();
      pages_.push_back(std::move(root));
      retally(root_);
      return;
    }
    auto& siblings = pages_[path_[i - 1].page].pages;
    // The new half goes right after the old one, keeping order. The parent may now exceed kFull
    // and is checked in the next round.
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(path_[i].slot) + 1, upper);
  }
}

// Moves the upper half of a page into a new page next to it; returns the new page.
std::size_t BlockSequence::split(std::size_t page) {
  Page upper;
  upper.leaf = pages_[page].leaf;
  if (upper.leaf) {
    auto& blocks = pages_[page].blocks;
    // A leaf of 65 blocks keeps 32 and hands 33 to the new page.
    const auto middle = blocks.begin() + static_cast<std::ptrdiff_t>(kHalf);
    upper.blocks.assign(std::make_move_iterator(middle), std::make_move_iterator(blocks.end()));
    blocks.erase(middle, blocks.end());
  } else {
    auto& children = pages_[page].pages;
    const auto middle = children.begin() + static_cast<std::ptrdiff_t>(kHalf);
    upper.pages.assign(middle, children.end());
    children.erase(middle, children.end());
  }
  const std::size_t index = pages_.size();
  pages_.push_back(std::move(upper));
  retally(page);
  retally(index);
  return index;
}

void BlockSequence::retally(std::size_t page) {
  Page& p = pages_[page];
  p.tally = {};
  // The tally sums the page's own blocks and its children's tallies, which must already be right.
  for (const Node& block : p.blocks) ++p.tally[kind_slot(block_kind(block))];
  for (const std::size_t child : p.pages) {
    for (std::size_t k = 0; k < kKinds; ++k) p.tally[k] += pages_[child].tally[k];
  }
}

}  // namespace scrivlet::inject

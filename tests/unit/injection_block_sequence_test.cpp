/*
 * Tests BlockSequence against a plain std::vector that receives the same operations: inserts at
 * positions, runs removed with take, and find_nth lookups of the n-th block of a kind. Blocks
 * carry unique ids, so comparing id strings from ids() shows any misplaced block. The second test
 * empties the sequence completely and then inserts again.
 */
#include <gtest/gtest.h>

#include <random>

#include "inject/block_sequence.hpp"
#include "test_support.hpp"

namespace scrivlet::inject {
namespace {

using namespace testing;

constexpr BlockKind kKinds[] = {BlockKind::Paragraph, BlockKind::List, BlockKind::Note, BlockKind::Other};

// A block of a random kind with a unique id.
document::Node random_block(std::mt19937& random, int serial) {
  const std::string id = std::to_string(serial);
  // Six equally likely cases; the id's letter and serial number keep every id unique, so the ids()
  // comparisons pinpoint a misplaced block.
  switch (random() % 6) {
    case 0: return paragraph("text", "p" + id);
    case 1: return bullet_list("b" + id);
    case 2: return ordered_list("o" + id);
    case 3: return note("n" + id, random() % 2 ? "Note" : "NOTE");
    case 4: return note("i" + id, "info");
    default: return document::FigureNode{"f.png", {}, {}, {}, {}, "f" + id};
  }
}

std::optional<std::size_t> nth_in(const std::vector<document::Node>& blocks, BlockKind kind, std::uint64_t n) {
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    // The decrement runs only for a block of the kind and tests n before lowering it, so n = 2
    // returns the third match.
    if (block_kind(blocks[i]) == kind && n-- == 0) return i;
  }
  return std::nullopt;
}

// Random inserts, runs taken out and ordinal lookups, checked against a plain vector holding
// the same blocks. Inserts lean to the front so that pages split at every level.
void run_against_vector(std::size_t initial, int steps, unsigned seed) {
  std::mt19937 random(seed);
  int serial = 0;
  std::vector<document::Node> expected;
  for (std::size_t i = 0; i < initial; ++i) expected.push_back(random_block(random, serial++));
  BlockSequence blocks(expected);
  for (int step = 0; step < steps; ++step) {
    const std::size_t size = expected.size();
    // Roughly one step in four removes a run; an empty sequence always inserts instead.
    if (random() % 4 != 0 || size == 0) {
      // A third of inserts pick any position including the end; the rest stay within the first
      // size/8 + 1, e.g. positions 0 to 100 at size 800.
      const std::size_t position = random() % 3 == 0 ? random() % (size + 1) : random() % (size / 8 + 1);
      document::Node block = random_block(random, serial++);
      expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(position), block);
      blocks.insert(position, std::move(block));
    } else {
      const std::size_t position = random() % size;
      const std::size_t longest = random() % 2 ? 3 : 200;
      // position is below size, so at least one block remains to take; count runs from 1 to the
      // smaller of the blocks left and 3 or 200.
      const std::size_t count = 1 + random() % std::min(size - position, longest);
      const auto first = expected.begin() + static_cast<std::ptrdiff_t>(position);
      const std::vector<document::Node> run(first, first + static_cast<std::ptrdiff_t>(count));
      expected.erase(first, first + static_cast<std::ptrdiff_t>(count));
      ASSERT_EQ(ids(blocks.take(position, count)), ids(run)) << "step " << step;
    }
    ASSERT_EQ(blocks.size(), expected.size()) << "step " << step;
    const BlockKind kind = kKinds[random() % 4];
    // n can pass the number of matches, so lookups that must return nullopt are checked as well.
    const std::uint64_t n = random() % (expected.size() / 3 + 2);
    ASSERT_EQ(blocks.find_nth(kind, n), nth_in(expected, kind, n)) << "step " << step << ", n " << n;
  }
  for (const BlockKind kind : kKinds) {
    // The step grows with n (0 to 7 by one, then by two and more), so a large sequence is sampled
    // sparsely up to its size.
    for (std::uint64_t n = 0; n <= expected.size(); n += 1 + n / 7) {
      ASSERT_EQ(blocks.find_nth(kind, n), nth_in(expected, kind, n)) << n;
    }
  }
  // release hands back every block in order and leaves the sequence empty.
  EXPECT_EQ(ids(blocks.release()), ids(expected));
  EXPECT_EQ(blocks.size(), 0u);
}

TEST(BlockSequence, AgreesWithAVector) {
  run_against_vector(0, 20'000, 1);      // grown from empty
  run_against_vector(5'000, 20'000, 2);  // built over several levels of pages
  run_against_vector(40, 3'000, 3);      // mostly one page
}

TEST(BlockSequence, TakesEverythingAndFillsAgain) {
  std::vector<document::Node> start;
  for (int i = 0; i < 3'000; ++i) start.push_back(paragraph("text", "p" + std::to_string(i)));
  BlockSequence blocks(start);
  EXPECT_EQ(ids(blocks.take(0, 3'000)), ids(start));
  EXPECT_EQ(blocks.size(), 0u);
  EXPECT_EQ(blocks.find_nth(BlockKind::Paragraph, 0), std::nullopt);
  // The emptied pages are passed over: a new block lands at the only position there is.
  blocks.insert(0, paragraph("text", "a"));
  blocks.insert(1, paragraph("text", "b"));
  blocks.insert(0, note("n", "note"));
  EXPECT_EQ(blocks.find_nth(BlockKind::Paragraph, 1), 2u);
  EXPECT_EQ(blocks.find_nth(BlockKind::Note, 0), 0u);
  // The note has no children, so it shows as "n[]".
  EXPECT_EQ(ids(blocks.release()), "n[] a b");
}

}  // namespace
}  // namespace scrivlet::inject

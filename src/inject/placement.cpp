/*
 * Keeps the merge's view of a document's sections and places blocks inside them. Sections walks
 * the tree once in depth-first order and gives each section a rank. It links the ranks that share
 * a target number and records which sections sit inside other sections. find opens a section
 * lazily by moving its children into an OpenSection, and lose hides sections that a range wrap has
 * swallowed. close gives every opened section its blocks back, so it comes after the last
 * insertion. insert_by_target, insert_after_block and reclassify_range all work on an opened
 * section and report problems through Diagnostics, whose lenient mode lets them append or skip
 * instead of failing.
 */
#include "inject/placement.hpp"

#include <string>
#include <utility>

#include "inject/injected_nodes.hpp"

namespace scrivlet::inject {

using document::Node;
using document::SectionNode;

namespace {

// Strips every trailing full stop, so "3.2.." becomes "3.2" and "..." becomes empty; this lets
// "3.2." in a sidecar and "3.2" in the document name one section.
std::string_view without_trailing_stops(std::string_view s) {
  while (!s.empty() && s.back() == '.') s.remove_suffix(1);
  return s;
}

void append(OpenSection& section, Node node) { section.blocks.insert(section.blocks.size(), std::move(node)); }

// The ordinal block was not there: a problem, after which lenient mode appends.
Status not_found(OpenSection& section, Node node, const Diagnostics& diagnostics, std::string_view kind,
                 std::uint64_t n) {
  const std::string message =
      "target " + std::string(kind) + " #" + std::to_string(n) + " not found in section " + section.section.number;
  // In lenient mode the problem comes back ok and the node still lands at the end; otherwise the
  // error is returned and the node is not placed.
  auto st = diagnostics.problem(message, "; appending");
  if (st.ok()) append(section, std::move(node));
  return st;
}

// The selectors that place a block just after the n-th block of a kind.
struct AfterOrdinal {
  Position selector;
  BlockKind kind;
  std::string_view word;  // the kind in messages
};
constexpr AfterOrdinal kAfterOrdinals[] = {
    {Position::AfterParagraph, BlockKind::Paragraph, "paragraph"},
    {Position::AfterList, BlockKind::List, "list"},
    {Position::AfterNote, BlockKind::Note, "note admonition"},
};

}  // namespace

Sections::Sections(std::vector<Node>& top_level, std::span<const std::string_view> targets) {
  // Every target gets an empty chain first, so the walk below links only sections that some entry
  // asks for.
  for (const std::string_view target : targets) chains_.try_emplace(without_trailing_stops(target));
  // Depth first through sections, with a stack of the lists being walked.
  struct Walk {
    std::vector<Node>* nodes;
    std::size_t next;
    std::size_t owner;  // rank of the section holding nodes, or kNone at the top
  };
  ranked_.reserve(top_level.size());
  std::vector<Walk> stack{{&top_level, 0, kNone}};
  while (!stack.empty()) {
    Walk& walk = stack.back();
    if (walk.next == walk.nodes->size()) {
      // Once a section's child list is done, every section inside it has a rank, so end becomes
      // one past the last of them.
      if (walk.owner != kNone) ranked_[walk.owner].end = ranked_.size();
      stack.pop_back();
      continue;
    }
    // owner is copied here because the push_back at the end of this pass may reallocate the stack
    // and leave walk dangling.
    const std::size_t owner = walk.owner;
    auto* section = (*walk.nodes)[walk.next++].get_if<SectionNode>();
    if (!section) continue;
    const std::size_t rank = ranked_.size();
    // end starts at rank + 1, the value for a section with no sections inside, and is raised when
    // its children have been walked.
    ranked_.push_back({section, rank + 1, kNone, false, nullptr});
    // Only sections inside sections are recorded: a range wrap takes blocks from a section's
    // children, so only these can be swallowed.
    if (owner != kNone) nested_rank_.emplace(section, rank);
    const auto chain = chains_.find(without_trailing_stops(section->number));
    if (chain != chains_.end()) {
      Chain& same = chain->second;
      // The first section with this number starts the chain, and each later one is linked from the
      // previous last, which keeps the chain in depth-first order.
      if (same.first == kNone) {
        same.first = rank;
      } else {
        ranked_[same.last].next_same = rank;
      }
      same.last = rank;
    }
    stack.push_back({&section->children, 0, rank});
  }
}

OpenSection* Sections::find(std::string_view target) {
  const auto it = chains_.find(without_trailing_stops(target));
  if (it == chains_.end()) return nullptr;
  // rank refers to the chain's stored first, so lost sections skipped here are skipped for good
  // and later lookups do not walk them again.
  std::size_t& rank = it->second.first;
  while (rank != kNone && ranked_[rank].lost) rank = ranked_[rank].next_same;
  if (rank == kNone) return nullptr;
  Ranked& found = ranked_[rank];
  // A section is opened once; its children move into blocks and stay there until close.
  if (!found.open) found.open = std::make_unique<OpenSection>(*found.node);
  return found.open.get();
}

void Sections::lose(const std::vector<Node>& wrapped) {
  for (const Node& node : wrapped) {
    const auto* section = node.get_if<SectionNode>();
    const auto it = section ? nested_rank_.find(section) : nested_rank_.end();
    if (it == nested_rank_.end()) continue;
    // The ranks inside it; a run lost before is passed over whole.
    for (std::size_t rank = it->second; rank < ranked_[it->second].end;) {
      if (ranked_[rank].lost) {
        // A lost rank's whole run was marked along with it, so the loop jumps to that run's end;
        // this way each rank is marked at most once across all calls.
        rank = ranked_[rank].end;
      } else {
        ranked_[rank++].lost = true;
      }
    }
  }
}

void Sections::close() {
  for (Ranked& ranked : ranked_) {
    // Sections that find never opened keep their children as they were.
    if (!ranked.open) continue;
    ranked.node->children = ranked.open->blocks.release();
    ranked.open.reset();
  }
}

Status insert_after_block(OpenSection& section, Node node, std::uint64_t n, const Diagnostics& diagnostics) {
  const std::size_t count = section.blocks.size();
  // Child n exists, so the node goes right after it: with 3 children, n = 2 puts it at position 3,
  // the end, while n = 3 is out of range.
  if (n < count) {
    section.blocks.insert(static_cast<std::size_t>(n) + 1, std::move(node));
    return {};
  }
  const std::string message = "after_block=" + std::to_string(n) + " is out of range for section '" +
                              section.section.number + "' with " + std::to_string(count) + " child blocks";
  auto st = diagnostics.problem(message, "; appending");
  if (st.ok()) append(section, std::move(node));
  return st;
}

Status insert_by_target(OpenSection& section, Node node, const TargetSpec& target, const Diagnostics& diagnostics) {
  BlockSequence& blocks = section.blocks;
  // The selectors are tried in a fixed order, and only the first that is set counts; any others
  // are ignored.
  if (target.prepend()) {
    blocks.insert(0, std::move(node));
    return {};
  }
  if (const auto n = target.position(Position::AfterBlock)) {
    return insert_after_block(section, std::move(node), *n, diagnostics);
  }
  if (const auto n = target.position(Position::BeforeParagraph)) {
    // find_nth counts only blocks of the kind, so other blocks lying between paragraphs do not
    // shift the ordinal.
    const auto position = blocks.find_nth(BlockKind::Paragraph, *n);
    if (!position) return not_found(section, std::move(node), diagnostics, "paragraph", *n);
    blocks.insert(*position, std::move(node));
    return {};
  }
  for (const auto& [selector, kind, word] : kAfterOrdinals) {
    const auto n = target.position(selector);
    if (!n) continue;
    const auto position = blocks.find_nth(kind, *n);
    if (!position) return not_found(section, std::move(node), diagnostics, word, *n);
    blocks.insert(*position + 1, std::move(node));
    return {};
  }
  // With no selector set, the node goes at the end.
  append(section, std::move(node));
  return {};
}

namespace {

// Entry is const InjectionSpec& or InjectionSpec&&, as admonition_node takes it.
template <class Entry>
Status wrap_range(Sections& sections, OpenSection& section, Entry&& entry, std::uint64_t index, std::uint64_t start,
                  std::uint64_t end, const Diagnostics& diagnostics) {
  const std::size_t count = section.blocks.size();
  const std::string& number = section.section.number;
  // An empty section and an end past the last child are problems, which lenient mode lets pass
  // with nothing wrapped; start > end is always an error.
  if (count == 0) return diagnostics.problem("section " + number + " has no child blocks");
  if (start > end) return Error("invalid admonition block range: start_block > end_block");
  if (end >= count) {
    return diagnostics.problem("admonition block range [" + std::to_string(start) + "..=" + std::to_string(end) +
                               "] exceeds section '" + number + "' child count " + std::to_string(count));
  }
  // Example: start 1 and end 3 take three blocks from position 1, and the admonition holding them
  // then sits at position 1.
  auto wrapped = section.blocks.take(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start) + 1);
  // lose runs while wrapped still holds the blocks, before they move into the admonition, so later
  // entries no longer find sections inside them.
  sections.lose(wrapped);
  section.blocks.insert(static_cast<std::size_t>(start),
                        admonition_node(std::forward<Entry>(entry), index, std::move(wrapped)));
  return {};
}

}  // namespace

Status reclassify_range(Sections& sections, OpenSection& section, const InjectionSpec& entry, std::uint64_t index,
                        std::uint64_t start, std::uint64_t end, const Diagnostics& diagnostics) {
  return wrap_range(sections, section, entry, index, start, end, diagnostics);
}

Status reclassify_range(Sections& sections, OpenSection& section, InjectionSpec&& entry, std::uint64_t index,
                        std::uint64_t start, std::uint64_t end, const Diagnostics& diagnostics) {
  return wrap_range(sections, section, std::move(entry), index, start, end, diagnostics);
}

}  // namespace scrivlet::inject

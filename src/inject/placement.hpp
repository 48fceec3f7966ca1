#pragma once
// Where injected blocks go in a section, and the wrapping of a run of blocks into an admonition.
// Positions count from 0 among a section's children at the moment of the call.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/error.hpp"
#include "common/keyed_hash.hpp"
#include "document/document.hpp"
#include "inject/block_sequence.hpp"
#include "inject/diagnostics.hpp"
#include "inject/sidecar_entries.hpp"

namespace scrivlet::inject {

// A section the merge works on: its children sit in blocks until the merge gives them back.
struct OpenSection {
  explicit OpenSection(document::SectionNode& node) : section(node), blocks(std::move(node.children)) {}

  document::SectionNode& section;
  BlockSequence blocks;
};

// The sections of a tree as the merge looks them up: the section found for a target is the
// first, depth first through sections only, whose number equals the target once trailing full
// stops are removed from both, compared as text. Each lookup costs constant time, also while
// range wraps move sections (which only trees not made by the parser hold) out of reach.
class Sections {
 public:
  // targets: every number that find will be asked for. Only sections with one of them are
  // indexed, so a document of many sections and a sidecar of few entries costs one small
  // lookup per section.
  Sections(std::vector<document::Node>& top_level, std::span<const std::string_view> targets);

  // The section for target, one of the numbers given at construction; null when there is none.
  OpenSection* find(std::string_view target);
  // Sections among blocks just wrapped into an admonition, and the sections inside them, are
  // found no more.
  void lose(const std::vector<document::Node>& wrapped);
  // Every section opened by find gets its children back.
  void close();

 private:
  struct Ranked {  // a section in depth-first order
    document::SectionNode* node;
    std::size_t end;        // rank just past the sections inside it
    std::size_t next_same;  // next rank with the same number, or kNone
    bool lost = false;
    std::unique_ptr<OpenSection> open;
  };
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // The ranks of the sections with one number, linked through next_same; kNone for a
  // target that no section has.
  struct Chain {
    std::size_t first = kNone;  // the earliest not yet known lost
    std::size_t last = kNone;
  };

  std::vector<Ranked> ranked_;
  std::unordered_map<std::string_view, Chain, KeyedTextHash> chains_;          // by target without trailing stops
  std::unordered_map<const document::SectionNode*, std::size_t> nested_rank_;  // sections inside sections
};

// Places node by the first selector of target that is set: prepend, after_block,
// before_paragraph, after_paragraph, after_list, after_note; else at the end.
Status insert_by_target(OpenSection& section, document::Node node, const TargetSpec& target,
                        const Diagnostics& diagnostics);

// Places node after child n; out of range is a problem, after which lenient mode appends.
Status insert_after_block(OpenSection& section, document::Node node, std::uint64_t n, const Diagnostics& diagnostics);

// Wraps children start..=end into a new admonition built from entry number index, at position start.
// From an rvalue entry its texts are moved into the admonition.
Status reclassify_range(Sections& sections, OpenSection& section, const InjectionSpec& entry, std::uint64_t index,
                        std::uint64_t start, std::uint64_t end, const Diagnostics& diagnostics);
Status reclassify_range(Sections& sections, OpenSection& section, InjectionSpec&& entry, std::uint64_t index,
                        std::uint64_t start, std::uint64_t end, const Diagnostics& diagnostics);

}  // namespace scrivlet::inject

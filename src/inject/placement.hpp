#pragma once
// Where injected blocks go in a section, and the wrapping of a run of blocks into an admonition.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/error.hpp"
#include "document/document.hpp"
#include "inject/inject.hpp"
#include "inject/sidecar_entries.hpp"

namespace scrivlet::inject {

// In strict mode the message is the error; in lenient mode "WARN: {message}{lenient_suffix}\n"
// goes to warn and the caller goes on.
Status strict_error_or_warn(bool strict, const WarnSink& warn, const std::string& message,
                            std::string_view lenient_suffix = "");

// The first section, depth first, whose number equals target once trailing full stops are
// removed from both; compared as text.
document::SectionNode* find_section_by_number(std::vector<document::Node>& nodes, std::string_view target);

// find_section_by_number over one tree for many targets, each in constant time. Injection never
// adds, removes or renumbers sections and leaves the top-level list alone, so the index built once
// holds for the whole merge. A section holding a section (never built by the parser) could be
// moved into an admonition by a range wrap, so such a tree is walked on every lookup instead.
class SectionIndex {
 public:
  explicit SectionIndex(std::vector<document::Node>& nodes);
  document::SectionNode* find(std::string_view target) const;

 private:
  std::vector<document::Node>& nodes_;
  bool nested_ = false;
  std::unordered_map<std::string_view, document::SectionNode*> first_;  // number without trailing stops
};

// Places node by the first selector of target that is set: prepend, after_block,
// before_paragraph, after_paragraph, after_list, after_note; else at the end.
Status insert_by_target(document::SectionNode& section, document::Node node, const TargetSpec& target, bool strict,
                        const WarnSink& warn);

// Places node after child n; out of range is an error, or in lenient mode appends with a warning.
Status insert_after_block(document::SectionNode& section, document::Node node, std::uint64_t n, bool strict,
                          const WarnSink& warn);

// Places node just after the child found at position, or handles "target {kind} #{n} not found".
Status insert_after_found(document::SectionNode& section, document::Node node, std::optional<std::size_t> position,
                          bool strict, const WarnSink& warn, std::string_view kind, std::uint64_t n);

// Position of the n-th admonition whose level is "note" in any ASCII case, counted from 0.
std::optional<std::size_t> find_nth_note(const std::vector<document::Node>& children, std::uint64_t n);

// Wraps children start..=end into a new admonition built from entry, at position start.
Status reclassify_range(document::SectionNode& section, const InjectionSpec& entry, std::uint64_t index,
                        std::uint64_t start, std::uint64_t end, bool strict, const WarnSink& warn);

}  // namespace scrivlet::inject

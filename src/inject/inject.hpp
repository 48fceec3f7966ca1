#pragma once
// Sidecar injection: applies a sidecar's reclassify and injections entries to a copy of a document.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error.hpp"
#include "document/document.hpp"
#include "inject/sidecar_entries.hpp"

namespace scrivlet::inject {

// Receives each lenient-mode warning line, "WARN: ..." with its final line feed, as soon as the
// problem is met; the command that merges says where it goes.
using WarnSink = std::function<void(std::string_view line)>;

// The FINAL tree: base with every reclassify entry applied, then every injections entry, each on
// the tree the earlier ones left. A caller that keeps its tree passes a copy. In strict mode every
// problem is an error; in lenient mode some become warning lines handed to warn. On an error no
// partial tree is returned.
Result<document::Document> merge_basic_ast_and_sidecar_yaml(document::Document base, std::string_view sidecar_text,
                                                            bool strict, const WarnSink& warn);

// Both entry lists of a sidecar text, read whole before anything is applied: the first step of
// the merge, which a build takes early to learn which files the entries name.
struct SidecarEntries {
  std::vector<InjectionSpec> reclassify;
  std::vector<InjectionSpec> injections;
};
Result<SidecarEntries> read_sidecar_entries(std::string_view sidecar_text);

// The rest of the merge, on entries read by read_sidecar_entries. From rvalue entries the new
// nodes take the entries' texts instead of copying them.
Result<document::Document> merge_sidecar_entries(document::Document base, const SidecarEntries& entries, bool strict,
                                                 const WarnSink& warn);
Result<document::Document> merge_sidecar_entries(document::Document base, SidecarEntries&& entries, bool strict,
                                                 const WarnSink& warn);

// The image sources of the figures the entries inject, as written.
std::vector<std::string> figure_sources(const SidecarEntries& entries);

}  // namespace scrivlet::inject

#pragma once
// Files carried inside the program as a static tree, and writing such a tree out.

#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "common/error.hpp"

namespace scrivlet::cli {

// A file: its full path relative to the tree's root and its bytes.
struct EmbeddedFile {
  std::string_view path;
  std::string_view contents;
};

struct EmbeddedDir;

// One entry of a directory: a file or a subdirectory.
using EmbeddedEntry = std::variant<EmbeddedFile, const EmbeddedDir*>;

// A directory: its path relative to the root ("" for the root) and its entries,
// sorted by name in byte order, which is also the order of writing.
struct EmbeddedDir {
  std::string_view path;
  std::span<const EmbeddedEntry> entries;
};

// The sample project that `init` writes, generated at build time from sample-project/.
const EmbeddedDir& sample_project();

// Creates target (with its parents) and writes dir's entries into it, in order:
// files byte for byte, subdirectories recursively, each named by the last
// component of its stored path. Without force a file that exists is an error;
// with force it is overwritten. Nothing already there is removed.
Status write_embedded_dir(const EmbeddedDir& dir, const std::string& target, bool force);

}  // namespace scrivlet::cli

#pragma once
// Where a path lands once symbolic links are followed: the directory that holds its last name,
// and that name. Writing an output and guarding files both go by it, without ever joining
// paths, so a path that fits the system's limit is found however deep it lies.

#include <fcntl.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "common/descriptor.hpp"
#include "common/error.hpp"

namespace scrivlet {

struct Landing {
  Descriptor directory;  // from common/search_directory.hpp's open_directory
  struct stat directory_status {};
  // The name in the directory; empty where the path names a directory itself (it ends in "/",
  // ".", or "..").
  std::string name;
  // What stands at the name, links not followed (the last link has been); none where nothing
  // does yet. For a directory itself, its own status.
  std::optional<struct stat> file;
};

// The landing of path, relative to the directory at (or AT_FDCWD), following up to 40 links; a
// failure where a directory on the way cannot be opened (missing, not a directory, no right to
// search it), a link cannot be read, or the links go on.
Result<Landing> find_landing(int at, const std::string& path);

// Whether the directory is the one whose status is top, or lies below it, found by climbing
// from it through its parents. A parent that cannot be opened counts as not below.
bool directory_within(int directory, const struct stat& top);

// Whether two statuses are of the same file.
inline bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace scrivlet

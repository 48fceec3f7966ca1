#include "render/assets.hpp"

#include <sys/stat.h>

#include "common/file_io.hpp"

namespace scrivlet::render {

// Only regular files are read: a FIFO would block the build and a device such as /dev/zero
// would read without end, so each counts as unreadable, like a missing file or a directory.
Result<std::string> FsAssetResolver::read_text(const std::string& path) const { return read_regular_file_text(path); }

Result<std::string> FsAssetResolver::read_bytes(const std::string& path) const { return read_regular_file_bytes(path); }

std::optional<std::size_t> FsAssetResolver::size_of(const std::string& path) const {
  struct stat info;
  if (path.find('\0') != std::string::npos || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(info.st_size);
}

}  // namespace scrivlet::render

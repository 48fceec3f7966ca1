#include "render/assets.hpp"

#include <fcntl.h>

#include "common/file_io.hpp"

namespace scrivlet::render {

// Only regular files are read: a FIFO would block the build and a device such as /dev/zero
// would read without end, so each counts as unreadable, like a missing file or a directory.
Result<std::string> FsAssetResolver::read_text(const std::string& path) const { return read_regular_file_text(path); }

Result<std::string> FsAssetResolver::read_bytes(const std::string& path) const { return read_regular_file_bytes(path); }

std::optional<std::size_t> FsAssetResolver::size_of(const std::string& path) const {
  return regular_file_size(AT_FDCWD, path);
}

Result<std::string> DirectoryAssetResolver::read_text(const std::string& path) const {
  return read_regular_file_text(directory_, path);
}

Result<std::string> DirectoryAssetResolver::read_bytes(const std::string& path) const {
  return read_regular_file_bytes(directory_, path);
}

std::optional<std::size_t> DirectoryAssetResolver::size_of(const std::string& path) const {
  return regular_file_size(directory_, path);
}

}  // namespace scrivlet::render

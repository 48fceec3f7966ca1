#include "render/assets.hpp"

#include "common/file_io.hpp"

namespace scrivlet::render {

// A directory fails on read (EISDIR), so it counts as unreadable like a missing file.
Result<std::string> FsAssetResolver::read_text(const std::string& path) const { return read_file_text(path); }

Result<std::string> FsAssetResolver::read_bytes(const std::string& path) const { return read_file_bytes(path); }

}  // namespace scrivlet::render

#include "cli/embedded.hpp"

#include <optional>

#include "common/directory.hpp"
#include "common/file_io.hpp"
#include "common/utf8.hpp"

namespace scrivlet::cli {
namespace {

// The last component of a relative path; none for "", "/", "." or a path ending in "..".
std::optional<std::string_view> last_component(std::string_view path) {
  std::optional<std::string_view> last;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (!part.empty() && part != ".") last = part;
    start = end + 1;
  }
  if (last && *last == "..") return std::nullopt;
  return last;
}

// An entry whose stored path has no last component.
Error embedded_dir_entry_no_name_error(std::string_view path) {
  return Error("embedded directory entry has no file name: " + to_utf8_lossy(path));
}

Error embedded_file_entry_no_name_error(std::string_view path) {
  return Error("embedded file entry has no file name: " + to_utf8_lossy(path));
}

Status write_embedded_file(const EmbeddedFile& file, const std::string& target, bool force) {
  const auto name = last_component(file.path);
  if (!name) return embedded_file_entry_no_name_error(file.path);
  const std::string destination = join_path(target, std::string(*name));
  if (!force && path_exists(destination)) return Error("file already exists: " + to_utf8_lossy(destination));
  // With --force only a regular file is rewritten: a pipe would hold the command up waiting for
  // a reader, or take the bytes.
  if (auto written = write_regular_file(destination, file.contents); !written) {
    return Error::wrap("failed to write file: " + to_utf8_lossy(destination), std::move(written).error());
  }
  return {};
}

}  // namespace

Status write_embedded_dir(const EmbeddedDir& dir, const std::string& target, bool force) {
  if (auto made = create_dir_all(target); !made) {
    return Error::wrap("failed to create directory: " + to_utf8_lossy(target), std::move(made).error());
  }
  for (const EmbeddedEntry& entry : dir.entries) {
    if (const auto* file = std::get_if<EmbeddedFile>(&entry)) {
      if (auto written = write_embedded_file(*file, target, force); !written) return written;
      continue;
    }
    const EmbeddedDir& sub = *std::get<const EmbeddedDir*>(entry);
    const auto name = last_component(sub.path);
    if (!name) return embedded_dir_entry_no_name_error(sub.path);
    if (auto written = write_embedded_dir(sub, join_path(target, std::string(*name)), force); !written) return written;
  }
  return {};
}

}  // namespace scrivlet::cli

#include "cli/output_guard.hpp"

#include <sys/stat.h>

#include <optional>
#include <utility>

#include "common/landing.hpp"
#include "common/utf8.hpp"

namespace scrivlet::cli {
namespace {

// Which file a path names, as far as writing one over another goes: a regular file by device
// and inode; a file not there yet by its directory's device and inode and its name.
struct FileKey {
  dev_t device = 0;
  ino_t inode = 0;
  std::string new_name;  // empty for a file that is there
  bool operator==(const FileKey&) const = default;
};

std::optional<FileKey> file_key(const RunFile& file, bool may_be_new) {
  auto landing = find_landing(file.directory, file.path);
  if (!landing || landing->name.empty()) return std::nullopt;
  if (!landing->file) {
    if (!may_be_new) return std::nullopt;
    return FileKey{landing->directory_status.st_dev, landing->directory_status.st_ino, std::move(landing->name)};
  }
  if (!S_ISREG(landing->file->st_mode)) return std::nullopt;
  return FileKey{landing->file->st_dev, landing->file->st_ino, {}};
}

}  // namespace

Status refuse_overwriting(const std::vector<RunFile>& inputs, const std::vector<RunFile>& outputs) {
  std::vector<std::pair<FileKey, const RunFile*>> taken;  // inputs, then the outputs written so far
  for (const RunFile& input : inputs) {
    if (auto key = file_key(input, input.may_be_missing)) taken.emplace_back(std::move(*key), &input);
  }
  for (const RunFile& output : outputs) {
    auto key = file_key(output, true);
    if (!key) continue;
    for (const auto& [other_key, other] : taken) {
      if (other_key == *key) {
        return Error(output.role + " would overwrite the " + other->role + ": " + to_utf8_lossy(output.path));
      }
    }
    taken.emplace_back(std::move(*key), &output);
  }
  return {};
}

Status refuse_leaving(const std::string& directory, const std::vector<RunFile>& outputs) {
  struct stat top;
  if (::stat(directory.c_str(), &top) != 0) return {};  // the outputs' own writes meet it
  for (const RunFile& output : outputs) {
    struct stat st;
    if (::fstatat(output.directory, output.path.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
      continue;  // created anew, or left to the write
    if (S_ISLNK(st.st_mode)) {
      // Where the links cannot be followed to an end, the write meets that itself.
      const auto landing = find_landing(output.directory, output.path);
      if (landing && !directory_within(landing->directory.get(), top)) {
        return Error(output.role +
                     " is a symbolic link leading outside the project directory: " + to_utf8_lossy(output.path));
      }
      if (!landing || !landing->file) continue;
      st = *landing->file;
      // Inside the project, but no file can be written there.
      if (S_ISDIR(st.st_mode)) {
        return Error(output.role + " is a symbolic link to a directory: " + to_utf8_lossy(output.path));
      }
    }
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
      return Error(output.role + " is not a regular file: " + to_utf8_lossy(output.path));
    }
  }
  return {};
}

}  // namespace scrivlet::cli

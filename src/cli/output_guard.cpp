#include "cli/output_guard.hpp"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "common/directory.hpp"
#include "common/utf8.hpp"

namespace scrivlet::cli {
namespace {

// Which file a path names, as far as writing one over another goes.
struct FileKey {
  dev_t device = 0;
  ino_t inode = 0;
  std::string new_path;  // for a file not there yet: its directory's canonical path and its name
  bool operator==(const FileKey&) const = default;
};

std::optional<FileKey> regular_file_key(const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return std::nullopt;
  return FileKey{st.st_dev, st.st_ino, {}};
}

std::optional<FileKey> input_key(const std::string& path) {
  // A path holding a NUL (from a sidecar's escape) names no file: reads fail on it.
  if (path.find('\0') != std::string::npos) return std::nullopt;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return regular_file_key(st);
}

std::optional<std::string> link_target(const std::string& path) {
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
  if (n <= 0 || static_cast<std::size_t>(n) == sizeof buffer) return std::nullopt;
  std::string target(buffer, static_cast<std::size_t>(n));
  if (target.front() == '/') return target;
  return join_path(parent_path(path), target);
}

// Where writing to a path that does not exist creates the file, as a canonical path: a
// dangling link leads on to its target, as the write would.
std::optional<std::string> new_file_path(std::string path) {
  for (int links = 0; links < 40; ++links) {
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0) {
      if (!S_ISLNK(st.st_mode)) return std::nullopt;
      auto target = link_target(path);
      if (!target) return std::nullopt;
      path = std::move(*target);
      continue;
    }
    if (errno != ENOENT) return std::nullopt;
    const std::string name(file_name(path));
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    const std::string parent = parent_path(path);
    auto directory = canonical_path(parent.empty() ? "." : parent);
    if (!directory) return std::nullopt;
    return join_path(*directory, name);
  }
  return std::nullopt;
}

std::optional<FileKey> new_file_key(const std::string& path) {
  auto created = new_file_path(path);
  if (!created) return std::nullopt;
  return FileKey{0, 0, std::move(*created)};
}

std::optional<FileKey> output_key(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return regular_file_key(st);
  if (errno != ENOENT) return std::nullopt;
  return new_file_key(path);
}

}  // namespace

Status refuse_overwriting(const std::vector<RunFile>& inputs, const std::vector<RunFile>& outputs) {
  std::vector<std::pair<FileKey, const RunFile*>> taken;  // inputs, then the outputs written so far
  for (const RunFile& input : inputs) {
    if (auto key = input_key(input.path)) taken.emplace_back(std::move(*key), &input);
  }
  for (const RunFile& output : outputs) {
    auto key = output_key(output.path);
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

namespace {

// The canonical path that writing through a symbolic link reaches; none where the links cannot
// be followed to an end, which the write then meets itself.
std::optional<std::string> link_destination(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? new_file_path(path) : std::nullopt;
  auto existing = canonical_path(path);
  if (!existing) return std::nullopt;
  return std::move(*existing);
}

}  // namespace

Status refuse_leaving(const std::string& directory, const std::vector<RunFile>& outputs) {
  const std::string inside = join_path(directory, "");
  for (const RunFile& output : outputs) {
    struct stat st;
    if (::lstat(output.path.c_str(), &st) != 0) continue;  // created anew, or left to the write
    if (S_ISLNK(st.st_mode)) {
      const auto destination = link_destination(output.path);
      if (destination && !destination->starts_with(inside)) {
        return Error(output.role +
                     " is a symbolic link leading outside the project directory: " + to_utf8_lossy(output.path));
      }
      if (::stat(output.path.c_str(), &st) != 0) continue;
    }
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
      return Error(output.role + " is not a regular file: " + to_utf8_lossy(output.path));
    }
  }
  return {};
}

}  // namespace scrivlet::cli

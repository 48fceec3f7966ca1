/*
 * Wraps POSIX path, status and directory calls, turning errno into an Error where a call can fail;
 * parent_path feeds create_dir_all, which walks up to the first existing ancestor and makes each
 * missing level on the way back down.
 */
#include "common/directory.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace scrivlet {

Result<std::string> canonical_path(const std::string& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return os_error(errno);
  std::string out(resolved);
  std::free(resolved);
  return out;
}

std::string parent_path(const std::string& path) {
  std::size_t end = path.size();
  while (end > 1 && path[end - 1] == '/') --end;
  const std::size_t slash = path.rfind('/', end - 1);
  if (slash == std::string::npos) return "";
  std::size_t keep = slash;
  while (keep > 0 && path[keep - 1] == '/') --keep;
  return keep == 0 ? "/" : path.substr(0, keep);
}

std::string_view file_name(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string join_path(const std::string& directory, const std::string& name) {
  return directory.empty() || directory.back() == '/' ? directory + name : directory + "/" + name;
}

bool path_exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

bool is_directory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

Status create_dir_all(const std::string& path) {
  if (::mkdir(path.c_str(), 0777) == 0) return {};
  int err = errno;
  // ENOENT means a parent is missing; any other error, such as EEXIST, goes straight to the
  // directory check.
  if (err == ENOENT) {
    // Each parent is strictly shorter, so this ends at the first one that exists.
    const std::string parent = parent_path(path);
    if (!parent.empty() && parent != path) {
      if (auto made = create_dir_all(parent); !made) return made;
      if (::mkdir(path.c_str(), 0777) == 0) return {};
      err = errno;
    }
  }
  // Also covers a directory made by someone else between the calls.
  if (is_directory(path)) return {};
  return os_error(err);
}

Result<bool> directory_has_entries(const std::string& path) {
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return os_error(errno);
  bool found = false;
  for (;;) {
    // errno is cleared before each readdir because a null return alone cannot tell the end of the
    // listing from a failure.
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      found = errno != 0;
      break;
    }
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      found = true;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

}  // namespace scrivlet

/*
 * Resolves a path one link at a time, without joining paths. Each pass opens the parent of the
 * last name, stats the name without following it, and returns a landing unless the name is a
 * symbolic link. A link's target becomes the new path, read relative to the link's own directory,
 * which stays open as the new starting point. directory_within walks upward instead, opening ".."
 * from the last directory reached until it meets the given status or the root.
 */
#include "common/landing.hpp"

#include <limits.h>
#include <unistd.h>

#include <cerrno>

#include "common/search_directory.hpp"

namespace scrivlet {
namespace {

// Symbolic links followed at most, as the system does for one path.
constexpr int kMaxLinks = 40;

Result<Descriptor> open_search_directory(int at, const std::string& path) {
  Descriptor directory(open_directory(at, path.c_str()));
  if (!directory.valid()) return os_error(errno);
  return directory;
}

Result<Landing> directory_itself(int at, const std::string& path) {
  auto directory = open_search_directory(at, path);
  if (!directory) return std::move(directory).error();
  Landing landing{std::move(*directory), {}, {}, {}};
  if (::fstat(landing.directory.get(), &landing.directory_status) != 0) return os_error(errno);
  landing.file = landing.directory_status;
  return landing;
}

Result<std::string> link_text(int directory, const std::string& name) {
  std::string target(PATH_MAX, '\0');
  const ssize_t n = ::readlinkat(directory, name.c_str(), target.data(), target.size());
  if (n < 0) return os_error(errno);
  // readlinkat does not say when it cuts a target short, so a target that fills the whole buffer
  // is treated as too long rather than as a shorter, wrong path.
  if (static_cast<std::size_t>(n) == target.size()) return os_error(ENAMETOOLONG);
  target.resize(static_cast<std::size_t>(n));
  return target;
}

}  // namespace

Result<Landing> find_landing(int at, const std::string& given) {
  // A path holding a NUL (from a sidecar's escape) names no file: the system call would read
  // only up to it and so find another file.
  if (given.find('\0') != std::string::npos || given.empty()) return os_error(ENOENT);
  std::string path = given;
  Descriptor held;  // the directory of the last link, which its relative target starts from
  // The first pass reads the path as given and each later pass follows one more link, so 40 links
  // are followed and a 41st ends in ELOOP.
  for (int links = 0; links <= kMaxLinks; ++links) {
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return directory_itself(at, path);
    const std::string parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    auto directory = open_search_directory(at, parent);
    if (!directory) return std::move(directory).error();
    Landing landing{std::move(*directory), {}, name, {}};
    if (::fstat(landing.directory.get(), &landing.directory_status) != 0) return os_error(errno);
    struct stat st;
    if (::fstatat(landing.directory.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT) return os_error(errno);
      // A missing name is still a landing: the directory exists and nothing stands there yet, as
      // for an output about to be made.
      return landing;
    }
    if (!S_ISLNK(st.st_mode)) {
      landing.file = st;
      return landing;
    }
    auto target = link_text(landing.directory.get(), name);
    if (!target) return std::move(target).error();
    if (target->empty()) return os_error(ENOENT);
    path = std::move(*target);
    held = std::move(landing.directory);
    // held keeps the link's directory open, so at stays valid while the relative target is
    // resolved from it on the next pass.
    at = held.get();
  }
  return os_error(ELOOP);
}

bool directory_within(int directory, const struct stat& top) {
  struct stat st;
  if (::fstat(directory, &st) != 0) return false;
  Descriptor climbing;
  for (;;) {
    if (same_file(st, top)) return true;
    Descriptor parent(open_directory(climbing.valid() ? climbing.get() : directory, ".."));
    struct stat above;
    if (!parent.valid() || ::fstat(parent.get(), &above) != 0) return false;
    if (same_file(above, st)) return false;  // the root is its own parent
    st = above;
    climbing = std::move(parent);
  }
}

}  // namespace scrivlet

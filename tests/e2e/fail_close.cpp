// Preloaded into the real binary by tests/e2e/failed-close: close() of a descriptor whose
// file path ends with the text in FAIL_CLOSE_SUFFIX releases it and then reports EIO, as a
// network file system or a full quota does when the write-back fails.

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool path_ends_with(int fd, const char* suffix) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[4096];
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  if (n <= 0) return false;
  target[n] = '\0';
  const std::size_t length = std::strlen(suffix);
  return static_cast<std::size_t>(n) >= length && std::strcmp(target + n - length, suffix) == 0;
}

}  // namespace

extern "C" int close(int fd) {
  using CloseFn = int (*)(int);
  static const auto real_close = reinterpret_cast<CloseFn>(::dlsym(RTLD_NEXT, "close"));
  const char* suffix = std::getenv("FAIL_CLOSE_SUFFIX");
  const bool fail = suffix != nullptr && *suffix != '\0' && path_ends_with(fd, suffix);
  const int result = real_close(fd);
  if (!fail) return result;
  errno = EIO;
  return -1;
}

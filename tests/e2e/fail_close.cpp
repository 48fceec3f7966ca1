// Preloaded into the real binary by tests/e2e/failed-close: close() of a descriptor whose
// file name holds the text in FAIL_CLOSE_NAME releases it and then reports EIO, as a network
// file system or a full quota does when the write-back fails. An output is written to a new
// file named after its target (".out.json.XXXXXX" for out.json), which the name matches too.

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool name_holds(int fd, const char* text) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[4096];
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  if (n <= 0) return false;
  target[n] = '\0';
  const char* slash = std::strrchr(target, '/');
  return std::strstr(slash != nullptr ? slash + 1 : target, text) != nullptr;
}

}  // namespace

extern "C" int close(int fd) {
  using CloseFn = int (*)(int);
  static const auto real_close = reinterpret_cast<CloseFn>(::dlsym(RTLD_NEXT, "close"));
  const char* name = std::getenv("FAIL_CLOSE_NAME");
  const bool fail = name != nullptr && *name != '\0' && name_holds(fd, name);
  const int result = real_close(fd);
  if (!fail) return result;
  errno = EIO;
  return -1;
}

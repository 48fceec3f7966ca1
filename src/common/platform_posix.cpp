// common/platform.hpp on the platforms other than Linux (macOS): POSIX alone.
#if !defined(__linux__)

#include <fcntl.h>

#include <cerrno>

#include "common/platform.hpp"

namespace scrivlet {

int open_directory(int at, const char* path) {
#if defined(O_SEARCH)
  constexpr int kFlags = O_SEARCH | O_DIRECTORY | O_CLOEXEC;
#else
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif
  int fd;
  do {
    fd = ::openat(at, path, kFlags);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace scrivlet

#endif

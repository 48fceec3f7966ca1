// O_SEARCH where the headers have it, else a directory that may be read.
#include <fcntl.h>

#include <cerrno>

#include "common/search_directory.hpp"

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

/*
 * Opens a close-on-exec directory descriptor for the *at calls, retrying whenever a signal
 * interrupts openat.
 */
#include <fcntl.h>

#include <cerrno>

#include "common/search_directory.hpp"

namespace scrivlet {

int open_directory(int at, const char* path) {
  int fd;
  do {
    fd = ::openat(at, path, O_PATH | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace scrivlet

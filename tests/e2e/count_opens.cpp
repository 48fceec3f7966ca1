// Preloaded into the real binary by tests/e2e/reads-once: every open() or openat() that opens a
// regular file appends a line "DEVICE:INODE" for it to the file named by COUNT_OPENS_LOG, so
// that a test can count how often the run opened a given file, by whatever path.

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

using OpenFn = int (*)(const char*, int, ...);
using OpenAtFn = int (*)(int, const char*, int, ...);

OpenFn real_open() {
  static const auto fn = reinterpret_cast<OpenFn>(::dlsym(RTLD_NEXT, "open"));
  return fn;
}

OpenAtFn real_openat() {
  static const auto fn = reinterpret_cast<OpenAtFn>(::dlsym(RTLD_NEXT, "openat"));
  return fn;
}

int log_open(int fd) {
  const char* log = std::getenv("COUNT_OPENS_LOG");
  struct stat st;
  if (fd < 0 || log == nullptr || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return fd;
  char line[64];
  const int n = std::snprintf(line, sizeof line, "%llu:%llu\n", static_cast<unsigned long long>(st.st_dev),
                              static_cast<unsigned long long>(st.st_ino));
  const int out = real_open()(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (out >= 0) {
    if (::write(out, line, static_cast<std::size_t>(n)) != n) std::abort();
    ::close(out);
  }
  return fd;
}

// The mode comes only with the flags that create a file; it is passed promoted to int.
mode_t mode_of(int flags, va_list args) {
  bool creates = (flags & O_CREAT) != 0;
#ifdef O_TMPFILE
  creates = creates || (flags & O_TMPFILE) == O_TMPFILE;
#endif
  return creates ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = mode_of(flags, args);
  va_end(args);
  return log_open(real_open()(path, flags, mode));
}

extern "C" int openat(int at, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = mode_of(flags, args);
  va_end(args);
  return log_open(real_openat()(at, path, flags, mode));
}

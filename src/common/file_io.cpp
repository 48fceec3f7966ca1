#include "common/file_io.hpp"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <utility>

#include "common/landing.hpp"
#include "common/pending_files.hpp"
#include "common/utf8.hpp"

namespace scrivlet {
namespace {

int open_retrying(int at, const std::string& path, int flags, mode_t mode = 0) {
  // A path from a sidecar file may hold a NUL, which names no file; the system call would
  // read only up to it and so open another file.
  if (path.find('\0') != std::string::npos) {
    errno = EINVAL;
    return -1;
  }
  int fd;
  do {
    fd = ::openat(at, path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Reads into data from its current size on, until the end of the file; data's capacity is
// used first, so a file whose size is known is read straight into place.
Status read_rest(int fd, std::string& data) {
  std::size_t got = data.size();
  for (;;) {
    if (data.capacity() == got) data.reserve(got < 65536 ? 65536 : got * 2);
    data.resize(data.capacity());
    const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return os_error(errno);
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  data.resize(got);
  return {};
}

Result<std::string> read_all(int fd) {
  std::string data;
  struct stat info;
  // One byte beyond the size, so that reaching the end takes no second buffer.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) data.reserve(static_cast<std::size_t>(info.st_size) + 1);
  // A directory opens fine on this platform; its read fails with EISDIR, as it should.
  if (auto read = read_rest(fd, data); !read) return std::move(read).error();
  return data;
}

Result<std::string> as_text(Result<std::string> data) {
  if (data && !is_valid_utf8(*data)) return Error("stream did not contain valid UTF-8");
  return data;
}

Status write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return os_error(errno);
    }
    if (n == 0) return Error("failed to write whole buffer");
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

// What stands at path once links are followed; none where nothing can be found there (a path
// holding a NUL names no file).
std::optional<struct stat> status_at(int at, const std::string& path) {
  struct stat info;
  if (path.find('\0') != std::string::npos || ::fstatat(at, path.c_str(), &info, 0) != 0) return std::nullopt;
  return info;
}

// True when path leads, through links or not, to a pipe, socket or device: such a file is not
// even opened, as opening a pipe hands it to the writer waiting at its other end (or waits
// for one), and the bytes would go to whoever reads it.
bool special_file(int at, const std::string& path) {
  const auto info = status_at(at, path);
  return info && !S_ISREG(info->st_mode) && !S_ISDIR(info->st_mode);
}

// Checks that a descriptor opened with O_NONBLOCK is a regular file, then clears the flag. A
// directory fails as reading or writing it would.
Status require_regular(int fd) {
  struct stat info;
  if (::fstat(fd, &info) != 0) return os_error(errno);
  if (S_ISDIR(info.st_mode)) return os_error(EISDIR);
  if (!S_ISREG(info.st_mode)) return Error("not a regular file");
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return os_error(errno);
  return {};
}

Result<std::string> read_file_bytes(const std::string& path) {
  Descriptor fd(open_retrying(AT_FDCWD, path, O_RDONLY));
  if (fd.get() < 0) return os_error(errno);
  return read_all(fd.get());
}

}  // namespace

Result<std::string> read_file_text(const std::string& path) { return as_text(read_file_bytes(path)); }

Result<std::string> read_regular_file_bytes(int at, const std::string& path) {
  if (special_file(at, path)) return Error("not a regular file");
  // Should one appear meanwhile, O_NONBLOCK keeps the open from waiting for a writer. The type
  // is checked on the open descriptor, so the file cannot change between the check and the read.
  Descriptor fd(open_retrying(at, path, O_RDONLY | O_NONBLOCK));
  if (fd.get() < 0) return os_error(errno);
  if (auto regular = require_regular(fd.get()); !regular) return std::move(regular).error();
  return read_all(fd.get());
}

Result<std::string> read_regular_file_text(int at, const std::string& path) {
  return as_text(read_regular_file_bytes(at, path));
}

std::optional<std::size_t> regular_file_size(int at, const std::string& path) {
  const auto info = status_at(at, path);
  if (!info || !S_ISREG(info->st_mode)) return std::nullopt;
  return static_cast<std::size_t>(info->st_size);
}

Result<std::string> read_regular_file_bytes(const std::string& path) { return read_regular_file_bytes(AT_FDCWD, path); }

Result<std::string> read_regular_file_text(const std::string& path) { return read_regular_file_text(AT_FDCWD, path); }

namespace {

// A name for a new file beside target that no other file is likely to have: ".{target}.XXXXXX",
// or ".scrivlet.XXXXXX" where that would be too long a name. The six characters come from the
// process, the clock and a count; a clash is met by the exclusive create, which then tries again.
std::string new_file_name(const std::string& target) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::uint64_t count = 0;
  std::uint64_t mix = static_cast<std::uint64_t>(::getpid()) << 32 ^
                      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                      ++count * 0x9E3779B97F4A7C15u;
  mix = (mix ^ (mix >> 30)) * 0xBF58476D1CE4E5B9u;
  mix = (mix ^ (mix >> 27)) * 0x94D049BB133111EBu;
  std::string name = target.size() + 8 <= NAME_MAX ? "." + target + "." : std::string(".scrivlet.");
  for (int i = 0; i < 6; ++i, mix /= 62) name += kLetters[mix % 62];
  return name;
}

}  // namespace

OutputFile::OutputFile(OutputFile&& other) noexcept
    : file_(std::move(other.file_)),
      directory_(std::move(other.directory_)),
      target_(std::move(other.target_)),
      new_name_(std::exchange(other.new_name_, {})),
      entry_(std::exchange(other.entry_, -1)),
      written_(std::move(other.written_)) {}

OutputFile::~OutputFile() { discard(); }

void OutputFile::discard() {
  file_.reset();
  if (new_name_.empty()) return;
  const SignalsBlocked blocked;
  ::unlinkat(directory_.get(), new_name_.c_str(), 0);
  drop_pending_file(std::exchange(entry_, -1));
  new_name_.clear();
}

Result<OutputFile> OutputFile::open(const std::string& path, Special special) {
  auto landing = find_landing(AT_FDCWD, path);
  if (landing && !landing->name.empty()) {
    if (!landing->file) {
      if (auto made = beside(*landing, nullptr)) return made;
    } else if (S_ISREG(landing->file->st_mode)) {
      return over(*landing, path, special);
    }
  }
  return in_place(path, special);
}

// A new file beside the landing's name, made with the mode that create gives (for an existing
// target, its bits, which fchmod then sets exactly, as the umask may have cleared some), and
// given the existing target's owner and group. Entered among the pending files as it is made.
Result<OutputFile> OutputFile::beside(Landing& landing, const struct stat* existing) {
  OutputFile file;
  const mode_t mode = existing != nullptr ? existing->st_mode & 0777 : 0666;
  {
    const SignalsBlocked blocked;
    for (int tries = 0; !file.file_.valid(); ++tries) {
      std::string name = new_file_name(landing.name);
      file.file_ =
          Descriptor(open_retrying(landing.directory.get(), name, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY, mode));
      if (file.file_.valid()) {
        file.new_name_ = std::move(name);
      } else if (errno != EEXIST || tries == 100) {
        return os_error(errno);
      }
    }
    file.entry_ = add_pending_file(landing.directory.get(), file.new_name_);
  }
  file.directory_ = std::move(landing.directory);
  file.target_ = std::move(landing.name);
  if (existing == nullptr) return file;
  struct stat made;
  if (::fstat(file.file_.get(), &made) != 0) return os_error(errno);
  // The owner first: a change of owner clears the set-ID bits.
  if ((made.st_uid != existing->st_uid || made.st_gid != existing->st_gid) &&
      ::fchown(file.file_.get(), existing->st_uid, existing->st_gid) != 0) {
    return os_error(errno);
  }
  if (::fchmod(file.file_.get(), mode) != 0) return os_error(errno);
  return file;
}

// An existing regular file: opened to write without truncating it first, which fails as
// create-or-truncate would where the user may not write it. Replaced by a new file where that
// keeps what it is; else truncated and written in place.
Result<OutputFile> OutputFile::over(Landing& landing, const std::string& path, Special special) {
  Descriptor target(
      open_retrying(landing.directory.get(), landing.name, O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY));
  // A link or a special file that took the file's place since it was found is left to the
  // open by path.
  if (!target.valid()) return errno == ELOOP ? in_place(path, special) : os_error(errno);
  struct stat st;
  if (::fstat(target.get(), &st) != 0) return os_error(errno);
  if (!S_ISREG(st.st_mode)) return in_place(path, special);
  if (st.st_nlink == 1 && st.st_dev == landing.directory_status.st_dev) {
    if (auto made = beside(landing, &st)) return made;
  }
  if (::ftruncate(target.get(), 0) != 0) return os_error(errno);
  OutputFile file;
  file.file_ = std::move(target);
  return file;
}

Result<OutputFile> OutputFile::in_place(const std::string& path, Special special) {
  OutputFile file;
  if (special == Special::kWrite) {
    file.file_ = Descriptor(open_retrying(AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, 0666));
    if (!file.file_.valid()) return os_error(errno);
    return file;
  }
  if (special_file(AT_FDCWD, path)) return Error("not a regular file");
  // Should one appear meanwhile, the open does not wait on a pipe; a directory fails with
  // EISDIR. The type is checked again on the descriptor, and the file is truncated only then.
  file.file_ = Descriptor(open_retrying(AT_FDCWD, path, O_WRONLY | O_CREAT | O_NONBLOCK, 0666));
  if (!file.file_.valid()) return os_error(errno);
  if (auto regular = require_regular(file.file_.get()); !regular) return std::move(regular).error();
  if (::ftruncate(file.file_.get(), 0) != 0) return os_error(errno);
  return file;
}

Status OutputFile::write(std::string_view data) {
  if (written_.ok()) written_ = write_all(file_.get(), data);
  return written_;
}

Status OutputFile::commit() {
  // The descriptor is released whatever close says, so it is not retried.
  Status closed = written_;
  if (::close(file_.release()) != 0 && closed.ok()) closed = os_error(errno);
  if (closed.ok() && !new_name_.empty()) {
    const SignalsBlocked blocked;
    if (::renameat(directory_.get(), new_name_.c_str(), directory_.get(), target_.c_str()) != 0) {
      closed = os_error(errno);
    } else {
      drop_pending_file(std::exchange(entry_, -1));
      new_name_.clear();
    }
  }
  discard();
  return closed;
}

void FileSink::write(std::string_view part) {
  if (!file_) {
    if (auto opened = open(); !opened) throw WriteFailed(std::move(opened).error());
  }
  if (auto written = file_->write(part); !written) throw WriteFailed(std::move(written).error());
}

Status FileSink::close() {
  if (!file_) {
    if (auto opened = open(); !opened) return opened;
  }
  return file_->commit();
}

Status FileSink::open() {
  auto file = OutputFile::open(path_);
  if (!file) return std::move(file).error();
  file_.emplace(std::move(*file));
  return {};
}

namespace {

Status write_whole(const std::string& path, std::string_view data, OutputFile::Special special) {
  auto file = OutputFile::open(path, special);
  if (!file) return std::move(file).error();
  if (auto written = file->write(data); !written) return written;
  return file->commit();
}

}  // namespace

Status write_file(const std::string& path, std::string_view data) {
  return write_whole(path, data, OutputFile::Special::kWrite);
}

Status write_regular_file(const std::string& path, std::string_view data) {
  return write_whole(path, data, OutputFile::Special::kRefuse);
}

}  // namespace scrivlet

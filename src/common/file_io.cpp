#include "common/file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/utf8.hpp"

namespace scrivlet {
namespace {

// Closes the descriptor on every path out of a function.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

int open_retrying(const std::string& path, int flags, mode_t mode = 0) {
  // A path from a sidecar file may hold a NUL, which names no file; the system call would
  // read only up to it and so open another file.
  if (path.find('\0') != std::string::npos) {
    errno = EINVAL;
    return -1;
  }
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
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

// True when path leads, through links or not, to a pipe, socket or device: such a file is not
// even opened, as opening a pipe hands it to the writer waiting at its other end (or waits
// for one), and the bytes would go to whoever reads it.
bool special_file(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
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
  Descriptor fd(open_retrying(path, O_RDONLY));
  if (fd.get() < 0) return os_error(errno);
  return read_all(fd.get());
}

}  // namespace

Result<std::string> read_file_text(const std::string& path) { return as_text(read_file_bytes(path)); }

Result<std::string> read_regular_file_bytes(const std::string& path) {
  if (special_file(path)) return Error("not a regular file");
  // Should one appear meanwhile, O_NONBLOCK keeps the open from waiting for a writer. The type
  // is checked on the open descriptor, so the file cannot change between the check and the read.
  Descriptor fd(open_retrying(path, O_RDONLY | O_NONBLOCK));
  if (fd.get() < 0) return os_error(errno);
  if (auto regular = require_regular(fd.get()); !regular) return std::move(regular).error();
  return read_all(fd.get());
}

Result<std::string> read_regular_file_text(const std::string& path) { return as_text(read_regular_file_bytes(path)); }

Result<FileWriter> FileWriter::open(const std::string& path) {
  const int fd = open_retrying(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) return os_error(errno);
  return FileWriter(fd);
}

Result<FileWriter> FileWriter::open_regular(const std::string& path) {
  if (special_file(path)) return Error("not a regular file");
  // Should one appear meanwhile, the open does not wait on a pipe; a directory fails with
  // EISDIR. The type is checked again on the descriptor, and the file is truncated only then.
  const int fd = open_retrying(path, O_WRONLY | O_CREAT | O_NONBLOCK, 0666);
  if (fd < 0) return os_error(errno);
  FileWriter file(fd);
  if (auto regular = require_regular(fd); !regular) return std::move(regular).error();
  if (::ftruncate(fd, 0) != 0) return os_error(errno);
  return file;
}

FileWriter::FileWriter(FileWriter&& other) noexcept : fd_(other.fd_), written_(std::move(other.written_)) {
  other.fd_ = -1;
}

FileWriter::~FileWriter() {
  if (fd_ >= 0) ::close(fd_);
}

void FileWriter::write(std::string_view data) {
  if (written_.ok()) written_ = write_all(fd_, data);
}

Status FileWriter::close() {
  const int fd = fd_;
  fd_ = -1;
  // On network file systems and under quotas a failed write-back shows only here (EIO,
  // EDQUOT, ENOSPC). The descriptor is released whatever close says, so it is not retried.
  if (::close(fd) != 0 && written_.ok()) return os_error(errno);
  return std::move(written_);
}

void FileSink::write(std::string_view part) {
  if (file_ || open()) file_->write(part);
}

Status FileSink::close() {
  if (!file_ && !open()) return std::move(*failure_);
  return file_->close();
}

bool FileSink::open() {
  if (failure_) return false;
  auto file = FileWriter::open(path_);
  if (!file) {
    failure_ = std::move(file).error();
    return false;
  }
  file_.emplace(std::move(*file));
  return true;
}

namespace {

Status write_whole(Result<FileWriter> file, std::string_view data) {
  if (!file) return std::move(file).error();
  file->write(data);
  return file->close();
}

}  // namespace

Status write_file(const std::string& path, std::string_view data) { return write_whole(FileWriter::open(path), data); }

Status write_regular_file(const std::string& path, std::string_view data) {
  return write_whole(FileWriter::open_regular(path), data);
}

}  // namespace scrivlet

#pragma once
// Whole-file reads and writes, and files written in parts, on the POSIX interfaces. Failures
// carry the operating system's text ("... (os error N)") as an Error without cause.

#include <optional>
#include <string>
#include <string_view>

#include "common/error.hpp"
#include "common/sink.hpp"

namespace scrivlet {

// The file's bytes, read whole, which must be valid UTF-8 ("stream did not contain valid UTF-8").
Result<std::string> read_file_text(const std::string& path);

// The same, only when path names a regular file once links are followed: a FIFO, a device or a
// directory is a failure, met without waiting or reading; a FIFO, socket or device is not even
// opened. For files that a document names.
Result<std::string> read_regular_file_bytes(const std::string& path);
Result<std::string> read_regular_file_text(const std::string& path);

// A file written in parts: created or truncated when opened (mode 0666 less the umask). After
// a failure to write, later parts are dropped; close reports that failure, or its own.
class FileWriter {
 public:
  static Result<FileWriter> open(const std::string& path);
  // The same for a path that must lead to a regular file or to none: a FIFO, socket or device
  // there fails with "not a regular file" without being opened.
  static Result<FileWriter> open_regular(const std::string& path);
  FileWriter(FileWriter&& other) noexcept;
  FileWriter& operator=(FileWriter&&) = delete;
  ~FileWriter();

  void write(std::string_view data);
  Status close();

 private:
  explicit FileWriter(int fd) : fd_(fd) {}
  int fd_;
  Status written_;
};

// A file written in parts as a Sink, opened (created or truncated) with the first part: an
// output that fails before any of it is made leaves the file as it was. close reports the
// first failure to open, write or close it.
class FileSink final : public Sink {
 public:
  explicit FileSink(std::string path) : path_(std::move(path)) {}
  void write(std::string_view part) override;
  Status close();

 private:
  bool open();

  std::string path_;
  std::optional<FileWriter> file_;
  std::optional<Error> failure_;
};

// Creates or truncates path and writes data whole. A failure to write or to close the file is
// an error.
Status write_file(const std::string& path, std::string_view data);

// The same through FileWriter::open_regular: only a regular file is rewritten.
Status write_regular_file(const std::string& path, std::string_view data);

}  // namespace scrivlet

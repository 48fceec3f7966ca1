#pragma once
// Whole-file reads and writes on the POSIX interfaces. Failures carry the
// operating system's text ("... (os error N)") as an Error without cause.

#include <optional>
#include <string>
#include <string_view>

#include "common/error.hpp"

namespace scrivlet {

// The file's bytes, read whole.
Result<std::string> read_file_bytes(const std::string& path);

// The file's bytes, which must be valid UTF-8 ("stream did not contain valid UTF-8").
Result<std::string> read_file_text(const std::string& path);

// Creates or truncates path (mode 0666 less the umask) and writes data whole.
Status write_file(const std::string& path, std::string_view data);

// Writes a file piece by piece, so a large text need not be held whole: the file is created
// or truncated like write_file's when the writer is made, and the first failure ends the
// writing and is what finish() reports.
class FileWriter {
 public:
  explicit FileWriter(const std::string& path);
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;
  ~FileWriter();

  void write(std::string_view data);
  Status finish();

 private:
  int fd_ = -1;
  std::optional<Error> failure_;
};

}  // namespace scrivlet

#pragma once
// Whole-file reads and writes, and files written in parts, on the POSIX interfaces. Failures
// carry the operating system's text ("... (os error N)") as an Error without cause.

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

#include "common/descriptor.hpp"
#include "common/error.hpp"
#include "common/sink.hpp"

namespace scrivlet {

struct Landing;

// The file's bytes, read whole, which must be valid UTF-8 ("stream did not contain valid UTF-8").
Result<std::string> read_file_text(const std::string& path);

// The same, only when path names a regular file once links are followed: a FIFO, a device or a
// directory is a failure, met without waiting or reading; a FIFO, socket or device is not even
// opened. For files that a document names.
Result<std::string> read_regular_file_bytes(const std::string& path);
Result<std::string> read_regular_file_text(const std::string& path);
// The same for a path relative to the directory at (a relative path is never joined to the
// directory's own, so it is found however deep the directory lies).
Result<std::string> read_regular_file_bytes(int at, const std::string& path);
Result<std::string> read_regular_file_text(int at, const std::string& path);
// The size of a regular file there, without reading it; none for anything else.
std::optional<std::size_t> regular_file_size(int at, const std::string& path);

// An output put in place whole. It is written to a new file beside its target (in the
// directory where the target lands once links are followed) and renamed over the target only
// once whole and closed: a failure the program sees removes the new file, and so does SIGINT,
// SIGTERM or SIGHUP (common/pending_files.hpp); a kill that cannot be caught leaves a stray
// ".{name}.XXXXXX", never part of an output at the target.
//
// The target keeps what create-or-truncate would give it: an existing file's owner, group and
// permission bits (set-user-ID and set-group-ID dropped, as a write drops them), a new file
// 0666 less the umask; a symbolic link stays a link to the file it names. Where that cannot be
// had with a new file, the target is written in place as before, truncated when opened:
//   - no new file can be made beside it (a directory the user may not write);
//   - it is no regular file (a pipe, a device such as /dev/stdout; a directory, whose open
//     then fails as it always did);
//   - its owner or group cannot be given to the new file (another user's file that this one
//     may write), as vim's backupcopy=auto does;
//   - it has more than one name (hard links), which a rename would part from it;
//   - it is a mount point of its own (a file bind-mounted into a container), which a rename
//     cannot replace.
// Extended attributes and access control lists of an existing target are not carried over.
class OutputFile {
 public:
  // What a pipe, socket or device standing at the target gets: written in place (opening a
  // pipe waits for its reader), or refused with "not a regular file" without being opened.
  enum class Special { kWrite, kRefuse };

  static Result<OutputFile> open(const std::string& path, Special special = Special::kWrite);
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&&) = delete;
  // A new file that was not put in place is removed.
  ~OutputFile();

  // Writes all of data. After a failure, later writes are dropped and report it again.
  Status write(std::string_view data);
  // Closes the file and puts it in place. A failure to close (write-back on a network file
  // system or under a quota fails there) or to rename removes the new file.
  Status commit();

 private:
  OutputFile() = default;
  static Result<OutputFile> beside(Landing& landing, const struct stat* existing);
  static Result<OutputFile> over(Landing& landing, const std::string& path, Special special);
  static Result<OutputFile> in_place(const std::string& path, Special special);
  void discard();

  Descriptor file_;
  Descriptor directory_;  // where the new file stands; unused in place
  std::string target_;    // the target's name in directory_
  std::string new_name_;  // the new file's name in directory_; empty in place
  int entry_ = -1;        // among the pending files that a signal removes
  Status written_;
};

// An output written in parts as a Sink through an OutputFile, opened with the first part: an
// output that fails before any of it is made touches nothing. A failure to open or write it
// throws WriteFailed at once; close puts the output in place, or reports why it could not.
class FileSink final : public Sink {
 public:
  explicit FileSink(std::string path) : path_(std::move(path)) {}
  void write(std::string_view part) override;
  Status close();

 private:
  Status open();

  std::string path_;
  std::optional<OutputFile> file_;
};

// Writes data whole to path through an OutputFile. A failure to write, close or rename the
// file is an error.
Status write_file(const std::string& path, std::string_view data);

// The same where only a regular file may stand at path (OutputFile::Special::kRefuse).
Status write_regular_file(const std::string& path, std::string_view data);

}  // namespace scrivlet

#pragma once
// An output never destroys an input: before anything is written, an output that names the same
// file as an input of the run, or as an output written before it, is refused.

#include <fcntl.h>

#include <string>
#include <vector>

#include "common/error.hpp"

namespace scrivlet::cli {

// A file a command reads or writes, with the name its messages give it.
struct RunFile {
  std::string path;  // as the command opens it
  std::string role;  // "input file", "SIDECAR file", "BASE AST JSON", ...
  // What a relative path is relative to: AT_FDCWD, or a directory's descriptor.
  int directory = AT_FDCWD;
  // An input that the run does without where it is missing (the page's settings file,
  // templates, style sheets, logo and images fall back): it is compared by where it would land,
  // whether it exists or not, so that no output makes it for a later run, or for the page
  // that reads it after the outputs before the page are written.
  bool may_be_missing = false;
};

// The first output (in the order they are written) that names the same file as an input or an
// earlier output: "{role} would overwrite the {other role}: {path}". Regular files are the same
// when device and inode are; files not there yet (outputs, and inputs that may be missing) when they would
// land in the same directory under the same name, links followed. Devices, pipes, directories,
// and paths that cannot be followed to a directory are left to the read or write that meets
// them.
Status refuse_overwriting(const std::vector<RunFile>& inputs, const std::vector<RunFile>& outputs);

// For outputs whose names the program chose inside a directory it was given (a project's): the
// first that is a symbolic link leading out of that directory ("{role} is a symbolic link
// leading outside the project directory: {path}"), or a FIFO, socket or device, reached through
// links or not ("{role} is not a regular file: {path}"). A project from elsewhere may hold such
// files where its outputs go, and writing through them would change a file outside it or wait
// on a pipe; or a symbolic link to a directory inside it, the project directory itself included
// ("{role} is a symbolic link to a directory: {path}"), where no output can be written. Any
// other link that stays inside the directory is followed.
Status refuse_leaving(const std::string& directory, const std::vector<RunFile>& outputs);

}  // namespace scrivlet::cli

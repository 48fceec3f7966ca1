/*
 * Prepares the target directory for init, then writes the embedded sample project into it. A
 * missing path is created, a path that is not a directory is refused, and an existing directory
 * that has entries is refused unless --force is given.
 */
#include "cli/commands.hpp"
#include "cli/embedded.hpp"
#include "common/directory.hpp"
#include "common/utf8.hpp"

namespace scrivlet::cli {

Status run_init(const InitCommand& command) {
  const std::string& path = command.path;
  const std::string shown = to_utf8_lossy(path);
  // create_dir_all also creates any missing parent directories.
  if (!path_exists(path)) {
    if (auto made = create_dir_all(path); !made) {
      return Error::wrap("failed to create directory: " + shown, std::move(made).error());
    }
  } else {
    if (!is_directory(path)) return Error("target exists but is not a directory: " + shown);
    auto has_entries = directory_has_entries(path);
    if (!has_entries) return Error::wrap("failed to read target directory: " + shown, std::move(has_entries).error());
    // Anything at all in the directory, hidden files included, could be overwritten.
    if (*has_entries && !command.force) {
      return Error("target directory already exists and is not empty: " + shown + " (use --force to overwrite)");
    }
  }
  // force is passed down so that, with --force, existing files are overwritten one by one.
  return write_embedded_dir(sample_project(), path, command.force);
}

}  // namespace scrivlet::cli

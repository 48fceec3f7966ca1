#pragma once
// Directory operations on the POSIX interfaces. Failures carry the operating
// system's text ("... (os error N)") as an Error without cause.

#include <string>
#include <string_view>

#include "common/error.hpp"

namespace scrivlet {

// True when the file status of path can be read (following symbolic links).
bool path_exists(const std::string& path);

// True when path names a directory (following symbolic links).
bool is_directory(const std::string& path);

// The absolute path of an existing file or directory, every link resolved.
Result<std::string> canonical_path(const std::string& path);

// The path without its last component: "" when it has a single relative one, "/" for "/x".
std::string parent_path(const std::string& path);

// The last component: what follows the last "/" ("" when the path ends in one), or the whole
// path when it has no "/".
std::string_view file_name(std::string_view path);

// directory + "/" + name, without doubling a "/" the directory already ends with.
std::string join_path(const std::string& directory, const std::string& name);

// Creates path as a directory together with every missing parent, each with mode
// 0777 less the umask. A directory already there is success.
Status create_dir_all(const std::string& path);

// Whether the directory lists at least one entry besides "." and "..". An entry
// the listing fails to read counts as one.
Result<bool> directory_has_entries(const std::string& path);

}  // namespace scrivlet

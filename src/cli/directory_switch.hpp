#pragma once
// The build's directory switch: a step run with the current directory switched to the base
// directory, which the renderer and the merge read their files from.

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "common/error.hpp"
#include "common/utf8.hpp"

namespace scrivlet::cli {

// Runs step with the current directory switched to directory, and switches back whatever the
// step's result; a failed switch back replaces that result.
template <class T>
Result<T> in_directory(const std::string& directory, const std::function<Result<T>()>& step) {
  std::string start;
  {
    std::vector<char> buffer(PATH_MAX);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
      if (errno != ERANGE) return Error::wrap("failed to get current working directory", os_error(errno));
      buffer.resize(buffer.size() * 2);
    }
    start = buffer.data();
  }
  if (::chdir(directory.c_str()) != 0) {
    return Error::wrap("failed to change working directory to: " + to_utf8_lossy(directory), os_error(errno));
  }
  Result<T> result = step();
  if (::chdir(start.c_str()) != 0) {
    return Error::wrap("failed to restore previous working directory: " + to_utf8_lossy(start), os_error(errno));
  }
  return result;
}

}  // namespace scrivlet::cli

#pragma once
// How the merge reports a problem that lenient mode lets it skip: an error in strict mode, a
// warning line in lenient mode.

#include <string>
#include <string_view>
#include <utility>

#include "common/error.hpp"
#include "inject/inject.hpp"

namespace scrivlet::inject {

class Diagnostics {
 public:
  // warn receives the lenient-mode lines.
  Diagnostics(bool strict, WarnSink warn) : strict_(strict), warn_(std::move(warn)) {}

  // In strict mode the message is the error. In lenient mode "WARN: {message}{lenient_suffix}\n"
  // goes to the sink and the caller goes on.
  Status problem(const std::string& message, std::string_view lenient_suffix = "") const {
    if (strict_) return Error(message);
    warn_("WARN: " + message + std::string(lenient_suffix) + "\n");
    return {};
  }

 private:
  bool strict_;
  WarnSink warn_;
};

}  // namespace scrivlet::inject

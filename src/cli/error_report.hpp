#pragma once

#include <string>

#include "common/error.hpp"

namespace scrivlet::cli {

// The report of a failed command on standard error: "Error: ", the message and its causes.
std::string format_error_report(const Error& error);

}  // namespace scrivlet::cli

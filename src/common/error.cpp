/*
 * Builds the operating-system Error from strerror's text and the number.
 */
#include "common/error.hpp"

#include <cstring>

namespace scrivlet {

Error os_error(int errnum) {
  return Error(std::string(std::strerror(errnum)) + " (os error " + std::to_string(errnum) + ")");
}

}  // namespace scrivlet

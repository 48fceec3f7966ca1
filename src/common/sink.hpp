#pragma once
// Where an output written in parts goes, part by part (a file, or a text in tests). A sink
// keeps a failure to itself; whoever made it asks for it at the end.

#include <cstddef>
#include <string_view>

namespace scrivlet {

// The size of the parts that the outputs written in parts go out in, unless told otherwise.
inline constexpr std::size_t kSinkPart = std::size_t{1} << 18;

class Sink {
 public:
  virtual ~Sink() = default;
  virtual void write(std::string_view part) = 0;
};

}  // namespace scrivlet

#pragma once
// Where an output written in parts goes, part by part (a file, or a text in tests). A sink
// keeps a failure to itself; whoever made it asks for it at the end.

#include <string_view>

namespace scrivlet {

class Sink {
 public:
  virtual ~Sink() = default;
  virtual void write(std::string_view part) = 0;
};

}  // namespace scrivlet

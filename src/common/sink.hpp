#pragma once
// Where an output written in parts goes, part by part (a file, or a text in tests). A sink
// keeps a failure to itself; whoever made it asks for it at the end.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace scrivlet {

// The size of the parts that the outputs written in parts go out in, unless told otherwise.
inline constexpr std::size_t kSinkPart = std::size_t{1} << 18;

class Sink {
 public:
  virtual ~Sink() = default;
  virtual void write(std::string_view part) = 0;
};

// Gathers the parts into one text.
class StringSink final : public Sink {
 public:
  void write(std::string_view part) override { text_ += part; }
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
};

}  // namespace scrivlet

#pragma once
// Where an output written in parts goes, part by part (a file, or a text in tests). A sink
// whose write fails throws WriteFailed: the work that feeds it stops at the first failed write,
// and whoever made the sink catches it where the output is written and reports it.

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

#include "common/error.hpp"

namespace scrivlet {

// The size of the parts that the outputs written in parts go out in, unless told otherwise.
inline constexpr std::size_t kSinkPart = std::size_t{1} << 18;

// The one exception besides std::bad_alloc that crosses the libraries: a failed write of an
// output, thrown by its sink through whatever writes into it.
class WriteFailed final : public std::exception {
 public:
  explicit WriteFailed(Error error) : error_(std::move(error)) {}
  const Error& error() const { return error_; }
  const char* what() const noexcept override { return "failed to write an output"; }

 private:
  Error error_;
};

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

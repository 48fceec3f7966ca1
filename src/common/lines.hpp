#pragma once
// The lines of a text, one at a time, each without its line end. Two readings exist, and each
// reader keeps its own: the TEXT format counts every line feed, while the readers of render
// settings and table data take CR LF as a line end too and need no line feed after the last line.

#include <cstddef>
#include <optional>
#include <string_view>

namespace scrivlet {

enum class LineEnds {
  // Every line feed ends a line, so a final one is followed by an empty last line and an empty
  // text is one empty line. A carriage return stays in its line.
  EveryLineFeed,
  // A line feed ends a line, together with a carriage return just before it; a line feed at the
  // very end starts no further line, and an empty text has no lines.
  LastLineFeedOptional,
};

class LineReader {
 public:
  LineReader(std::string_view text, LineEnds ends) : text_(text), ends_(ends) {}

  // The next line, or none after the last.
  std::optional<std::string_view> next() {
    if (done_) return std::nullopt;
    if (ends_ == LineEnds::LastLineFeedOptional && pos_ == text_.size()) {
      done_ = true;
      return std::nullopt;
    }
    const std::size_t lf = text_.find('\n', pos_);
    if (lf == std::string_view::npos) {
      done_ = true;
      return text_.substr(pos_);
    }
    std::string_view line = text_.substr(pos_, lf - pos_);
    pos_ = lf + 1;
    if (ends_ == LineEnds::LastLineFeedOptional && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  }

 private:
  std::string_view text_;
  LineEnds ends_;
  std::size_t pos_ = 0;
  bool done_ = false;
};

}  // namespace scrivlet

#pragma once
// Text made of runs that each carry a style; rendered with or without terminal colour.

#include <string>
#include <string_view>
#include <vector>

namespace scrivlet::args {

enum class Colour { None, Red, Green, Yellow };

struct Style {
  bool bold = false;
  bool underline = false;
  Colour colour = Colour::None;

  bool is_plain() const { return !bold && !underline && colour == Colour::None; }
};

namespace styles {
inline constexpr Style kPlain{};
inline constexpr Style kHeading{.bold = true, .underline = true};    // "Usage:", "Options:"...
inline constexpr Style kError{.bold = true, .colour = Colour::Red};  // "error:"
inline constexpr Style kLiteral{.bold = true};                       // names the user types
inline constexpr Style kValid{.colour = Colour::Green};              // tips and suggestions
inline constexpr Style kInvalid{.colour = Colour::Yellow};           // the offending text
}  // namespace styles

class StyledText {
 public:
  StyledText() = default;
  StyledText(std::string_view plain_text) { add(plain_text); }  // NOLINT: plain text converts freely

  StyledText& add(std::string_view text, Style style = styles::kPlain);
  StyledText& add(const StyledText& other);

  // With colour each styled run is preceded by one SGR sequence per attribute (attributes
  // before the colour) and followed by a reset; without colour there are no escapes at all.
  std::string render(bool colour) const;
  std::string plain() const { return render(false); }

 private:
  struct Run {
    Style style;
    std::string text;
  };
  std::vector<Run> runs_;
};

}  // namespace scrivlet::args

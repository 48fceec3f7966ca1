#pragma once
// libyaml's events of one text, handed over one at a time as the parser makes them.

#include <yaml.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/error.hpp"
#include "yaml/yaml.hpp"

namespace scrivlet::yaml {

// Nesting budget of sequences and mappings, the root collection included.
inline constexpr std::uint32_t kNestingBudget = 128;

// One event of a node; its texts stay valid until the next pull.
struct Event {
  enum class Kind : std::uint8_t { Scalar, SequenceStart, SequenceEnd, MappingStart, MappingEnd, Alias };
  Kind kind = Kind::Scalar;
  bool plain = false;       // scalar written plain (unquoted, not a block scalar)
  std::string_view tag;     // as libyaml resolved it; empty for none
  std::string_view anchor;  // the name this node is given, or the name an alias refers to
  std::string_view text;    // a scalar's value (it may hold NUL)
  Mark mark;
};

// Reads the documents of one text through one libyaml parser, released on every path.
class Loader {
 public:
  explicit Loader(std::string_view text);
  ~Loader();
  Loader(const Loader&) = delete;
  Loader& operator=(const Loader&) = delete;

  enum class Pulled : std::uint8_t { Node, End, Failed };
  // The next event of the first document into event: Node, or End where the document (or the
  // stream) ends, or Failed with error() where libyaml fails.
  Pulled pull(Event& event);
  Error error() const;
  // True when the text holds a further document, even an empty or malformed one.
  bool has_next_document();

 private:
  bool parse(yaml_event_t& event);  // false on a libyaml failure
  void free_current();

  yaml_parser_t parser_{};
  yaml_event_t current_{};
  bool holds_current_ = false;
  bool initialized_ = false;
  bool stream_ended_ = false;
};

}  // namespace scrivlet::yaml

#pragma once
// The stored events of one YAML document and the loader that reads them from libyaml.

#include <yaml.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/error.hpp"
#include "common/keyed_hash.hpp"
#include "yaml/yaml.hpp"

namespace scrivlet::yaml {

// Nesting budget of sequences and mappings, the root collection included.
inline constexpr std::uint32_t kNestingBudget = 128;

struct Event {
  enum class Kind : std::uint8_t { Void, Scalar, SequenceStart, SequenceEnd, MappingStart, MappingEnd, Alias };
  Kind kind = Kind::Void;
  bool plain = false;     // scalar written plain (unquoted, not a block scalar)
  bool anchored = false;  // some alias refers to this node
  std::uint32_t tag = 0;  // index into EventDocument::tags; 0 is "no tag"
  Mark mark;
  std::size_t first = 0;   // scalar: offset of its value in the arena; alias: index of the anchored event
  std::size_t length = 0;  // scalar: length of its value
};

struct EventDocument {
  std::vector<Event> events;
  std::string arena;                     // scalar values, back to back (they may hold NUL)
  std::vector<std::string> tags{""};     // tag texts as libyaml resolved them
  std::optional<Error> error;            // what ended the document early
  std::uint64_t count = 0;               // events of the document, stored or only counted
  // Reading stopped at a collection nested deeper than the budget allows: building fails there at
  // the latest, so what follows is only counted when the repetition limit needs the full count.
  bool cut = false;

  std::string_view scalar(const Event& e) const { return std::string_view(arena).substr(e.first, e.length); }
  const std::string& tag(const Event& e) const { return tags[e.tag]; }
};

// Reads the documents of one text through one libyaml parser, released on every path.
class Loader {
 public:
  explicit Loader(std::string_view text);
  ~Loader();
  Loader(const Loader&) = delete;
  Loader& operator=(const Loader&) = delete;

  // Reads the first document (an empty stream gives one void event).
  EventDocument first_document();
  // Counts the rest of a document that was cut.
  void count_rest(EventDocument& doc);
  // True when the text holds a further document, even an empty or malformed one.
  bool has_next_document();

 private:
  void read_document(EventDocument& doc, bool store);
  bool pull(yaml_event_t& event);  // false on a libyaml failure
  Error libyaml_error() const;
  std::uint32_t intern_tag(EventDocument& doc, const char* tag);

  yaml_parser_t parser_{};
  bool initialized_ = false;
  bool stream_ended_ = false;
  std::unordered_map<std::string, std::uint32_t, KeyedTextHash, std::equal_to<>> tag_ids_;
  // name -> position of the newest node
  std::unordered_map<std::string, std::size_t, KeyedTextHash, std::equal_to<>> anchors_;
  std::uint32_t depth_ = 0;
};

}  // namespace scrivlet::yaml

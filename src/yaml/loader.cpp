/*
 * Wraps one libyaml parser so that callers pull node events of the first document one at a time,
 * then ask whether another document follows. Each pull frees the event it kept before parsing the
 * next, so an Event's views into current_ last only until the next pull or has_next_document.
 * stream_ended_ is shared by both: once the stream end is seen, has_next_document answers false
 * without parsing again. error() reads the parser's problem fields after a Failed pull.
 */
#include "yaml/events.hpp"

namespace scrivlet::yaml {
namespace {

Mark to_mark(const yaml_mark_t& m) { return Mark{m.index, m.line, m.column}; }

// Frees a libyaml event when it goes out of scope.
struct EventGuard {
  yaml_event_t& event;
  ~EventGuard() { yaml_event_delete(&event); }
};

}  // namespace

Loader::Loader(std::string_view text) {
  // On failure no input is set; parse then returns false, so pull gives Failed and error() gives
  // the initialization message.
  initialized_ = yaml_parser_initialize(&parser_) != 0;
  if (!initialized_) return;
  // libyaml asserts on a null input, which an empty view may hold.
  static constexpr unsigned char kNoText[1] = {0};
  const auto* input = text.empty() ? kNoText : reinterpret_cast<const unsigned char*>(text.data());
  yaml_parser_set_input_string(&parser_, input, text.size());
  yaml_parser_set_encoding(&parser_, YAML_UTF8_ENCODING);
}

Loader::~Loader() {
  free_current();
  if (initialized_) yaml_parser_delete(&parser_);
}

bool Loader::parse(yaml_event_t& event) {
  if (!initialized_) return false;
  return yaml_parser_parse(&parser_, &event) != 0;
}

void Loader::free_current() {
  if (holds_current_) yaml_event_delete(&current_);
  holds_current_ = false;
}

Error Loader::error() const {
  if (!initialized_) return Error("failed to initialize the YAML parser");
  // libyaml leaves problem null for its memory errors.
  std::string msg = parser_.problem ? parser_.problem : "out of memory";
  const Mark problem = to_mark(parser_.problem_mark);
  if (!problem.is_origin()) {
    msg += " at " + problem.to_string();
  } else if (parser_.problem_offset != 0) {
    // Reader problems (bad UTF-8, control characters) only know their byte offset.
    msg += " at position " + std::to_string(parser_.problem_offset);
  }
  if (parser_.context) {
    msg += ", ";
    msg += parser_.context;
    const Mark context = to_mark(parser_.context_mark);
    // The context mark is added only when known and different from the problem's, so one position
    // is not printed twice.
    if (!context.is_origin() && !(context == problem)) msg += " at " + context.to_string();
  }
  return Error(std::move(msg));
}

namespace {

std::string_view text_of(const yaml_char_t* text) {
  return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

}  // namespace

Loader::Pulled Loader::pull(Event& out) {
  for (;;) {
    // Freeing first ends the views handed out by the previous pull.
    free_current();
    if (!parse(current_)) return Pulled::Failed;
    // Set only after a successful parse, so a failed parse leaves nothing for free_current to
    // delete.
    holds_current_ = true;
    const yaml_event_t& event = current_;
    out.mark = to_mark(event.start_mark);
    switch (event.type) {
      case YAML_STREAM_START_EVENT:
      case YAML_DOCUMENT_START_EVENT:
      // These carry no node, so the loop reads on.
      case YAML_NO_EVENT: continue;
      case YAML_STREAM_END_EVENT: stream_ended_ = true; return Pulled::End;
      // The stream is not marked ended here, so has_next_document can still find a later document.
      case YAML_DOCUMENT_END_EVENT: return Pulled::End;
      case YAML_ALIAS_EVENT:
        out.kind = Event::Kind::Alias;
        out.tag = {};
        out.anchor = text_of(event.data.alias.anchor);
        return Pulled::Node;
      case YAML_SCALAR_EVENT:
        out.kind = Event::Kind::Scalar;
        out.plain = event.data.scalar.style == YAML_PLAIN_SCALAR_STYLE;
        out.tag = text_of(event.data.scalar.tag);
        out.anchor = text_of(event.data.scalar.anchor);
        // The length is used rather than the terminator, so a scalar holding NUL keeps every byte.
        out.text = std::string_view(reinterpret_cast<const char*>(event.data.scalar.value), event.data.scalar.length);
        return Pulled::Node;
      case YAML_SEQUENCE_START_EVENT:
        out.kind = Event::Kind::SequenceStart;
        out.tag = text_of(event.data.sequence_start.tag);
        out.anchor = text_of(event.data.sequence_start.anchor);
        return Pulled::Node;
      case YAML_MAPPING_START_EVENT:
        out.kind = Event::Kind::MappingStart;
        out.tag = text_of(event.data.mapping_start.tag);
        out.anchor = text_of(event.data.mapping_start.anchor);
        return Pulled::Node;
      case YAML_SEQUENCE_END_EVENT:
      case YAML_MAPPING_END_EVENT:
        out.kind = event.type == YAML_SEQUENCE_END_EVENT ? Event::Kind::SequenceEnd : Event::Kind::MappingEnd;
        out.tag = {};
        out.anchor = {};
        return Pulled::Node;
    }
  }
}

bool Loader::has_next_document() {
  // Views from the last pull become invalid here.
  free_current();
  while (!stream_ended_) {
    yaml_event_t event;
    if (!parse(event)) return true;  // a malformed document is still a document
    // The guard frees the event on every path below, the continue included.
    EventGuard guard{event};
    // Seen only when no pull has yet read the stream start.
    if (event.type == YAML_STREAM_START_EVENT) continue;
    if (event.type == YAML_STREAM_END_EVENT) {
      stream_ended_ = true;
      return false;
    }
    return true;
  }
  return false;
}

}  // namespace scrivlet::yaml

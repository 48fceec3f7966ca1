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
  initialized_ = yaml_parser_initialize(&parser_) != 0;
  if (!initialized_) return;
  // libyaml asserts on a null input, which an empty view may hold.
  static constexpr unsigned char kNoText[1] = {0};
  const auto* input = text.empty() ? kNoText : reinterpret_cast<const unsigned char*>(text.data());
  yaml_parser_set_input_string(&parser_, input, text.size());
  yaml_parser_set_encoding(&parser_, YAML_UTF8_ENCODING);
}

Loader::~Loader() {
  if (initialized_) yaml_parser_delete(&parser_);
}

bool Loader::pull(yaml_event_t& event) {
  if (!initialized_) return false;
  return yaml_parser_parse(&parser_, &event) != 0;
}

Error Loader::libyaml_error() const {
  if (!initialized_) return Error("failed to initialize the YAML parser");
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
    if (!context.is_origin() && !(context == problem)) msg += " at " + context.to_string();
  }
  return Error(std::move(msg));
}

std::uint32_t Loader::intern_tag(EventDocument& doc, const char* tag) {
  if (!tag) return 0;
  const auto [it, added] = tag_ids_.emplace(tag, static_cast<std::uint32_t>(doc.tags.size()));
  if (added) doc.tags.emplace_back(tag);
  return it->second;
}

namespace {

// Reads events into doc until its end. With store false the events are only counted.
struct Reader {
  EventDocument& doc;
  bool store;

  void add(Event e) {
    if (store) doc.events.push_back(e);
    ++doc.count;
  }
};

}  // namespace

EventDocument Loader::first_document() {
  EventDocument doc;
  read_document(doc, true);
  return doc;
}

void Loader::count_rest(EventDocument& doc) { read_document(doc, false); }

void Loader::read_document(EventDocument& doc, bool store) {
  Reader reader{doc, store};
  for (;;) {
    yaml_event_t event;
    if (!pull(event)) {
      doc.error = libyaml_error();
      return;
    }
    EventGuard guard{event};
    const Mark mark = to_mark(event.start_mark);
    const auto remember_anchor = [&](const yaml_char_t* anchor) {
      if (anchor) anchors_[reinterpret_cast<const char*>(anchor)] = static_cast<std::size_t>(doc.count);
    };
    switch (event.type) {
      case YAML_STREAM_START_EVENT:
      case YAML_DOCUMENT_START_EVENT:
      case YAML_NO_EVENT:
        break;
      case YAML_DOCUMENT_END_EVENT:
        if (doc.count == 0) reader.add(Event{});
        return;
      case YAML_STREAM_END_EVENT:
        stream_ended_ = true;
        if (doc.count == 0) reader.add(Event{});  // an empty text is one document: null
        return;
      case YAML_ALIAS_EVENT: {
        const auto it = anchors_.find(reinterpret_cast<const char*>(event.data.alias.anchor));
        if (it == anchors_.end()) {
          doc.error = Error(mark.is_origin() ? "unknown anchor" : "unknown anchor at " + mark.to_string());
          return;
        }
        Event e;
        e.kind = Event::Kind::Alias;
        e.mark = mark;
        e.first = it->second;
        if (reader.store) doc.events[it->second].anchored = true;
        reader.add(e);
        break;
      }
      case YAML_SCALAR_EVENT: {
        remember_anchor(event.data.scalar.anchor);
        Event e;
        e.kind = Event::Kind::Scalar;
        e.mark = mark;
        e.plain = event.data.scalar.style == YAML_PLAIN_SCALAR_STYLE;
        e.tag = intern_tag(doc, reinterpret_cast<const char*>(event.data.scalar.tag));
        if (reader.store) {
          e.first = doc.arena.size();
          e.length = event.data.scalar.length;
          doc.arena.append(reinterpret_cast<const char*>(event.data.scalar.value), event.data.scalar.length);
        }
        reader.add(e);
        break;
      }
      case YAML_SEQUENCE_START_EVENT:
      case YAML_MAPPING_START_EVENT: {
        const bool seq = event.type == YAML_SEQUENCE_START_EVENT;
        remember_anchor(seq ? event.data.sequence_start.anchor : event.data.mapping_start.anchor);
        Event e;
        e.kind = seq ? Event::Kind::SequenceStart : Event::Kind::MappingStart;
        e.mark = mark;
        e.tag = intern_tag(doc, reinterpret_cast<const char*>(seq ? event.data.sequence_start.tag
                                                                  : event.data.mapping_start.tag));
        reader.add(e);
        if (++depth_ > kNestingBudget && reader.store) {
          doc.cut = true;
          return;
        }
        break;
      }
      case YAML_SEQUENCE_END_EVENT:
      case YAML_MAPPING_END_EVENT: {
        Event e;
        e.kind = event.type == YAML_SEQUENCE_END_EVENT ? Event::Kind::SequenceEnd : Event::Kind::MappingEnd;
        e.mark = mark;
        --depth_;
        reader.add(e);
        break;
      }
    }
  }
}

bool Loader::has_next_document() {
  while (!stream_ended_) {
    yaml_event_t event;
    if (!pull(event)) return true;  // a malformed document is still a document
    EventGuard guard{event};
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

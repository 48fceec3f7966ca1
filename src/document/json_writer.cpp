/*
 * Turns a Document, or the parser's flat form of one, into pretty JSON streamed through a
 * json::Stream to a sink. document() writes the head members, lets the walk call the block and
 * item handlers in document order, then writes the node id and the closing brace. Each handler
 * works out its indentation from the event's Place, and item handlers also use the last list
 * opened, kept in list_. Render-hint values are written by values(), which keeps its own stack of
 * open arrays and objects. stream.finish() must follow to hand on the bytes still buffered.
 */
#include "document/json_writer.hpp"

#include <span>
#include <vector>

#include "document/json_output.hpp"
#include "document/walk.hpp"

namespace scrivlet::document {
namespace {

// The pretty JSON of a document: its head written here, its blocks as a walk hands them over.
// A block at depth n stands at JSON depth 2 + 2n, its members one deeper; a list's item at level
// k two deeper than the list's members, and 2k more. The walk keeps the nesting of blocks and
// items, and this writer that of render-hint values, on stacks on the heap, so a deep tree costs
// memory, never call stack.
class JsonWriter : public Events {
 public:
  explicit JsonWriter(json::Stream& out) : out_(out) {}

  // The document with the blocks that walk_blocks(*this) hands over, count of them at the top.
  template <class WalkBlocks>
  void document(const Document& d, std::size_t count, const WalkBlocks& walk_blocks) {
    // The brace stays on the current line; every member after it starts its own line through
    // line_break, and only the first goes without a comma.
    out_.put('{');
    text_member(false, 1, R"("type": )", d.type);
    if (d.cover) {
      member(true, 1, R"("cover": )");
      cover_record(*d.cover, 1);
    }
    text_member(true, 1, R"("title": )", d.title);
    optional_text(1, R"("subtitle": )", d.subtitle);
    optional_text(1, R"("description": )", d.description);
    if (!d.metadata.empty()) {
      member(true, 1, R"("metadata": )");
      text_map(d.metadata, 1);
    }
    member(true, 1, R"("children": )");
    // count only chooses between "[]" on the key's line and an open "[" whose blocks the walk
    // writes, each opening its own line, closed by "]" on a line at depth 1.
    if (count == 0) {
      out_.literal("[]");
    } else {
      out_.put('[');
      walk_blocks(*this);
      close(1, ']');
    }
    text_member(true, 1, R"("node_id": )", d.node_id);
    // The final brace stands unindented on its own line, with no line feed after it.
    close(0, '}');
  }

  void section_open(const SectionEvent& e) {
    // Members go one level deeper than the block: a top-level section's "{" is at depth 2, its
    // members at 3 and its child blocks at 4.
    const int d = open_block(e.place, R"("type": "section")");
    text_member(true, d + 1, R"("number": )", e.number);
    text_member(true, d + 1, R"("title": )", e.title);
    member(true, d + 1, R"("level": )");
    out_.number(std::uint64_t{e.level});
    // The "[" is left open only when e.blocks > 0, so section_close must see the same count to
    // decide whether to write the "]".
    open_blocks(d, e.blocks > 0);
  }
  void section_close(const SectionEvent& e) {
    // The depth is worked out again from the place, so the open and close events of one section
    // must carry the same place.
    const int d = close_blocks(e.place, e.blocks > 0);
    text_member(true, d + 1, R"("node_id": )", e.node_id);
    if (e.source_line) {
      member(true, d + 1, R"("source": )");
      out_.put('{');
      member(false, d + 2, R"("line": )");
      // The source object's "line" sits two levels in and its brace one level in, as with any
      // nested object.
      out_.number(*e.source_line);
      close(d + 1, '}');
    }
    if (e.semantic_type) text_member(true, d + 1, R"("semantic_type": )", *e.semantic_type);
    optional_hints(d + 1, e.render_hints);
    close(d, '}');
  }

  void admonition_open(const AdmonitionEvent& e) {
    const int d = open_block(e.place, R"("type": "admonition")");
    text_member(true, d + 1, R"("level": )", e.node.level);
    open_blocks(d, !e.node.children.empty());
  }
  void admonition_close(const AdmonitionEvent& e) {
    const int d = close_blocks(e.place, !e.node.children.empty());
    optional_hints(d + 1, e.node.render_hints);
    text_member(true, d + 1, R"("node_id": )", e.node.node_id);
    close(d, '}');
  }

  void paragraph(const ParagraphEvent& e) {
    const int d = open_block(e.place, R"("type": "paragraph")");
    text_member(true, d + 1, R"("text": )", e.text);
    end_block(d, e.node_id);
  }

  // A list's items stand in its "items"; a lone item is written as the block itself.
  void list_open(const ListEvent& e) {
    // Item events carry only their own place, so their depth is measured from the place of the
    // list opened last.
    list_ = e;
    if (e.kind == ListKind::kLoneItem) return;
    // Any kind other than kBullet and kLoneItem is written as an ordered list.
    const int d = e.kind == ListKind::kBullet ? open_block(e.place, R"("type": "bullet_list")")
                                              : open_block(e.place, R"("type": "ordered_list")");
    member(true, d + 1, R"("items": )");
    e.items > 0 ? out_.put('[') : out_.literal("[]");
  }
  void list_close(const ListEvent& e) {
    if (e.kind == ListKind::kLoneItem) return;
    // The list's "items" array closes on a line at d + 1, and then node_id ends the block.
    const int d = block_depth(e.place);
    if (e.items > 0) close(d + 1, ']');
    end_block(d, e.node_id);
  }

  void item_open(const ItemEvent& e) {
    // For a bullet list at block depth 2, items at level 0 stand at 4 and items at level 1 at 6; a
    // lone item at level 0 stands at the list's own depth, 2.
    const int d = item_depth(e.place);
    // A lone item at level 0 takes the list's place, so its comma follows the list's place.first,
    // and it carries the "list_item" type that items inside a list lack.
    if (list_.kind == ListKind::kLoneItem && e.place.depth == 0) {
      out_.line_break(!list_.place.first, d);
      out_.put('{');
      member(false, d + 1, R"("type": "list_item")");
      text_member(true, d + 1, R"("text": )", e.text);
    } else {
      out_.line_break(!e.place.first, d);
      out_.put('{');
      text_member(false, d + 1, R"("text": )", e.text);
    }
    // An item without children has no "children" member at all, not an empty array; item_close
    // checks the same count before writing "]".
    if (e.children > 0) {
      member(true, d + 1, R"("children": )");
      out_.put('[');
    }
  }
  void item_close(const ItemEvent& e) {
    const int d = item_depth(e.place);
    if (e.children > 0) close(d + 1, ']');
    end_block(d, e.node_id);
  }

  void cover(const LeafEvent<CoverNode>& e) {
    const int d = open_block(e.place, R"("type": "cover")");
    text_member(true, d + 1, R"("layout": )", e.node.layout);
    member(true, d + 1, R"("fields": )");
    text_map(e.node.fields, d + 1);
    end_block(d, e.node.node_id);
  }
  void figure(const LeafEvent<FigureNode>& e) {
    const FigureNode& n = e.node;
    const int d = open_block(e.place, R"("type": "figure")");
    text_member(true, d + 1, R"("src": )", n.src);
    optional_text(d + 1, R"("alt": )", n.alt);
    optional_text(d + 1, R"("caption": )", n.caption);
    optional_text(d + 1, R"("width": )", n.width);
    optional_hints(d + 1, n.render_hints);
    end_block(d, n.node_id);
  }
  void code_block(const LeafEvent<CodeBlockNode>& e) {
    const CodeBlockNode& n = e.node;
    const int d = open_block(e.place, R"("type": "code_block")");
    optional_text(d + 1, R"("language": )", n.language);
    text_member(true, d + 1, R"("content": )", n.content);
    optional_text(d + 1, R"("caption": )", n.caption);
    optional_hints(d + 1, n.render_hints);
    end_block(d, n.node_id);
  }
  void table(const LeafEvent<TableNode>& e) {
    const TableNode& n = e.node;
    const int d = open_block(e.place, R"("type": "table")");
    text_member(true, d + 1, R"("data_source": )", n.data_source);
    optional_text(d + 1, R"("caption": )", n.caption);
    // An absent columns value leaves the member out, and an empty one writes "[]"; otherwise each
    // name goes on its own line at d + 2.
    if (n.columns) {
      member(true, d + 1, R"("columns": )");
      if (n.columns->empty()) {
        out_.literal("[]");
      } else {
        out_.put('[');
        for (std::size_t i = 0; i < n.columns->size(); ++i) {
          out_.line_break(i > 0, d + 2);
          out_.string((*n.columns)[i]);
        }
        close(d + 1, ']');
      }
    }
    optional_hints(d + 1, n.render_hints);
    end_block(d, n.node_id);
  }

 private:
  // A member of an object at depth - 1: its line, its indentation and its key.
  template <std::size_t N>
  void member(bool comma, int depth, const char (&key)[N]) {
    // Passing comma=true ends the previous member's line with a comma before the line break.
    out_.line_break(comma, depth);
    out_.literal(key);
  }
  template <std::size_t N>
  void text_member(bool comma, int depth, const char (&key)[N], std::string_view text) {
    member(comma, depth, key);
    out_.string(text);
  }
  // The end of an object or array whose own line is at depth.
  void close(int depth, char bracket) {
    // Never writes a comma; a sibling that follows adds its own through its line_break.
    out_.line_break(false, depth);
    out_.put(bracket);
  }

  // Block depth n gives 2 + 2n: 2 for the document's children and 4 for the children of a block at
  // depth 0, whose "children" member is at 3.
  static int block_depth(const Place& place) { return 2 + 2 * static_cast<int>(place.depth); }
  int item_depth(const Place& place) const {
    // A list's items are elements of its "items" member, two levels below the list, while a lone
    // item takes the block's own depth.
    const int top = block_depth(list_.place) + (list_.kind == ListKind::kLoneItem ? 0 : 2);
    return top + 2 * static_cast<int>(place.depth);
  }

  // A block's line, its "{" and its type member; returns its depth.
  template <std::size_t N>
  int open_block(const Place& place, const char (&type)[N]) {
    const int d = block_depth(place);
    out_.line_break(!place.first, d);
    out_.put('{');
    member(false, d + 1, type);
    return d;
  }
  // The "children" member of a block at depth d, left open when it has blocks.
  void open_blocks(int d, bool has_blocks) {
    member(true, d + 1, R"("children": )");
    has_blocks ? out_.put('[') : out_.literal("[]");
  }
  int close_blocks(const Place& place, bool has_blocks) {
    const int d = block_depth(place);
    if (has_blocks) close(d + 1, ']');
    return d;
  }
  void end_block(int d, std::string_view node_id) {
    text_member(true, d + 1, R"("node_id": )", node_id);
    close(d, '}');
  }

  template <std::size_t N>
  void optional_text(int depth, const char (&key)[N], const std::optional<std::string>& text) {
    if (text) text_member(true, depth, key, *text);
  }

  // Unlike the document head, the cover's subtitle and description are left out when they are
  // empty strings, not when they are absent.
  void cover_record(const DocumentCover& c, int depth) {
    out_.put('{');
    text_member(false, depth + 1, R"("type": )", c.type);
    text_member(true, depth + 1, R"("title": )", c.title);
    if (!c.subtitle.empty()) text_member(true, depth + 1, R"("subtitle": )", c.subtitle);
    if (!c.description.empty()) text_member(true, depth + 1, R"("description": )", c.description);
    if (!c.metadata.empty()) {
      member(true, depth + 1, R"("metadata": )");
      text_map(c.metadata, depth + 1);
    }
    close(depth, '}');
  }

  void text_map(const TextMap& map, int depth) {
    // An empty map writes "{}" on the key's line; otherwise each key and value pair goes on its
    // own line at depth + 1.
    if (map.empty()) return out_.literal("{}");
    out_.put('{');
    bool first = true;
    for (const auto& [key, value] : map) {
      out_.line_break(!first, depth + 1);
      first = false;
      out_.string(key);
      out_.literal(": ");
      out_.string(value);
    }
    close(depth, '}');
  }

  void optional_hints(int depth, const std::optional<RenderHints>& hints) {
    if (hints) optional_hints(depth, &*hints);
  }
  void optional_hints(int depth, const RenderHints* hints) {
    if (!hints) return;
    member(true, depth, R"("render_hints": )");
    // An empty hints object writes "{}"; otherwise it becomes the bottom frame, and values() runs
    // until the stack is empty, writing its closing brace as well.
    if (hints->empty()) return out_.literal("{}");
    out_.put('{');
    value_stack_.clear();
    value_stack_.push_back({nullptr, hints, 0, hints->begin()});
    values(depth);
  }

  // Writes a value: a scalar whole, an array or object with members only its opening,
  // pushing it for values() to go on with.
  void open_value(const JsonValue& value) {
    // A nested array or object pushes a frame instead of recursing, so the nesting of hint values
    // grows value_stack_, not the call stack.
    std::visit([&](const auto& v) { open(v); }, value.value);
  }
  template <class T>
  void open(const T& v) {
    if constexpr (std::is_same_v<T, std::nullptr_t>) {
      out_.literal("null");
    } else if constexpr (std::is_same_v<T, bool>) {
      v ? out_.literal("true") : out_.literal("false");
    } else if constexpr (std::is_same_v<T, std::string>) {
      out_.string(v);
    } else if constexpr (std::is_same_v<T, JsonArray>) {
      if (v.empty()) return out_.literal("[]");
      out_.put('[');
      value_stack_.push_back({&v, nullptr, 0, {}});
    } else if constexpr (std::is_same_v<T, JsonObject>) {
      if (v.empty()) return out_.literal("{}");
      out_.put('{');
      value_stack_.push_back({nullptr, &v, 0, v.begin()});
    } else {
      // Every other alternative is passed to out_.number, and the overload is picked by its type.
      out_.number(v);
    }
  }

  // The open arrays and objects on the value stack, the one at level k at depth + k.
  void values(int depth) {
    while (!value_stack_.empty()) {
      ValueFrame& frame = value_stack_.back();
      // The frame at level k is at depth + k, and its elements at one deeper: with hints at 3, a
      // nested array's "[" is on a line at 4, its elements at 5 and its "]" at 4.
      const int d = depth + static_cast<int>(value_stack_.size() - 1);
      // The index and the iterator are moved on before open_value, because a push there may
      // reallocate the vector and leave frame dangling; frame is read again only from back().
      if (frame.array != nullptr && frame.index < frame.array->size()) {
        out_.line_break(frame.index > 0, d + 1);
        open_value((*frame.array)[frame.index++]);
      } else if (frame.object != nullptr && frame.member != frame.object->end()) {
        out_.line_break(frame.member != frame.object->begin(), d + 1);
        const auto& [key, value] = *frame.member++;
        out_.string(key);
        out_.literal(": ");
        open_value(value);
      } else {
        // An array frame closes with "]" and an object frame with "}"; popping it returns the loop
        // to the enclosing frame.
        close(d, frame.array != nullptr ? ']' : '}');
        value_stack_.pop_back();
      }
    }
  }

  // Exactly one of array and object is set; index walks an array and member walks an object.
  struct ValueFrame {
    const JsonArray* array;
    const JsonObject* object;
    std::size_t index;
    JsonObject::const_iterator member;
  };

  json::Stream& out_;
  ListEvent list_;  // the list whose items are being written
  std::vector<ValueFrame> value_stack_;
};

}  // namespace

// All parts are gathered in a StringSink, with the default part size, and returned as one text.
std::string document_to_pretty_json(const Document& document) {
  StringSink sink;
  write_pretty_json(document, sink);
  return sink.take();
}

void write_pretty_json(const Document& document, Sink& sink, std::size_t part) {
  json::Stream stream(sink, part);
  JsonWriter writer(stream);
  writer.document(document, document.children.size(),
                  [&](auto& events) { walk(std::span<const Node>(document.children), events); });
  // Without this, the bytes still held in the stream's buffer would never reach the sink.
  stream.finish();
}

void write_pretty_json(const FlatDocument& flat, Sink& sink, std::size_t part) {
  json::Stream stream(sink, part);
  JsonWriter writer(stream);
  // The flat section count only decides between "[]" and an open "["; the walk over the flat form
  // supplies the block events.
  writer.document(flat.head, flat.sections.size(), [&](auto& events) { walk(flat, events); });
  stream.finish();
}

}  // namespace scrivlet::document

#include "document/json_writer.hpp"

#include <cassert>
#include <new>
#include <vector>

#include "common/address_space.hpp"
#include "document/json_output.hpp"
#include "document/json_size.hpp"

namespace scrivlet::document {
namespace {

// A list being written and the index of its next element.
template <class Element>
struct ListFrame {
  const std::vector<Element>* list;
  std::size_t next;
};

// Walks a document in the order of its JSON text and hands every piece to Out, which
// measures it (json::Measure) or stores it (json::Store). Every kind of nesting (blocks in
// sections and admonitions, list items, render-hint values) is walked with a stack on the
// heap, so a deep tree costs memory, never call stack. parser/flat_document.cpp writes the
// same layout for the parser's flat form: a change to one is a change to both.
template <class Out>
class TreeWriter : json::PrettyLines<Out> {
  using Lines = json::PrettyLines<Out>;
  using Lines::close;
  using Lines::member;
  using Lines::out_;
  using Lines::text_member;

 public:
  explicit TreeWriter(Out& out) : Lines(out) {}

  // The document with its own "children".
  void document(const Document& d) {
    document(d, [&] { blocks(d.children, 1); });
  }

  // The document with its "children" written by children(), from where the member's key ends.
  template <class Children>
  void document(const Document& d, const Children& children) {
    out_.put('{');
    text_member(false, 1, R"("type": )", d.type);
    if (d.cover) {
      member(true, 1, R"("cover": )");
      cover(*d.cover, 1);
    }
    text_member(true, 1, R"("title": )", d.title);
    optional_text(1, R"("subtitle": )", d.subtitle);
    optional_text(1, R"("description": )", d.description);
    if (!d.metadata.empty()) {
      member(true, 1, R"("metadata": )");
      text_map(d.metadata, 1);
    }
    member(true, 1, R"("children": )");
    children();
    text_member(true, 1, R"("node_id": )", d.node_id);
    close(0, '}');
  }

 private:
  template <std::size_t N>
  void optional_text(int depth, const char (&key)[N], const std::optional<std::string>& text) {
    if (text) text_member(true, depth, key, *text);
  }
  void cover(const DocumentCover& c, int depth) {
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

  // A list as a member's value at depth: "[]", or each element on its own line one level
  // deeper. head writes an element up to a nested list of the same kind and returns it, to
  // be written next (the element stays open), or writes the element whole and returns null;
  // tail writes the rest of an element once its nested list is done. The list at stack level
  // k stands at depth + 2k.
  template <class Element, class Head, class Tail>
  void nested_lists(const std::vector<Element>& list, int depth, std::vector<ListFrame<Element>>& stack, Head head,
                    Tail tail) {
    if (list.empty()) return out_.literal("[]");
    out_.put('[');
    stack.clear();
    stack.push_back({&list, 0});
    while (!stack.empty()) {
      ListFrame<Element>& frame = stack.back();
      const int d = depth + 2 * static_cast<int>(stack.size() - 1);
      if (frame.next < frame.list->size()) {
        const Element& element = (*frame.list)[frame.next];
        out_.line_break(frame.next > 0, d + 1);
        ++frame.next;
        if (const std::vector<Element>* nested = head(element, d + 1)) {
          out_.put('[');
          stack.push_back({nested, 0});
        }
        continue;
      }
      close(d, ']');
      stack.pop_back();
      if (!stack.empty()) tail((*stack.back().list)[stack.back().next - 1], d - 1);
    }
  }

  // Blocks: a section or an admonition with blocks of its own is left open while they are
  // written; its members after "children" follow.
  void blocks(const std::vector<Node>& list, int depth) {
    nested_lists(
        list, depth, block_stack_, [&](const Node& node, int d) { return node_head(node, d); },
        [&](const Node& node, int d) { node_tail(node, d); });
  }

  // Writes a node at depth up to its list of blocks and returns that list, or the whole
  // node and null when it has no blocks to write.
  const std::vector<Node>* node_head(const Node& node, int depth) {
    return node.visit([&](const auto& n) { return head(n, depth); });
  }
  template <class T>
  const std::vector<Node>* head(const T& n, int depth) {
    out_.put('{');
    member(false, depth + 1, R"("type": )");
    out_.put('"');
    out_.raw(T::kTypeName);
    out_.put('"');
    if constexpr (kHoldsBlocks<T>) {
      if constexpr (std::is_same_v<T, SectionNode>) {
        text_member(true, depth + 1, R"("number": )", n.number);
        text_member(true, depth + 1, R"("title": )", n.title);
        member(true, depth + 1, R"("level": )");
        out_.number(std::uint64_t{n.level});
      } else {
        text_member(true, depth + 1, R"("level": )", n.level);
      }
      member(true, depth + 1, R"("children": )");
      if (!n.children.empty()) return &n.children;
      out_.literal("[]");
      tail(n, depth);
    } else {
      members(n, depth + 1);
      close(depth, '}');
    }
    return nullptr;
  }

  // The members after "children" of a section or an admonition at depth, and its end.
  void node_tail(const Node& node, int depth) {
    if (const auto* section = node.get_if<SectionNode>()) return tail(*section, depth);
    tail(node.as<AdmonitionNode>(), depth);
  }
  void tail(const SectionNode& n, int depth) {
    text_member(true, depth + 1, R"("node_id": )", n.node_id);
    if (n.source) {
      member(true, depth + 1, R"("source": )");
      out_.put('{');
      member(false, depth + 2, R"("line": )");
      out_.number(n.source->line);
      close(depth + 1, '}');
    }
    optional_text(depth + 1, R"("semantic_type": )", n.semantic_type);
    optional_hints(depth + 1, n.render_hints);
    close(depth, '}');
  }
  void tail(const AdmonitionNode& n, int depth) {
    optional_hints(depth + 1, n.render_hints);
    text_member(true, depth + 1, R"("node_id": )", n.node_id);
    close(depth, '}');
  }

  // The members after "type" of the kinds without blocks, at depth.
  void members(const ParagraphNode& n, int depth) {
    text_member(true, depth, R"("text": )", n.text);
    text_member(true, depth, R"("node_id": )", n.node_id);
  }
  void members(const BulletListNode& n, int depth) { list_members(n.items, n.node_id, depth); }
  void members(const OrderedListNode& n, int depth) { list_members(n.items, n.node_id, depth); }
  void list_members(const std::vector<ListItemNode>& list, const std::string& id, int depth) {
    member(true, depth, R"("items": )");
    items(list, depth);
    text_member(true, depth, R"("node_id": )", id);
  }
  void members(const ListItemNode& n, int depth) {
    text_member(true, depth, R"("text": )", n.text);
    if (!n.children.empty()) {
      member(true, depth, R"("children": )");
      items(n.children, depth);
    }
    text_member(true, depth, R"("node_id": )", n.node_id);
  }
  void members(const CoverNode& n, int depth) {
    text_member(true, depth, R"("layout": )", n.layout);
    member(true, depth, R"("fields": )");
    text_map(n.fields, depth);
    text_member(true, depth, R"("node_id": )", n.node_id);
  }
  void members(const FigureNode& n, int depth) {
    text_member(true, depth, R"("src": )", n.src);
    optional_text(depth, R"("alt": )", n.alt);
    optional_text(depth, R"("caption": )", n.caption);
    optional_text(depth, R"("width": )", n.width);
    optional_hints(depth, n.render_hints);
    text_member(true, depth, R"("node_id": )", n.node_id);
  }
  void members(const CodeBlockNode& n, int depth) {
    optional_text(depth, R"("language": )", n.language);
    text_member(true, depth, R"("content": )", n.content);
    optional_text(depth, R"("caption": )", n.caption);
    optional_hints(depth, n.render_hints);
    text_member(true, depth, R"("node_id": )", n.node_id);
  }
  void members(const TableNode& n, int depth) {
    text_member(true, depth, R"("data_source": )", n.data_source);
    optional_text(depth, R"("caption": )", n.caption);
    if (n.columns) {
      member(true, depth, R"("columns": )");
      if (n.columns->empty()) {
        out_.literal("[]");
      } else {
        out_.put('[');
        for (std::size_t i = 0; i < n.columns->size(); ++i) {
          out_.line_break(i > 0, depth + 1);
          out_.string((*n.columns)[i]);
        }
        close(depth, ']');
      }
    }
    optional_hints(depth, n.render_hints);
    text_member(true, depth, R"("node_id": )", n.node_id);
  }

  // List items, without "type"; an item with nested items is left open while they are
  // written, as blocks are.
  void items(const std::vector<ListItemNode>& list, int depth) {
    nested_lists(
        list, depth, item_stack_,
        [&](const ListItemNode& item, int d) -> const std::vector<ListItemNode>* {
          out_.put('{');
          text_member(false, d + 1, R"("text": )", item.text);
          if (!item.children.empty()) {
            member(true, d + 1, R"("children": )");
            return &item.children;
          }
          item_tail(item, d);
          return nullptr;
        },
        [&](const ListItemNode& item, int d) { item_tail(item, d); });
  }
  void item_tail(const ListItemNode& item, int depth) {
    text_member(true, depth + 1, R"("node_id": )", item.node_id);
    close(depth, '}');
  }

  void optional_hints(int depth, const std::optional<RenderHints>& hints) {
    if (!hints) return;
    member(true, depth, R"("render_hints": )");
    if (hints->empty()) return out_.literal("{}");
    out_.put('{');
    value_stack_.clear();
    value_stack_.push_back({nullptr, &*hints, 0, hints->begin()});
    values(depth);
  }

  // Writes a value: a scalar whole, an array or object with members only its opening,
  // pushing it for values() to go on with.
  void open_value(const JsonValue& value) {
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
      out_.number(v);
    }
  }

  // The open arrays and objects on the value stack, the one at level k at depth + k.
  void values(int depth) {
    while (!value_stack_.empty()) {
      ValueFrame& frame = value_stack_.back();
      const int d = depth + static_cast<int>(value_stack_.size() - 1);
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
        close(d, frame.array != nullptr ? ']' : '}');
        value_stack_.pop_back();
      }
    }
  }

  struct ValueFrame {
    const JsonArray* array;
    const JsonObject* object;
    std::size_t index;
    JsonObject::const_iterator member;
  };

  std::vector<ListFrame<Node>> block_stack_;
  std::vector<ListFrame<ListItemNode>> item_stack_;
  std::vector<ValueFrame> value_stack_;
};

}  // namespace

std::size_t pretty_json_size(const Document& document) {
  json::Measure measure;
  TreeWriter<json::Measure>(measure).document(document);
  return measure.size();
}

std::string document_to_pretty_json(const Document& document) {
  const std::size_t size = pretty_json_size(document);
  std::string text;
  // The whole text is allocated before any of it is made: one too large to hold fails
  // here, at once.
  text.resize(size + json::Store::kSlack);
  json::Store store(text.data());
  TreeWriter<json::Store>(store).document(document);
  assert(store.end() == text.data() + size);
  text.resize(size);
  return text;
}

JsonText pretty_json_text(const Document& document) {
  JsonText text;
  std::size_t room = 0;
  if (address_space_unlimited()) {
    json::Measure bound(json::Measure::Strings::kLongest);
    TreeWriter<json::Measure>(bound).document(document);
    room = bound.size();
    text.bytes.reset(new (std::nothrow) char[room + json::Store::kSlack]);
  }
  if (!text.bytes) {
    room = pretty_json_size(document);
    text.bytes.reset(new char[room + json::Store::kSlack]);
  }
  json::Store store(text.bytes.get());
  TreeWriter<json::Store>(store).document(document);
  text.size = static_cast<std::size_t>(store.end() - text.bytes.get());
  assert(text.size <= room);
  return text;
}

void write_pretty_json(const Document& head, const ChildrenJson& children, Sink& sink, std::size_t part) {
  json::Stream stream(sink, part);
  TreeWriter<json::Stream>(stream).document(head, [&] { children.write(stream); });
  stream.finish();
}

}  // namespace scrivlet::document

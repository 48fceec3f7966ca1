#include "document/json_writer.hpp"

#include <charconv>
#include <cstdint>
#include <cstring>

#include "document/number_format.hpp"

namespace scrivlet::document {
namespace {

// A comma when asked, then a line feed and the indentation of depth.
void append_break(std::string& out, bool comma, int depth) {
  static constexpr char comma_break[] = ",\n";
  out.append(&comma_break[comma ? 0 : 1], comma ? 2 : 1);
  out.append(static_cast<std::size_t>(depth) * 2, ' ');
}

void append_unsigned(std::string& out, std::uint64_t value) {
  char digits[20];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, static_cast<std::size_t>(result.ptr - digits));
}

// Writes "{" ... "}" or "[" ... "]": each member on its own line one level deeper.
// The writer of a container calls begin, then member() before each member, then end.
class Container {
 public:
  Container(std::string& out, int depth, char open, char close)
      : out_(out), depth_(depth), close_(close) {
    out_ += open;
  }
  // Starts the next element; returns the depth its value is written at.
  int element() {
    append_break(out_, !first_, depth_ + 1);
    first_ = false;
    return depth_ + 1;
  }
  int member(std::string_view key) {
    const int d = element();
    append_json_string(out_, key);
    out_.append(": ", 2);
    return d;
  }
  // A member whose key is one of the writer's own names, which need no escaping.
  int known_member(std::string_view key) {
    const int d = element();
    out_ += '"';
    out_ += key;
    out_.append("\": ", 3);
    return d;
  }
  ~Container() {
    if (!first_) append_break(out_, false, depth_);
    out_ += close_;
  }

 private:
  std::string& out_;
  int depth_;
  char close_;
  bool first_ = true;
};

void append_text_map(std::string& out, const TextMap& map, int depth) {
  Container obj(out, depth, '{', '}');
  for (const auto& [key, value] : map) {
    obj.member(key);
    append_json_string(out, value);
  }
}

void append_hints(std::string& out, const RenderHints& hints, int depth) {
  Container obj(out, depth, '{', '}');
  for (const auto& [key, value] : hints) append_json_value(out, value, obj.member(key));
}

void append_items(std::string& out, const std::vector<ListItemNode>& items, int depth);

void append_string_member(Container& obj, std::string& out, std::string_view key, std::string_view value) {
  obj.known_member(key);
  append_json_string(out, value);
}

// The members of a list item; as a node it is preceded by "type", inside a list it is not.
void append_item_members(Container& obj, std::string& out, const ListItemNode& item) {
  append_string_member(obj, out, "text", item.text);
  if (!item.children.empty()) append_items(out, item.children, obj.known_member("children"));
  append_string_member(obj, out, "node_id", item.node_id);
}

void append_items(std::string& out, const std::vector<ListItemNode>& items, int depth) {
  Container arr(out, depth, '[', ']');
  for (const auto& item : items) {
    Container obj(out, arr.element(), '{', '}');
    append_item_members(obj, out, item);
  }
}

void append_optional_member(Container& obj, std::string& out, std::string_view key,
                            const std::optional<std::string>& value) {
  if (value) append_string_member(obj, out, key, *value);
}

void append_optional_hints(Container& obj, std::string& out, const std::optional<RenderHints>& hints) {
  if (hints) append_hints(out, *hints, obj.known_member("render_hints"));
}

void append_nodes(std::string& out, const std::vector<Node>& nodes, int depth);

void append_node(std::string& out, const Node& node, int depth) {
  Container obj(out, depth, '{', '}');
  append_string_member(obj, out, "type", node_type_name(node));
  node.visit(
      [&](const auto& n) {
        using T = std::decay_t<decltype(n)>;
        if constexpr (std::is_same_v<T, SectionNode>) {
          append_string_member(obj, out, "number", n.number);
          append_string_member(obj, out, "title", n.title);
          obj.known_member("level");
          append_unsigned(out, n.level);
          append_nodes(out, n.children, obj.known_member("children"));
          append_string_member(obj, out, "node_id", n.node_id);
          if (n.source) {
            Container src(out, obj.known_member("source"), '{', '}');
            src.known_member("line");
            append_unsigned(out, n.source->line);
          }
          append_optional_member(obj, out, "semantic_type", n.semantic_type);
          append_optional_hints(obj, out, n.render_hints);
        } else if constexpr (std::is_same_v<T, ParagraphNode>) {
          append_string_member(obj, out, "text", n.text);
          append_string_member(obj, out, "node_id", n.node_id);
        } else if constexpr (std::is_same_v<T, BulletListNode> || std::is_same_v<T, OrderedListNode>) {
          append_items(out, n.items, obj.known_member("items"));
          append_string_member(obj, out, "node_id", n.node_id);
        } else if constexpr (std::is_same_v<T, ListItemNode>) {
          append_item_members(obj, out, n);
        } else if constexpr (std::is_same_v<T, CoverNode>) {
          append_string_member(obj, out, "layout", n.layout);
          append_text_map(out, n.fields, obj.known_member("fields"));
          append_string_member(obj, out, "node_id", n.node_id);
        } else if constexpr (std::is_same_v<T, FigureNode>) {
          append_string_member(obj, out, "src", n.src);
          append_optional_member(obj, out, "alt", n.alt);
          append_optional_member(obj, out, "caption", n.caption);
          append_optional_member(obj, out, "width", n.width);
          append_optional_hints(obj, out, n.render_hints);
          append_string_member(obj, out, "node_id", n.node_id);
        } else if constexpr (std::is_same_v<T, CodeBlockNode>) {
          append_optional_member(obj, out, "language", n.language);
          append_string_member(obj, out, "content", n.content);
          append_optional_member(obj, out, "caption", n.caption);
          append_optional_hints(obj, out, n.render_hints);
          append_string_member(obj, out, "node_id", n.node_id);
        } else if constexpr (std::is_same_v<T, TableNode>) {
          append_string_member(obj, out, "data_source", n.data_source);
          append_optional_member(obj, out, "caption", n.caption);
          if (n.columns) {
            Container arr(out, obj.known_member("columns"), '[', ']');
            for (const auto& c : *n.columns) {
              arr.element();
              append_json_string(out, c);
            }
          }
          append_optional_hints(obj, out, n.render_hints);
          append_string_member(obj, out, "node_id", n.node_id);
        } else {
          static_assert(std::is_same_v<T, AdmonitionNode>);
          append_string_member(obj, out, "level", n.level);
          append_nodes(out, n.children, obj.known_member("children"));
          append_optional_hints(obj, out, n.render_hints);
          append_string_member(obj, out, "node_id", n.node_id);
        }
      });
}

void append_nodes(std::string& out, const std::vector<Node>& nodes, int depth) {
  Container arr(out, depth, '[', ']');
  for (const auto& node : nodes) append_node(out, node, arr.element());
}

void append_cover(std::string& out, const DocumentCover& cover, int depth) {
  Container obj(out, depth, '{', '}');
  append_string_member(obj, out, "type", cover.type);
  append_string_member(obj, out, "title", cover.title);
  if (!cover.subtitle.empty()) append_string_member(obj, out, "subtitle", cover.subtitle);
  if (!cover.description.empty()) append_string_member(obj, out, "description", cover.description);
  if (!cover.metadata.empty()) append_text_map(out, cover.metadata, obj.known_member("metadata"));
}

// A rough size of the JSON text, so the buffer is allocated once in the common case.
std::size_t estimate_items_size(const std::vector<ListItemNode>& items, std::size_t depth) {
  std::size_t size = 0;
  for (const auto& item : items) {
    size += item.text.size() + item.node_id.size() + 8 * depth + 40 + estimate_items_size(item.children, depth + 2);
  }
  return size;
}

std::size_t estimate_nodes_size(const std::vector<Node>& nodes, std::size_t depth) {
  std::size_t size = 0;
  for (const auto& node : nodes) {
    size += 14 * depth + 60 + node_id(node).size();
    if (const auto* s = node.get_if<SectionNode>()) {
      size += s->number.size() + s->title.size() + 16 * depth + 120 + estimate_nodes_size(s->children, depth + 2);
    } else if (const auto* p = node.get_if<ParagraphNode>()) {
      size += p->text.size() + 2 * depth + 20;
    } else if (const auto* b = node.get_if<BulletListNode>()) {
      size += estimate_items_size(b->items, depth + 2);
    } else if (const auto* o = node.get_if<OrderedListNode>()) {
      size += estimate_items_size(o->items, depth + 2);
    } else {
      size += 200;
    }
  }
  return size;
}

std::size_t estimate_json_size(const Document& document) {
  std::size_t size = 512 + document.title.size() * 2 + document.description.value_or("").size() * 2;
  for (const auto& [key, value] : document.metadata) size += 2 * (key.size() + value.size() + 16);
  return size + estimate_nodes_size(document.children, 2);
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  static constexpr char hex[] = "0123456789abcdef";
  const auto plain = [](unsigned char c) { return c >= 0x20 && c != '"' && c != '\\'; };
  out += '"';
  const std::size_t n = text.size();
  std::size_t run = 0;  // start of the pending run of characters written unchanged
  std::size_t i = 0;
  for (;;) {
    // Skip eight plain bytes at a time: no control character, quotation mark or backslash.
    while (i + 8 <= n) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + i, 8);
      constexpr std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
      const auto has_zero = [&](std::uint64_t x) { return (x - ones) & ~x & highs; };
      const std::uint64_t below_space = (word - ones * 0x20) & ~word & highs;
      if (below_space | has_zero(word ^ (ones * '"')) | has_zero(word ^ (ones * '\\'))) break;
      i += 8;
    }
    while (i < n && plain(static_cast<unsigned char>(text[i]))) ++i;
    if (i >= n) break;
    const unsigned char c = static_cast<unsigned char>(text[i]);
    out.append(text.data() + run, i - run);
    run = ++i;
    switch (c) {
      case '"': out.append("\\\"", 2); break;
      case '\\': out.append("\\\\", 2); break;
      case '\b': out.append("\\b", 2); break;
      case '\t': out.append("\\t", 2); break;
      case '\n': out.append("\\n", 2); break;
      case '\f': out.append("\\f", 2); break;
      case '\r': out.append("\\r", 2); break;
      default: {
        const char escaped[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
        out.append(escaped, 6);
      }
    }
  }
  out.append(text.data() + run, n - run);
  out += '"';
}

void append_json_value(std::string& out, const JsonValue& value, int depth) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::nullptr_t>) {
          out += "null";
        } else if constexpr (std::is_same_v<T, bool>) {
          out += v ? "true" : "false";
        } else if constexpr (std::is_same_v<T, std::uint64_t> || std::is_same_v<T, std::int64_t>) {
          out += std::to_string(v);
        } else if constexpr (std::is_same_v<T, double>) {
          append_json_double(out, v);
        } else if constexpr (std::is_same_v<T, std::string>) {
          append_json_string(out, v);
        } else if constexpr (std::is_same_v<T, JsonArray>) {
          Container arr(out, depth, '[', ']');
          for (const auto& element : v) append_json_value(out, element, arr.element());
        } else {
          append_hints(out, v, depth);
        }
      },
      value.value);
}

std::string document_to_pretty_json(const Document& document) {
  std::string out;
  out.reserve(estimate_json_size(document));
  {
    Container obj(out, 0, '{', '}');
    append_string_member(obj, out, "type", document.type);
    if (document.cover) append_cover(out, *document.cover, obj.known_member("cover"));
    append_string_member(obj, out, "title", document.title);
    append_optional_member(obj, out, "subtitle", document.subtitle);
    append_optional_member(obj, out, "description", document.description);
    if (!document.metadata.empty()) append_text_map(out, document.metadata, obj.known_member("metadata"));
    append_nodes(out, document.children, obj.known_member("children"));
    append_string_member(obj, out, "node_id", document.node_id);
  }
  return out;
}

}  // namespace scrivlet::document

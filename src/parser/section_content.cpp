#include "common/utf8.hpp"
#include "parser/text_parser_internal.hpp"

namespace scrivlet::parser {
namespace {

struct BulletTree {
  std::vector<ListItemNode> items;
  std::size_t next = 0;  // the first flat item not consumed
};

// The items of one level from start on, with their nested items; ids are item_ids(position).
Result<BulletTree> build_bullet_tree(const std::vector<FlatBulletItem>& items, unsigned level, std::size_t start,
                                     const NumberedIds& item_ids);

// Reads one section's lists and paragraphs, numbering each kind from 0 for the ids.
class SectionReader {
 public:
  SectionReader(const Lines& lines, std::size_t body_start, std::string_view raw_number,
                const LinePatterns& patterns, std::vector<FlatBulletItem>& flat_items)
      : lines_(lines),
        body_start_(body_start),
        raw_number_(raw_number),
        patterns_(patterns),
        flat_items_(flat_items) {
    // Room for a few blocks, so a short section's list does not grow one by one.
    children_.reserve(4);
  }

  Result<SectionContent> read(std::size_t start) {
    std::size_t j = start;
    while (j < lines_.size()) {
      const std::string_view line = lines_[j];
      if (is_blank(line)) {
        ++j;
        continue;
      }
      if (is_validated_heading(lines_, j, body_start_, patterns_.heading)) break;
      Result<std::size_t> next = j;
      if (patterns_.ordered_item.matches(line)) {
        next = read_ordered_list(j);
      } else if (patterns_.bullet.matches(line)) {
        next = read_bullet_list(j);
      } else if (line.front() == ' ') {
        return line_error(j + 1, "Paragraphs must not start with whitespace.");
      } else {
        next = read_paragraph(j);
      }
      if (!next) return std::move(next).error();
      j = *next;
    }
    return SectionContent{std::move(children_), j};
  }

 private:
  bool ends_block(std::size_t j) const {
    return is_blank(lines_[j]) || is_validated_heading(lines_, j, body_start_, patterns_.heading);
  }

  Result<std::size_t> read_paragraph(std::size_t j) {
    const ParagraphStops stops{&patterns_.heading, body_start_, &patterns_.bullet, &patterns_.ordered_item};
    // Line j is known to be neither blank nor a stop.
    const std::size_t next = paragraph_end(lines_, j + 1, lines_.size(), stops);
    // The lines are consecutive in the source, so joined by line feeds they are its own
    // span from the first line to the end of the last.
    const std::string_view first = lines_[j];
    const std::string_view last = lines_[next - 1];
    const std::size_t span = static_cast<std::size_t>(last.data() - first.data()) + last.size();
    std::string text(trim_white(std::string_view(first.data(), span)));
    children_.push_back(ParagraphNode{std::move(text), ids(paragraph_ids_, "p")(paragraph_counter_)});
    ++paragraph_counter_;
    return next;
  }

  const NumberedIds& ids(std::optional<NumberedIds>& kind, std::string_view prefix) {
    if (!kind) kind.emplace(prefix, std::initializer_list<std::string_view>{raw_number_});
    return *kind;
  }

  // The part of an item's id that tells its list apart: "o" or "b" and the count of lists
  // before it. Appended rather than prefixed: g++ 12 takes a string put after a literal for a
  // copy that may overlap itself and warns (-Wrestrict) in optimised builds.
  std::string list_part(char kind) const {
    std::string part(1, kind);
    part += std::to_string(list_counter_);
    return part;
  }

  Result<std::size_t> read_ordered_list(std::size_t j) {
    OrderedListNode list;
    list.items.reserve(4);
    const NumberedIds item_ids("li", {raw_number_, list_part('o')});
    for (; j < lines_.size() && !ends_block(j); ++j) {
      const std::string_view line = lines_[j];
      if (line.front() == ' ') return line_error(j + 1, "Ordered list items must start at column 0.");
      const auto item = patterns_.ordered_item.match(line);
      if (!item) break;
      auto number = parse_u64(item->group(1));
      if (!number) return std::move(number).error();
      const std::uint64_t expected = list.items.size() + 1;
      if (*number != expected) {
        return line_error(j + 1, "Numbered list must be sequential: expected " + std::to_string(expected) + ", got " +
                                     std::to_string(*number) + ".");
      }
      list.items.push_back(ListItemNode{std::string(trim_white(item->group(2))),
                                        {},
                                        item_ids(list.items.size())});
    }
    list.node_id = ids(ordered_list_ids_, "ol")(list_counter_);
    children_.push_back(std::move(list));
    ++list_counter_;
    return j;
  }

  Result<std::size_t> read_bullet_list(std::size_t j) {
    std::vector<FlatBulletItem>& flat = flat_items_;
    flat.clear();
    for (; j < lines_.size() && !ends_block(j); ++j) {
      const std::string_view line = lines_[j];
      if (patterns_.ordered_item.matches(line)) break;
      const auto bullet = patterns_.bullet.match(line);
      if (!bullet) break;
      const std::size_t indentation = bullet->group(1).size();
      if (indentation % 2 != 0) return line_error(j + 1, "Nested bullet indentation must use exact 2-space steps.");
      if (indentation > 4) {
        return line_error(j + 1, "Nested bullet list maximum depth is 3 levels (0..2 indentation levels).");
      }
      const unsigned level = static_cast<unsigned>(indentation / 2);
      if (!flat.empty() && level > flat.back().level + 1) {
        return line_error(j + 1, "Nested bullet list level jump is not allowed.");
      }
      flat.push_back(FlatBulletItem{trim_white(bullet->group(2)), level, j + 1, flat.size()});
    }
    const NumberedIds item_ids("li", {raw_number_, list_part('b')});
    auto tree = build_bullet_tree(flat, 0, 0, item_ids);
    if (!tree) return std::move(tree).error();
    children_.push_back(BulletListNode{std::move(tree->items), ids(bullet_list_ids_, "bl")(list_counter_)});
    ++list_counter_;
    return j;
  }

  const Lines& lines_;
  std::size_t body_start_;
  std::string_view raw_number_;
  const LinePatterns& patterns_;
  std::vector<FlatBulletItem>& flat_items_;  // of the bullet list being read
  std::vector<Node> children_;
  // The ids of each kind, made when the section first holds one (most hold one kind of list).
  std::optional<NumberedIds> paragraph_ids_;
  std::optional<NumberedIds> bullet_list_ids_;
  std::optional<NumberedIds> ordered_list_ids_;
  std::uint64_t paragraph_counter_ = 0;  // paragraphs so far
  std::uint64_t list_counter_ = 0;       // lists so far, ordered and bullet alike
};

}  // namespace

Result<SectionContent> parse_section_content(const Lines& lines, std::size_t start, std::size_t body_start,
                                             std::string_view raw_number, const LinePatterns& patterns,
                                             std::vector<FlatBulletItem>& flat_items) {
  return SectionReader(lines, body_start, raw_number, patterns, flat_items).read(start);
}

namespace {

Result<BulletTree> build_bullet_tree(const std::vector<FlatBulletItem>& items, unsigned level, std::size_t start,
                                     const NumberedIds& item_ids) {
  BulletTree tree;
  // The items of this level, counted first so that their list is made once.
  std::size_t siblings = 0;
  for (std::size_t k = start; k < items.size() && items[k].level >= level; ++k) siblings += items[k].level == level;
  tree.items.reserve(siblings);
  std::size_t b = start;
  while (b < items.size()) {
    const FlatBulletItem& item = items[b];
    if (item.level < level) break;
    if (item.level > level) return line_error(item.line, "Invalid nested bullet structure.");
    ListItemNode node{std::string(item.text), {}, item_ids(item.position)};
    ++b;
    if (b < items.size() && items[b].level == level + 1) {
      auto children = build_bullet_tree(items, level + 1, b, item_ids);
      if (!children) return std::move(children).error();
      node.children = std::move(children->items);
      b = children->next;
    }
    tree.items.push_back(std::move(node));
  }
  tree.next = b;
  return tree;
}

}  // namespace
}  // namespace scrivlet::parser

#include "render/blocks.hpp"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/stringpiece.h>

#include <charconv>

#include "common/utf8.hpp"
#include "render/image.hpp"
#include "render/inline.hpp"
#include "render/outline.hpp"
#include "render/table.hpp"

namespace scrivlet::render {

using document::Node;
using namespace fills;

BlockSwitches::BlockSwitches(const RenderSettings& settings)
    : section(!settings.component_off("section")),
      paragraph(!settings.component_off("paragraph")),
      bullet_list(!settings.component_off("bullet_list")),
      ordered_list(!settings.component_off("ordered_list")),
      list_item(!settings.component_off("list_item")),
      figure(!settings.component_off("figure")),
      code_block(!settings.component_off("code_block")),
      table(!settings.component_off("table")),
      admonition(!settings.component_off("admonition")) {}

namespace {

void append_number(std::string& out, unsigned value) {
  char digits[8];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// A text of several lines: its first line as a lead-in (bold or not), a line break, and
// the rest; one line: the line, bold or not.
void append_lead_in(std::string& out, std::string_view text, bool bold) {
  const std::size_t newline = text.find('\n');
  if (bold) out += "<strong>";
  append_inline(out, text.substr(0, newline));
  if (bold) out += "</strong>";
  if (newline != std::string_view::npos) {
    out += "<br/>\n";
    append_inline(out, text.substr(newline + 1));
  }
}

constexpr std::string_view kNestedListOpen = "\n<ul class=\"svt-list svt-bullet-list\">\n";
constexpr std::string_view kNestedListClose = "</ul>\n";
constexpr std::string_view kItemClose = "</li>\n";

// The values of a section's fill, but its content, which the blocks make.
struct SectionValues {
  // Numbers and the anchor (ASCII letters, digits, "-" and "_").
  static constexpr std::uint32_t kBraceless = 1u << kSectionLevel | 1u << kSectionAnchor | 1u << kSectionHeading;
  SectionHead section;
  void operator()(int slot, std::string& out) const {
    switch (slot) {
      case kSectionLevel:
        append_number(out, section.level);
        break;
      case kSectionAnchor:
        append_section_anchor(out, section);  // an anchor holds nothing to escape
        break;
      case kSectionHeading:
        append_number(out, section.level >= 1 && section.level <= 4 ? section.level + 1u : 6u);
        break;
      case kSectionNumber:
        append_escaped_html(out, section.number);
        break;
      case kSectionTitle:
        append_escaped_html(out, section.title);
        break;
      default:
        break;
    }
  }
};

struct AdmonitionValues {
  static constexpr std::uint32_t kBraceless = 0;
  const document::AdmonitionNode& admonition;
  void operator()(int slot, std::string& out) const {
    if (slot == kAdmonitionLevel) append_escaped_html(out, unicode_lower(admonition.level));
    if (slot == kAdmonitionTitle) append_escaped_html(out, admonition_title(admonition));
  }
};

// A list item's opening tag and text; the lead-in is bold only where asked.
void append_item_text(std::string& out, std::string_view text, bool bold) {
  out += "<li>";
  append_lead_in(out, text, bold);
}

// One list item element with its nested items; nested items are never bold.
void append_list_item(std::string& out, const document::ListItemNode& item, bool bold) {
  // Nested items wait on a stack of their lists; only the first item may be bold.
  struct Level {
    const std::vector<document::ListItemNode>* items;
    std::size_t next;
  };
  std::vector<Level> levels;
  const document::ListItemNode* current = &item;
  for (;;) {
    append_item_text(out, current->text, bold);
    bold = false;
    if (!current->children.empty()) {
      out += kNestedListOpen;
      levels.push_back({&current->children, 0});
    } else {
      out += kItemClose;
    }
    current = nullptr;
    while (!levels.empty() && current == nullptr) {
      Level& level = levels.back();
      if (level.next < level.items->size()) {
        current = &(*level.items)[level.next++];
      } else {
        levels.pop_back();
        out += kNestedListClose;
        out += kItemClose;
      }
    }
    if (current == nullptr) return;
  }
}

// A parsed text's list items, written as append_list_item writes each top-level item of the
// tree they stand for: an item leads in bold where it is at the top of a bullet list and
// holds nested items, which are the deeper items that follow it.
void append_flat_items(std::string& out, std::span<const document::FlatItem> items, bool bullet) {
  for (std::size_t at = 0; at < items.size(); ++at) {
    const unsigned level = items[at].level;
    const unsigned next_level = at + 1 < items.size() ? items[at + 1].level : 0;
    append_item_text(out, items[at].text, bullet && level == 0 && next_level > 0);
    if (next_level > level) {
      out += kNestedListOpen;
      continue;
    }
    out += kItemClose;
    for (unsigned closing = level; closing > next_level; --closing) {
      out += kNestedListClose;
      out += kItemClose;
    }
  }
}

}  // namespace

BlockWriter::BlockWriter(PageText& page, const FillCuts& cuts, const RenderSettings& settings,
                         const AssetResolver& assets, Flush flush)
    : page_(page), cuts_(cuts), assets_(assets), on_(settings), flush_(std::move(flush)) {}

void BlockWriter::write(std::span<const Node> blocks) {
  const std::size_t bottom = frames_.size();
  frames_.push_back({blocks, 0, nullptr, std::nullopt});
  while (frames_.size() > bottom) {
    Frame& top = frames_.back();
    if (top.next < top.blocks.size()) {
      open(top.blocks[top.next++]);  // may push a frame: top is not used after this
    } else {
      close(top);
      frames_.pop_back();
    }
  }
}

namespace {

// A fill of a section or admonition, written up to its content slot: its blocks are written
// next, straight into the page.
template <class Values>
FillWriter fill_until_content(PageText& page, const TemplateCut& cut, const Values& values, int content_slot) {
  FillWriter fill(page, cut, Values::kBraceless);
  fill.write_pieces(values, content_slot);
  fill.value_begins(content_slot);
  return fill;
}

// The rest of that fill, once its blocks are written.
template <class Values>
void finish_after_content(FillWriter& fill, const Values& values, int content_slot) {
  fill.value_ends(content_slot);
  fill.write_pieces(values);
  fill.finish(values);
}

}  // namespace

template <class Values>
void BlockWriter::open_fill(const Node& owner, const TemplateCut& cut, const Values& values, int content_slot,
                            const std::vector<Node>& blocks) {
  frames_.push_back({blocks, 0, &owner, fill_until_content(page_, cut, values, content_slot)});
}

void BlockWriter::close(Frame& frame) {
  if (frame.owner == nullptr) return;
  if (const auto* section = frame.owner->get_if<document::SectionNode>()) {
    finish_after_content(*frame.fill, SectionValues{section_head(*section)}, kSectionContent);
  } else {
    finish_after_content(*frame.fill, AdmonitionValues{frame.owner->as<document::AdmonitionNode>()},
                         kAdmonitionContent);
  }
}

void BlockWriter::open(const Node& node) {
  if (const auto* section = node.get_if<document::SectionNode>()) {
    if (on_.section) {
      open_fill(node, cuts_.section, SectionValues{section_head(*section)}, kSectionContent, section->children);
    } else {
      // The blocks alone, each still subject to its own switch.
      frames_.push_back({section->children, 0, nullptr, std::nullopt});
    }
  } else if (const auto* admonition = node.get_if<document::AdmonitionNode>()) {
    if (on_.admonition) {
      open_fill(node, cuts_.admonition, AdmonitionValues{*admonition}, kAdmonitionContent, admonition->children);
    }
  } else if (const auto* paragraph = node.get_if<document::ParagraphNode>()) {
    if (on_.paragraph) write_paragraph(paragraph->text);
  } else if (const auto* bullets = node.get_if<document::BulletListNode>()) {
    if (on_.bullet_list) write_list(bullets->items, true);
  } else if (const auto* ordered = node.get_if<document::OrderedListNode>()) {
    if (on_.ordered_list) write_list(ordered->items, false);
  } else if (const auto* item = node.get_if<document::ListItemNode>()) {
    if (on_.list_item) append_list_item(page_.text(), *item, true);
  } else if (const auto* figure = node.get_if<document::FigureNode>()) {
    if (on_.figure) write_figure(*figure);
  } else if (const auto* code = node.get_if<document::CodeBlockNode>()) {
    if (on_.code_block) write_code_block(*code);
  } else if (const auto* table = node.get_if<document::TableNode>()) {
    if (on_.table) write_table_fill(page_, cuts_.table, *table);
  }
  // A cover block renders empty, whatever the switches say.
}

void BlockWriter::write(const document::FlatDocument& flat) {
  std::size_t block_at = 0;
  std::size_t item_at = 0;
  std::string id;
  const auto write_blocks = [&](std::size_t blocks_end) {
    for (; block_at < blocks_end; ++block_at) {
      const document::FlatBlock& block = flat.blocks[block_at];
      const std::span<const document::FlatItem> items(flat.items.data() + item_at, block.items_end - item_at);
      item_at = block.items_end;
      switch (block.kind) {
        case document::FlatBlock::Kind::kParagraph:
          if (on_.paragraph) write_paragraph(block.text);
          break;
        case document::FlatBlock::Kind::kBulletList:
          if (on_.bullet_list) write_list(items, true);
          break;
        case document::FlatBlock::Kind::kOrderedList:
          if (on_.ordered_list) write_list(items, false);
          break;
      }
    }
  };
  for (const document::FlatSection& section : flat.sections) {
    if (on_.section) {
      const SectionValues values{section_head(section, id)};
      FillWriter fill = fill_until_content(page_, cuts_.section, values, kSectionContent);
      write_blocks(section.blocks_end);
      finish_after_content(fill, values, kSectionContent);
    } else {
      write_blocks(section.blocks_end);
    }
    if (flush_) flush_();
  }
}

void BlockWriter::write_paragraph(std::string_view text) {
  write_fill(page_, cuts_.paragraph, [&](int, std::string& out) {
    // A paragraph of several lines shows its first line in bold as a lead-in.
    if (text.find('\n') != std::string::npos) {
      append_lead_in(out, text, true);
    } else {
      append_inline(out, text);
    }
  });
}

template <class WriteItems>
void BlockWriter::write_list_fill(bool bullet, const WriteItems& write_items) {
  constexpr std::uint32_t kBraceless = 1u << kListTag | 1u << kListClass;
  write_fill(page_, cuts_.list, kBraceless, [&](int slot, std::string& out) {
    switch (slot) {
      case kListTag:
        out += bullet ? "ul" : "ol";
        break;
      case kListClass:
        out += bullet ? "svt-bullet-list" : "svt-ordered-list";
        break;
      case kListItems:
        if (on_.list_item) write_items(out);
        break;
      default:
        break;
    }
  });
}

void BlockWriter::write_list(const std::vector<document::ListItemNode>& items, bool bullet) {
  write_list_fill(bullet, [&](std::string& out) {
    // In a bullet list an item with nested items leads in bold.
    for (const auto& item : items) append_list_item(out, item, bullet && !item.children.empty());
  });
}

void BlockWriter::write_list(std::span<const document::FlatItem> items, bool bullet) {
  write_list_fill(bullet, [&](std::string& out) { append_flat_items(out, items, bullet); });
}

void BlockWriter::write_figure(const document::FigureNode& figure) {
  // The image is read once, whatever the template holds.
  const std::string src = escape_html(embed_image_src(assets_, figure.src));
  const std::string alt = figure.alt ? escape_html(*figure.alt) : "";
  const std::string width = figure.width ? " style=\"max-width:" + escape_html(*figure.width) + ";\"" : "";
  const std::string caption_text = figure.caption ? escape_html(*figure.caption) : "";
  const std::string caption =
      figure.caption ? "<figcaption class=\"svt-figure-caption\">" + caption_text + "</figcaption>" : "";
  const std::string* values[] = {&src, &alt, &width, &caption, &src, &alt, &caption_text};
  write_fill(page_, cuts_.figure, [&](int slot, std::string& out) { out += *values[slot]; });
}

void BlockWriter::write_code_block(const document::CodeBlockNode& code) {
  const std::string caption =
      code.caption ? "<div class=\"svt-codeblock-caption\">" + escape_html(*code.caption) + "</div>" : "";
  const std::string language = code.language ? escape_html(*code.language) : "plain";
  const std::string content = escape_html(code.content);
  const std::string* values[] = {&caption, &language, &content, &content};
  write_fill(page_, cuts_.code_block, [&](int slot, std::string& out) { out += *values[slot]; });
}

std::string render_block(const Node& node, const BlockContext& context) {
  const FillCuts cuts(context.templates);
  std::string out;
  PageText page(out, cuts.names);
  BlockWriter writer(page, cuts, context.settings, context.assets);
  writer.write(std::span<const Node>(&node, 1));
  return out;
}

const std::string* admonition_title_hint(const document::AdmonitionNode& admonition) {
  if (!admonition.render_hints) return nullptr;
  const auto it = admonition.render_hints->find("title");
  if (it == admonition.render_hints->end()) return nullptr;
  return std::get_if<std::string>(&it->second.value);
}

std::string admonition_title(const document::AdmonitionNode& admonition) {
  if (const std::string* title = admonition_title_hint(admonition)) {
    const std::string_view trimmed = trim_white(*title);
    if (!trimmed.empty()) return std::string(trimmed);
  }
  return admonition.level;
}

std::string unicode_lower(std::string_view text) {
  std::string out;
  icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(text.size()));
  UErrorCode status = U_ZERO_ERROR;
  // The root locale: the same mapping whatever the process locale is.
  icu::CaseMap::utf8ToLower("", 0, icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), sink, nullptr,
                            status);
  return U_SUCCESS(status) ? out : std::string(text);
}

}  // namespace scrivlet::render

#include "render/blocks.hpp"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/stringpiece.h>

#include "common/utf8.hpp"
#include "render/image.hpp"
#include "render/inline.hpp"
#include "render/markup.hpp"
#include "render/outline.hpp"
#include "render/table.hpp"

namespace scrivlet::render {

using document::Node;
using enum TemplateKind;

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

// The values of a section's fill, but its content, which the blocks make.
struct SectionValues {
  // Numbers and the anchor (ASCII letters, digits, "-" and "_").
  static constexpr std::uint32_t kBraceless = 1u << kSectionLevel | 1u << kSectionAnchor | 1u << kSectionHeading;
  const document::SectionEvent& section;
  void operator()(int slot, std::string& text) const {
    HtmlOut out{text};
    section_value(out, slot, section);
  }
};

struct AdmonitionValues {
  static constexpr std::uint32_t kBraceless = 0;
  const document::AdmonitionNode& admonition;
  void operator()(int slot, std::string& text) const {
    HtmlOut out{text};
    admonition_value(out, slot, admonition);
  }
};

// The values of a list's fill, but its items, which the item events make.
struct ListValues {
  static constexpr std::uint32_t kBraceless = 1u << kListTag | 1u << kListClass;
  bool bullet;
  void operator()(int slot, std::string& out) const {
    if (slot == kListTag) out += list_tag(bullet);
    if (slot == kListClass) out += list_class(bullet);
  }
};

// A fill written up to its content slot: what fills it is written next, straight into the page.
template <class Values>
FillWriter fill_until(PageText& page, const TemplateCut& cut, const Values& values, int content_slot) {
  FillWriter fill(page, cut, Values::kBraceless);
  fill.write_pieces(values, content_slot);
  fill.value_begins(content_slot);
  return fill;
}

// The rest of that fill, once its content is written.
template <class Values>
void finish_after(FillWriter& fill, const Values& values, int content_slot) {
  fill.value_ends(content_slot);
  fill.write_pieces(values);
  fill.finish(values);
}

}  // namespace

BlockWriter::BlockWriter(PageText& page, const FillCuts& cuts, const RenderSettings& settings,
                         const AssetResolver& assets, Flush flush)
    : page_(page), cuts_(cuts), assets_(assets), on_(settings), flush_(std::move(flush)) {}

bool BlockWriter::may_flush_inside() const { return flush_ && repeating_ == 0; }

// After a block: the page may be handed on where nothing written is needed again.
void BlockWriter::block_done(std::size_t depth) {
  if (flush_ && (depth == 0 || repeating_ == 0)) flush_();
}

void BlockWriter::section_open(const document::SectionEvent& e) {
  if (muted()) {
    ++muted_;
  } else if (on_.section) {
    const bool once = cuts_[kSection].occurrences(kSectionContent) == 1;
    repeating_ += once ? 0 : 1;
    open_.push_back({fill_until(page_, cuts_[kSection], SectionValues{e}, kSectionContent), once});
  } else {
    // The blocks alone, each still subject to its own switch.
    open_.push_back({std::nullopt, true});
  }
}

void BlockWriter::section_close(const document::SectionEvent& e) {
  if (muted()) {
    --muted_;
    return;
  }
  Open& open = open_.back();
  if (open.fill) finish_after(*open.fill, SectionValues{e}, kSectionContent);
  repeating_ -= open.content_once ? 0 : 1;
  open_.pop_back();
  block_done(e.place.depth);
}

void BlockWriter::admonition_open(const document::AdmonitionEvent& e) {
  if (muted() || !on_.admonition) {
    ++muted_;
    return;
  }
  const bool once = cuts_[kAdmonition].occurrences(kAdmonitionContent) == 1;
  repeating_ += once ? 0 : 1;
  open_.push_back({fill_until(page_, cuts_[kAdmonition], AdmonitionValues{e.node}, kAdmonitionContent), once});
}

void BlockWriter::admonition_close(const document::AdmonitionEvent& e) {
  if (muted()) {
    --muted_;
    if (!muted()) block_done(e.place.depth);
    return;
  }
  Open& open = open_.back();
  finish_after(*open.fill, AdmonitionValues{e.node}, kAdmonitionContent);
  repeating_ -= open.content_once ? 0 : 1;
  open_.pop_back();
  block_done(e.place.depth);
}

void BlockWriter::paragraph(const document::ParagraphEvent& e) {
  if (muted() || !on_.paragraph) return;
  write_fill(page_, cuts_[kParagraph], [&](int, std::string& text) {
    HtmlOut out{text};
    paragraph_text(out, e.text);
  });
  block_done(e.place.depth);
}

void BlockWriter::list_open(const document::ListEvent& e) {
  if (muted()) return list_.reset();
  const bool lone = e.kind == document::ListKind::kLoneItem;
  const bool bullet = e.kind == document::ListKind::kBullet;
  List list{e.kind, lone ? on_.list_item : bullet ? on_.bullet_list : on_.ordered_list, on_.list_item, std::nullopt};
  if (list.on && !lone) list.fill = fill_until(page_, cuts_[kList], ListValues{bullet}, kListItems);
  list_.emplace(std::move(list));
}

void BlockWriter::list_close(const document::ListEvent& e) {
  if (!list_) return;
  if (list_->fill) finish_after(*list_->fill, ListValues{e.kind == document::ListKind::kBullet}, kListItems);
  const bool written = list_->on;
  list_.reset();
  if (written) block_done(e.place.depth);
}

void BlockWriter::item_open(const document::ItemEvent& e) {
  if (!list_ || !list_->on || !list_->items_on) return;
  const bool top = e.place.depth == 0;
  const bool bold = top && (list_->kind == document::ListKind::kLoneItem ||
                            (list_->kind == document::ListKind::kBullet && e.children > 0));
  HtmlOut out{page_.text()};
  render::item_open(out, e.text, bold);
  if (e.children > 0) out.literal(kNestedListOpen);
}

void BlockWriter::item_close(const document::ItemEvent& e) {
  if (!list_ || !list_->on || !list_->items_on) return;
  HtmlOut out{page_.text()};
  render::item_close(out, e.children > 0);
}

void BlockWriter::figure(const document::LeafEvent<document::FigureNode>& e) {
  if (muted() || !on_.figure) return;
  const document::FigureNode& figure = e.node;
  // The image is read once, whatever the template holds.
  std::string values[kFigureSlotCount];
  HtmlOut src{values[kFigureSrc]};
  src.escaped(embed_image_src(assets_, figure.src));
  for (const int slot : {kFigureAlt, kFigureWidthAttr, kFigureCaption, kFigureCaptionText}) {
    HtmlOut out{values[slot]};
    figure_value(out, slot, figure);
  }
  values[kFigureSrcCopy] = values[kFigureSrc];
  values[kFigureAltCopy] = values[kFigureAlt];
  write_fill(page_, cuts_[kFigure], [&](int slot, std::string& out) { out += values[slot]; });
  block_done(e.place.depth);
}

void BlockWriter::code_block(const document::LeafEvent<document::CodeBlockNode>& e) {
  if (muted() || !on_.code_block) return;
  std::string values[kCodeBlockSlotCount];
  for (const int slot : {kCodeCaption, kCodeLanguage, kCodeContent}) {
    HtmlOut out{values[slot]};
    code_value(out, slot, e.node);
  }
  values[kCodeCopy] = values[kCodeContent];
  write_fill(page_, cuts_[kCodeBlock], [&](int slot, std::string& out) { out += values[slot]; });
  block_done(e.place.depth);
}

void BlockWriter::table(const document::LeafEvent<document::TableNode>& e) {
  if (muted() || !on_.table) return;
  // A table may be far larger than its data (every row as wide as the widest): where nothing
  // written is needed again it is handed on row by row.
  const bool by_row = may_flush_inside() && cuts_[kTable].occurrences(kTableHtml) == 1;
  write_table_fill(page_, cuts_[kTable], e.node, by_row ? flush_ : Flush());
  block_done(e.place.depth);
}

std::string render_block(const Node& node, const BlockContext& context) {
  const FillCuts cuts(context.templates);
  std::string out;
  PageText page(out, cuts.names);
  BlockWriter writer(page, cuts, context.settings, context.assets);
  document::walk(std::span<const Node>(&node, 1), writer);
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

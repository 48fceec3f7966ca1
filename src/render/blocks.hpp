#pragma once
// Block rendering: a consumer of a document's walk that decides, once for the page and for its
// size bound, how each block is written: which blocks the component switches leave out, which
// fills wait at their content while their blocks are written in place, how list items lead in,
// where a table may go out row by row, and where what the page holds may be handed on. It tells
// a target what to write: the page's BlockWriter below, or the size bound's BlocksBound
// (render/size_bound.cpp), so the bound follows the writer's decisions and cannot drift from them.
//
// A target has these members:
//   open_fill(kind, values, content_slot), close_fill(kind, values, content_slot)
//       a section's, admonition's or list's fill: up to its content, and the rest once its
//       blocks (or items) are written
//   open_bare(), close_bare()     blocks standing without a fill (a section switched off, the
//                                 item of a list item standing as a block)
//   leaf(kind, values)            a paragraph's, figure's or code block's whole fill
//   item_open(text, bold, nested), item_close(nested)
//   table(node, by_row)           a table's fill, row by row where nothing written is needed again
//   block_done(depth, nothing_repeats)
//                                 a block is written; nothing_repeats: every fill still open
//                                 holds its content once, so nothing written is needed again

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "document/document.hpp"
#include "document/flat_document.hpp"
#include "document/walk.hpp"
#include "render/assets.hpp"
#include "render/markup.hpp"
#include "render/page_text.hpp"
#include "render/settings.hpp"
#include "render/template_cut.hpp"

namespace scrivlet::render {

// The head (title, metadata) and the blocks of either form of a document.
inline const document::Document& head_of(const document::Document& document) { return document; }
inline const document::Document& head_of(const document::FlatDocument& flat) { return flat.head; }
inline std::span<const document::Node> blocks_of(const document::Document& document) { return document.children; }
inline const document::FlatDocument& blocks_of(const document::FlatDocument& flat) { return flat; }

// The component switches that block rendering reads, looked up once per rendering.
struct BlockSwitches {
  explicit BlockSwitches(const RenderSettings& settings);
  bool section, paragraph, bullet_list, ordered_list, list_item, figure, code_block, table, admonition;
};

template <class Target>
class BlockRenderer : public document::Events {
 public:
  static constexpr bool kReadsBlockIds = false;

  // in_parts: what the page holds may be handed on as it is written, so a table may go out row
  // by row.
  BlockRenderer(Target& target, const FillCuts& cuts, const RenderSettings& settings, const AssetResolver& files,
                bool in_parts)
      : target_(target), cuts_(cuts), files_(files), on_(settings), in_parts_(in_parts) {}

  void section_open(const document::SectionEvent& e) {
    if (muted_ > 0) return void(++muted_);
    if (!on_.section) {
      // The blocks alone, each still subject to its own switch.
      target_.open_bare();
      return open_.push_back({false, true});
    }
    const bool once = cuts_[TemplateKind::kSection].occurrences(kSectionContent) == 1;
    repeating_ += once ? 0 : 1;
    target_.open_fill(TemplateKind::kSection, SectionValues{e}, kSectionContent);
    open_.push_back({true, once});
  }
  void section_close(const document::SectionEvent& e) {
    if (muted_ > 0) return void(--muted_);
    if (open_.back().fill) {
      target_.close_fill(TemplateKind::kSection, SectionValues{e}, kSectionContent);
    } else {
      target_.close_bare();
    }
    close(e.place.depth);
  }

  void admonition_open(const document::AdmonitionEvent& e) {
    // An admonition switched off writes none of its blocks.
    if (muted_ > 0 || !on_.admonition) return void(++muted_);
    const bool once = cuts_[TemplateKind::kAdmonition].occurrences(kAdmonitionContent) == 1;
    repeating_ += once ? 0 : 1;
    target_.open_fill(TemplateKind::kAdmonition, AdmonitionValues{e.node}, kAdmonitionContent);
    open_.push_back({true, once});
  }
  void admonition_close(const document::AdmonitionEvent& e) {
    if (muted_ > 0) {
      if (--muted_ == 0) block_done(e.place.depth);
      return;
    }
    target_.close_fill(TemplateKind::kAdmonition, AdmonitionValues{e.node}, kAdmonitionContent);
    close(e.place.depth);
  }

  void paragraph(const document::ParagraphEvent& e) {
    if (muted_ > 0 || !on_.paragraph) return;
    target_.leaf(TemplateKind::kParagraph, ParagraphValues{e.text});
    block_done(e.place.depth);
  }

  void list_open(const document::ListEvent& e) {
    if (muted_ > 0) return list_.reset();
    const bool lone = e.kind == document::ListKind::kLoneItem;
    const bool bullet = e.kind == document::ListKind::kBullet;
    list_.emplace(List{e.kind, lone ? on_.list_item : bullet ? on_.bullet_list : on_.ordered_list});
    if (!list_->on) return;
    if (lone) return target_.open_bare();
    target_.open_fill(TemplateKind::kList, ListValues{bullet}, kListItems);
  }
  void list_close(const document::ListEvent& e) {
    if (!list_ || !list_->on) return list_.reset();
    if (e.kind == document::ListKind::kLoneItem) {
      target_.close_bare();
    } else {
      target_.close_fill(TemplateKind::kList, ListValues{e.kind == document::ListKind::kBullet}, kListItems);
    }
    list_.reset();
    block_done(e.place.depth);
  }
  void item_open(const document::ItemEvent& e) {
    if (!writes_items()) return;
    // Only an item at the top of a bullet list that holds nested items, and a list item
    // standing alone as a block, lead in bold.
    const bool top = e.place.depth == 0;
    const bool bold = top && (list_->kind == document::ListKind::kLoneItem ||
                              (list_->kind == document::ListKind::kBullet && e.children > 0));
    target_.item_open(e.text, bold, e.children > 0);
  }
  void item_close(const document::ItemEvent& e) {
    if (writes_items()) target_.item_close(e.children > 0);
  }

  void figure(const document::LeafEvent<document::FigureNode>& e) {
    if (muted_ > 0 || !on_.figure) return;
    target_.leaf(TemplateKind::kFigure, FigureValues{e.node, files_});
    block_done(e.place.depth);
  }
  void code_block(const document::LeafEvent<document::CodeBlockNode>& e) {
    if (muted_ > 0 || !on_.code_block) return;
    target_.leaf(TemplateKind::kCodeBlock, CodeValues{e.node});
    block_done(e.place.depth);
  }
  void table(const document::LeafEvent<document::TableNode>& e) {
    if (muted_ > 0 || !on_.table) return;
    // A table may be far larger than its data (every row as wide as the widest): where nothing
    // written is needed again it goes out row by row.
    const bool by_row = in_parts_ && repeating_ == 0 && cuts_[TemplateKind::kTable].occurrences(kTableHtml) == 1;
    target_.table(e.node, by_row);
    block_done(e.place.depth);
  }
  // A cover block renders empty, whatever the switches say.

 private:
  // A section or admonition whose blocks are being written.
  struct Open {
    bool fill;  // false: a section switched off, whose blocks stand alone
    bool once;  // its content stands once in its fill, or it has no fill
  };
  // The list being written.
  struct List {
    document::ListKind kind;
    bool on;
  };

  bool writes_items() const { return list_ && list_->on && on_.list_item; }
  void close(std::size_t depth) {
    repeating_ -= open_.back().once ? 0 : 1;
    open_.pop_back();
    block_done(depth);
  }
  void block_done(std::size_t depth) { target_.block_done(depth, repeating_ == 0); }

  Target& target_;
  const FillCuts& cuts_;
  const AssetResolver& files_;
  const BlockSwitches on_;
  bool in_parts_;
  std::vector<Open> open_;
  std::optional<List> list_;
  std::size_t muted_ = 0;      // blocks open inside an admonition switched off, which writes none
  std::size_t repeating_ = 0;  // fills in open_ that hold their content other than once
};

// The page's target: writes each block into the page through its template, a section's,
// admonition's or list's fill waiting at its content slot while its blocks are written in place,
// so neither the stack nor the time grows with the depth of nesting beyond the page itself.
class BlockWriter {
 public:
  // Called where what the page holds may be handed on: after each top-level block, and after a
  // deeper block or a table's row where every fill still open holds its content once. Null: the
  // page is made whole.
  using Flush = std::function<void()>;

  BlockWriter(PageText& page, const FillCuts& cuts, Flush flush = {})
      : page_(page), cuts_(cuts), flush_(std::move(flush)) {}

  template <class Values>
  void open_fill(TemplateKind kind, const Values& values, int content_slot) {
    FillWriter fill(page_, cuts_[kind], Values::kBraceless, template_info(kind).repeats);
    fill.write_pieces(html(values), content_slot);
    fill.value_begins(content_slot);
    open_.emplace_back(std::move(fill));
  }
  template <class Values>
  void close_fill(TemplateKind, const Values& values, int content_slot) {
    FillWriter& fill = *open_.back();
    fill.value_ends(content_slot);
    fill.write_pieces(html(values));
    fill.finish(html(values));
    open_.pop_back();
  }
  void open_bare() { open_.emplace_back(); }
  void close_bare() { open_.pop_back(); }
  template <class Values>
  void leaf(TemplateKind kind, const Values& values) {
    write_fill(page_, cuts_[kind], Values::kBraceless, template_info(kind).repeats, html(values));
  }
  void item_open(std::string_view text, bool bold, bool nested);
  void item_close(bool nested);
  void table(const document::TableNode& table, bool by_row);
  void block_done(std::size_t depth, bool nothing_repeats) {
    if (flush_ && (depth == 0 || nothing_repeats)) flush_();
  }

 private:
  // values(slot, out) on the page's text.
  template <class Values>
  static auto html(const Values& values) {
    return [&values](int slot, std::string& text) {
      HtmlOut out{text};
      values(slot, out);
    };
  }

  PageText& page_;
  const FillCuts& cuts_;
  Flush flush_;
  std::vector<std::optional<FillWriter>> open_;  // none: blocks standing without a fill
};

}  // namespace scrivlet::render

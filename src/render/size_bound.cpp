#include "render/size_bound.hpp"

#include <algorithm>
#include <span>
#include <vector>

#include "document/walk.hpp"
#include "render/blocks.hpp"
#include "render/outline_writer.hpp"
#include "render/page.hpp"
#include "render/table.hpp"

namespace scrivlet::render {

using enum TemplateKind;

PageParts::PageParts(const RenderSettings& settings)
    : intro(!is_off(settings.cover_enabled) && !settings.component_off("document_intro")),
      outline(!is_off(settings.outline_enabled) && !settings.component_off("outline")),
      header(!is_off(settings.header_enabled) && !settings.component_off("header")) {}

namespace {

// A template's text and, for each slot, how often it stands times a bound of its value.
class FillBound {
 public:
  explicit FillBound(const TemplateCut& cut) : cut_(cut), size_(cut.text_size()) {}
  FillBound& slot(int slot, std::size_t value) {
    size_ = add_sizes(size_, times_size(cut_.occurrences(slot), value));
    return *this;
  }
  // A value written whether its slot stands or not (it may read files in order): while the
  // fill is written it takes room at least once.
  FillBound& held(int slot, std::size_t value) {
    size_ = add_sizes(size_, times_size(std::max<std::size_t>(cut_.occurrences(slot), 1), value));
    return *this;
  }
  // Every slot's value from values(slot, out) counted into a CountOut.
  template <class Values>
  FillBound& slots(TextCount count, const Values& values) {
    for (std::size_t k = 0; k < cut_.slot_count(); ++k) {
      CountOut out{count};
      values(static_cast<int>(k), out);
      slot(static_cast<int>(k), out.size);
    }
    return *this;
  }
  std::size_t size() const { return size_; }

 private:
  const TemplateCut& cut_;
  std::size_t size_;
};

// Bounds the blocks of a walk as the block writer writes them. A section's or admonition's
// blocks count as often as its content slot stands (at least once: they are written even where
// it stands nowhere); a section switched off still writes its blocks once, an admonition
// switched off none. where_parts: tables may go out row by row, as the block writer hands them
// on where nothing written is needed again, and count as their longest row.
class BlocksBound : public document::Events {
 public:
  static constexpr bool kReadsBlockIds = false;

  // With the outline shown, its bound is counted on the same walk.
  BlocksBound(const FillCuts& cuts, const RenderSettings& settings, TextCount count, bool in_parts)
      : cuts_(cuts), on_(settings), count_(count), in_parts_(in_parts) {
    if (PageParts(settings).outline) outline_.emplace(outline_count_, settings.outline_max_depth);
  }
  BlocksBound(const BlocksBound&) = delete;  // the outline's writer counts into this one

  // The bound of all top-level blocks, and of the largest.
  std::size_t total() const { return total_; }
  std::size_t largest() const { return largest_; }
  // The outline's, once the walk is done; 0 where it is not shown.
  std::size_t outline() {
    if (!outline_) return 0;
    outline_->finish();
    outline_.reset();
    return outline_count_.size;
  }

  void section_open(const document::SectionEvent& e) {
    if (outline_) outline_->section_open(e);
    if (muted_ > 0) return void(++muted_);
    if (!on_.section) return open(0, 1);
    const std::size_t own =
        FillBound(cuts_[kSection]).slots(count_, [&](int slot, CountOut& out) { section_value(out, slot, e); }).size();
    open(own, cuts_[kSection].occurrences(kSectionContent));
  }
  void section_close(const document::SectionEvent&) { close(); }
  void admonition_open(const document::AdmonitionEvent& e) {
    if (muted_ > 0 || !on_.admonition) return void(++muted_);
    const std::size_t own = FillBound(cuts_[kAdmonition])
                                .slots(count_, [&](int slot, CountOut& out) { admonition_value(out, slot, e.node); })
                                .size();
    open(own, cuts_[kAdmonition].occurrences(kAdmonitionContent));
  }
  void admonition_close(const document::AdmonitionEvent&) { close(); }

  void paragraph(const document::ParagraphEvent& e) {
    if (muted_ > 0 || !on_.paragraph) return;
    CountOut text{count_};
    paragraph_text(text, e.text);
    add(FillBound(cuts_[kParagraph]).slot(kParagraphText, text.size).size());
  }

  void list_open(const document::ListEvent& e) {
    const bool lone = e.kind == document::ListKind::kLoneItem;
    list_on_ = muted_ == 0 && (lone                                    ? on_.list_item
                               : e.kind == document::ListKind::kBullet ? on_.bullet_list
                                                                       : on_.ordered_list);
    items_ = CountOut{count_};
  }
  void item_open(const document::ItemEvent& e) {
    if (!list_on_ || !on_.list_item) return;
    render::item_open(items_, e.text, true);
    if (e.children > 0) items_.literal(kNestedListOpen);
  }
  void item_close(const document::ItemEvent& e) {
    if (list_on_ && on_.list_item) render::item_close(items_, e.children > 0);
  }
  void list_close(const document::ListEvent& e) {
    if (!list_on_) return;
    if (e.kind == document::ListKind::kLoneItem) return add(items_.size);
    const bool bullet = e.kind == document::ListKind::kBullet;
    add(FillBound(cuts_[kList])
            .slot(kListTag, list_tag(bullet).size())
            .slot(kListClass, list_class(bullet).size())
            .slot(kListItems, items_.size)
            .size());
  }

  void figure(const document::LeafEvent<document::FigureNode>& e) {
    if (muted_ > 0 || !on_.figure) return;
    add(FillBound(cuts_[kFigure])
            .slots(count_, [&](int slot, CountOut& out) { figure_value(out, slot, e.node); })
            .size());
  }
  void code_block(const document::LeafEvent<document::CodeBlockNode>& e) {
    if (muted_ > 0 || !on_.code_block) return;
    add(FillBound(cuts_[kCodeBlock])
            .slots(count_, [&](int slot, CountOut& out) { code_value(out, slot, e.node); })
            .size());
  }
  void table(const document::LeafEvent<document::TableNode>& e) {
    if (muted_ > 0 || !on_.table) return;
    const document::TableNode& t = e.node;
    const bool by_row = in_parts_ && repeating_ == 0 && cuts_[kTable].occurrences(kTableHtml) == 1;
    CountOut caption{count_};
    table_caption(caption, t.caption);
    CountOut data{count_};
    data.escaped(t.data_source);
    add(FillBound(cuts_[kTable])
            .slot(kTableCaption, caption.size)
            .slot(kTableHtml, by_row ? table_row_bound(t) : table_element_bound(t))
            .slot(kTableData, data.size)
            .size());
  }

 private:
  struct Level {
    std::size_t own;    // the owner's fill without its blocks
    std::size_t times;  // how often its blocks stand
    bool once;          // they stand once: nothing in them is read again
    std::size_t sum = 0;
  };

  void open(std::size_t own, std::size_t occurrences) {
    const bool once = occurrences == 1;
    repeating_ += once ? 0 : 1;
    levels_.push_back({own, std::max<std::size_t>(occurrences, 1), once});
  }
  void close() {
    if (muted_ > 0) return void(--muted_);
    const Level level = levels_.back();
    levels_.pop_back();
    repeating_ -= level.once ? 0 : 1;
    add(add_sizes(level.own, times_size(level.times, level.sum)));
  }
  // A block's bound, into its owner's or, at the top, into the page's.
  void add(std::size_t size) {
    if (!levels_.empty()) {
      levels_.back().sum = add_sizes(levels_.back().sum, size);
      return;
    }
    total_ = add_sizes(total_, size);
    largest_ = std::max(largest_, size);
  }

  const FillCuts& cuts_;
  const BlockSwitches on_;
  TextCount count_;
  bool in_parts_;
  std::vector<Level> levels_;
  std::size_t muted_ = 0;
  std::size_t repeating_ = 0;
  bool list_on_ = false;
  CountOut items_;
  std::size_t total_ = 0;
  std::size_t largest_ = 0;
  CountOut outline_count_;
  std::optional<OutlineWriter<CountOut>> outline_;
};

// Every text a header value can come from, together: each value is one of them.
std::size_t header_texts(const document::Document& document, const RenderSettings& settings) {
  std::size_t size = settings.header_left.size() + settings.header_center.size() + settings.header_right.size() +
                     settings.header_logo.size() + document.title.size();
  size += document.subtitle.value_or("").size() + document.description.value_or("").size();
  for (const auto& [key, value] : document.metadata) size += value.size();
  if (document.cover) {
    size += document.cover->title.size();
    for (const auto& [key, value] : document.cover->metadata) size += value.size();
  }
  return size;
}

// The page's bound from the head's texts, a bound of the blocks it holds at once and, when
// shown, a bound of its outline.
std::size_t page_bound(const document::Document& head, std::size_t blocks, std::size_t outline, const FillCuts& cuts,
                       const RenderSettings& settings) {
  const PageParts parts(settings);
  std::size_t body = blocks;
  if (parts.intro) body = add_sizes(body, document_intro_bound(head));
  if (parts.outline) {
    body = FillBound(cuts[kLayout])
               .slot(kLayoutOutlineTitle, std::max<std::size_t>(settings.outline_title.size(), 7))
               .slot(kLayoutOutline, outline)
               .held(kLayoutContent, body)
               .size();
  }
  std::size_t header = 0;
  if (parts.header) {
    const std::size_t value = times_size(header_texts(head, settings), 6);
    header = FillBound(cuts[kHeader])
                 .slot(kHeaderLogo, value)
                 .slot(kHeaderLeft, value)
                 .slot(kHeaderCenter, value)
                 .slot(kHeaderRight, value)
                 .size();
  }
  return FillBound(cuts[kBase])
      .slot(kBaseTitle, times_size(head.title.size(), 6))
      .slot(kBaseHeader, header)
      .slot(kBaseBody, body)
      .size();
}

const document::Document& head_of(const document::Document& document) { return document; }
const document::Document& head_of(const document::FlatDocument& flat) { return flat.head; }
std::span<const document::Node> blocks_of(const document::Document& document) { return document.children; }
const document::FlatDocument& blocks_of(const document::FlatDocument& flat) { return flat; }

template <class Source>
std::size_t size_bound(const Source& source, const FillCuts& cuts, const RenderSettings& settings, TextCount count) {
  BlocksBound bound(cuts, settings, count, false);
  document::walk(blocks_of(source), bound);
  return page_bound(head_of(source), bound.total(), bound.outline(), cuts, settings);
}

template <class Source>
std::size_t parts_bound(const Source& source, const FillCuts& cuts, const RenderSettings& settings, std::size_t part,
                        TextCount count) {
  // Blocks are handed on once `part` bytes have gathered: the page holds less than that of
  // earlier blocks, then one more.
  BlocksBound bound(cuts, settings, count, true);
  document::walk(blocks_of(source), bound);
  return page_bound(head_of(source), add_sizes(part, bound.largest()), bound.outline(), cuts, settings);
}

constexpr std::size_t kRoomForFiles = std::size_t{1} << 20;  // style sheets, embedded images

}  // namespace

std::size_t page_size_bound(const document::Document& document, const FillCuts& cuts, const RenderSettings& settings,
                            TextCount count) {
  return size_bound(document, cuts, settings, count);
}
std::size_t page_size_bound(const document::FlatDocument& flat, const FillCuts& cuts, const RenderSettings& settings,
                            TextCount count) {
  return size_bound(flat, cuts, settings, count);
}

std::size_t page_room(const document::Document& document, const FillCuts& cuts, const RenderSettings& settings,
                      TextCount count) {
  return add_sizes(page_size_bound(document, cuts, settings, count), kRoomForFiles);
}
std::size_t page_room(const document::FlatDocument& flat, const FillCuts& cuts, const RenderSettings& settings,
                      TextCount count) {
  return add_sizes(page_size_bound(flat, cuts, settings, count), kRoomForFiles);
}

std::size_t page_parts_bound(const document::Document& document, const FillCuts& cuts, const RenderSettings& settings,
                             std::size_t part, TextCount count) {
  return parts_bound(document, cuts, settings, part, count);
}
std::size_t page_parts_bound(const document::FlatDocument& flat, const FillCuts& cuts, const RenderSettings& settings,
                             std::size_t part, TextCount count) {
  return parts_bound(flat, cuts, settings, part, count);
}

}  // namespace scrivlet::render

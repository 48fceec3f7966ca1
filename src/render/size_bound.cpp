#include "render/size_bound.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <span>
#include <vector>

#include "document/walk.hpp"
#include "render/blocks.hpp"
#include "render/image.hpp"
#include "render/outline_writer.hpp"
#include "render/page_head.hpp"
#include "render/table.hpp"

namespace scrivlet::render {
namespace {

// The bound of one fill whose template's text and values hold no placeholder but its slots
// (FillCuts::plain): each pair finds its slot where it stands. held: the pair whose value is
// written whether its slot stands or not, which takes room at least once.
std::size_t plain_fill_bound(const TemplateCut& cut, std::span<const std::size_t> sizes, int held = -1) {
  std::size_t size = cut.text_size();
  for (std::size_t k = 0; k < cut.slot_count(); ++k) {
    const std::size_t found = cut.occurrences(k);
    size = add_sizes(size, times_size(static_cast<int>(k) == held ? std::max<std::size_t>(found, 1) : found, sizes[k]));
  }
  return size;
}

// The bound of one fill: the template's own text, then each pair in its order, where every
// placeholder of it that the text may then hold (its tally) takes a copy of the value.
template <std::size_t N>
Measure fill_bound(const FillCuts& cuts, TemplateKind kind, const std::array<Measure, N>& values, int held = -1) {
  const TemplateCut& cut = cuts[kind];
  Measure fill{cut.text_size(), cuts.tally(kind)};
  for (std::size_t k = 0; k < cut.slot_count(); ++k) {
    const int slot = static_cast<int>(k);
    const int name = cut.name(slot);
    const std::size_t found = add_sizes(fill.tally.whole(name), fill.tally.formed());
    const Measure& v = values[k];
    fill.size = add_sizes(fill.size, times_size(slot == held ? std::max<std::size_t>(found, 1) : found, v.size));
    // Where the slot stands in the template, what follows a copy is known; elsewhere it is not.
    const std::size_t in_template = cut.sliceable() ? std::min(found, cut.occurrences(k)) : 0;
    const std::size_t closable = found - in_template + (cut.followed(slot) ? in_template : 0);
    const bool at_end = found > in_template || (in_template > 0 && cut.ends_with(slot));
    // The pair does not search what it inserts: its own placeholders there stay.
    fill.tally.drop(name);
    fill.tally.add_copies(v.tally, found, closable, at_end);
  }
  return fill;
}

// The values of a fill as they are measured: their sizes, and their tallies where any holds a
// placeholder (most hold none).
template <std::size_t N>
struct MeasuredValues {
  std::array<std::size_t, N> sizes{};
  std::unique_ptr<std::array<Tally, N>> tallies;

  void set(std::size_t k, Measure value) {
    sizes[k] = value.size;
    if (value.tally.empty()) return;
    if (!tallies) tallies = std::make_unique<std::array<Tally, N>>();
    (*tallies)[k] = std::move(value.tally);
  }
  // The fill's bound, by the plain count where nothing holds a placeholder.
  Measure fill(const FillCuts& cuts, TemplateKind kind, int held = -1) {
    if (!tallies && cuts.plain(kind)) return Measure{plain_fill_bound(cuts[kind], sizes, held), {}};
    std::array<Measure, N> values;
    for (std::size_t k = 0; k < N; ++k) {
      values[k].size = sizes[k];
      if (tallies) values[k].tally = std::move((*tallies)[k]);
    }
    return fill_bound(cuts, kind, values, held);
  }
};

// A target of BlockRenderer that bounds the blocks as the block writer writes them: each block
// into its owner's content or, at the top, into the page's.
class BlocksBound {
 public:
  BlocksBound(const FillCuts& cuts, TextCount count, const SlotNames* names)
      : cuts_(cuts), count_(count), names_(names) {}

  // The bound of all top-level blocks, and the size of the largest.
  const Measure& total() const { return total_; }
  std::size_t largest() const { return largest_; }

  template <class Values>
  void open_fill(TemplateKind kind, const Values& values, int content_slot) {
    Level level;
    for (std::size_t k = 0; k < cuts_[kind].slot_count(); ++k) {
      if (static_cast<int>(k) != content_slot) level.values.set(k, measure(values, static_cast<int>(k)));
    }
    levels_.push_back(std::move(level));
  }
  template <class Values>
  void close_fill(TemplateKind kind, const Values&, int content_slot) {
    Level level = std::move(levels_.back());
    levels_.pop_back();
    level.values.set(content_slot, std::move(level.content));
    add(level.values.fill(cuts_, kind, content_slot));
  }
  void open_bare() { levels_.emplace_back(); }
  void close_bare() {
    Measure content = std::move(levels_.back().content);
    levels_.pop_back();
    add(std::move(content));
  }
  template <class Values>
  void leaf(TemplateKind kind, const Values& values) {
    MeasuredValues<kMaxValues> measured;
    for (std::size_t k = 0; k < cuts_[kind].slot_count(); ++k) measured.set(k, measure(values, static_cast<int>(k)));
    add(measured.fill(cuts_, kind));
  }
  void item_open(std::string_view text, bool bold, bool nested) {
    CountOut out = counter();
    render::item_open(out, text, bold);
    if (nested) out.literal(kNestedListOpen);
    levels_.back().content.add(out.measure);
  }
  void item_close(bool nested) {
    CountOut out = counter();
    render::item_close(out, nested);
    levels_.back().content.add(out.measure);
  }
  void table(const document::TableNode& t, bool by_row) {
    MeasuredValues<kTableSlotCount> measured;
    CountOut caption = counter();
    table_caption(caption, t.caption);
    measured.set(kTableCaption, std::move(caption.measure));
    // Where it goes out row by row, the page holds the longest stretch between two rows at once.
    CountOut element = counter();
    std::size_t row_end = 0;
    std::size_t longest = 0;
    table_element(element, t, [&] {
      longest = std::max(longest, element.size() - row_end);
      row_end = element.size();
    });
    if (by_row) element.measure.size = std::max(longest, element.size() - row_end);
    measured.set(kTableHtml, std::move(element.measure));
    CountOut data = counter();
    data.escaped(t.data_source);
    measured.set(kTableData, std::move(data.measure));
    add(measured.fill(cuts_, TemplateKind::kTable));
  }
  void block_done(std::size_t, bool) {}

 private:
  static constexpr std::size_t kMaxValues = kFigureSlotCount;
  static_assert(kSectionSlotCount <= kMaxValues && kAdmonitionSlotCount <= kMaxValues && kListSlotCount <= kMaxValues &&
                kCodeBlockSlotCount <= kMaxValues);

  // A fill waiting at its content (none for blocks standing without one): its other values, kept
  // small where they hold no placeholder, as most do.
  struct Level {
    MeasuredValues<kMaxValues> values;
    Measure content;
  };

  CountOut counter() const { return CountOut{count_, names_, {}}; }
  template <class Values>
  Measure measure(const Values& values, int slot) const {
    CountOut out = counter();
    values(slot, out);
    return std::move(out.measure);
  }
  void add(Measure block) {
    if (!levels_.empty()) return levels_.back().content.add(block);
    largest_ = std::max(largest_, block.size);
    total_.add(block);
  }

  const FillCuts& cuts_;
  TextCount count_;
  const SlotNames* names_;
  std::vector<Level> levels_;
  Measure total_;
  std::size_t largest_ = 0;
};

// The bound of the blocks, by the same decisions as the page's block writer.
template <class Source>
BlocksBound blocks_bound(const Source& source, const FillCuts& cuts, const RenderSettings& settings,
                         const AssetResolver& files, TextCount count, const SlotNames* names, bool in_parts) {
  BlocksBound bound(cuts, count, names);
  BlockRenderer renderer(bound, cuts, settings, files, in_parts);
  document::walk(blocks_of(source), renderer);
  return bound;
}

// The body: the intro and the blocks, inside the layout's fill where the outline is shown.
template <class Source>
Measure body_bound(const Source& source, Measure blocks, const FillCuts& cuts, const RenderSettings& settings,
                   TextCount count, const SlotNames* names) {
  const PageParts parts(settings);
  Measure body;
  if (parts.intro) {
    CountOut intro{count, names, {}};
    document_intro(intro, head_of(source));
    body = std::move(intro.measure);
  }
  body.add(blocks);
  if (!parts.outline) return body;
  std::array<Measure, kLayoutSlotCount> values;
  CountOut title{count, names, {}};
  title.literal(outline_title(settings));
  values[kLayoutOutlineTitle] = std::move(title.measure);
  CountOut outline{count, names, {}};
  OutlineWriter<CountOut> writer(outline, settings.outline_max_depth);
  document::walk(blocks_of(source), writer);
  writer.finish();
  values[kLayoutOutline] = std::move(outline.measure);
  values[kLayoutContent] = std::move(body);
  return fill_bound(cuts, TemplateKind::kLayout, values, kLayoutContent);
}

// The header ribbon, of the texts it shows and its logo, an image at the size files tells.
Measure header_bound(const document::Document& head, const FillCuts& cuts, const RenderSettings& settings,
                     const AssetResolver& files, TextCount count, const SlotNames* names) {
  const HeaderTexts texts = header_texts(head, settings);
  if (texts.empty()) return {};
  std::array<Measure, kHeaderSlotCount> values;
  const auto escaped = [&](int slot, std::string_view text) {
    CountOut out{count, names, {}};
    out.escaped(text);
    values[slot] = std::move(out.measure);
  };
  escaped(kHeaderLeft, texts.left);
  escaped(kHeaderCenter, texts.center);
  escaped(kHeaderRight, texts.right);
  CountOut logo{count, names, {}};
  logo.add(image_src_bound(files, texts.logo));
  logo.see(texts.logo);
  values[kHeaderLogo] = std::move(logo.measure);
  return fill_bound(cuts, TemplateKind::kHeader, values);
}

// A style sheet's element, at the size files tells; nothing where it cannot tell (the margin).
Measure style_bound(const AssetResolver& files, const std::string& path) {
  constexpr std::size_t kElement = std::string_view("<style>\n\n</style>").size();
  const auto size = files.size_of(path);
  return Measure{size ? add_sizes(*size, kElement) : 0, {}};
}

template <class Source>
std::size_t size_bound(const Source& source, const FillCuts& cuts, const RenderSettings& settings,
                       const AssetResolver& files, TextCount count) {
  // The texts are read for the placeholders they hold only where they are read at all.
  const SlotNames* names = count == TextCount::kStops ? &cuts.names : nullptr;
  const document::Document& head = head_of(source);
  const BlocksBound blocks = blocks_bound(source, cuts, settings, files, count, names, false);
  std::array<Measure, kBaseSlotCount> values;
  CountOut title{count, names, {}};
  title.escaped(head.title);
  values[kBaseTitle] = std::move(title.measure);
  if (PageParts(settings).header) values[kBaseHeader] = header_bound(head, cuts, settings, files, count, names);
  for (const StyleSheet& sheet : style_sheets(settings)) values[sheet.slot] = style_bound(files, *sheet.path);
  values[kBaseBody] = body_bound(source, blocks.total(), cuts, settings, count, names);
  return fill_bound(cuts, TemplateKind::kBase, values, kBaseBody).size;
}

template <class Source>
std::size_t parts_bound(const Source& source, const FillCuts& cuts, const RenderSettings& settings,
                        const AssetResolver& files, std::size_t part, TextCount count) {
  // Blocks are handed on once `part` bytes have gathered: the page holds less than that of
  // earlier blocks, then one more. No text holds a "{": no placeholder to count.
  const BlocksBound blocks = blocks_bound(source, cuts, settings, files, count, nullptr, true);
  return body_bound(source, Measure{add_sizes(part, blocks.largest()), {}}, cuts, settings, count, nullptr).size;
}

// Files whose size cannot be told before they are read.
constexpr std::size_t kRoomForFiles = std::size_t{1} << 20;

}  // namespace

std::size_t page_size_bound(const document::Document& document, const FillCuts& cuts, const RenderSettings& settings,
                            const AssetResolver& files, TextCount count) {
  return size_bound(document, cuts, settings, files, count);
}
std::size_t page_size_bound(const document::FlatDocument& flat, const FillCuts& cuts, const RenderSettings& settings,
                            const AssetResolver& files, TextCount count) {
  return size_bound(flat, cuts, settings, files, count);
}

std::size_t base_fill_bound(const FillCuts& cuts, std::span<const std::string> values, Measure body) {
  std::array<Measure, kBaseSlotCount> measured;
  for (std::size_t k = 0; k < values.size() && k < measured.size(); ++k) {
    if (k == kBaseBody) continue;
    CountOut value{TextCount::kStops, &cuts.names, {}};
    value.literal(values[k]);
    measured[k] = std::move(value.measure);
  }
  measured[kBaseBody] = std::move(body);
  return fill_bound(cuts, TemplateKind::kBase, measured, kBaseBody).size;
}

std::size_t page_room(std::size_t bound) { return add_sizes(bound, kRoomForFiles); }

std::size_t page_parts_bound(const document::Document& document, const FillCuts& cuts, const RenderSettings& settings,
                             const AssetResolver& files, std::size_t part, TextCount count) {
  return parts_bound(document, cuts, settings, files, part, count);
}
std::size_t page_parts_bound(const document::FlatDocument& flat, const FillCuts& cuts, const RenderSettings& settings,
                             const AssetResolver& files, std::size_t part, TextCount count) {
  return parts_bound(flat, cuts, settings, files, part, count);
}

}  // namespace scrivlet::render

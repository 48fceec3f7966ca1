#include "render/page.hpp"

#include <new>
#include <optional>
#include <stdexcept>

#include "common/address_space.hpp"
#include "document/walk.hpp"
#include "render/blocks.hpp"
#include "render/markup.hpp"
#include "render/outline.hpp"
#include "render/page_head.hpp"
#include "render/page_text.hpp"
#include "render/size_bound.hpp"
#include "render/template_cut.hpp"

namespace scrivlet::render {
namespace {

using enum TemplateKind;

// Reserves room when the address space has it; false when it has not.
bool reserve_room(std::string& out, std::size_t room) {
  try {
    out.reserve(room);
    return true;
  } catch (const std::length_error&) {
  } catch (const std::bad_alloc&) {
  }
  return false;
}

// The base fill as the text before the body's slot and the text after it, where the pieces
// give the plain fill for any body that can take no part in a placeholder; none otherwise.
struct BaseAround {
  std::string head;
  std::string tail;
};
std::optional<BaseAround> base_around(const FillCuts& cuts, std::span<const std::string> values) {
  const TemplateCut& base = cuts[kBase];
  if (!base.sliceable() || base.occurrences(kBaseBody) != 1) return std::nullopt;
  for (std::size_t slot = 0; slot < values.size(); ++slot) {
    const int pair = static_cast<int>(slot);
    if (slot != kBaseBody && !value_is_inert(values[slot], base.later(pair), base.followed(pair), cuts.names)) {
      return std::nullopt;
    }
  }
  BaseAround around;
  std::string* side = &around.head;
  for (const auto& piece : base.pieces()) {
    if (piece.slot == kBaseBody) {
      side = &around.tail;
    } else {
      *side += piece.slot < 0 ? base.piece_text(piece) : std::string_view(values[piece.slot]);
    }
  }
  return around;
}

// The page: the base fill around the body, which is all the page holds yet, by pieces where
// they give the plain fill, else by the plain fill.
std::string finish_page(PageText& page, const FillCuts& cuts, const TemplateSet& templates,
                        std::span<const std::string> values) {
  std::string& body = page.text();
  if (auto around = base_around(cuts, values);
      around && page.inert_since(0, cuts[kBase].later(kBaseBody), cuts[kBase].followed(kBaseBody))) {
    body.insert(0, around->head);
    body += around->tail;
    return std::move(body);
  }
  // The pairs filled in three runs (the same result as one), so that the body, by far the
  // largest text, takes the page in its own buffer.
  std::vector<TplPair> pairs;
  for (std::size_t slot = 0; slot < kBaseSlots.size(); ++slot) pairs.emplace_back(kBaseSlots[slot], values[slot]);
  const std::string before = tpl(templates[kBase], std::span(pairs).first(kBaseBody));
  return tpl(tpl_with_owned_value(before, kBaseSlots[kBaseBody], std::move(body)),
             std::span(pairs).subspan(kBaseBody + 1));
}

// The intro and the blocks, inside the layout when the outline is shown: the layout's text
// before its content slot is written first, the body in place, then the rest.
template <class Source>
void write_body(PageText& page, const FillCuts& cuts, const Source& source, const RenderSettings& settings,
                const AssetResolver& assets, const BlockWriter::Flush& flush) {
  const PageParts parts(settings);
  BlockWriter writer(page, cuts, flush);
  BlockRenderer blocks(writer, cuts, settings, assets, static_cast<bool>(flush));
  const auto intro_and_blocks = [&] {
    if (parts.intro) {
      HtmlOut out{page.text()};
      document_intro(out, head_of(source));
    }
    document::walk(blocks_of(source), blocks);
  };
  if (!parts.outline) return intro_and_blocks();
  const auto values = [&](int slot, std::string& out) {
    if (slot == kLayoutOutlineTitle) out += outline_title(settings);
    if (slot == kLayoutOutline) append_outline(out, blocks_of(source), settings.outline_max_depth);
  };
  FillWriter layout(page, cuts[kLayout]);
  layout.write_pieces(values, kLayoutContent);
  layout.value_begins(kLayoutContent);
  intro_and_blocks();
  layout.value_ends(kLayoutContent);
  layout.write_pieces(values);
  layout.finish(values);
}

bool has_brace(std::string_view text) { return text.find('{') != std::string_view::npos; }

// True when a template's own text holds no "{": filled with values that hold none, it gives a
// text that holds none.
bool braceless_text(const TemplateCut& cut) {
  for (const auto& piece : cut.pieces()) {
    if (piece.slot < 0 && has_brace(cut.piece_text(piece))) return false;
  }
  return true;
}

// Finds a "{" in any text that the blocks of a tree write into the page.
class BraceFinder : public document::Events {
 public:
  bool found = false;

  void section_open(const document::SectionEvent& e) { see(e.number, e.title); }
  void admonition_open(const document::AdmonitionEvent& e) {
    see(e.node.level);
    if (const std::string* hint = admonition_title_hint(e.node)) see(*hint);
  }
  void paragraph(const document::ParagraphEvent& e) { see(e.text); }
  void item_open(const document::ItemEvent& e) { see(e.text); }
  void figure(const document::LeafEvent<document::FigureNode>& e) {
    see(e.node.src, e.node.alt, e.node.caption, e.node.width);
  }
  void code_block(const document::LeafEvent<document::CodeBlockNode>& e) {
    see(e.node.content, e.node.language, e.node.caption);
  }
  void table(const document::LeafEvent<document::TableNode>& e) {
    see(e.node.data_source, e.node.caption);
    if (e.node.columns) {
      for (const std::string& name : *e.node.columns) see(name);
    }
  }

  void see(std::string_view text) { found = found || has_brace(text); }
  void see(const std::string& text) { see(std::string_view(text)); }
  void see(const std::optional<std::string>& text) {
    if (text) see(std::string_view(*text));
  }
  // This clang-format joins a requires clause to the declaration it constrains.
  // clang-format off
  template <class First, class... Rest>
    requires(sizeof...(Rest) > 0)
  void see(const First& first, const Rest&... rest) {
    see(first);
    (see(rest), ...);
  }
  // clang-format on
};

// True when no text of the body holds a "{".
bool braceless_body(const document::FlatDocument& flat) { return !has_brace(flat.source); }
bool braceless_body(const document::Document& document) {
  BraceFinder finder;
  finder.see(document.title, document.subtitle, document.description);
  for (const auto& [key, value] : document.metadata) finder.see(key, value);
  document::walk(std::span<const document::Node>(document.children), finder);
  return !finder.found;
}

// True when the page can go out in parts as it is written, where no text of the body holds a
// "{" (so no value holds or opens a placeholder, no fill falls back to tpl and the base's body
// is inert): when the layout's fill, the one fill that is open while parts go out, gives its
// pieces and holds its content once, so that nothing it wrote before is read again, and no block
// template's own text holds a "{".
bool can_write_in_parts(const FillCuts& cuts, const RenderSettings& settings) {
  const TemplateCut& layout = cuts[kLayout];
  if (PageParts(settings).outline &&
      (has_brace(settings.outline_title) || !braceless_text(layout) || !layout.sliceable() ||
       layout.slot_count() > FillWriter::kMaxSlots || layout.occurrences(kLayoutContent) != 1)) {
    return false;
  }
  for (const TemplateKind kind : {kSection, kParagraph, kList, kFigure, kCodeBlock, kAdmonition, kTable}) {
    if (!braceless_text(cuts[kind])) return false;
  }
  return true;
}

// Room for all that the page holds at once while it goes out in parts, so that its buffer never
// grows once a part has gone out: running out of memory (an image too large to embed among
// them) then ends the run before the first part goes out. The base fill's head and tail are
// counted apart, as they hold the style sheets. The bound that reads no text where the address
// space has no limit, else the one that reads every text; false where neither can be had.
template <class Source>
bool reserve_parts_room(std::string& out, std::size_t part, const BaseAround& around, const Source& source,
                        const FillCuts& cuts, const RenderSettings& settings, const AssetResolver& files) {
  const auto room = [&](TextCount count) {
    return add_sizes(page_parts_bound(source, cuts, settings, files, part, count),
                     around.head.size() + around.tail.size());
  };
  return (address_space_unlimited() && reserve_room(out, room(TextCount::kWorstCase))) ||
         reserve_room(out, room(TextCount::kStops));
}

// The bound that reads every text is at most this many times a page that fits: escaping makes at
// most six bytes of one, and a page holds its templates' text besides.
constexpr std::size_t kRoomOverPage = 8;

// Fails at once where a page that a bound of `room` holds cannot fit in what the process may have.
void require_room(std::size_t room) {
  if (room / kRoomOverPage > memory_ceiling()) throw std::bad_alloc();
}

}  // namespace

Page::Page(const document::Document& tree, TemplateSet templates, RenderSettings settings)
    : tree_(&tree), templates_(std::move(templates)), settings_(std::move(settings)) {}

Page::Page(const document::FlatDocument& flat, TemplateSet templates, RenderSettings settings)
    : flat_(&flat), templates_(std::move(templates)), settings_(std::move(settings)) {}

template <class Source>
std::optional<std::string> Page::write_source(const Source& source, Sink& sink, const AssetResolver& files,
                                              std::size_t part) const {
  const FillCuts cuts(templates_);
  const document::Document& head = head_of(source);
  const bool braceless = braceless_body(source);
  std::optional<std::vector<std::string>> values;
  if (braceless && can_write_in_parts(cuts, settings_)) {
    // The base fill's head holds the style sheets: they are read before the blocks' images.
    values = base_fill_values(head, cuts, settings_, files);
    std::string out;
    auto around = base_around(cuts, *values);
    if (around && reserve_parts_room(out, part, *around, source, cuts, settings_, files)) {
      PageText page(out, cuts.names);
      out = around->head;
      write_body(page, cuts, source, settings_, files, [&] { page.flush(sink, part); });
      out += around->tail;
      sink.write(out);
      return std::nullopt;
    }
  }
  // Made whole: the page is written front to back into one buffer, reserved from a bound of its
  // length that counts what every fill makes, placeholders that values bring included. Room
  // beyond what the page needs is address space only, never touched, while growing the buffer
  // would hold the old and the new copy at once. A page that cannot fit in what the process may
  // have fails at once, before any of it is made. The bound that reads no text (where no text
  // holds a "{") settles both questions most of the time; the one that reads every text is
  // found only where it is needed.
  std::optional<std::size_t> stops;
  const auto stops_room = [&] {
    if (!stops) stops = page_room(page_size_bound(source, cuts, settings_, files, TextCount::kStops));
    return *stops;
  };
  const std::size_t worst =
      braceless ? page_room(page_size_bound(source, cuts, settings_, files, TextCount::kWorstCase)) : stops_room();
  if (worst / kRoomOverPage > memory_ceiling()) require_room(stops_room());
  std::string out;
  if (!address_space_unlimited() || !reserve_room(out, worst)) reserve_room(out, stops_room());
  PageText page(out, cuts.names);
  write_body(page, cuts, source, settings_, files, {});
  // The header's logo and the style sheets are read after the body's images; what the base
  // fill makes of them is counted before it is made.
  if (!values) values = base_fill_values(head, cuts, settings_, files);
  require_room(base_fill_bound(cuts, *values, Measure{out.size(), page.tally()}));
  return finish_page(page, cuts, templates_, *values);
}

std::optional<std::string> Page::write_parts(Sink& sink, const AssetResolver& files, std::size_t part) const {
  return tree_ != nullptr ? write_source(*tree_, sink, files, part) : write_source(*flat_, sink, files, part);
}

void Page::write(Sink& sink, const AssetResolver& files, std::size_t part) const {
  if (auto whole = write_parts(sink, files, part)) sink.write(*whole);
}

std::string Page::text(const AssetResolver& files, std::size_t part) const {
  StringSink sink;
  auto whole = write_parts(sink, files, part);
  return whole ? std::move(*whole) : sink.take();
}

}  // namespace scrivlet::render

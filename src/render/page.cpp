#include "render/page.hpp"

#include <cstdint>
#include <new>
#include <optional>
#include <stdexcept>

#include "common/address_space.hpp"
#include "common/lines.hpp"
#include "common/utf8.hpp"
#include "document/walk.hpp"
#include "render/blocks.hpp"
#include "render/image.hpp"
#include "render/inline.hpp"
#include "render/markup.hpp"
#include "render/outline.hpp"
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

// The cover's metadata when it has any, else the document's own.
const document::TextMap& header_metadata(const document::Document& document) {
  if (document.cover && !document.cover->metadata.empty()) return document.cover->metadata;
  return document.metadata;
}

const std::string* lookup(const document::TextMap& map, const std::string& key) {
  const auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

std::string value_or_empty(const document::TextMap& map, const std::string& key) {
  const std::string* value = lookup(map, key);
  return value ? *value : std::string();
}

std::string cover_or_document_title(const document::Document& document) {
  if (document.cover && !document.cover->title.empty()) return document.cover->title;
  return document.title;
}

std::string render_header(const document::Document& document, const FillCuts& cuts, const RenderSettings& settings,
                          const AssetResolver& assets) {
  const document::TextMap& meta = header_metadata(document);
  std::string left, center, right, logo;
  if (!settings.header_left.empty()) {
    left = resolve_placeholder(settings.header_left, document);
  } else {
    left = value_or_empty(meta, "HeaderLeft");
  }
  if (!settings.header_center.empty()) {
    center = resolve_placeholder(settings.header_center, document);
  } else if (const std::string* value = lookup(meta, "HeaderCenter")) {
    center = *value;
  } else {
    center = cover_or_document_title(document);
  }
  if (!settings.header_right.empty()) {
    right = resolve_placeholder(settings.header_right, document);
  } else if (const std::string* value = lookup(meta, "HeaderRight")) {
    right = *value;
  } else {
    right = value_or_empty(meta, "Version");
  }
  // The logo setting is a path or reference, taken exactly as written.
  logo = !settings.header_logo.empty() ? settings.header_logo : value_or_empty(meta, "HeaderSvgSrc");

  if (left.empty() && center.empty() && right.empty() && logo.empty()) return {};
  const std::string values[] = {escape_html(embed_image_src(assets, logo)), escape_html(left), escape_html(center),
                                escape_html(right)};
  std::string header;
  PageText page(header, cuts.names);
  write_fill(page, cuts[kHeader], [&](int slot, std::string& out) { out += values[slot]; });
  return header;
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

const document::Document& head_of(const document::Document& document) { return document; }
const document::Document& head_of(const document::FlatDocument& flat) { return flat.head; }
std::span<const document::Node> blocks_of(const document::Document& document) { return document.children; }
const document::FlatDocument& blocks_of(const document::FlatDocument& flat) { return flat; }

// The intro and the blocks, inside the layout when the outline is shown: the layout's text
// before its content slot is written first, the body in place, then the rest.
template <class Source>
void write_body(PageText& page, const FillCuts& cuts, const Source& source, const RenderSettings& settings,
                const AssetResolver& assets, const BlockWriter::Flush& flush) {
  const PageParts parts(settings);
  BlockWriter blocks(page, cuts, settings, assets, flush);
  const auto intro_and_blocks = [&] {
    if (parts.intro) append_document_intro(page.text(), head_of(source));
    document::walk(blocks_of(source), blocks);
  };
  if (!parts.outline) return intro_and_blocks();
  // The outline title is the author's own markup: not escaped.
  const std::string_view title =
      settings.outline_title.empty() ? std::string_view("Outline") : std::string_view(settings.outline_title);
  const auto values = [&](int slot, std::string& out) {
    if (slot == kLayoutOutlineTitle) out += title;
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

// The values of the base template's pairs but the body: the header ribbon and the style sheets,
// read in this order.
std::vector<std::string> base_values(const document::Document& document, const FillCuts& cuts,
                                     const RenderSettings& settings, const AssetResolver& assets) {
  const CssPaths& css = settings.css;
  std::vector<std::string> values(kBaseSlots.size());
  values[kBaseTitle] = escape_html(document.title);
  if (PageParts(settings).header) values[kBaseHeader] = render_header(document, cuts, settings, assets);
  values[kBaseCssReset] = css_style_block(assets, css.reset);
  values[kBaseCssVariables] = css_style_block(assets, css.variables);
  values[kBaseCssLayout] = css_style_block(assets, css.layout);
  values[kBaseCssBlocks] = css_style_block(assets, css.blocks);
  values[kBaseCssHeader] = css_style_block(assets, css.header);
  if (!css.cover.empty()) values[kBaseCssCover] = css_style_block(assets, css.cover);
  return values;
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

// True when the page can go out in parts as it is written: no text of the body holds a "{", so
// no value holds or opens a placeholder, no fill falls back to tpl and the base's body is inert;
// and the layout's fill, the one fill that is open while parts go out, gives its pieces and
// holds its content once, so that nothing it wrote before is read again.
template <class Source>
bool can_write_in_parts(const Source& source, const FillCuts& cuts, const RenderSettings& settings) {
  const TemplateCut& layout = cuts[kLayout];
  if (PageParts(settings).outline &&
      (has_brace(settings.outline_title) || !braceless_text(layout) || !layout.sliceable() ||
       layout.slot_count() > FillWriter::kMaxSlots || layout.occurrences(kLayoutContent) != 1)) {
    return false;
  }
  for (const TemplateCut* cut : {&cuts[kSection], &cuts[kParagraph], &cuts[kList], &cuts[kFigure], &cuts[kCodeBlock],
                                 &cuts[kAdmonition], &cuts[kTable]}) {
    if (!braceless_text(*cut)) return false;
  }
  return braceless_body(source);
}

// Room for all that the page holds at once while it goes out in parts, so that its buffer never
// grows once a part has gone out: running out of memory then ends the run before the file is
// touched. The base fill's head and tail are counted apart, as they hold the style sheets. The
// bound that reads no text where the address space has no limit, else the one that reads every
// text; false where neither can be had.
template <class Source>
bool reserve_parts_room(std::string& out, std::size_t part, const BaseAround& around, const Source& source,
                        const FillCuts& cuts, const RenderSettings& settings) {
  const auto room = [&](TextCount count) {
    return add_sizes(page_parts_bound(source, cuts, settings, part, count), around.head.size() + around.tail.size());
  };
  return (address_space_unlimited() && reserve_room(out, room(TextCount::kWorstCase))) ||
         reserve_room(out, room(TextCount::kStops));
}

// The bound that reads every text is at most this many times a page that fits: escaping makes at
// most six bytes of one, and a page holds its templates' text besides.
constexpr std::size_t kRoomOverPage = 8;

// Gathers the parts of a page.
struct StringSink final : Sink {
  void write(std::string_view part) override { text += part; }
  std::string text;
};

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
  std::optional<std::vector<std::string>> values;
  if (can_write_in_parts(source, cuts, settings_)) {
    // The base fill's head holds the style sheets: they are read before the blocks' images.
    values = base_values(head, cuts, settings_, files);
    std::string out;
    auto around = base_around(cuts, *values);
    if (around && reserve_parts_room(out, part, *around, source, cuts, settings_)) {
      PageText page(out, cuts.names);
      out = around->head;
      write_body(page, cuts, source, settings_, files, [&] { page.flush(sink, part); });
      out += around->tail;
      sink.write(out);
      return std::nullopt;
    }
  }
  // Made whole: the page is written front to back into one buffer, reserved from a bound of its
  // length. Room beyond what the page needs is address space only, never touched, while growing
  // the buffer would hold the old and the new copy at once. A page that cannot fit in what the
  // process may have fails at once, before any of it is written.
  // The bound that reads no text settles both questions most of the time; the one that reads
  // every text is found only where it is needed.
  std::optional<std::size_t> stops;
  const auto stops_room = [&] {
    if (!stops) stops = page_room(source, cuts, settings_, TextCount::kStops);
    return *stops;
  };
  const std::size_t worst = page_room(source, cuts, settings_, TextCount::kWorstCase);
  if (worst / kRoomOverPage > memory_ceiling() && stops_room() / kRoomOverPage > memory_ceiling()) {
    throw std::bad_alloc();
  }
  std::string out;
  if (!address_space_unlimited() || !reserve_room(out, worst)) reserve_room(out, stops_room());
  PageText page(out, cuts.names);
  write_body(page, cuts, source, settings_, files, {});
  // The header's logo and the style sheets are read after the body's images.
  if (!values) values = base_values(head, cuts, settings_, files);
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
  return whole ? std::move(*whole) : std::move(sink.text);
}

std::string render_document(const document::Document& document, const TemplateSet& templates,
                            const RenderSettings& settings, const AssetResolver& assets) {
  return Page(document, templates, settings).text(assets);
}

std::string render_document(const document::FlatDocument& flat, const TemplateSet& templates,
                            const RenderSettings& settings, const AssetResolver& assets) {
  return Page(flat, templates, settings).text(assets);
}

namespace {

// The intro section: title, subtitle, description and the metadata list.
template <class Out>
void document_intro(Out& out, const document::Document& document) {
  out.literal("<section class=\"svt-doc-intro\"><h1>");
  out.escaped(document.title);
  out.literal("</h1>");
  if (document.subtitle) {
    out.literal("<p class=\"cover-subtitle\" style=\"color:#5a6676;\">");
    out.escaped(*document.subtitle);
    out.literal("</p>");
  }
  if (document.description) {
    out.literal("<p class=\"svt-paragraph\">");
    // Escaping leaves line feeds alone: each becomes a line break.
    LineReader lines(*document.description, LineEnds::EveryLineFeed);
    for (bool first = true; const auto line = lines.next(); first = false) {
      if (!first) out.literal(kLineBreak);
      out.escaped(*line);
    }
    out.literal("</p>");
  }
  if (!document.metadata.empty()) {
    out.literal("<ul class=\"svt-doc-meta\">");
    for (const auto& [key, value] : document.metadata) {
      out.literal("<li><strong>");
      out.escaped(key);
      out.literal("</strong>: ");
      out.escaped(value);
      out.literal("</li>");
    }
    out.literal("</ul>");
  }
  out.literal("</section>");
}

}  // namespace

void append_document_intro(std::string& out, const document::Document& document) {
  HtmlOut html{out};
  document_intro(html, document);
}

std::size_t document_intro_bound(const document::Document& document) {
  CountOut count;
  document_intro(count, document);
  return count.size;
}

std::string resolve_placeholder(const std::string& value, const document::Document& document) {
  const std::string_view key = trim_white(value);
  const document::TextMap& meta = header_metadata(document);
  if (key == "{metadata.title}") return cover_or_document_title(document);
  if (key == "{metadata.author}") return value_or_empty(meta, "Author");
  if (key == "{metadata.status}") return value_or_empty(meta, "Status");
  if (key == "{metadata.version}") return value_or_empty(meta, "Version");
  if (key == "{metadata.language}") return value_or_empty(meta, "Language");
  if (key == "{metadata.subtitle}") return document.subtitle.value_or("");
  if (key == "{metadata.description}") return document.description.value_or("");
  return value;
}

}  // namespace scrivlet::render

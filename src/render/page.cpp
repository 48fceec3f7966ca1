#include "render/page.hpp"

#include <cstdint>
#include <new>
#include <optional>
#include <stdexcept>

#include "common/address_space.hpp"
#include "common/lines.hpp"
#include "common/utf8.hpp"
#include "render/blocks.hpp"
#include "render/fills.hpp"
#include "render/image.hpp"
#include "render/inline.hpp"
#include "render/outline.hpp"
#include "render/size_bound.hpp"
#include "render/template_cut.hpp"

namespace scrivlet::render {
namespace {

using namespace fills;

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

// A page is rendered from a tree or from a parsed text's flat form: the head's fields and the
// top-level blocks of each.
const document::Document& head_of(const document::Document& document) { return document; }
const document::Document& head_of(const document::FlatDocument& flat) { return flat.head; }
std::span<const document::Node> blocks_of(const document::Document& document) { return document.children; }
const document::FlatDocument& blocks_of(const document::FlatDocument& flat) { return flat; }

// Room for the page, reserved before it is written: from the bound that reads no text where
// the address space has no limit, else from the one that reads every text. Where neither can
// be had, the page grows as it is written.
template <class Source>
void reserve_page_room(std::string& out, const Source& source, const FillCuts& cuts, const RenderSettings& settings) {
  if (address_space_unlimited() && reserve_room(out, page_room(source, cuts, settings, TextCount::kWorstCase))) {
    return;
  }
  reserve_room(out, page_room(source, cuts, settings, TextCount::kStops));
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
  write_fill(page, cuts.header, [&](int slot, std::string& out) { out += values[slot]; });
  return header;
}

// The base fill as the text before the body's slot and the text after it, where the pieces
// give the plain fill for any body that can take no part in a placeholder; none otherwise.
struct BaseAround {
  std::string head;
  std::string tail;
};
std::optional<BaseAround> base_around(const FillCuts& cuts, std::span<const std::string> values) {
  const TemplateCut& base = cuts.base;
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
      around && page.inert_since(0, cuts.base.later(kBaseBody), cuts.base.followed(kBaseBody))) {
    body.insert(0, around->head);
    body += around->tail;
    return std::move(body);
  }
  // The pairs filled in three runs (the same result as one), so that the body, by far the
  // largest text, takes the page in its own buffer.
  std::vector<TplPair> pairs;
  for (std::size_t slot = 0; slot < kBase.size(); ++slot) pairs.emplace_back(kBase[slot], values[slot]);
  const std::string before = tpl(templates.base, std::span(pairs).first(kBaseBody));
  return tpl(tpl_with_owned_value(before, kBase[kBaseBody], std::move(body)), std::span(pairs).subspan(kBaseBody + 1));
}

// The intro and the blocks, inside the layout when the outline is shown: the layout's text
// before its content slot is written first, the body in place, then the rest.
template <class Source>
void write_body(PageText& page, const FillCuts& cuts, const Source& source, const RenderSettings& settings,
                const AssetResolver& assets, const BlockWriter::Flush& flush = {}) {
  const PageParts parts(settings);
  BlockWriter blocks(page, cuts, settings, assets, flush);
  const auto intro_and_blocks = [&] {
    if (parts.intro) append_document_intro(page.text(), head_of(source));
    blocks.write(blocks_of(source));
  };
  if (!parts.outline) return intro_and_blocks();
  // The outline title is the author's own markup: not escaped.
  const std::string_view title =
      settings.outline_title.empty() ? std::string_view("Outline") : std::string_view(settings.outline_title);
  const auto values = [&](int slot, std::string& out) {
    if (slot == kLayoutOutlineTitle) out += title;
    if (slot == kLayoutOutline) append_outline(out, blocks_of(source), settings.outline_max_depth);
  };
  FillWriter layout(page, cuts.layout);
  layout.write_pieces(values, kLayoutContent);
  layout.value_begins(kLayoutContent);
  intro_and_blocks();
  layout.value_ends(kLayoutContent);
  layout.write_pieces(values);
  layout.finish(values);
}

// The values of the base template's pairs but the body: the header ribbon (its logo read
// after the body's images) and the style sheets, read last and in this order.
std::vector<std::string> base_values(const document::Document& document, const FillCuts& cuts,
                                     const RenderSettings& settings, const AssetResolver& assets) {
  const CssPaths& css = settings.css;
  std::vector<std::string> values(kBase.size());
  values[kBaseTitle] = escape_html(document.title);
  if (PageParts(settings).header) values[kBaseHeader] = render_header(document, cuts, settings, assets);
  values[kBaseCssReset] = css_style_block(assets, css.reset);
  values[kBaseCssReset + 1] = css_style_block(assets, css.variables);
  values[kBaseCssReset + 2] = css_style_block(assets, css.layout);
  values[kBaseCssReset + 3] = css_style_block(assets, css.blocks);
  values[kBaseCssReset + 4] = css_style_block(assets, css.header);
  if (!css.cover.empty()) values[kBaseCssCover] = css_style_block(assets, css.cover);
  return values;
}

// The page is written front to back into one buffer. Room beyond what the page needs is
// address space only, never touched, so a generous bound costs no memory, while growing the
// buffer would hold the old and the new copy at once. values() gives the base template's
// values; it is called once the body is written, so that the header's logo and the style
// sheets are read after the body's images.
template <class Source, class Values>
std::string whole_page(const Source& source, const FillCuts& cuts, const TemplateSet& templates,
                       const RenderSettings& settings, const AssetResolver& assets, const Values& values) {
  std::string out;
  reserve_page_room(out, source, cuts, settings);
  PageText page(out, cuts.names);
  write_body(page, cuts, source, settings, assets);
  return finish_page(page, cuts, templates, values());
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

// True when the page of a parsed text can go out in parts as it is written: no text of the
// body holds a "{", so no value holds or opens a placeholder, no fill falls back to tpl and
// the base's body is inert; and the layout's fill, the one fill that is open while parts go
// out, gives its pieces and holds its content once, so that nothing it wrote before is read
// again. A section's, a paragraph's and a list's fill each end before the page is handed on.
bool can_write_in_parts(const document::FlatDocument& flat, const FillCuts& cuts, const RenderSettings& settings) {
  const TemplateCut& layout = cuts.layout;
  if (PageParts(settings).outline &&
      (has_brace(settings.outline_title) || !braceless_text(layout) || !layout.sliceable() ||
       layout.slot_count() > FillWriter::kMaxSlots || layout.occurrences(kLayoutContent) != 1)) {
    return false;
  }
  // Every text of the body comes from the source.
  return braceless_text(cuts.section) && braceless_text(cuts.paragraph) && braceless_text(cuts.list) &&
         !has_brace(flat.source);
}

}  // namespace

std::string render_document(const document::Document& document, const TemplateSet& templates, const RenderSettings& settings,
                            const AssetResolver& assets) {
  const FillCuts cuts(templates);
  return whole_page(document, cuts, templates, settings, assets,
                    [&] { return base_values(document, cuts, settings, assets); });
}

FlatPage::FlatPage(const document::FlatDocument& flat, TemplateSet templates, RenderSettings settings,
                   const AssetResolver& assets)
    : flat_(&flat),
      templates_(std::move(templates)),
      settings_(std::move(settings)),
      base_values_(base_values(flat.head, FillCuts(templates_), settings_, assets)) {}

namespace {

// A parsed text's blocks read no file (they hold no images); should one ever try, it falls back.
class NoFiles final : public AssetResolver {
 public:
  Result<std::string> read_text(const std::string& path) const override { return read_bytes(path); }
  Result<std::string> read_bytes(const std::string&) const override { return Error("not read while writing"); }
};

// The base fill's head and tail where the page of a parsed text can go out in parts.
std::optional<BaseAround> parts_around(const document::FlatDocument& flat, const FillCuts& cuts,
                                       const RenderSettings& settings, std::span<const std::string> values) {
  if (!can_write_in_parts(flat, cuts, settings)) return std::nullopt;
  return base_around(cuts, values);
}

// Room for all that the page of a parsed text holds at once while it goes out in parts, so
// that its buffer never grows once a part has gone out: running out of memory then ends the
// run before the file is touched. The base fill's head and tail are counted apart, as they
// hold the style sheets. As for a whole page, the bound that reads no text where the address
// space has no limit, else the one that reads every text; false where neither can be had.
bool reserve_parts_room(std::string& out, std::size_t part, const BaseAround& around,
                        const document::FlatDocument& flat, const FillCuts& cuts, const RenderSettings& settings) {
  const auto room = [&](TextCount count) {
    const std::size_t bound = page_parts_bound(flat, cuts, settings, part, count);
    const std::size_t base = around.head.size() + around.tail.size();
    return bound > SIZE_MAX - base ? SIZE_MAX : bound + base;
  };
  return (address_space_unlimited() && reserve_room(out, room(TextCount::kWorstCase))) ||
         reserve_room(out, room(TextCount::kStops));
}

// The page in parts into out, its room reserved: the head, then the body, handed on after
// each section once `part` bytes have gathered, then the tail.
void write_parts(Sink& sink, std::size_t part, std::string& out, const BaseAround& around,
                 const document::FlatDocument& flat, const FillCuts& cuts, const RenderSettings& settings) {
  const NoFiles assets;
  PageText page(out, cuts.names);
  out = around.head;
  write_body(page, cuts, flat, settings, assets, [&] { page.flush(sink, part); });
  out += around.tail;
  sink.write(out);
}

// Gathers the parts of a page.
struct StringSink final : Sink {
  void write(std::string_view part) override { text += part; }
  std::string text;
};

}  // namespace

std::string FlatPage::whole(const FillCuts& cuts) const {
  const NoFiles assets;
  return whole_page(*flat_, cuts, templates_, settings_, assets,
                    [&]() -> const std::vector<std::string>& { return base_values_; });
}

bool FlatPage::write_in_parts(Sink& sink, std::size_t part, const FillCuts& cuts) const {
  const auto around = parts_around(*flat_, cuts, settings_, base_values_);
  std::string out;
  if (!around || !reserve_parts_room(out, part, *around, *flat_, cuts, settings_)) return false;
  write_parts(sink, part, out, *around, *flat_, cuts, settings_);
  return true;
}

void FlatPage::write(Sink& sink, std::size_t part) const {
  const FillCuts cuts(templates_);
  if (!write_in_parts(sink, part, cuts)) sink.write(whole(cuts));
}

std::string FlatPage::text(std::size_t part) const {
  const FillCuts cuts(templates_);
  StringSink sink;
  if (write_in_parts(sink, part, cuts)) return std::move(sink.text);
  return whole(cuts);
}

std::string render_document(const document::FlatDocument& flat, const TemplateSet& templates,
                            const RenderSettings& settings, const AssetResolver& assets) {
  return FlatPage(flat, templates, settings, assets).text();
}

void append_document_intro(std::string& out, const document::Document& document) {
  out += "<section class=\"svt-doc-intro\"><h1>";
  append_escaped_html(out, document.title);
  out += "</h1>";
  if (document.subtitle) {
    out += "<p class=\"cover-subtitle\" style=\"color:#5a6676;\">";
    append_escaped_html(out, *document.subtitle);
    out += "</p>";
  }
  if (document.description) {
    out += "<p class=\"svt-paragraph\">";
    // Escaping leaves line feeds alone: each becomes a line break.
    LineReader lines(*document.description, LineEnds::EveryLineFeed);
    for (bool first = true; const auto line = lines.next(); first = false) {
      if (!first) out += "<br/>\n";
      append_escaped_html(out, *line);
    }
    out += "</p>";
  }
  if (!document.metadata.empty()) {
    out += "<ul class=\"svt-doc-meta\">";
    for (const auto& [key, value] : document.metadata) {
      out += "<li><strong>";
      append_escaped_html(out, key);
      out += "</strong>: ";
      append_escaped_html(out, value);
      out += "</li>";
    }
    out += "</ul>";
  }
  out += "</section>";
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

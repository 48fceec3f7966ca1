/*
 * Builds the base fill's values other than the body: the escaped document title, the header ribbon
 * and each style sheet's block, each placed at the slot its sheet names. header_texts picks each
 * ribbon text in a fixed order: a non-empty setting (passed through resolve_placeholder), then a
 * metadata key, then a fallback such as the title or "Version". header_ribbon escapes those texts
 * and the logo's embedded source, then writes the header template's fill into a string of its own
 * through PageText and write_fill. Metadata is always read through header_metadata, so a cover
 * with any metadata hides all of the document's metadata.
 */
#include "render/page_head.hpp"

#include "common/utf8.hpp"
#include "render/image.hpp"
#include "render/inline.hpp"
#include "render/page_text.hpp"
#include "render/templates.hpp"

namespace scrivlet::render {
namespace {

// The cover's metadata when it has any, else the document's own.
const document::TextMap& header_metadata(const document::Document& document) {
  // Not a merge: a cover holding only "Author" makes a "Version" lookup come back empty, even when
  // the document's own metadata has one.
  if (document.cover && !document.cover->metadata.empty()) return document.cover->metadata;
  return document.metadata;
}

const std::string* lookup(const document::TextMap& map, const std::string& key) {
  const auto it = map.find(key);
  // A pointer rather than a string, so that callers can tell a missing key from a key whose value
  // is empty.
  return it == map.end() ? nullptr : &it->second;
}

std::string value_or_empty(const document::TextMap& map, const std::string& key) {
  const std::string* value = lookup(map, key);
  return value ? *value : std::string();
}

std::string cover_or_document_title(const document::Document& document) {
  // An empty cover title falls back to the document's title.
  if (document.cover && !document.cover->title.empty()) return document.cover->title;
  return document.title;
}

std::string header_ribbon(const document::Document& document, const FillCuts& cuts, const RenderSettings& settings,
                          const AssetResolver& assets) {
  const HeaderTexts texts = header_texts(document, settings);
  // When all four texts are empty, no ribbon is written and the base header slot stays empty.
  if (texts.empty()) return {};
  // Indexed by the slot that write_fill passes, so slot 0 is the logo, then left, center and
  // right.
  const std::string values[] = {escape_html(embed_image_src(assets, texts.logo)), escape_html(texts.left),
                                escape_html(texts.center), escape_html(texts.right)};
  std::string header;
  // The page wraps a local string and nothing is flushed from it, so the returned string is the
  // whole fill.
  PageText page(header, cuts.names);
  write_fill(page, cuts[TemplateKind::kHeader], [&](int slot, std::string& out) { out += values[slot]; });
  return header;
}

}  // namespace

std::vector<std::string> base_fill_values(const document::Document& document, const FillCuts& cuts,
                                          const RenderSettings& settings, const AssetResolver& assets) {
  // One entry per base slot; the body's entry is left empty here, and so is the header's when the
  // header part is off.
  std::vector<std::string> values(kBaseSlots.size());
  values[kBaseTitle] = escape_html(document.title);
  if (PageParts(settings).header) values[kBaseHeader] = header_ribbon(document, cuts, settings, assets);
  // Each sheet writes only its own slot, so the cover slot stays empty when no cover path is set.
  for (const StyleSheet& sheet : style_sheets(settings)) values[sheet.slot] = css_style_block(assets, *sheet.path);
  return values;
}

std::vector<StyleSheet> style_sheets(const RenderSettings& settings) {
  const CssPaths& css = settings.css;
  std::vector<StyleSheet> sheets = {{kBaseCssReset, &css.reset},
                                    {kBaseCssVariables, &css.variables},
                                    {kBaseCssLayout, &css.layout},
                                    {kBaseCssBlocks, &css.blocks},
                                    {kBaseCssHeader, &css.header}};
  if (!css.cover.empty()) sheets.push_back({kBaseCssCover, &css.cover});
  return sheets;
}

HeaderTexts header_texts(const document::Document& head, const RenderSettings& settings) {
  const document::TextMap& meta = header_metadata(head);
  HeaderTexts texts;
  if (!settings.header_left.empty()) {
    texts.left = resolve_placeholder(settings.header_left, head);
  } else {
    // Here an empty "HeaderLeft" and a missing one both give an empty left text; center and right
    // treat them differently below.
    texts.left = value_or_empty(meta, "HeaderLeft");
  }
  if (!settings.header_center.empty()) {
    texts.center = resolve_placeholder(settings.header_center, head);
  } else if (const std::string* value = lookup(meta, "HeaderCenter")) {
    texts.center = *value;
  } else {
    texts.center = cover_or_document_title(head);
  }
  if (!settings.header_right.empty()) {
    texts.right = resolve_placeholder(settings.header_right, head);
  } else if (const std::string* value = lookup(meta, "HeaderRight")) {
    texts.right = *value;
  } else {
    // When "HeaderRight" is missing, the right text falls back to "Version", or to an empty text
    // when that is missing too.
    texts.right = value_or_empty(meta, "Version");
  }
  // Neither the logo setting nor its metadata value goes through resolve_placeholder.
  texts.logo = !settings.header_logo.empty() ? settings.header_logo : value_or_empty(meta, "HeaderSvgSrc");
  return texts;
}

std::string resolve_placeholder(const std::string& value, const document::Document& document) {
  // The trim applies only to the comparison: "  {metadata.author} " gives the author, but "by
  // {metadata.author}" comes back unchanged, spaces and all.
  const std::string_view key = trim_white(value);
  const document::TextMap& meta = header_metadata(document);
  if (key == "{metadata.title}") return cover_or_document_title(document);
  if (key == "{metadata.author}") return value_or_empty(meta, "Author");
  if (key == "{metadata.status}") return value_or_empty(meta, "Status");
  if (key == "{metadata.version}") return value_or_empty(meta, "Version");
  if (key == "{metadata.language}") return value_or_empty(meta, "Language");
  // Subtitle and description come from the document's own fields, never from the cover or its
  // metadata.
  if (key == "{metadata.subtitle}") return document.subtitle.value_or("");
  if (key == "{metadata.description}") return document.description.value_or("");
  return value;
}

}  // namespace scrivlet::render

#pragma once
// The base fill's values but its body: the page's title, the header ribbon and the style sheets.

#include <string>
#include <vector>

#include "document/document.hpp"
#include "render/assets.hpp"
#include "render/settings.hpp"
#include "render/template_cut.hpp"

namespace scrivlet::render {

// The values of the base fill's pairs, by BaseSlot, but the body's, which is left empty: the
// title, the header ribbon (reading its logo) and the style sheets, read in this order.
std::vector<std::string> base_fill_values(const document::Document& head, const FillCuts& cuts,
                                          const RenderSettings& settings, const AssetResolver& files);

// A style sheet the page reads into a slot of the base fill.
struct StyleSheet {
  BaseSlot slot;
  const std::string* path;
};
// The style sheets of these settings, in the order they are read; the cover's only where named.
std::vector<StyleSheet> style_sheets(const RenderSettings& settings);

// What the header ribbon shows: its three texts, from the settings where they name one (a
// "{metadata...}" setting resolved), else from the metadata, and its logo, the setting or the
// metadata's "HeaderSvgSrc", taken exactly as written. A ribbon of nothing is left out.
struct HeaderTexts {
  std::string left;
  std::string center;
  std::string right;
  std::string logo;
  bool empty() const { return left.empty() && center.empty() && right.empty() && logo.empty(); }
};
HeaderTexts header_texts(const document::Document& head, const RenderSettings& settings);

// A header setting: "{metadata.author}" and its kin (alone, spaces around allowed) become
// the document's value; any other text stays as written.
std::string resolve_placeholder(const std::string& value, const document::Document& document);

}  // namespace scrivlet::render

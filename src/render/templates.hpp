#pragma once
// HTML templates: the ten template texts of a rendering, their lookup, their built-in
// copies, the placeholder fill, and style sheets turned into style elements.

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "render/assets.hpp"
#include "render/settings.hpp"
#include "render/template_kinds.hpp"

namespace scrivlet::render {

// The ten template texts of a rendering.
using TemplateSet = PerTemplate<std::string>;

// The copies carried in the program, used when no template file can be read.
const TemplateSet& builtin_templates();

// The configured file, else the default file, else the built-in text.
std::string load_template(const AssetResolver& assets, const std::string& configured, const std::string& fallback,
                          std::string_view builtin);

// The ten templates of a rendering, each from its configured file, else its default file(s),
// else its built-in copy.
TemplateSet load_template_set(const AssetResolver& assets, const RenderSettings& settings);

// Every file load_template_set may read with these settings: each configured path and the
// default one it falls back on, and the other names of the default ones.
std::vector<std::string> template_files(const RenderSettings& settings);

// (placeholder, value)
using TplPair = std::pair<std::string_view, std::string_view>;

// Fills a template: for each pair in order, every occurrence of its placeholder in the
// current text, found in one left-to-right scan, is replaced by its value. Values are not
// searched again for their own placeholder but are searched by later pairs.
std::string tpl(std::string_view tmpl, std::span<const TplPair> pairs);
// The same on a text the caller gives up, so a large page is not copied once more.
std::string tpl(std::string&& text, std::span<const TplPair> pairs);
inline std::string tpl(std::string_view tmpl, std::initializer_list<TplPair> pairs) {
  return tpl(tmpl, std::span<const TplPair>(pairs.begin(), pairs.size()));
}
inline std::string tpl(std::string&& text, std::initializer_list<TplPair> pairs) {
  return tpl(std::move(text), std::span<const TplPair>(pairs.begin(), pairs.size()));
}
// A literal template would match both overloads above.
inline std::string tpl(const char* tmpl, std::initializer_list<TplPair> pairs) {
  return tpl(std::string_view(tmpl), pairs);
}

// tpl(tmpl, {{placeholder, value}}) on a value the caller gives up: when the placeholder
// occurs once, the template's text goes around the value in its own buffer, so a large
// value is not copied.
std::string tpl_with_owned_value(std::string_view tmpl, std::string_view placeholder, std::string&& value);

// "<style>\n{css}\n</style>" for a readable style sheet, else the empty text.
std::string css_style_block(const AssetResolver& assets, const std::string& path);

}  // namespace scrivlet::render

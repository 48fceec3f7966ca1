/*
 * Renders a document to HTML by reading the sidecar settings through a resolver, building a Page
 * from them and writing its text through the same resolver. render_html without a resolver uses
 * FsAssetResolver. page_files lists the template files, the style sheets and a local header logo
 * that rendering may read, and skips empty paths. Both read_page overloads go through one
 * template, so a tree and a flat document load their templates the same way.
 */
#include "render/render.hpp"

#include "render/image.hpp"
#include "render/page.hpp"
#include "render/settings.hpp"
#include "render/templates.hpp"

namespace scrivlet::render {

std::string render_html(const document::Document& document) { return render_html(document, FsAssetResolver()); }

std::string render_html(const document::Document& document, const AssetResolver& assets) {
  return read_page(document, read_render_settings(assets), assets).text(assets);
}

std::vector<PageFile> page_files(const RenderSettings& settings) {
  std::vector<PageFile> files;
  const auto add = [&](std::string path, const char* role) {
    // Empty paths are skipped, such as the cover sheet when it is not set.
    if (!path.empty()) files.push_back({std::move(path), role});
  };
  for (std::string& path : template_files(settings)) add(std::move(path), "template file");
  for (std::string& path : css_paths(settings.css)) add(std::move(path), "style sheet");
  // The logo is listed only when names_local_file accepts it.
  if (names_local_file(settings.header_logo)) add(settings.header_logo, "header logo");
  return files;
}

namespace {

template <class Source>
Page read_source_page(const Source& source, RenderSettings settings, const AssetResolver& assets) {
  // The templates are loaded while the settings are still intact, because the settings are moved
  // into the Page on the next line.
  TemplateSet templates = load_template_set(assets, settings);
  return Page(source, std::move(templates), std::move(settings));
}

}  // namespace

Page read_page(const document::Document& tree, RenderSettings settings, const AssetResolver& assets) {
  return read_source_page(tree, std::move(settings), assets);
}
Page read_page(const document::FlatDocument& flat, RenderSettings settings, const AssetResolver& assets) {
  return read_source_page(flat, std::move(settings), assets);
}

}  // namespace scrivlet::render

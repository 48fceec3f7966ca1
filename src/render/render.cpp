#include "render/render.hpp"

#include "render/image.hpp"
#include "render/page.hpp"
#include "render/settings.hpp"
#include "render/templates.hpp"

namespace scrivlet::render {

std::string render_html(const document::Document& document) { return render_html(document, FsAssetResolver()); }

std::string render_html(const document::Document& document, const AssetResolver& assets) {
  const RenderSettings settings = read_render_settings(assets);
  const TemplateSet templates = load_template_set(assets, settings);
  return render_document(document, templates, settings, assets);
}

std::vector<PageFile> page_files(const RenderSettings& settings) {
  std::vector<PageFile> files;
  const auto add = [&](std::string path, const char* role) {
    if (!path.empty()) files.push_back({std::move(path), role});
  };
  for (std::string& path : template_files(settings)) add(std::move(path), "template file");
  for (std::string& path : css_paths(settings.css)) add(std::move(path), "style sheet");
  if (names_local_file(settings.header_logo)) add(settings.header_logo, "header logo");
  return files;
}

FlatPage read_page_files(const document::FlatDocument& flat, const AssetResolver& assets) {
  RenderSettings settings = read_render_settings(assets);
  TemplateSet templates = load_template_set(assets, settings);
  return FlatPage(flat, std::move(templates), std::move(settings), assets);
}

}  // namespace scrivlet::render

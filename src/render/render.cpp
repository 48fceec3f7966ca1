#include "render/render.hpp"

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

FlatPage read_page_files(const document::FlatDocument& flat, const AssetResolver& assets) {
  RenderSettings settings = read_render_settings(assets);
  TemplateSet templates = load_template_set(assets, settings);
  return FlatPage(flat, std::move(templates), std::move(settings), assets);
}

}  // namespace scrivlet::render

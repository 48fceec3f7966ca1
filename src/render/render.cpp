#include "render/render.hpp"

#include "render/page.hpp"
#include "render/settings.hpp"
#include "render/templates.hpp"

namespace scrivlet::render {

std::string render_html(const document::Document& document) { return render_html(document, FsAssetResolver()); }

namespace {

template <class Source>
std::string render_with_files(const Source& source, const AssetResolver& assets) {
  const RenderSettings settings = read_render_settings(assets);
  const TemplateSet templates = load_template_set(assets, settings);
  return render_document(source, templates, settings, assets);
}

}  // namespace

std::string render_html(const document::Document& document, const AssetResolver& assets) {
  return render_with_files(document, assets);
}

std::string render_html(const document::FlatDocument& flat) { return render_html(flat, FsAssetResolver()); }

std::string render_html(const document::FlatDocument& flat, const AssetResolver& assets) {
  return render_with_files(flat, assets);
}

}  // namespace scrivlet::render

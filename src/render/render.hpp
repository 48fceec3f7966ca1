#pragma once
// The HTML renderer: the FINAL document tree, or a parsed text read without a sidecar, to one
// standalone HTML page.

#include <string>
#include <vector>

#include "document/document.hpp"
#include "document/flat_document.hpp"
#include "render/assets.hpp"
#include "render/page.hpp"
#include "render/settings.hpp"

namespace scrivlet::render {

// Renders the page, reading "SIDECAR/sidecar.yaml", the templates, the style sheets and
// the images relative to the current directory. Every file that cannot be read falls
// back (default settings, built-in template, no style, plain image reference), so it
// never fails.
std::string render_html(const document::Document& document);

// The same with every file read through the given resolver.
std::string render_html(const document::Document& document, const AssetResolver& assets);

// A file that rendering may read, with what it is to the page.
struct PageFile {
  std::string path;  // as the renderer reads it, from the directory it renders in
  std::string role;  // "template file", "style sheet" or "header logo"
};

// The files that rendering with these settings may read besides the images of figures: every
// template file it may look for, the style sheets and the header logo. (A parsed text's metadata
// names no logo: the parser admits no "HeaderSvgSrc".)
std::vector<PageFile> page_files(const RenderSettings& settings);

// Reads the templates that the settings (read_render_settings, or parse_render_settings on a
// text the caller read once for more than one use) name through assets, as render_html does,
// and keeps the page of the document ready to be written (in parts where it can be): the style
// sheets, the header's logo and the images are read through the resolver it is written with.
// The document must outlive the page.
Page read_page(const document::Document& tree, RenderSettings settings, const AssetResolver& assets);
Page read_page(const document::FlatDocument& flat, RenderSettings settings, const AssetResolver& assets);

}  // namespace scrivlet::render

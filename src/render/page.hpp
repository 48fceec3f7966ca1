#pragma once
// Page assembly: body, document intro, outline layout, header ribbon, style sheets, base template.

#include <string>

#include "document/document.hpp"
#include "document/flat_document.hpp"
#include "render/assets.hpp"
#include "render/settings.hpp"
#include "render/templates.hpp"

namespace scrivlet::render {

// The whole page for a document with its templates and settings; never fails.
std::string render_document(const document::Document& document, const TemplateSet& templates, const RenderSettings& settings,
                            const AssetResolver& assets);
// The same page for a parsed text, read from its flat form.
std::string render_document(const document::FlatDocument& flat, const TemplateSet& templates,
                            const RenderSettings& settings, const AssetResolver& assets);

// The intro section: title, subtitle, description and the metadata list.
void append_document_intro(std::string& out, const document::Document& document);

// A header setting: "{metadata.author}" and its kin (alone, spaces around allowed) become
// the document's value; any other text stays as written.
std::string resolve_placeholder(const std::string& value, const document::Document& document);

}  // namespace scrivlet::render

#pragma once
// Page assembly: body, document intro, outline layout, header ribbon, style sheets, base template.

#include <cstddef>
#include <string>
#include <vector>

#include "common/sink.hpp"
#include "document/document.hpp"
#include "document/flat_document.hpp"
#include "render/assets.hpp"
#include "render/fills.hpp"
#include "render/settings.hpp"
#include "render/templates.hpp"

namespace scrivlet::render {

// The whole page for a document with its templates and settings; never fails.
std::string render_document(const document::Document& document, const TemplateSet& templates, const RenderSettings& settings,
                            const AssetResolver& assets);
// The same page for a parsed text, read from its flat form.
std::string render_document(const document::FlatDocument& flat, const TemplateSet& templates,
                            const RenderSettings& settings, const AssetResolver& assets);

// The page of a parsed text with every file it reads already read, so that it can be written
// later without them: the header's logo and the style sheets, in the order render_document
// reads them (the blocks of a parsed text read none).
class FlatPage {
 public:
  FlatPage(const document::FlatDocument& flat, TemplateSet templates, RenderSettings settings,
           const AssetResolver& assets);

  // Writes the page, the same bytes as render_document: in parts of about `part` bytes as it
  // is made where nothing written before a section ends is needed again (no text of the
  // document and no block template's own text holds a "{", and the layout's content stands
  // once in its template) and room for the most it holds at once can be had before the first
  // part goes out, else made whole and written once.
  void write(Sink& sink, std::size_t part = kSinkPart) const;
  // The page as one text: made whole, or gathered from its parts.
  std::string text(std::size_t part = kSinkPart) const;

 private:
  std::string whole(const fills::FillCuts& cuts) const;
  // Writes the page in parts and true where it can go out so, else false with nothing written.
  bool write_in_parts(Sink& sink, std::size_t part, const fills::FillCuts& cuts) const;

  const document::FlatDocument* flat_;
  TemplateSet templates_;
  RenderSettings settings_;
  std::vector<std::string> base_values_;
};

// The intro section: title, subtitle, description and the metadata list.
void append_document_intro(std::string& out, const document::Document& document);

// A header setting: "{metadata.author}" and its kin (alone, spaces around allowed) become
// the document's value; any other text stays as written.
std::string resolve_placeholder(const std::string& value, const document::Document& document);

}  // namespace scrivlet::render

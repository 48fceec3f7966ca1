#pragma once
// Page assembly: body, document intro, outline layout, header ribbon, style sheets, base template.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/sink.hpp"
#include "document/document.hpp"
#include "document/flat_document.hpp"
#include "render/assets.hpp"
#include "render/settings.hpp"
#include "render/templates.hpp"

namespace scrivlet::render {

// A page with its templates and settings, ready to be written: every other file it reads (style
// sheets, the header's logo, the blocks' images) is read through the resolver it is written
// with. Keeps the document, which must outlive it.
class Page {
 public:
  Page(const document::Document& tree, TemplateSet templates, RenderSettings settings);
  Page(const document::FlatDocument& flat, TemplateSet templates, RenderSettings settings);

  // Writes the page: in parts of about `part` bytes as it is made where nothing written before
  // a block ends is needed again (no text of the document and no block template's own text
  // holds a "{", and the layout's content stands once in its template) and room for the most
  // it holds at once, its images included, can be had before the first part goes out; else
  // made whole and written once, or, where its bound (what every fill makes counted) cannot fit
  // in what the process may have, std::bad_alloc before any of it is made. What the sink
  // throws goes through.
  void write(Sink& sink, const AssetResolver& files, std::size_t part = kSinkPart) const;
  // The page as one text.
  std::string text(const AssetResolver& files, std::size_t part = kSinkPart) const;

 private:
  // Writes the page in parts and returns none, or returns it made whole.
  std::optional<std::string> write_parts(Sink& sink, const AssetResolver& files, std::size_t part) const;
  template <class Source>
  std::optional<std::string> write_source(const Source& source, Sink& sink, const AssetResolver& files,
                                          std::size_t part) const;

  const document::Document* tree_ = nullptr;
  const document::FlatDocument* flat_ = nullptr;
  TemplateSet templates_;
  RenderSettings settings_;
};

}  // namespace scrivlet::render

#pragma once
// Block rendering: one node of the tree to HTML through its template and component switch.

#include <string>

#include "document/document.hpp"
#include "render/assets.hpp"
#include "render/settings.hpp"
#include "render/templates.hpp"

namespace scrivlet::render {

// What block rendering reads besides the node; images are read through the assets.
struct BlockContext {
  const TemplateSet& templates;
  const RenderSettings& settings;
  const AssetResolver& assets;
};

// The HTML of a node, or what its switched-off component leaves.
std::string render_block(const document::Node& node, const BlockContext& context);

std::string render_paragraph(const document::ParagraphNode& paragraph, const TemplateSet& templates);

// One list item element with its nested items; nested items are never bold.
std::string render_list_item(const document::ListItemNode& item, bool bold);

std::string render_code_block(const document::CodeBlockNode& code, const TemplateSet& templates);

// The title hint trimmed when it is a non-blank string, else the level as stored.
std::string admonition_title(const document::AdmonitionNode& admonition);

// Full Unicode lower-casing, independent of the process locale.
std::string unicode_lower(std::string_view text);

}  // namespace scrivlet::render

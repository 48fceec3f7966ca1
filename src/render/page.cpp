#include "render/page.hpp"

#include "common/utf8.hpp"
#include "render/blocks.hpp"
#include "render/image.hpp"
#include "render/inline.hpp"
#include "render/outline.hpp"

namespace scrivlet::render {
namespace {

// The cover's metadata when it has any, else the document's own.
const document::TextMap& header_metadata(const document::Document& document) {
  if (document.cover && !document.cover->metadata.empty()) return document.cover->metadata;
  return document.metadata;
}

const std::string* lookup(const document::TextMap& map, const std::string& key) {
  const auto it = map.find(key);
  return it == map.end() ? nullptr : &it->second;
}

std::string value_or_empty(const document::TextMap& map, const std::string& key) {
  const std::string* value = lookup(map, key);
  return value ? *value : std::string();
}

std::string cover_or_document_title(const document::Document& document) {
  if (document.cover && !document.cover->title.empty()) return document.cover->title;
  return document.title;
}

std::string render_header(const document::Document& document, const TemplateSet& templates, const RenderSettings& settings,
                          const AssetResolver& assets) {
  const document::TextMap& meta = header_metadata(document);
  std::string left, center, right, logo;
  if (!settings.header_left.empty()) {
    left = resolve_placeholder(settings.header_left, document);
  } else {
    left = value_or_empty(meta, "HeaderLeft");
  }
  if (!settings.header_center.empty()) {
    center = resolve_placeholder(settings.header_center, document);
  } else if (const std::string* value = lookup(meta, "HeaderCenter")) {
    center = *value;
  } else {
    center = cover_or_document_title(document);
  }
  if (!settings.header_right.empty()) {
    right = resolve_placeholder(settings.header_right, document);
  } else if (const std::string* value = lookup(meta, "HeaderRight")) {
    right = *value;
  } else {
    right = value_or_empty(meta, "Version");
  }
  // The logo setting is a path or reference, taken exactly as written.
  logo = !settings.header_logo.empty() ? settings.header_logo : value_or_empty(meta, "HeaderSvgSrc");

  if (left.empty() && center.empty() && right.empty() && logo.empty()) return {};
  return tpl(templates.header, {{"{HEADER_SVG_SRC}", escape_html(embed_image_src(assets, logo))},
                                {"{HEADER_LEFT}", escape_html(left)},
                                {"{HEADER_CENTER}", escape_html(center)},
                                {"{HEADER_RIGHT}", escape_html(right)}});
}

// More than the page's length: every text of the tree as if each character took an entity,
// and each node its template and tags.
std::size_t estimate_nodes_size(const std::vector<document::Node>& nodes, const TemplateSet& templates);

std::size_t estimate_items_size(const std::vector<document::ListItemNode>& items) {
  std::size_t size = 0;
  for (const auto& item : items) size += 6 * item.text.size() + 256 + estimate_items_size(item.children);
  return size;
}

std::size_t estimate_nodes_size(const std::vector<document::Node>& nodes, const TemplateSet& templates) {
  std::size_t size = 0;
  for (const document::Node& node : nodes) {
    size += 1024;
    if (const auto* section = node.get_if<document::SectionNode>()) {
      size += templates.section.size() + 12 * (section->title.size() + section->number.size()) +
              estimate_nodes_size(section->children, templates);
    } else if (const auto* paragraph = node.get_if<document::ParagraphNode>()) {
      size += templates.paragraph.size() + 6 * paragraph->text.size();
    } else if (const auto* bullets = node.get_if<document::BulletListNode>()) {
      size += templates.list.size() + estimate_items_size(bullets->items);
    } else if (const auto* ordered = node.get_if<document::OrderedListNode>()) {
      size += templates.list.size() + estimate_items_size(ordered->items);
    } else if (const auto* admonition = node.get_if<document::AdmonitionNode>()) {
      size += templates.admonition.size() + estimate_nodes_size(admonition->children, templates);
    }
  }
  return size;
}

std::size_t estimate_page_size(const document::Document& document, const TemplateSet& templates) {
  return (std::size_t{1} << 20) + templates.base.size() + templates.layout.size() + templates.header.size() +
         estimate_nodes_size(document.children, templates);
}

}  // namespace

std::string render_document(const document::Document& document, const TemplateSet& templates, const RenderSettings& settings,
                            const AssetResolver& assets) {
  const bool intro_on = !is_off(settings.cover_enabled) && !settings.component_off("document_intro");
  const bool outline_on = !is_off(settings.outline_enabled) && !settings.component_off("outline");
  const bool header_on = !is_off(settings.header_enabled) && !settings.component_off("header");

  const BlockContext context{templates, settings, assets};
  // The outline reads only the tree; made first, its size counts in the room below.
  const std::string outline = outline_on ? render_outline(document.children, settings.outline_max_depth) : std::string();
  // The page is put together in the body's buffer. Room beyond what the page needs is
  // address space only, never touched, so a generous guess costs no memory, while growing
  // the buffer would hold the old and the new copy at once.
  std::string body;
  body.reserve(estimate_page_size(document, templates) + outline.size());
  if (intro_on) body += render_document_intro(document);
  for (const document::Node& child : document.children) body += render_block(child, context);

  std::string layout;
  if (outline_on) {
    // The outline title is the author's own markup: not escaped.
    const std::string title = settings.outline_title.empty() ? "Outline" : settings.outline_title;
    // The same as one fill of the four pairs; the body moves into the layout, not copied.
    const std::string around = tpl(templates.layout, {{"{OUTLINE_TITLE}", title}, {"{OUTLINE}", outline}});
    layout = tpl(tpl_with_owned_value(around, "{CONTENT}", std::move(body)), {{"{BODY}", ""}});
  } else {
    layout = std::move(body);
  }

  // Read after the body, so figure images come before the logo.
  const std::string header = header_on ? render_header(document, templates, settings, assets) : std::string();

  const CssPaths& css = settings.css;
  const std::string css_reset = css_style_block(assets, css.reset);
  const std::string css_variables = css_style_block(assets, css.variables);
  const std::string css_layout = css_style_block(assets, css.layout);
  const std::string css_blocks = css_style_block(assets, css.blocks);
  const std::string css_header = css_style_block(assets, css.header);
  const std::string css_cover = css.cover.empty() ? std::string() : css_style_block(assets, css.cover);

  // The pairs are filled in three runs (the same result as one), so that the layout, by far
  // the largest text, takes the page in its own buffer.
  const std::string around = tpl(templates.base, {{"{TITLE}", escape_html(document.title)}, {"{HEADER}", header}});
  return tpl(tpl_with_owned_value(around, "{BODY}", std::move(layout)), {{"{COVER}", ""},
                              {"{CSS_RESET}", css_reset},
                              {"{CSS_VARIABLES}", css_variables},
                              {"{CSS_LAYOUT}", css_layout},
                              {"{CSS_BLOCKS}", css_blocks},
                              {"{CSS_HEADER}", css_header},
                              {"{CSS_COVER}", css_cover},
                              {"{CSS}", ""},
                              {"{HEADER_SVG_CSS}", ""},
                              {"{LAYOUT_CSS}", ""},
                              {"{COVER_CSS}", ""},
                              {"{SECTION_CSS}", ""},
                              {"{PARAGRAPH_CSS}", ""},
                              {"{LIST_CSS}", ""},
                              {"{FIGURE_CSS}", ""},
                              {"{CODE_BLOCK_CSS}", ""},
                              {"{ADMONITION_CSS}", ""},
                              {"{TABLE_CSS}", ""},
                              {"{SCRIPTS}", ""}});
}

std::string render_document_intro(const document::Document& document) {
  std::string out = "<section class=\"svt-doc-intro\"><h1>" + escape_html(document.title) + "</h1>";
  if (document.subtitle) {
    out += "<p class=\"cover-subtitle\" style=\"color:#5a6676;\">" + escape_html(*document.subtitle) + "</p>";
  }
  if (document.description) {
    out += "<p class=\"svt-paragraph\">";
    for (const char c : escape_html(*document.description)) {
      if (c == '\n') {
        out += "<br/>\n";
      } else {
        out += c;
      }
    }
    out += "</p>";
  }
  if (!document.metadata.empty()) {
    out += "<ul class=\"svt-doc-meta\">";
    for (const auto& [key, value] : document.metadata) {
      out += "<li><strong>" + escape_html(key) + "</strong>: " + escape_html(value) + "</li>";
    }
    out += "</ul>";
  }
  out += "</section>";
  return out;
}

std::string resolve_placeholder(const std::string& value, const document::Document& document) {
  const std::string_view key = trim_white(value);
  const document::TextMap& meta = header_metadata(document);
  if (key == "{metadata.title}") return cover_or_document_title(document);
  if (key == "{metadata.author}") return value_or_empty(meta, "Author");
  if (key == "{metadata.status}") return value_or_empty(meta, "Status");
  if (key == "{metadata.version}") return value_or_empty(meta, "Version");
  if (key == "{metadata.language}") return value_or_empty(meta, "Language");
  if (key == "{metadata.subtitle}") return document.subtitle.value_or("");
  if (key == "{metadata.description}") return document.description.value_or("");
  return value;
}

}  // namespace scrivlet::render

#include "render/blocks.hpp"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/stringpiece.h>

#include "common/utf8.hpp"
#include "render/image.hpp"
#include "render/inline.hpp"
#include "render/outline.hpp"
#include "render/table.hpp"

namespace scrivlet::render {
namespace {

using document::Node;

std::string render_children(const std::vector<Node>& children, const BlockContext& context) {
  std::string out;
  for (const Node& child : children) out += render_block(child, context);
  return out;
}

// A text of several lines: its first line as a lead-in (bold or not), a line break, and
// the rest; one line: the line, bold or not.
std::string lead_in_text(std::string_view text, bool bold) {
  const std::size_t newline = text.find('\n');
  std::string out;
  if (bold) out += "<strong>";
  out += render_inline(text.substr(0, newline));
  if (bold) out += "</strong>";
  if (newline != std::string_view::npos) {
    out += "<br/>\n";
    out += render_inline(text.substr(newline + 1));
  }
  return out;
}

void append_list_item(std::string& out, const document::ListItemNode& item, bool bold) {
  out += "<li>";
  out += lead_in_text(item.text, bold);
  if (!item.children.empty()) {
    out += "\n<ul class=\"svt-list svt-bullet-list\">\n";
    for (const auto& child : item.children) append_list_item(out, child, false);
    out += "</ul>\n";
  }
  out += "</li>\n";
}

std::string render_list(const std::vector<document::ListItemNode>& items, bool bullet, const BlockContext& context) {
  std::string rendered;
  if (!context.settings.component_off("list_item")) {
    // In a bullet list an item with nested items leads in bold.
    for (const auto& item : items) append_list_item(rendered, item, bullet && !item.children.empty());
  }
  return tpl(context.templates.list, {{"{TAG}", bullet ? "ul" : "ol"},
                                      {"{LIST_CLASS}", bullet ? "svt-bullet-list" : "svt-ordered-list"},
                                      {"{ITEMS}", rendered},
                                      {"{CONTENT}", ""}});
}

std::string render_section(const document::SectionNode& section, const BlockContext& context) {
  std::string children = render_children(section.children, context);
  if (context.settings.component_off("section")) return children;
  const unsigned heading = section.level >= 1 && section.level <= 4 ? section.level + 1u : 6u;
  return tpl(context.templates.section, {{"{LEVEL}", std::to_string(section.level)},
                                         {"{ANCHOR}", escape_html(section_anchor(section))},
                                         {"{HLEVEL}", std::to_string(heading)},
                                         {"{SECNUM}", escape_html(section.number)},
                                         {"{TITLE}", escape_html(section.title)},
                                         {"{CONTENT}", children}});
}

std::string render_figure(const document::FigureNode& figure, const BlockContext& context) {
  const std::string src = escape_html(embed_image_src(context.assets, figure.src));
  const std::string alt = figure.alt ? escape_html(*figure.alt) : "";
  const std::string width = figure.width ? " style=\"max-width:" + escape_html(*figure.width) + ";\"" : "";
  const std::string caption_text = figure.caption ? escape_html(*figure.caption) : "";
  const std::string caption =
      figure.caption ? "<figcaption class=\"svt-figure-caption\">" + caption_text + "</figcaption>" : "";
  return tpl(context.templates.figure, {{"{SRC}", src},
                                        {"{ALT}", alt},
                                        {"{WIDTH_ATTR}", width},
                                        {"{CAPTION}", caption},
                                        {"{FIGURE_SRC}", src},
                                        {"{FIGURE_ALT}", alt},
                                        {"{FIGURE_CAPTION}", caption_text}});
}

std::string render_admonition(const document::AdmonitionNode& admonition, const BlockContext& context) {
  const std::string level = escape_html(unicode_lower(admonition.level));
  const std::string children = render_children(admonition.children, context);
  return tpl(context.templates.admonition,
             {{"{LEVEL}", level}, {"{CONTENT}", children}, {"{TITLE}", escape_html(admonition_title(admonition))}});
}

// The component switch of each kind; the cover kind has none and always renders empty.
struct BlockRenderer {
  const BlockContext& context;
  bool off(std::string_view name) const { return context.settings.component_off(name); }

  std::string operator()(const document::SectionNode& n) const { return render_section(n, context); }
  std::string operator()(const document::ParagraphNode& n) const {
    return off("paragraph") ? "" : render_paragraph(n, context.templates);
  }
  std::string operator()(const document::BulletListNode& n) const {
    return off("bullet_list") ? "" : render_list(n.items, true, context);
  }
  std::string operator()(const document::OrderedListNode& n) const {
    return off("ordered_list") ? "" : render_list(n.items, false, context);
  }
  std::string operator()(const document::ListItemNode& n) const {
    return off("list_item") ? "" : render_list_item(n, true);
  }
  std::string operator()(const document::CoverNode&) const { return ""; }
  std::string operator()(const document::FigureNode& n) const { return off("figure") ? "" : render_figure(n, context); }
  std::string operator()(const document::CodeBlockNode& n) const {
    return off("code_block") ? "" : render_code_block(n, context.templates);
  }
  std::string operator()(const document::TableNode& n) const {
    return off("table") ? "" : render_table(n, context.templates);
  }
  std::string operator()(const document::AdmonitionNode& n) const {
    return off("admonition") ? "" : render_admonition(n, context);
  }
};

}  // namespace

std::string render_block(const Node& node, const BlockContext& context) {
  return node.visit(BlockRenderer{context});
}

std::string render_paragraph(const document::ParagraphNode& paragraph, const TemplateSet& templates) {
  // A paragraph of several lines shows its first line in bold as a lead-in.
  const bool lead_in = paragraph.text.find('\n') != std::string::npos;
  return tpl(templates.paragraph,
             {{"{TEXT}", lead_in ? lead_in_text(paragraph.text, true) : render_inline(paragraph.text)}});
}

std::string render_list_item(const document::ListItemNode& item, bool bold) {
  std::string out;
  append_list_item(out, item, bold);
  return out;
}

std::string render_code_block(const document::CodeBlockNode& code, const TemplateSet& templates) {
  const std::string caption =
      code.caption ? "<div class=\"svt-codeblock-caption\">" + escape_html(*code.caption) + "</div>" : "";
  const std::string content = escape_html(code.content);
  return tpl(templates.code_block, {{"{CAPTION}", caption},
                                    {"{LANGUAGE}", code.language ? escape_html(*code.language) : "plain"},
                                    {"{CONTENT}", content},
                                    {"{CODE}", content}});
}

std::string admonition_title(const document::AdmonitionNode& admonition) {
  if (admonition.render_hints) {
    const auto it = admonition.render_hints->find("title");
    if (it != admonition.render_hints->end()) {
      if (const auto* title = std::get_if<std::string>(&it->second.value)) {
        const std::string_view trimmed = trim_white(*title);
        if (!trimmed.empty()) return std::string(trimmed);
      }
    }
  }
  return admonition.level;
}

std::string unicode_lower(std::string_view text) {
  std::string out;
  icu::StringByteSink<std::string> sink(&out, static_cast<int32_t>(text.size()));
  UErrorCode status = U_ZERO_ERROR;
  // The root locale: the same mapping whatever the process locale is.
  icu::CaseMap::utf8ToLower("", 0, icu::StringPiece(text.data(), static_cast<int32_t>(text.size())), sink, nullptr,
                            status);
  return U_SUCCESS(status) ? out : std::string(text);
}

}  // namespace scrivlet::render

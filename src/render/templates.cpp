#include "render/templates.hpp"

namespace scrivlet::render {

const TemplateSet& builtin_templates() {
  static const TemplateSet builtin{
      .base =
          "<!doctype html>\n"
          "<html lang=\"en\">\n"
          "<head>\n"
          "  <meta charset=\"utf-8\"/>\n"
          "  <meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n"
          "  <title>{TITLE}</title>\n"
          "  {CSS_RESET}\n"
          "  {CSS_VARIABLES}\n"
          "  {CSS_LAYOUT}\n"
          "  {CSS_BLOCKS}\n"
          "  {CSS_HEADER}\n"
          "  {CSS_COVER}\n"
          "</head>\n"
          "<body>\n"
          "  {HEADER}\n"
          "  {BODY}\n"
          "</body>\n"
          "</html>\n",
      .layout =
          "<div class=\"svt-shell\">\n"
          "  <div class=\"svt-layout\">\n"
          "    <aside class=\"svt-outline\">\n"
          "      <div class=\"svt-outline-title\">{OUTLINE_TITLE}</div>\n"
          "      <nav class=\"svt-outline-nav\">\n"
          "        {OUTLINE}\n"
          "      </nav>\n"
          "    </aside>\n"
          "\n"
          "    <main class=\"svt-content\">\n"
          "      {CONTENT}\n"
          "    </main>\n"
          "  </div>\n"
          "</div>",
      .header =
          "<header class=\"svt-header\" id=\"header\">\n"
          "  <div class=\"svt-header-inner\">\n"
          "    <img class=\"svt-header-logo\" src=\"{HEADER_SVG_SRC}\" alt=\"\"/>\n"
          "    <div class=\"svt-header-text\">\n"
          "      <div class=\"svt-header-left\">{HEADER_LEFT}</div>\n"
          "      <div class=\"svt-header-center\">{HEADER_CENTER}</div>\n"
          "      <div class=\"svt-header-right\">{HEADER_RIGHT}</div>\n"
          "    </div>\n"
          "  </div>\n"
          "</header>",
      .section =
          "<section class=\"svt-section lvl-{LEVEL}\" id=\"{ANCHOR}\">\n"
          "  <h{HLEVEL} class=\"svt-section-title\">\n"
          "    <span class=\"svt-secnum\">{SECNUM}</span>\n"
          "    <span class=\"svt-title\">{TITLE}</span>\n"
          "  </h{HLEVEL}>\n"
          "  <div class=\"svt-section-body\">\n"
          "    {CONTENT}\n"
          "  </div>\n"
          "</section>",
      .paragraph = "<p class=\"svt-paragraph\">{TEXT}</p>",
      .list =
          "<{TAG} class=\"svt-list {LIST_CLASS}\">\n"
          "{ITEMS}\n"
          "</{TAG}>",
      .figure =
          "<figure class=\"svt-figure\">\n"
          "  <img class=\"svt-figure-img\" src=\"{SRC}\" alt=\"{ALT}\"{WIDTH_ATTR}/>\n"
          "  {CAPTION}\n"
          "</figure>",
      .code_block =
          "<div class=\"svt-codeblock\">\n"
          "  {CAPTION}\n"
          "  <pre class=\"svt-pre\"><code class=\"svt-code language-{LANGUAGE}\">{CONTENT}</code></pre>\n"
          "</div>",
      .admonition =
          "<aside class=\"svt-admonition svt-admonition-{LEVEL}\">\n"
          "  <div class=\"svt-admonition-title\">{TITLE}</div>\n"
          "  <div class=\"svt-admonition-body\">{CONTENT}</div>\n"
          "</aside>",
      .table =
          "<div class=\"svt-table\">\n"
          "  {CAPTION}\n"
          "  <div class=\"svt-table-scroll\">\n"
          "    {TABLE}\n"
          "  </div>\n"
          "</div>",
  };
  return builtin;
}

std::string load_template(const AssetResolver& assets, const std::string& configured, const std::string& fallback,
                          std::string_view builtin) {
  // No test precedes the reads: an empty or missing path simply fails to read.
  if (auto text = assets.read_text(configured)) return std::move(text).value();
  if (auto text = assets.read_text(fallback)) return std::move(text).value();
  return std::string(builtin);
}

TemplateSet load_template_set(const AssetResolver& assets, const RenderHints& settings) {
  const TemplatePaths defaults;
  const TemplateSet& builtin = builtin_templates();
  const TemplatePaths& paths = settings.templates;
  TemplateSet set;
  set.base = load_template(assets, paths.base, defaults.base, builtin.base);
  set.layout = load_template(assets, paths.layout, defaults.layout, builtin.layout);
  set.header = load_template(assets, paths.header, defaults.header, builtin.header);
  set.section = load_template(assets, paths.section, defaults.section, builtin.section);
  set.paragraph = load_template(assets, paths.paragraph, defaults.paragraph, builtin.paragraph);
  set.list = load_template(assets, paths.list, defaults.list, builtin.list);
  set.figure = load_template(assets, paths.figure, defaults.figure, builtin.figure);
  // The code-block template also answers to its hyphenated file name.
  if (auto text = assets.read_text(paths.code_block)) {
    set.code_block = std::move(text).value();
  } else {
    set.code_block =
        load_template(assets, defaults.code_block, "SIDECAR/templates/code-block.html", builtin.code_block);
  }
  set.admonition = load_template(assets, paths.admonition, defaults.admonition, builtin.admonition);
  set.table = load_template(assets, paths.table, defaults.table, builtin.table);
  return set;
}

std::string tpl(std::string_view tmpl, std::initializer_list<TplPair> pairs) { return tpl(std::string(tmpl), pairs); }

std::string tpl(std::string&& text, std::initializer_list<TplPair> pairs) {
  std::string result(std::move(text));
  std::string next;
  for (const auto& [placeholder, value] : pairs) {
    std::size_t found = result.find(placeholder);
    if (found == std::string::npos) continue;
    next.clear();
    next.reserve(result.size() + value.size());
    std::size_t copied = 0;
    while (found != std::string::npos) {
      next.append(result, copied, found - copied);
      next += value;
      copied = found + placeholder.size();
      found = result.find(placeholder, copied);
    }
    next.append(result, copied, std::string::npos);
    result.swap(next);
  }
  return result;
}

std::string css_style_block(const AssetResolver& assets, const std::string& path) {
  auto css = assets.read_text(path);
  if (!css) return {};
  return "<style>\n" + *css + "\n</style>";
}

}  // namespace scrivlet::render

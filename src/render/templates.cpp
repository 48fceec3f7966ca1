#include "render/templates.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <vector>

namespace scrivlet::render {

const TemplateSet& builtin_templates() {
  static const TemplateSet kBuiltin{{
      // base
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
      // layout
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
      // header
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
      // section
      "<section class=\"svt-section lvl-{LEVEL}\" id=\"{ANCHOR}\">\n"
      "  <h{HLEVEL} class=\"svt-section-title\">\n"
      "    <span class=\"svt-secnum\">{SECNUM}</span>\n"
      "    <span class=\"svt-title\">{TITLE}</span>\n"
      "  </h{HLEVEL}>\n"
      "  <div class=\"svt-section-body\">\n"
      "    {CONTENT}\n"
      "  </div>\n"
      "</section>",
      // paragraph
      "<p class=\"svt-paragraph\">{TEXT}</p>",
      // list
      "<{TAG} class=\"svt-list {LIST_CLASS}\">\n"
      "{ITEMS}\n"
      "</{TAG}>",
      // figure
      "<figure class=\"svt-figure\">\n"
      "  <img class=\"svt-figure-img\" src=\"{SRC}\" alt=\"{ALT}\"{WIDTH_ATTR}/>\n"
      "  {CAPTION}\n"
      "</figure>",
      // code_block
      "<div class=\"svt-codeblock\">\n"
      "  {CAPTION}\n"
      "  <pre class=\"svt-pre\"><code class=\"svt-code language-{LANGUAGE}\">{CONTENT}</code></pre>\n"
      "</div>",
      // admonition
      "<aside class=\"svt-admonition svt-admonition-{LEVEL}\">\n"
      "  <div class=\"svt-admonition-title\">{TITLE}</div>\n"
      "  <div class=\"svt-admonition-body\">{CONTENT}</div>\n"
      "</aside>",
      // table
      "<div class=\"svt-table\">\n"
      "  {CAPTION}\n"
      "  <div class=\"svt-table-scroll\">\n"
      "    {TABLE}\n"
      "  </div>\n"
      "</div>",
  }};
  return kBuiltin;
}

std::string load_template(const AssetResolver& assets, const std::string& configured, const std::string& fallback,
                          std::string_view builtin) {
  // No test precedes the reads: an empty or missing path simply fails to read.
  if (auto text = assets.read_text(configured)) return std::move(text).value();
  if (auto text = assets.read_text(fallback)) return std::move(text).value();
  return std::string(builtin);
}

TemplateSet load_template_set(const AssetResolver& assets, const RenderSettings& settings) {
  TemplateSet set;
  for (const TemplateKind kind : kTemplateKinds) {
    const TemplateKindInfo& info = template_info(kind);
    const std::string& configured = settings.templates[kind];
    const std::string_view builtin = builtin_templates()[kind];
    if (info.other_path.empty()) {
      set[kind] = load_template(assets, configured, std::string(info.default_path), builtin);
    } else if (auto text = assets.read_text(configured)) {
      set[kind] = std::move(text).value();
    } else {
      set[kind] = load_template(assets, std::string(info.default_path), std::string(info.other_path), builtin);
    }
  }
  return set;
}

std::vector<std::string> template_files(const RenderSettings& settings) {
  std::vector<std::string> files = template_paths(settings.templates);
  for (const TemplateKind kind : kTemplateKinds) files.emplace_back(template_info(kind).default_path);
  for (const TemplateKind kind : kTemplateKinds) {
    if (!template_info(kind).other_path.empty()) files.emplace_back(template_info(kind).other_path);
  }
  return files;
}

std::string tpl(std::string_view tmpl, std::span<const TplPair> pairs) {
  // Room for every value once, so the usual single placeholders fill in place.
  std::size_t room = tmpl.size();
  for (const auto& pair : pairs) room += pair.second.size();
  std::string text;
  text.reserve(room);
  text.assign(tmpl);
  return tpl(std::move(text), pairs);
}

namespace {

// Replaces the placeholder of length p at the given places (ascending, not overlapping) by
// value: in place when it shrinks or the buffer has room, else by one copy.
void replace_at(std::string& text, std::string& spare, const std::vector<std::size_t>& places, std::size_t p,
                std::string_view value) {
  const std::size_t v = value.size();
  char* data = text.data();
  if (v <= p) {
    std::size_t read = 0;
    std::size_t write = 0;
    for (const std::size_t f : places) {
      std::memmove(data + write, data + read, f - read);
      write += f - read;
      std::memcpy(data + write, value.data(), v);
      write += v;
      read = f + p;
    }
    std::memmove(data + write, data + read, text.size() - read);
    text.resize(write + text.size() - read);
    return;
  }
  const std::size_t growth = places.size() * (v - p);
  if (text.capacity() - text.size() >= growth) {
    std::size_t read_end = text.size();
    text.resize(read_end + growth);  // within the capacity: the buffer stays
    data = text.data();
    std::size_t write_end = text.size();
    for (auto it = places.rbegin(); it != places.rend(); ++it) {
      const std::size_t tail = read_end - (*it + p);
      write_end -= tail;
      std::memmove(data + write_end, data + *it + p, tail);
      write_end -= v;
      std::memcpy(data + write_end, value.data(), v);
      read_end = *it;
    }
    return;
  }
  spare.clear();
  spare.reserve(text.size() + growth);
  std::size_t copied = 0;
  for (const std::size_t f : places) {
    spare.append(text, copied, f - copied);
    spare += value;
    copied = f + p;
  }
  spare.append(text, copied, std::string::npos);
  text.swap(spare);
}

// Replaces every placeholder found in one left-to-right scan of text by value.
void fill_pair(std::string& text, std::string& spare, std::vector<std::size_t>& places, std::string_view placeholder,
               std::string_view value) {
  places.clear();
  const std::size_t p = placeholder.size();
  if (p == 0) return;
  for (std::size_t f = text.find(placeholder); f != std::string::npos; f = text.find(placeholder, f + p)) {
    places.push_back(f);
  }
  if (!places.empty()) replace_at(text, spare, places, p, value);
}

// The same fill on a long text whose placeholders all begin with one character: the places
// of that character are found in one scan and kept up to date through the pairs, so each
// pair looks only there instead of scanning the whole text again. A placeholder occurs only
// where its first character does, so each pair finds exactly what its own scan would.
// Returns false, having changed nothing, when the text holds too many of the character.
bool fill_pairs_indexed(std::string& text, std::string& spare, std::span<const TplPair> pairs, char lead) {
  std::vector<std::size_t> at;
  for (std::size_t f = text.find(lead); f != std::string::npos; f = text.find(lead, f + 1)) {
    if (at.size() >= text.size() / 64) return false;
    at.push_back(f);
  }
  std::vector<std::size_t> places;
  std::vector<std::size_t> next_at;
  for (const auto& [placeholder, value] : pairs) {
    const std::size_t p = placeholder.size();
    places.clear();
    std::size_t end = 0;
    for (const std::size_t b : at) {
      if (b >= end && text.compare(b, p, placeholder) == 0) {
        places.push_back(b);
        end = b + p;
      }
    }
    if (places.empty()) continue;
    replace_at(text, spare, places, p, value);
    // The character's places after the change: the old ones outside the replaced text,
    // shifted, and those inside each copy of the value.
    std::vector<std::size_t> in_value;
    for (std::size_t f = value.find(lead); f != std::string_view::npos; f = value.find(lead, f + 1)) {
      in_value.push_back(f);
    }
    next_at.clear();
    std::size_t k = 0;                   // replaced places before the current old one
    const std::size_t v = value.size();  // a structured binding cannot be captured everywhere
    const auto shifted = [&](std::size_t pos) { return pos + k * v - k * p; };
    for (const std::size_t b : at) {
      while (k < places.size() && places[k] + p <= b) {
        for (const std::size_t off : in_value) next_at.push_back(shifted(places[k]) + off);
        ++k;
      }
      if (k < places.size() && b >= places[k]) continue;  // inside a replaced placeholder
      next_at.push_back(shifted(b));
    }
    for (; k < places.size(); ++k) {
      for (const std::size_t off : in_value) next_at.push_back(shifted(places[k]) + off);
    }
    at.swap(next_at);
  }
  return true;
}

}  // namespace

std::string tpl(std::string&& text, std::span<const TplPair> pairs) {
  std::string result(std::move(text));
  std::string spare;
  // Scanning a long page once per pair is most of the fill's time.
  constexpr std::size_t kLongText = std::size_t{1} << 16;
  const bool one_lead = std::all_of(pairs.begin(), pairs.end(), [&](const TplPair& pair) {
    return !pair.first.empty() && pair.first.front() == pairs.front().first.front();
  });
  if (pairs.size() > 1 && result.size() >= kLongText && one_lead &&
      fill_pairs_indexed(result, spare, pairs, pairs.front().first.front())) {
    return result;
  }
  std::vector<std::size_t> places;
  for (const auto& [placeholder, value] : pairs) fill_pair(result, spare, places, placeholder, value);
  return result;
}

std::string tpl_with_owned_value(std::string_view tmpl, std::string_view placeholder, std::string&& value) {
  const std::size_t found = tmpl.find(placeholder);
  if (placeholder.empty() || found == std::string_view::npos ||
      tmpl.find(placeholder, found + placeholder.size()) != std::string_view::npos) {
    return tpl(tmpl, {{placeholder, value}});
  }
  std::string out(std::move(value));
  out.insert(0, tmpl.substr(0, found));
  out.append(tmpl.substr(found + placeholder.size()));
  return out;
}

std::string css_style_block(const AssetResolver& assets, const std::string& path) {
  auto css = assets.read_text(path);
  if (!css) return {};
  return "<style>\n" + *css + "\n</style>";
}

}  // namespace scrivlet::render

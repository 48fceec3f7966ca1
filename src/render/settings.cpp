/*
 * Reads the `render` block of a sidecar text one line at a time, without a general YAML parser. A
 * line with no indent ends the current block and starts a new one, which is the render block only
 * when the line is exactly "render:". Within that block, lines indented 2 or 4 spaces that end in
 * ':' set the section or subsection. Any other line with a colon becomes an Entry that apply_entry
 * matches against tables of keys. A later line overwrites an earlier one for the same setting.
 */
#include "render/settings.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "common/lines.hpp"
#include "common/utf8.hpp"

namespace scrivlet::render {
namespace {

// Kept in CssPaths field order, because css_paths lists paths in the order of this table.
constexpr std::array<std::pair<std::string_view, std::string CssPaths::*>, 6> kCssKeys = {{
    {"reset", &CssPaths::reset},
    {"variables", &CssPaths::variables},
    {"layout", &CssPaths::layout},
    {"blocks", &CssPaths::blocks},
    {"header", &CssPaths::header},
    {"cover", &CssPaths::cover},
}};

std::string_view unquote(std::string_view value) {
  // Only a matching pair is removed: "'a'" gives a, while "'a\"" and a lone quote stay as written.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

struct Entry {
  std::string_view section;
  std::string_view subsection;
  std::string_view key;
  std::string_view value;
  std::size_t indent;
};

// Entries whose value is taken as it stands, and the on/off switches.
struct TextEntry {
  std::string_view section;
  std::string_view key;
  std::string RenderSettings::*field;
};
constexpr TextEntry kTextEntries[] = {
    {"header", "logo", &RenderSettings::header_logo},     {"header", "left", &RenderSettings::header_left},
    {"header", "center", &RenderSettings::header_center}, {"header", "right", &RenderSettings::header_right},
    {"outline", "title", &RenderSettings::outline_title},
};
struct SwitchEntry {
  std::string_view section;
  std::optional<bool> RenderSettings::*field;
};
constexpr SwitchEntry kSwitchEntries[] = {
    {"header", &RenderSettings::header_enabled},
    {"outline", &RenderSettings::outline_enabled},
    {"cover", &RenderSettings::cover_enabled},
};

void apply_entry(RenderSettings& settings, const Entry& e) {
  if (e.section == "templates") {
    for (const TemplateKind kind : kTemplateKinds) {
      // The key is matched against each template kind's key; a key that matches none is ignored.
      if (template_info(kind).key == e.key) settings.templates[kind] = e.value;
    }
    return;
  }
  if (e.section == "css") {
    for (const auto& [name, member] : kCssKeys) {
      if (name == e.key) settings.css.*member = e.value;
    }
    return;
  }
  for (const auto& entry : kTextEntries) {
    // These values are stored exactly as written; a "{metadata...}" text is resolved only at
    // render time.
    if (e.section == entry.section && e.key == entry.key) settings.*entry.field = e.value;
  }
  // An unreadable value clears a switch, so a bad later line undoes a good earlier one.
  for (const auto& entry : kSwitchEntries) {
    if (e.section == entry.section && e.key == "enabled") settings.*entry.field = parse_bool_hint(e.value);
  }
  // An unreadable or out-of-range depth clears any depth set by an earlier line.
  if (e.section == "outline" && e.key == "max_depth") settings.outline_max_depth = parse_u8_hint(e.value);
  // An assets logo fills only an empty header logo. A header "logo" line overwrites it when it
  // comes later and blocks it when it comes earlier, so the header's logo wins in either order.
  if (e.section == "assets" && (e.key == "header_logo" || e.key == "logo") && settings.header_logo.empty()) {
    settings.header_logo = e.value;
  }
  // A component needs three levels, for example "components:" at indent 2, "header:" at indent 4
  // and "enabled: no" at indent 6, which sets components["header"] to false.
  if (e.section == "components" && e.key == "enabled" && e.indent >= 6 && !e.subsection.empty()) {
    // An unreadable component value leaves the switch as it was.
    if (const auto on = parse_bool_hint(e.value)) settings.components[std::string(e.subsection)] = *on;
  }
}

}  // namespace

PageParts::PageParts(const RenderSettings& settings)
    : intro(!is_off(settings.cover_enabled) && !settings.component_off("document_intro")),
      outline(!is_off(settings.outline_enabled) && !settings.component_off("outline")),
      header(!is_off(settings.header_enabled) && !settings.component_off("header")) {}

std::string_view outline_title(const RenderSettings& settings) {
  return settings.outline_title.empty() ? std::string_view("Outline") : std::string_view(settings.outline_title);
}

bool RenderSettings::component_off(std::string_view name) const {
  const auto it = components.find(name);
  // A name missing from the map is not off; only an explicit false turns a component off.
  return it != components.end() && !it->second;
}

RenderSettings parse_render_settings(std::string_view text) {
  RenderSettings settings;
  bool in_render = false;
  std::string section;
  std::string subsection;
  LineReader lines(text, LineEnds::LastLineFeedOptional);
  while (const auto next_line = lines.next()) {
    const std::string_view line = trim_white_end(*next_line);

    const std::string_view content = trim_white_start(line);
    if (content.empty() || content.front() == '#') continue;
    const std::size_t indent = std::min(line.find_first_not_of(' '), line.size());
    if (indent == 0) {
      section.clear();
      subsection.clear();
      // Only the exact line "render:" opens the block; trailing text after the colon keeps the
      // block closed.
      in_render = content == "render:";
      continue;
    }
    if (!in_render) continue;
    // A line at indent 2 or 4 ending in ':' always opens a section or subsection, even when it
    // reads like a key with no value.
    if ((indent == 2 || indent == 4) && content.back() == ':') {
      const std::string_view name = content.substr(0, content.find_last_not_of(':') + 1);
      // A new section clears the subsection, so a subsection from an earlier section never carries
      // over.
      if (indent == 2) {
        section = name;
        subsection.clear();
      } else {
        subsection = name;
      }
      continue;
    }
    // The first colon splits key from value, so "left: a: b" gives the key "left" and the value
    // "a: b".
    const std::size_t colon = content.find(':');
    if (colon == std::string_view::npos) continue;
    apply_entry(settings, Entry{section, subsection, trim_white(content.substr(0, colon)),
                                unquote(trim_white(content.substr(colon + 1))), indent});
  }
  return settings;
}

std::vector<std::string> template_paths(const TemplatePaths& paths) { return {paths.begin(), paths.end()}; }
std::vector<std::string> css_paths(const CssPaths& paths) {
  std::vector<std::string> list;
  for (const auto& [name, member] : kCssKeys) list.push_back(paths.*member);
  return list;
}

RenderSettings read_render_settings(const AssetResolver& assets) {
  const auto text = assets.read_text(kRenderSettingsFile);
  // A file that cannot be read gives the default settings rather than an error.
  return text ? parse_render_settings(*text) : RenderSettings{};
}

std::optional<bool> parse_bool_hint(std::string_view text) {
  const std::string value = ascii_lower(trim_white(text));
  if (value == "true" || value == "yes" || value == "on") return true;
  if (value == "false" || value == "no" || value == "off") return false;
  return std::nullopt;
}

std::optional<std::uint8_t> parse_u8_hint(std::string_view text) {
  std::string_view digits = trim_white(text);
  if (digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  unsigned value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
    // The range is checked after every digit, so "256" and long runs of digits give nothing, while
    // "+007" gives 7.
    if (value > 255) return std::nullopt;
  }
  return static_cast<std::uint8_t>(value);
}

}  // namespace scrivlet::render

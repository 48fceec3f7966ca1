#pragma once
// Render settings: the `render` block of the sidecar file, read by a line reader of its own.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/assets.hpp"
#include "render/template_kinds.hpp"

namespace scrivlet::render {

// Where each template is looked up first: its default file unless the settings name another.
struct TemplatePaths : PerTemplate<std::string> {
  TemplatePaths() {
    for (const TemplateKind kind : kTemplateKinds) (*this)[kind] = template_info(kind).default_path;
  }
};

// The style sheets read into the page; the cover sheet only when its path is not empty.
struct CssPaths {
  std::string reset = "SIDECAR/css/reset.css";
  std::string variables = "SIDECAR/css/variables.css";
  std::string layout = "SIDECAR/css/layout.css";
  std::string blocks = "SIDECAR/css/blocks.css";
  std::string header = "SIDECAR/css/header.css";
  std::string cover;
  bool operator==(const CssPaths&) const = default;
};

// The options of one rendering. A default-constructed value is the default settings.
struct RenderSettings {
  std::string header_logo;
  std::string header_left;
  std::string header_center;
  std::string header_right;
  std::string outline_title;
  TemplatePaths templates;
  CssPaths css;
  // A component is off only when this map says so for its exact name.
  std::map<std::string, bool, std::less<>> components;
  std::optional<std::uint8_t> outline_max_depth;
  std::optional<bool> header_enabled;
  std::optional<bool> cover_enabled;
  std::optional<bool> outline_enabled;

  bool component_off(std::string_view name) const;
  bool operator==(const RenderSettings&) const = default;
};

// The parts of the page that the settings and component switches take.
struct PageParts {
  explicit PageParts(const RenderSettings& settings);
  bool intro;
  bool outline;
  bool header;
};

// The outline's title as the page shows it: the setting, else "Outline". It is the author's own
// markup: not escaped.
std::string_view outline_title(const RenderSettings& settings);

// The paths that a template set and a set of style sheets name, in field order.
std::vector<std::string> template_paths(const TemplatePaths& paths);
std::vector<std::string> css_paths(const CssPaths& paths);

// Reads the `render` block of a whole sidecar text; never fails (what it does not
// understand is skipped).
RenderSettings parse_render_settings(std::string_view text);

// Where the render settings are read from, relative to the directory rendering runs in.
inline constexpr char kRenderSettingsFile[] = "SIDECAR/sidecar.yaml";

// The settings of "SIDECAR/sidecar.yaml" under the current directory, or the default
// settings when that file cannot be read as text.
RenderSettings read_render_settings(const AssetResolver& assets);

// "true"/"yes"/"on" and "false"/"no"/"off" in any ASCII letter case, after trimming.
std::optional<bool> parse_bool_hint(std::string_view text);

// 0 to 255 in ASCII digits after trimming, with an optional leading "+".
std::optional<std::uint8_t> parse_u8_hint(std::string_view text);

// True when an optional switch is neither absent nor on.
inline bool is_off(const std::optional<bool>& value) { return value.has_value() && !*value; }

}  // namespace scrivlet::render

#pragma once
// What injected nodes carry besides their entry's texts: render hints made from YAML, the
// default admonition level and the default node ids.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "document/document.hpp"
#include "yaml/yaml.hpp"

namespace scrivlet::inject {

// Hints from the entry's render_hints (when they convert to an object) with key set to value
// (when present); absent when nothing is left. For figures ("alignment") and admonitions ("title").
std::optional<document::RenderHints> build_render_hints(const std::optional<yaml::Value>& hints, std::string_view key,
                                                        std::optional<std::string> value);

// Hints of code blocks and tables: the object the entry's render_hints convert to, even an empty
// one; absent when there are none or they are no object.
std::optional<document::RenderHints> yaml_to_hints_map(const std::optional<yaml::Value>& hints);

// The level of an admonition whose entry gives none: "TIP", "IMPORTANT", "WARNING", "EXAMPLE", else "NOTE".
std::string normalize_admonition_level(std::string_view type);

// "inj-{type}-{index}": the id of a node whose entry gives no id.
std::string default_node_id(std::string_view type, std::uint64_t index);

// "inj-{index}-p0": the id of a new admonition's body paragraph.
std::string body_paragraph_id(std::uint64_t index);

}  // namespace scrivlet::inject

/*
 * Tests how parsed YAML becomes render-hint maps, and the helpers that name admonition levels and
 * injected node ids. Each test builds a YAML value with the local `yaml` helper. It then calls
 * `yaml_to_hints_map`, `build_render_hints`, `normalize_admonition_level` or one of the id
 * builders, and compares the result with a literal expected value.
 */
#include <gtest/gtest.h>

#include <limits>

#include "inject/render_hints.hpp"

namespace scrivlet::inject {

using namespace scrivlet::document;
using namespace scrivlet::yaml;
namespace {

using document::JsonArray;
using document::JsonObject;
using document::RenderHints;

// Parses the text and records a test failure on a parse error. It still returns a default Value so
// that the call under test runs and its own expectation reports too.
Value yaml(const std::string& text) {
  auto v = parse_yaml_value(text);
  EXPECT_TRUE(v.ok()) << v.error().message();
  return v.ok() ? *v : Value();
}

// Hints are the JSON form of the entry's render_hints mapping.
TEST(YamlToJson, ScalarsCollectionsAndTags) {
  // `.inf` and `~` both become null. `-3` is kept as a signed int64 and `1` as an unsigned value.
  // A tag wraps its value in an object keyed by the tag, and the bare `!` tag gives the key
  // `"!!"`.
  const auto json = yaml_to_hints_map(yaml("{b: 1, a: [x, 2.0, .inf, -3, ~, true], c: !style {k: v}, d: ! 1}"));
  ASSERT_TRUE(json.has_value());
  const RenderHints expected = {
      {"a", JsonArray{"x", 2.0, nullptr, std::int64_t{-3}, nullptr, true}},
      {"b", std::uint64_t{1}},
      {"c", JsonObject{{"!style", JsonObject{{"k", "v"}}}}},
      {"d", JsonObject{{"!!", std::uint64_t{1}}}},
  };
  EXPECT_EQ(*json, expected);
}

TEST(YamlToJson, KeysBecomeMemberNames) {
  const auto json = yaml_to_hints_map(yaml("{1: a, true: b, 1.5: c, -3: d, 1e16: e, x: f}"));
  ASSERT_TRUE(json.has_value());
  // Scalar keys are printed as JSON member names, so `1e16` becomes `"1e+16"` and `true` becomes
  // `"true"`.
  const RenderHints expected = {{"1", "a"}, {"true", "b"}, {"1.5", "c"}, {"-3", "d"}, {"1e+16", "e"}, {"x", "f"}};
  EXPECT_EQ(*json, expected);
  // Two keys giving one name: the later entry wins.
  EXPECT_EQ(*yaml_to_hints_map(yaml("{1: a, '1': b}")), (RenderHints{{"1", "b"}}));
  // A key without a member name fails the whole conversion, at any depth.
  for (const char* failing : {"{~: 1}", "{[1]: 1}", "{{a: 1}: 1}", "{!t a: 1}", "{.nan: 1}", "{-.inf: 1}",
                              "{s: [1, {~: 2}]}", "{a: {b: {[x]: 1}}}", "{s: !t {~: 1}}"}) {
    EXPECT_FALSE(yaml_to_hints_map(yaml(failing)).has_value()) << failing;
  }
}

TEST(RenderHintsBuild, FiguresAndAdmonitions) {
  const std::optional<std::string> center = "center";
  const std::optional<std::string> none;
  // A failing conversion leaves only the named member.
  EXPECT_EQ(build_render_hints(yaml("{~: 1, a: 2}"), "alignment", center), (RenderHints{{"alignment", "center"}}));
  EXPECT_EQ(build_render_hints(yaml("just text"), "title", std::string("T")), (RenderHints{{"title", "T"}}));
  // A sequence is not a mapping, so it gives no members; with no named value either, the result is
  // nullopt.
  EXPECT_EQ(build_render_hints(yaml("[1, 2]"), "title", none), std::nullopt);
  // The entry's field wins over a member of the same name.
  EXPECT_EQ(build_render_hints(yaml("{title: old, z: 1}"), "title", std::string("new")),
            (RenderHints{{"title", "new"}, {"z", std::uint64_t{1}}}));
  // Never an empty map.
  EXPECT_EQ(build_render_hints(yaml("{}"), "alignment", none), std::nullopt);
  EXPECT_EQ(build_render_hints(std::nullopt, "alignment", none), std::nullopt);
  // A tagged mapping is wrapped under its tag as one member, and the named member is added beside
  // it.
  EXPECT_EQ(build_render_hints(yaml("!style {a: 1}"), "alignment", center),
            (RenderHints{{"!style", JsonObject{{"a", std::uint64_t{1}}}}, {"alignment", "center"}}));
}

TEST(RenderHintsBuild, CodeBlocksAndTables) {
  // Unlike `build_render_hints`, this conversion keeps an empty mapping as a present, empty map,
  // which is distinct from nullopt.
  EXPECT_EQ(yaml_to_hints_map(yaml("{}")), RenderHints{});  // present and empty
  EXPECT_EQ(yaml_to_hints_map(yaml("{a: 1}")), (RenderHints{{"a", std::uint64_t{1}}}));
  EXPECT_EQ(yaml_to_hints_map(std::nullopt), std::nullopt);
  EXPECT_EQ(yaml_to_hints_map(yaml("[a]")), std::nullopt);
  EXPECT_EQ(yaml_to_hints_map(yaml("text")), std::nullopt);
  EXPECT_EQ(yaml_to_hints_map(yaml("{[x]: 1}")), std::nullopt);
}

TEST(AdmonitionLevels, DefaultLevelsAndIds) {
  const std::pair<const char*, const char*> cases[] = {
      {"tip", "TIP"},         {"TIP", "TIP"},       {"important", "IMPORTANT"}, {"warning", "WARNING"},
      {"Example", "EXAMPLE"}, {"note", "NOTE"},     {"admonition", "NOTE"},     {"info", "NOTE"},
      {"", "NOTE"},           {"warning ", "NOTE"},
  };
  // Matching ignores case (`Example` gives EXAMPLE), but it is otherwise exact. `warning ` with a
  // trailing space, `info`, `admonition` and the empty string all fall back to NOTE.
  for (const auto& [type, level] : cases) EXPECT_EQ(normalize_admonition_level(type), level) << type;
  // Default ids join the prefix `inj`, the type and the entry index. A body paragraph's id uses
  // the index and `p0`.
  EXPECT_EQ(default_node_id("code_block", 12), "inj-code_block-12");
  EXPECT_EQ(body_paragraph_id(4), "inj-4-p0");
}

}  // namespace
}  // namespace scrivlet::inject

// Hostile and very large inputs: each must end quickly with a result or a clear error,
// without exhausting the stack. The time bounds are generous on purpose: they catch
// super-linear behaviour, not slow machines.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "inject/inject.hpp"
#include "parser/parser.hpp"
#include "render/inline.hpp"
#include "test_support.hpp"
#include "yaml/yaml.hpp"

namespace scrivlet {
namespace {

const std::string kCover = "T\n\n Author: A\n Version: v2024.01.01\n\n";

// Measures each test from SetUp to TearDown, so a slow test fails after it ends rather than being
// stopped.
class Timed : public ::testing::Test {
 protected:
  void SetUp() override { start_ = std::chrono::steady_clock::now(); }
  void TearDown() override {
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    EXPECT_LT(elapsed, std::chrono::seconds(10));
  }
  std::chrono::steady_clock::time_point start_;
};

TEST_F(Timed, HundredThousandBulletLines) {
  std::string text = kCover + "1 S\n\n";
  // Each line with i % 3 == 1 is nested under the item before it, leaving 66,667 top-level items
  // out of 100,000.
  for (int i = 0; i < 100'000; ++i) text += i % 3 == 1 ? "  - nested\n" : "- item\n";
  auto doc = parser::parse_text(text);
  ASSERT_TRUE(doc) << doc.error().message();
  const auto& list = doc->children[0].as<document::SectionNode>().children[0].as<document::BulletListNode>();
  EXPECT_EQ(list.items.size(), 66'667u);
  EXPECT_EQ(list.items.back().node_id, "li-1-b0-99999");
}

TEST_F(Timed, MegabyteParagraphWithoutSpaces) {
  std::string word;
  while (word.size() < 1'000'000) word += "abc.def/ghi:";
  // Lines of at most 10,000 characters, joined into one paragraph.
  std::string text = kCover + "1 S\n\n";
  // Chunks of 9,000 characters keep every line under 10,000. The word grows to 1,000,008
  // characters, so it makes 112 lines.
  for (std::size_t i = 0; i < word.size(); i += 9'000) text += word.substr(i, 9'000) + "\n";
  auto doc = parser::parse_text(text);
  ASSERT_TRUE(doc) << doc.error().message();
  const auto& paragraph = doc->children[0].as<document::SectionNode>().children[0].as<document::ParagraphNode>();
  EXPECT_GT(paragraph.text.size(), 1'000'000u);
  EXPECT_FALSE(testing::inline_html(paragraph.text).empty());
}

TEST_F(Timed, HeadingOfTenThousandCharacters) {
  std::string number;
  while (number.size() + 2 <= 10'000) number += "1.";
  auto doc = parser::parse_text(kCover + number + "\n\n");
  // A line of "1." only has no title after the number, so it is no heading.
  ASSERT_FALSE(doc);
  EXPECT_EQ(doc.error().message(), "Line 6: Cover Meta / Comment lines must start with at least one leading space.");
  // Cut to 9,990 characters and given a title, the line parses as a heading whose depth is then
  // refused.
  number.resize(9'990);
  doc = parser::parse_text(kCover + number + " T\n\n");
  ASSERT_FALSE(doc);
  EXPECT_EQ(doc.error().message(), "Line 6: Section nesting too deep.");
}

TEST_F(Timed, LinkScanOverAtSignsAndColons) {
  std::string line;
  // Alternating @ and : offers a link candidate at every character, with nothing to link.
  for (int i = 0; i < 10'000; ++i) line += i % 2 ? ':' : '@';
  const std::string html = testing::inline_html(line);
  EXPECT_EQ(html.find("<a "), std::string::npos);
  std::string mixed;
  for (int i = 0; i < 2'000; ++i) mixed += "a@b:c.d/";
  EXPECT_FALSE(testing::inline_html(mixed).empty());
}

TEST_F(Timed, TenThousandInjectionsIntoOneSection) {
  auto base = parser::parse_text(kCover + "1 S\n\nFirst.\n\nSecond.\n\n2 T\n\nThird.\n");
  ASSERT_TRUE(base);
  std::string sidecar = "injections:\n";
  for (int i = 0; i < 10'000; ++i) {
    // Each entry adds a paragraph after paragraph 0 of section "1", so that section grows from 2
    // children to 10,002.
    sidecar += "  - type: paragraph\n    text: \"p" + std::to_string(i) +
               "\"\n    target:\n      section: \"1\"\n"
               "      after_paragraph: 0\n";
  }
  auto merged = inject::merge_basic_ast_and_sidecar_yaml(*base, sidecar, true, [](std::string_view) {});
  ASSERT_TRUE(merged) << merged.error().message();
  EXPECT_EQ(merged->children[0].as<document::SectionNode>().children.size(), 10'002u);
}

TEST_F(Timed, AliasBombFailsWithTheRepetitionLimit) {
  // Each of the 26 anchors lists ten aliases to the one before, so z would expand to 10^26 items;
  // the parser must refuse rather than expand.
  std::string yaml = "a: &a [x, x, x, x, x, x, x, x, x, x]\n";
  char previous = 'a';
  for (char c = 'b'; c <= 'z'; ++c) {
    yaml += std::string(1, c) + ": &" + c + " [";
    for (int i = 0; i < 10; ++i) yaml += std::string(i ? ", *" : "*") + previous;
    yaml += "]\n";
    previous = c;
  }
  auto value = yaml::parse_yaml_value(yaml);
  ASSERT_FALSE(value);
  EXPECT_NE(value.error().message().find("repetition limit exceeded"), std::string::npos) << value.error().message();
}

TEST_F(Timed, HundredThousandNestedBrackets) {
  const std::string yaml = std::string(100'000, '[') + std::string(100'000, ']');
  auto value = yaml::parse_yaml_value(yaml);
  ASSERT_FALSE(value);
  EXPECT_NE(value.error().message().find("recursion limit exceeded"), std::string::npos) << value.error().message();
  // The same input through the sidecar merge fails with only a general message; the parser's
  // detail is not passed on.
  auto merged = inject::merge_basic_ast_and_sidecar_yaml(document::Document{}, yaml, true, [](std::string_view) {});
  ASSERT_FALSE(merged);
  EXPECT_EQ(merged.error().message(), "failed to parse sidecar YAML");
}

}  // namespace
}  // namespace scrivlet

/*
 * Exercises the text parser from end to end. Each parse is reduced to a single string, either an
 * error message or a compact outline of sections, paragraphs and lists, and then compared with an
 * expected string. Table cases fix each rule's message and the line it reports. A seeded random
 * run checks section numbering against a small restatement of the rules. Other tests compare
 * parse_flat_text with the checked parser and the tree, check that streamed JSON equals the tree's
 * pretty JSON for several part sizes, and test node id building.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "document/flat_to_tree.hpp"
#include "document/json_writer.hpp"
#include "parser/parser.hpp"
#include "parser/text_parser_internal.hpp"
#include "test_support.hpp"

namespace scrivlet::parser {

using namespace scrivlet::document;
namespace {

const std::string kCover = "Title\n\n Author: A\n Version: v2024.01.31\n\n";

// Maps a success to the literal "<parsed>" and a failure to its message, so case tables can hold
// both outcomes as plain strings.
std::string error_of(std::string_view text) {
  auto result = parse_text(text);
  return result ? "<parsed>" : result.error().message();
}

// A compact picture of the body: one line per node, nested items indented.
void outline_items(std::string& out, const std::vector<ListItemNode>& items, int depth) {
  for (const auto& item : items) {
    // Each nesting level indents by two more spaces, so depth 2 gives four spaces.
    out += std::string(depth * 2, ' ') + item.node_id + " " + item.text + "\n";
    outline_items(out, item.children, depth + 1);
  }
}

std::string outline(const Document& doc) {
  std::string out;
  for (const auto& node : doc.children) {
    // Top-level children are read only as sections, which holds because content outside sections
    // is rejected.
    const auto& s = node.as<SectionNode>();
    // Printing the heading's source line makes every outline check line tracking as well as
    // structure.
    out += s.node_id + " [" + s.number + "] " + s.title + " level " + std::to_string(s.level) + " line " +
           std::to_string(s.source->line) + "\n";
    for (const auto& child : s.children) {
      if (child.is<ParagraphNode>()) {
        out += "  " + child.as<ParagraphNode>().node_id + " " + child.as<ParagraphNode>().text + "\n";
      } else if (child.is<BulletListNode>()) {
        out += "  " + child.as<BulletListNode>().node_id + "\n";
        outline_items(out, child.as<BulletListNode>().items, 2);
      } else {
        out += "  " + child.as<OrderedListNode>().node_id + "\n";
        outline_items(out, child.as<OrderedListNode>().items, 2);
      }
    }
  }
  return out;
}

std::string outline_of(std::string_view text) {
  auto result = parse_text(text);
  // The "error: " prefix keeps a failure from ever matching an outline.
  return result ? outline(*result) : "error: " + result.error().message();
}

TEST(TextParserErrors, LineRulesAndCover) {
  const std::string long_line(10'001, 'x');
  const std::string long_wide_ok = std::string(9'999, 'x') + "\xC3\xA9";  // 10,000 characters, 10,001 bytes
  const std::pair<std::string, std::string> cases[] = {
      {"", "Line 1: Missing Title Paragraph (line 1 must be Title)."},
      {"\n\n\xC2\xA0\n", "Line 1: Missing Title Paragraph (line 1 must be Title)."},
      {"1. Intro\n\ntext\n", "Line 1: Missing Title Paragraph (line 1 must be Title)."},
      {"T\nsub\n\tx\n", "Line 3: Tab character is forbidden (spaces only)."},
      {"T\r\nx\t\n", "Line 1: Windows-style CR characters are forbidden."},
      {"T\n   \n", "Line 2: Trailing whitespace is forbidden."},
      {"T\n" + long_line + "\n\tlater", "Line 2: Maximum line length is 10_000 characters."},
      {"T\n Author: A\n", "Line 1: Title Paragraph lines must not start with whitespace."},
      {"\n\nT\ns\nthird\n", "Line 1: Title Paragraph may contain maximum 2 lines (title + optional subtitle)."},
      {"T\n", "Cover validation error: missing mandatory metadata field 'Author'."},
      {"T\n\nDesc\n Author: A\n Version: v2024.01.01\n",
       "Cover validation error: missing mandatory metadata field 'Author'."},
      {"T\n\n Author: A\n", "Cover validation error: missing mandatory metadata field 'Version'."},
      {"T\n\n Author: A\n Version: 2024.01.01\n",
       "Cover validation error: 'Version' must match vYYYY.MM.DD or vYYYY.MM.DD-XXX."},
      {"T\n\n Author: A\n Version: v2024.01.01\n Language: EN\n",
       "Cover validation error: 'Language' should be a short lowercase code like 'en' or 'hu'."},
      {"T\n\nD\n\nAuthor: A\n", "Line 5: Cover Meta / Comment lines must start with at least one leading space."},
      {"T\n\n Bogus:\xC2\xA0\n", "Line 3: Metadata 'Bogus' must have a non-empty value."},
      {"T\n\n See also: notes\n", "Line 3: Unknown metadata key 'See also' is forbidden in v1."},
      {"T\n\n author: A\n   AUTHOR : B\n", "Line 4: Duplicate metadata key 'Author' is forbidden."},
      {"T\n\n Author: A\n Version: v2024.01.01\n", "Line 1: Content outside sections is not allowed."},
      // Without any heading the report names the title's own line.
      {"\n\nT\n\n Author: A\n Version: v2024.01.01\n", "Line 3: Content outside sections is not allowed."},
      // Within one line the tab is reported before the carriage return.
      {"T\t\r\nx\n", "Line 1: Tab character is forbidden (spaces only)."},
  };
  // The input is streamed with each failure so the failing case can be identified.
  for (const auto& [text, message] : cases) EXPECT_EQ(error_of(text), message) << text;
  // Only the length error must be absent, because the limit counts characters and not bytes. The
  // input still lacks a cover, so it is not expected to parse.
  EXPECT_NE(error_of("T\n" + long_wide_ok + "\n"), "Line 2: Maximum line length is 10_000 characters.");
}

TEST(TextParserErrors, SectionNumbering) {
  const std::pair<std::string, std::string> cases[] = {
      {"2. A\n\n", "Line 6: First section under ROOT must start with 0 or 1."},
      {"1. A\n\n1 B\n\n", "Line 8: Duplicate section number '1' is forbidden."},
      {"1 A\n\n01 B\n\n", "Line 8: Duplicate section number '01' is forbidden."},
      {"1 A\n\n1.0 B\n\n", "Line 8: First subsection must start with 1."},
      {"1 A\n\n1.1.1 B\n\n", "Line 8: Invalid hierarchy: parent section '1.1' is missing."},
      {"1 A\n\n01.02.03 B\n\n", "Line 8: Invalid hierarchy: parent section '1.2' is missing."},
      {"1 A\n\n3 B\n\n", "Line 8: Section numbering jump: expected 2, got 3."},
      {"1 A\n\n1.1 B\n\n1.3 C\n\n", "Line 10: Section numbering jump: expected 2, got 3."},
      // Earlier numbers than the last of their siblings, and parents beyond the last.
      {"0 A\n\n1 B\n\n2 C\n\n0 D\n\n", "Line 12: Duplicate section number '0' is forbidden."},
      {"1 A\n\n1.1 B\n\n1.2 C\n\n2 D\n\n1.1 E\n\n", "Line 14: Duplicate section number '1.1' is forbidden."},
      {"1 A\n\n2.1 B\n\n", "Line 8: Invalid hierarchy: parent section '2' is missing."},
      {"0 A\n\n1 B\n\n1.1 C\n\n1.1.1 D\n\n0.1.1 E\n\n", "Line 14: Invalid hierarchy: parent section '0.1' is missing."},
      {"\xD9\xA1 A\n\n", "invalid digit found in string"},
      {"99999999999999999999 A\n\n", "number too large to fit in target type"},
      // The pieces of a number are read from the left: the first bad one is reported.
      {"1 A\n\n1.99999999999999999999.\xD9\xA1 B\n\n", "number too large to fit in target type"},
      {"1 A\n\n1.\xD9\xA1.99999999999999999999 B\n\n", "invalid digit found in string"},
      {"1 A\n\n 1.1 B\n\n", "Line 8: Paragraphs must not start with whitespace."},
  };
  for (const auto& [body, message] : cases) EXPECT_EQ(error_of(kCover + body), message) << body;

  // "1" followed by 255 ".1" pieces gives 256 components. None of its parents exist, yet the depth
  // error is the one reported, so depth is checked before hierarchy.
  std::string deep = "1";
  for (int i = 1; i < 256; ++i) deep += ".1";
  EXPECT_EQ(error_of(kCover + "1 A\n\n" + deep + " Deep\n\n"), "Line 8: Section nesting too deep.");
  // 255 components are accepted when every parent exists.
  std::string body;
  std::string number = "1";
  // Builds 1, 1.1, 1.1.1 and so on, where each heading is the parent of the next, so the last one
  // has 255 components.
  for (int level = 1; level <= 255; ++level) {
    body += number + " S\n\n";
    number += ".1";
  }
  auto parsed = parse_text(kCover + body);
  ASSERT_TRUE(parsed) << parsed.error().message();
  // A section's level equals its component count.
  EXPECT_EQ(parsed->children.back().as<SectionNode>().level, 255);
}

TEST(TextParserErrors, ParagraphsAndLists) {
  const std::pair<std::string, std::string> cases[] = {
      {"1 A\n\n  indented\n", "Line 8: Paragraphs must not start with whitespace."},
      {"1 A\n\n1) a\n2) b\n4) c\n", "Line 10: Numbered list must be sequential: expected 3, got 4."},
      {"1 A\n\n0) a\n", "Line 8: Numbered list must be sequential: expected 1, got 0."},
      // A blank line ends the list; the next one counts from 1 again.
      {"1 A\n\n1) a\n\n2) b\n", "Line 10: Numbered list must be sequential: expected 1, got 2."},
      // Indentation is counted in bytes: U+3000 is three.
      {"1 A\n\n- a\n\xE3\x80\x80- b\n", "Line 9: Nested bullet indentation must use exact 2-space steps."},
      {"1 A\n\n99999999999999999999) a\n", "number too large to fit in target type"},
      {"1 A\n\n1) a\n  continued\n", "Line 9: Ordered list items must start at column 0."},
      {"1 A\n\n1) a\n  - b\n", "Line 9: Ordered list items must start at column 0."},
      {"1 A\n\n- a\n    - b\n", "Line 9: Nested bullet list level jump is not allowed."},
      {"1 A\n\n- a\n   - b\n", "Line 9: Nested bullet indentation must use exact 2-space steps."},
      {"1 A\n\n- a\n  - b\n    - c\n      - d\n",
       "Line 11: Nested bullet list maximum depth is 3 levels (0..2 indentation levels)."},
      {"1 A\n\n- a\n     - b\n", "Line 9: Nested bullet indentation must use exact 2-space steps."},
      {"1 A\n\ntext\n  - b\n", "Line 9: Invalid nested bullet structure."},
      // Indentation errors anywhere in the run come before the indented first item.
      {"1 A\n\n  - a\n - b\n", "Line 9: Nested bullet indentation must use exact 2-space steps."},
  };
  for (const auto& [body, message] : cases) EXPECT_EQ(error_of(kCover + body), message) << body;
}

TEST(TextParser, CoverFields) {
  // The input has a two-line title, a two-line description whose second line is indented, and two
  // indented comment lines. It also has "version:" in lower case with no space, and a version with
  // a suffix.
  auto doc = parse_text(
      "\xEF\xBB\xBFTitle\nSub title\n\nFirst line\n  second line\n\n comment one\n Author: Ann\n"
      "   second comment\n version:v2024.01.31-7\n Comments: c\n Status: draft\n Language: en\n\n1 A\n");
  ASSERT_TRUE(doc) << doc.error().message();
  // The bytes before "Title" are kept in the title as they stand.
  EXPECT_EQ(doc->title, "\xEF\xBB\xBFTitle");
  EXPECT_EQ(doc->subtitle, "Sub title");
  EXPECT_EQ(doc->description, "First line\n  second line");
  // Keys are stored in their canonical spelling. Comment lines are trimmed and joined with line
  // feeds under "_comments".
  const TextMap metadata{{"Author", "Ann"},  {"Version", "v2024.01.31-7"},
                         {"Comments", "c"},  {"Status", "draft"},
                         {"Language", "en"}, {"_comments", "comment one\nsecond comment"}};
  EXPECT_EQ(doc->metadata, metadata);
  ASSERT_TRUE(doc->cover);
  // The cover repeats the title, subtitle, description and metadata, under the id "cover".
  EXPECT_EQ(*doc->cover, (DocumentCover{"cover", doc->title, "Sub title", "First line\n  second line", metadata}));
  // A heading on the last written line is validated only thanks to the final line feed.
  EXPECT_EQ(doc->children.size(), 1u);
  EXPECT_EQ(error_of("T\n\n Author: A\n Version: v2024.01.31\n\n1 A"),
            "Line 6: Cover Meta / Comment lines must start with at least one leading space.");

  // The month and day are out of range yet accepted, so the version check covers only its pattern.
  auto plain = parse_text("T\n\n Author: A\n Version: v2024.99.99\n\n1 A\n\n");
  ASSERT_TRUE(plain);
  // A missing subtitle or description is an empty optional in the document, but an empty string in
  // the cover.
  EXPECT_FALSE(plain->subtitle);
  EXPECT_FALSE(plain->description);
  EXPECT_EQ(plain->cover->subtitle, "");
}

TEST(TextParser, MetadataUnderFirstDescriptionLineJoinsTheDescription) {
  // " Author: A" directly under "Desc" becomes description text. Only the Version line after the
  // blank line is metadata, so Author is reported missing.
  EXPECT_EQ(error_of("T\n\nDesc\n Author: A\n\n Version: v2024.01.01\n"),
            "Cover validation error: missing mandatory metadata field 'Author'.");
  // A line starting with a non-letter is a comment, not a metadata line.
  auto doc = parse_text("T\n\n Author: A\n Version: v2024.01.01\n -x: y\n 1st: z\n\n1 A\n\n");
  ASSERT_TRUE(doc);
  // Each comment line has its leading space removed, and the lines are joined in order.
  EXPECT_EQ(doc->metadata.at("_comments"), "-x: y\n1st: z");
}

TEST(TextParser, SectionsInterleavedAndZeroBased) {
  // "1.2" after "2" is accepted: its parent 1 exists and its last child was 1.1, so interleaving
  // is allowed.
  EXPECT_EQ(outline_of(kCover + "1 A\n\n1.1 B\n\n2 C\n\n1.2 D\n\n"),
            "sec-1 [1] A level 1 line 6\nsec-1.1 [1.1] B level 2 line 8\nsec-2 [2] C level 1 line 10\n"
            "sec-1.2 [1.2] D level 2 line 12\n");
  // Top-level numbering may start at 0, but the first child of 0 must still be 1.
  EXPECT_EQ(outline_of(kCover + "0 Zero\n\n0.1 Sub\n\n1 One\n"),
            "sec-0 [0] Zero level 1 line 6\nsec-0.1 [0.1] Sub level 2 line 8\nsec-1 [1] One level 1 line 10\n");
  // A heading-shaped line without a blank line after it is paragraph text.
  EXPECT_EQ(outline_of(kCover + "1. A \xE3\x80\x80\n\ntext\n2 not a heading\nmore\n"),
            "sec-1 [1.] A level 1 line 6\n  p-1.-0 text\n2 not a heading\nmore\n");
}

// The numbering rules as stated, step by step: the numbers met and the last child of each
// parent. The first failing heading's message, or "" when every heading is accepted.
std::string numbering_by_the_rules(const std::vector<std::vector<std::uint64_t>>& headings) {
  // Joins the first count components with dots, so the parent prefix of 1.2.3 prints as "1.2".
  const auto dotted = [](const std::vector<std::uint64_t>& c, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) out += (i ? "." : "") + std::to_string(c[i]);
    return out;
  };
  // met holds every number seen so far. last_child maps a parent prefix, empty for the root, to
  // the number of its latest child.
  std::set<std::vector<std::uint64_t>> met;
  std::map<std::vector<std::uint64_t>, std::uint64_t> last_child;
  for (std::size_t h = 0; h < headings.size(); ++h) {
    const auto& c = headings[h];
    const std::string line = "Line " + std::to_string(6 + 2 * h) + ": ";
    const std::vector<std::uint64_t> parent(c.begin(), c.end() - 1);
    // The checks run in the order duplicate, missing parent, then sequence. The random test
    // requires the parser to report in the same order.
    if (!met.insert(c).second) return line + "Duplicate section number '" + dotted(c, c.size()) + "' is forbidden.";
    if (!parent.empty() && !met.contains(parent)) {
      return line + "Invalid hierarchy: parent section '" + dotted(c, parent.size()) + "' is missing.";
    }
    // Once a parent has children, the next child must be the last one plus 1. For example, after
    // 1.1 and 1.2 the next child must be 1.3.
    if (const auto found = last_child.find(parent); found != last_child.end()) {
      if (c.back() != found->second + 1) {
        return line + "Section numbering jump: expected " + std::to_string(found->second + 1) + ", got " +
               std::to_string(c.back()) + ".";
      }
    } else if (parent.empty() && c.back() > 1) {
      return line + "First section under ROOT must start with 0 or 1.";
    } else if (!parent.empty() && c.back() != 1) {
      return line + "First subsection must start with 1.";
    }
    last_child[parent] = c.back();
  }
  return "";
}

// Random runs of headings, most continuing the numbering and some breaking it, read by the
// parser and by the rules above.
TEST(TextParser, NumberingFollowsTheRulesOnRandomHeadings) {
  // The fixed seed makes every run draw the same headings.
  std::mt19937 random(1203);
  for (int round = 0; round < 5'000; ++round) {
    std::vector<std::vector<std::uint64_t>> headings;
    std::string text = kCover;
    // Each round has between 1 and 16 headings.
    const int count = 1 + static_cast<int>(random() % 16);
    for (int h = 0; h < count; ++h) {
      std::vector<std::uint64_t> c;
      // About one heading in twelve is arbitrary, with 1 to 3 components each from 0 to 3, which
      // often breaks the rules.
      if (random() % 12 == 0) {
        for (std::size_t n = 1 + random() % 3; n > 0; --n) c.push_back(random() % 4);
      } else if (headings.empty()) {
        // The first regular heading is 0 or 1, which is always a valid start.
        c = {random() % 2};
      } else {
        // Mostly from the heading before, sometimes from an earlier one.
        c = random() % 6 ? headings.back() : headings[random() % headings.size()];
        // From 1.2, case 0 gives the next sibling 1.3, case 1 gives the first child 1.2.1, and the
        // default gives the parent's next sibling 2. A single component such as 3 just becomes 4.
        switch (random() % 3) {
          case 0: c.back() += 1; break;
          case 1: c.push_back(1); break;
          default:
            if (c.size() > 1) c.pop_back();
            c.back() += 1;
        }
      }
      headings.push_back(c);
      std::string number;
      for (std::size_t i = 0; i < c.size(); ++i) number += (i ? "." : "") + std::to_string(c[i]);
      text += number + " T\n\n";
    }
    const std::string expected = numbering_by_the_rules(headings);
    // ASSERT stops the round loop at the first disagreement and prints the text.
    ASSERT_EQ(error_of(text), expected.empty() ? "<parsed>" : expected) << text;
  }
}

TEST(TextParser, ContentAndIds) {
  const std::string body =
      "2.1. Section\n\n"
      "Para one\n  indented continuation\n"
      "- a\n  - a1\n    - a2\n  - a3\n- b\n"
      "1) x\n02) y\n"
      "\xC2\xA0trimmed para\xC2\xA0\n\n"
      "- c\n";
  EXPECT_EQ(outline_of(kCover + "1 One\n\n2 Two\n\n2.1 First\n\n" + body),
            "error: Line 12: Duplicate section number '2.1' is forbidden.");
  // Paragraphs and lists keep separate counters within a section (p-0 and p-1, but bl-0, ol-1,
  // bl-2). Items are numbered in document order across nesting levels, and their ids carry "b" or
  // "o" plus the list's index. "02)" continues after "1)". A list directly ends the paragraph
  // above it, and white space is trimmed from both ends of a paragraph.
  EXPECT_EQ(outline_of(kCover + "1 One\n\n2 Two\n\n" + body),
            "sec-1 [1] One level 1 line 6\n"
            "sec-2 [2] Two level 1 line 8\n"
            "sec-2.1 [2.1.] Section level 2 line 10\n"
            "  p-2.1.-0 Para one\n  indented continuation\n"
            "  bl-2.1.-0\n"
            "    li-2.1.-b0-0 a\n"
            "      li-2.1.-b0-1 a1\n"
            "        li-2.1.-b0-2 a2\n"
            "      li-2.1.-b0-3 a3\n"
            "    li-2.1.-b0-4 b\n"
            "  ol-2.1.-1\n"
            "    li-2.1.-o1-0 x\n"
            "    li-2.1.-o1-1 y\n"
            "  p-2.1.-1 trimmed para\n"
            "  bl-2.1.-2\n"
            "    li-2.1.-b2-0 c\n");
}

TEST(TextParser, ListBoundaries) {
  // Only the first section's number differs from the next case, and it fails before any list is
  // read.
  EXPECT_EQ(outline_of(kCover + "3 S\n\n1) one\n2) two\n- a\n  - b\n- c\ntext\n-not a bullet\n-\n\n1) again\n"),
            "error: Line 6: First section under ROOT must start with 0 or 1.");
  // "1) new" ends the bullet list and starts a new ordered list, and "text" ends that list. A dash
  // with nothing or no separator after it stays paragraph text. The blank line ends the paragraph,
  // and the next list counts from 1 again.
  EXPECT_EQ(outline_of(kCover + "1 S\n\n1) one\n2) two\n- a\n  - b\n- c\n1) new\ntext\n-not a bullet\n-\n\n1) again\n"),
            "sec-1 [1] S level 1 line 6\n"
            "  ol-1-0\n    li-1-o0-0 one\n    li-1-o0-1 two\n"
            "  bl-1-1\n    li-1-b1-0 a\n      li-1-b1-1 b\n    li-1-b1-2 c\n"
            "  ol-1-2\n    li-1-o2-0 new\n"
            "  p-1-0 text\n-not a bullet\n-\n"
            "  ol-1-3\n    li-1-o3-0 again\n");
}

TEST(TextParser, PatternsSeparateOnlyAtWhiteSpaceAndDotTakesLineSeparators) {
  // U+0085 separates like a space; U+180E is not white space, so those lines are plain text.
  // U+2028 inside a title or item is an ordinary character, not a line end.
  EXPECT_EQ(outline_of(kCover + "1\xC2\x85One \xE2\x80\xA8 x\n\n1\xE1\xA0\x8E"
                                "A\n\nnext\n-\xE1\xA0\x8E"
                                "b\n"
                                "-\xC2\x85item\xE2\x80\xA8y\n1)\xE1\xA0\x8E"
                                "c\n1)\xC2\x85"
                                "d\n"),
            "sec-1 [1] One \xE2\x80\xA8 x level 1 line 6\n"
            "  p-1-0 1\xE1\xA0\x8E"
            "A\n"
            "  p-1-1 next\n-\xE1\xA0\x8E"
            "b\n"
            "  bl-1-0\n    li-1-b0-0 item\xE2\x80\xA8y\n"
            "  p-1-2 1)\xE1\xA0\x8E"
            "c\n"
            "  ol-1-1\n    li-1-o1-0 d\n");
}

TEST(TextParser, EncodingIsCheckedUnlessTheCallerHasChecked) {
  // The check comes before every other rule, wherever the bad sequence stands.
  for (const std::string& text :
       {std::string("\xC3"), kCover + "1 S\n\nbad \xFF\n", std::string("\tT\xED\xA0\x80\n")}) {
    EXPECT_EQ(error_of(text), "stream did not contain valid UTF-8");
  }
  const std::string text = kCover + "1 S\n\n\xC3\xA9t\xC3\xA9\n\n- a\n";
  auto checked = parse_text(text);
  // parse_flat_text skips the encoding check. On valid input, converting its flat result gives a
  // tree equal to the checked parse.
  auto trusted = parse_flat_text(text);
  ASSERT_TRUE(checked && trusted);
  EXPECT_TRUE(*checked == to_document(*trusted));
}

TEST(FlatDocument, JsonIsTheTreesJsonOnRandomDocuments) {
  std::mt19937 random(1212);
  for (int round = 0; round < 400; ++round) {
    // Documents come from the shared generator, so the 400 rounds are reproducible.
    const std::string text = testing::random_text_document(random);
    auto flat = parse_flat_text(text);
    ASSERT_TRUE(flat) << flat.error().message() << "\n" << text;
    const std::string expected = document_to_pretty_json(to_document(*flat));
    // In parts of the usual size, which holds these small documents in one, and of one byte,
    // where every primitive goes out in a part of its own.
    for (const std::size_t part : {std::size_t{1} << 18, std::size_t{1}}) {
      testing::PartsSink sink;
      // Writes straight from the flat document into the sink, which gathers the parts into one
      // text.
      write_pretty_json(*flat, sink, part);
      EXPECT_EQ(sink.text(), expected) << text;
    }
  }
}

// Control characters take the longest escape, six bytes a byte; the paragraph, of long lines,
// outgrows the smaller parts, so that the buffer must grow for it mid-stream.
TEST(FlatDocument, JsonOfLongestEscapesIsTheTreesJsonInPartsOfAnySize) {
  // 9,000 bytes stays under the 10,000-character line limit, while its escapes far exceed the
  // small part sizes.
  std::string line(9'000, '\x01');
  line.front() = 'w';
  const std::string text = "T\x02tle\n\n Author: A\x1F\n Version: v2024.01.31\n\n1. S\x7F\x03\n\n" + line + "\n  " +
                           line + "\n  " + line + "\n\n- a\x04\n  - b\x05\n    - c\x06\n- " + line + "\n";
  auto flat = parse_flat_text(text);
  ASSERT_TRUE(flat) << flat.error().message();
  const std::string expected = document_to_pretty_json(to_document(*flat));
  // Part sizes run from a single byte up to the usual size.
  for (const std::size_t part : {1, 63, 64, 65, 4'096, 1 << 18}) {
    testing::PartsSink sink;
    write_pretty_json(*flat, sink, part);
    EXPECT_EQ(sink.text(), expected) << part;
  }
}

TEST(NodeIds, MakeNodeId) {
  // Empty parts are left out entirely, so no doubled or trailing hyphens appear.
  EXPECT_EQ(make_node_id("p", {}), "p");
  EXPECT_EQ(make_node_id("p", {"", ""}), "p");
  EXPECT_EQ(make_node_id("p", {"1", "", "0"}), "p-1-0");
  // Spaces inside a part become underscores, and parts are joined with hyphens.
  EXPECT_EQ(make_node_id("sec", {"a b c"}), "sec-a_b_c");
  // A series of ids ending in a number: make_node_id with the number as one more part.
  const std::pair<std::string, std::string> series[] = {
      {NumberedIds("li", {"2.1.", "b0"})(3), make_node_id("li", {"2.1.", "b0", "3"})},
      {NumberedIds("p", {"a b", ""})(0), "p-a_b-0"},
      {NumberedIds("ol", {})(18446744073709551615u), "ol-18446744073709551615"},
  };
  // The largest 64-bit value is written out in full, so the counter is not narrowed.
  for (const auto& [id, expected] : series) EXPECT_EQ(id, expected);
}

TEST(TextParser, LongHeadingNumberMatchesWithoutExhaustingTheMatcher) {
  std::string number = "1";
  while (number.size() < 9'990) number += ".1";
  EXPECT_EQ(error_of(kCover + number + " Deep\n\n"), "Line 6: Section nesting too deep.");
}

}  // namespace
}  // namespace scrivlet::parser

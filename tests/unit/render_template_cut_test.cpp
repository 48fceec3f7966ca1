/*
 * Checks TemplateCut, which splits a template into literal pieces and numbered slot pieces for a
 * given list of placeholders, and the writers that put those pieces straight into a PageText. The
 * yardstick throughout is tpl, which fills by one scan per placeholder in list order: writing the
 * pieces, with each slot's value supplied by a callback, must give exactly what tpl gives, whether
 * or not sliceable() says the cut can be used. Slots are numbered by their position in the list,
 * while SlotNames gives each placeholder a bit in the SlotSet masks that later() returns and
 * value_is_inert() reads.
 */
#include <gtest/gtest.h>

#include <random>

#include "render/page_text.hpp"
#include "render/template_cut.hpp"

namespace scrivlet::render {
namespace {

// The expected text: placeholder k paired with value k, in list order, filled through tpl.
std::string plain(std::string_view tmpl, const std::vector<std::string>& placeholders,
                  const std::vector<std::string>& values) {
  std::vector<TplPair> pairs;
  for (std::size_t k = 0; k < placeholders.size(); ++k) pairs.emplace_back(placeholders[k], values[k]);
  return tpl(tmpl, pairs);
}

// The views point into texts, so texts must stay alive while the views are used.
std::vector<std::string_view> views(const std::vector<std::string>& texts) {
  return std::vector<std::string_view>(texts.begin(), texts.end());
}

TEST(TemplateCut, PiecesInTemplateOrder) {
  SlotNames names;
  const std::vector<std::string> slots = {"{LEVEL}", "{CONTENT}", "{TITLE}"};
  const TemplateCut cut("<a {LEVEL}>{TITLE}|{CONTENT}|{LEVEL}</a>", views(slots), names);
  ASSERT_TRUE(cut.sliceable());
  std::string shown;
  for (const auto& piece : cut.pieces()) {
    // Literal pieces have a negative slot; slot pieces print as # and their index in slots, so
    // {LEVEL} is #0, {CONTENT} #1 and {TITLE} #2.
    shown += piece.slot < 0 ? std::string(cut.piece_text(piece)) : "#" + std::to_string(piece.slot);
  }
  EXPECT_EQ(shown, "<a #0>#2|#1|#0</a>");
  // {LEVEL} occurs twice in the template, and both occurrences are counted.
  EXPECT_EQ(cut.occurrences(0), 2u);
  EXPECT_EQ(cut.occurrences(1), 1u);
  // later(k) holds the SlotNames bits of the placeholders after slot k in the list, not in the
  // template: for {LEVEL} that is {CONTENT} and {TITLE}, and {TITLE}, being last, has none.
  EXPECT_EQ(cut.later(0), (SlotSet{1} << names.find("{CONTENT}")) | (SlotSet{1} << names.find("{TITLE}")));
  EXPECT_EQ(cut.later(2), 0u);
}

TEST(TemplateCut, TemplatesThePiecesCannotGive) {
  // Each template is cut with {A} then {B}; the flag says whether the cut can be sliced.
  const std::pair<std::string, bool> cases[] = {
      {"x{A}y{B}z", true},
      // An open placeholder before a slot whose value later pairs search.
      {"{A{A}y{B}", false},
      {"{_{A}{B}", false},
      // Before the last pair's slot nothing searches the value afterwards.
      {"{A}{{B}", true},
      {"{ABCDEFGHIJ{A}{B}", true},  // longer than any name: never a placeholder
      {"\xFF\xFE\xFD\xFC\xFB\xFA\xF9\xF8\xF7\xF6\xF5\xC1\xC0\x01\x02\x03\x04\x05\x06\x07\x08{A}", false},
  };
  for (const auto& [tmpl, sliceable] : cases) {
    SlotNames names;
    const std::vector<std::string> slots = {"{A}", "{B}"};
    EXPECT_EQ(TemplateCut(tmpl, views(slots), names).sliceable(), sliceable) << tmpl;
  }
  SlotNames names;
  const std::vector<std::string> twice = {"{A}", "{A}"};
  // A placeholder listed twice makes the cut unsliceable.
  EXPECT_FALSE(TemplateCut("{A}", views(twice), names).sliceable());
  const std::vector<std::string> lower = {"{a}"};
  // So does a lower-case name, even though it occurs in the template.
  EXPECT_FALSE(TemplateCut("{a}", views(lower), names).sliceable());
}

// Random templates and values made of placeholders, near misses and braces.
class RandomFills {
 public:
  // Seeded so each run draws the same templates and values.
  explicit RandomFills(std::uint32_t seed) : random_(seed) {}

  std::string text(int max_pieces) {
    static const std::vector<std::string> pieces = {"{A}", "{B}",  "{AB}", "{C_D}", "{X}",    "{",  "}",  "{A",
                                                    "B}",  "C_D}", "{{",   "}}",    "A",      "_",  "x",  "yz",
                                                    "{AB", "\xFF", "\x01", "{{A}}", "{B}{A}", "\n", "<p>"};
    std::string out;
    // Between zero and max_pieces pieces, so empty texts occur too.
    const int count = static_cast<int>(random_() % (max_pieces + 1));
    for (int k = 0; k < count; ++k) out += pieces[random_() % pieces.size()];
    return out;
  }

  std::vector<std::string> placeholders() {
    std::vector<std::string> all = {"{A}", "{B}", "{AB}", "{C_D}"};
    std::shuffle(all.begin(), all.end(), random_);
    // Keeps one to four distinct placeholders in random order, which becomes the order of the
    // pairs.
    all.resize(1 + random_() % all.size());
    return all;
  }

  std::uint32_t next() { return random_(); }

 private:
  std::mt19937 random_;
};

TEST(TemplateCut, WritingPiecesGivesWhatTplGives) {
  RandomFills random(2024);
  int sliceable = 0;
  for (int round = 0; round < 20000; ++round) {
    const std::string tmpl = random.text(10);
    const std::vector<std::string> slots = random.placeholders();
    std::vector<std::string> values;
    for (std::size_t k = 0; k < slots.size(); ++k) values.push_back(random.text(4));
    // Text already in the page, which may end in an open placeholder.
    const std::string before = random.text(3);

    SlotNames names;
    const TemplateCut cut(tmpl, views(slots), names);
    sliceable += cut.sliceable();
    std::string out = before;
    PageText page(out, names);
    // The callback appends slot's value to the page's buffer; write_fill decides when it is
    // called.
    write_fill(page, cut, [&](int slot, std::string& dst) { dst += values[slot]; });
    // The expected output is before followed by tpl's fill of the template alone, so text already
    // in the page must never join the fill into a placeholder.
    ASSERT_EQ(out, before + plain(tmpl, slots, values)) << tmpl;
  }
  // More than half of the 20,000 rounds must have a sliceable cut, so the comparison covers the
  // piece writer and not only the refused cases.
  EXPECT_GT(sliceable, 10000);
}

// A value written in place may itself be a fill, as a section's content is: each level must
// come out as tpl would make it from the levels inside it.
struct Level {
  std::string tmpl;
  std::vector<std::string> slots;
  std::vector<std::string> values;
  int nested_slot;  // the slot whose value is the next level's fill, or -1
};

// Text printed when a nested round fails, one line per level.
std::string describe(const std::vector<Level>& levels) {
  std::string out;
  for (const Level& level : levels) {
    out += "template [" + level.tmpl + "] pairs";
    for (std::size_t k = 0; k < level.slots.size(); ++k) out += " " + level.slots[k] + "=[" + level.values[k] + "]";
    out += " nested in " + std::to_string(level.nested_slot) + "\n";
  }
  return out;
}

// Fills the innermost level first and puts each result in as the value of its parent's nested
// slot.
std::string plain_nested(const std::vector<Level>& levels, std::size_t k) {
  std::vector<std::string> values = levels[k].values;
  if (levels[k].nested_slot >= 0) values[levels[k].nested_slot] = plain_nested(levels, k + 1);
  return plain(levels[k].tmpl, levels[k].slots, values);
}

// Writes level k as pieces up to the nested slot, then the inner level written into the same page
// between value_begins and value_ends on that slot, then the remaining pieces; finish closes the
// level.
void write_nested(PageText& page, const std::vector<TemplateCut>& cuts, const std::vector<Level>& levels,
                  std::size_t k) {
  const auto values = [&](int slot, std::string& dst) { dst += levels[k].values[slot]; };
  const int nested = levels[k].nested_slot;
  FillWriter fill(page, cuts[k]);
  fill.write_pieces(values, nested);
  if (nested >= 0) {
    fill.value_begins(nested);
    write_nested(page, cuts, levels, k + 1);
    fill.value_ends(nested);
    fill.write_pieces(values);
  }
  fill.finish(values);
}

TEST(TemplateCut, NestedFillsWrittenInPlaceGiveWhatTplGives) {
  RandomFills random(99);
  for (int round = 0; round < 5000; ++round) {
    // One to four levels; each but the last nests the next in a randomly chosen slot.
    std::vector<Level> levels(1 + random.next() % 4);
    for (std::size_t k = 0; k < levels.size(); ++k) {
      Level& level = levels[k];
      level.tmpl = random.text(8);
      level.slots = random.placeholders();
      for (std::size_t s = 0; s < level.slots.size(); ++s) level.values.push_back(random.text(3));
      level.nested_slot = k + 1 < levels.size() ? static_cast<int>(random.next() % level.slots.size()) : -1;
    }
    SlotNames names;
    std::vector<TemplateCut> cuts;
    // All cuts share one SlotNames, the same one the page is given.
    for (const Level& level : levels) cuts.emplace_back(level.tmpl, views(level.slots), names);
    std::string out = random.text(2);
    // The expected text is taken before writing, since writing appends to out.
    const std::string expected = out + plain_nested(levels, 0);
    PageText page(out, names);
    write_nested(page, cuts, levels, 0);
    ASSERT_EQ(out, expected) << describe(levels);
  }
}

TEST(TemplateCut, InertValues) {
  SlotNames names;
  const std::vector<std::string> slots = {"{A}", "{B}", "{C}"};
  const TemplateCut cut("{A}{B}{C}", views(slots), names);
  const std::pair<std::string, bool> cases[] = {
      {"plain", true},   {"{A}", true},      {"{B}", false}, {"x{C}y", false}, {"{D}", true},
      {"ends {", false}, {"ends {B", false}, {"{b}", true},  {"}", true},      {"", true},
  };
  // A value is inert when it holds no placeholder of a later pair and, with the flag set, does not
  // end in an open placeholder: {A} passes because {A} is already filled, {B} and x{C}y fail, and
  // {D} and {b} match no pair.
  for (const auto& [value, inert] : cases) EXPECT_EQ(value_is_inert(value, cut.later(0), true, names), inert) << value;
  // After the last slot no pair searches again, so even a trailing brace is harmless.
  EXPECT_TRUE(value_is_inert("{B}{C} {", cut.later(2), true, names));
  // An open placeholder at the end matters only where something could close it.
  EXPECT_TRUE(value_is_inert("ends {B", cut.later(0), false, names));
  // With the flag off, "ends {B" passes, yet a complete later placeholder still fails.
  EXPECT_FALSE(value_is_inert("{B} {", cut.later(0), false, names));
}

TEST(TemplateCut, WhatFollowsASlot) {
  SlotNames names;
  const std::vector<std::string> slots = {"{A}", "{B}", "{C}"};
  // {A} occurs once before literal text and once before TLE}; {B} sits right before {C}; {C} is
  // followed only by x.
  const TemplateCut cut("{A}<{B}{C}x{A}TLE}", views(slots), names);
  EXPECT_TRUE(cut.followed(0));  // once before text that goes on with a name
  EXPECT_TRUE(cut.followed(1));  // before another slot
  EXPECT_FALSE(cut.followed(2));
}

}  // namespace
}  // namespace scrivlet::render

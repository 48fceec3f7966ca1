#include <gtest/gtest.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "yaml/yaml.hpp"

namespace scrivlet::yaml {
namespace {

// A compact, unambiguous form of a value: numbers show their kind (u: i: f:), strings are quoted.
std::string show(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null: return "~";
    case Value::Kind::Bool: return v.as_bool() ? "true" : "false";
    case Value::Kind::Number: {
      const Number& n = v.as_number();
      switch (n.kind()) {
        case Number::Kind::U64: return "u:" + std::to_string(n.as_u64());
        case Number::Kind::I64: return "i:" + std::to_string(n.as_i64());
        case Number::Kind::F64: return "f:" + shortest_float_text(n.as_f64());
      }
      return "?";
    }
    case Value::Kind::String: return quoted_form(v.as_string());
    case Value::Kind::Sequence: {
      std::string out = "[";
      for (const auto& e : v.as_sequence()) out += (out.size() > 1 ? ", " : "") + show(e);
      return out + "]";
    }
    case Value::Kind::Mapping: {
      std::string out = "{";
      for (const auto& [k, val] : v.as_mapping()) out += (out.size() > 1 ? ", " : "") + show(k) + ": " + show(val);
      return out + "}";
    }
    case Value::Kind::Tagged: return v.tag().printed() + " " + show(v.inner());
  }
  return "?";
}

std::string parse_shown(const std::string& text) {
  auto r = parse_yaml_value(text);
  if (!r.ok()) return "ERR " + r.error().message();
  return show(*r);
}

std::string parse_error(const std::string& text) {
  auto r = parse_yaml_value(text);
  if (r.ok()) return "OK " + show(*r);
  EXPECT_EQ(r.error().cause(), nullptr);
  return r.error().message();
}

TEST(YamlScalars, PlainScalarResolution) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "~"},
      {"~", "~"},
      {"null", "~"},
      {"Null", "~"},
      {"NULL", "~"},
      {"nULL", "\"nULL\""},
      {"true", "true"},
      {"True", "true"},
      {"FALSE", "false"},
      {"tRUE", "\"tRUE\""},
      {"yes", "\"yes\""},
      {"no", "\"no\""},
      {"on", "\"on\""},
      {"off", "\"off\""},
      {"0", "u:0"},
      {"-0", "u:0"},
      {"+5", "u:5"},
      {"42", "u:42"},
      {"-17", "i:-17"},
      {"0123", "\"0123\""},
      {"-007", "\"-007\""},
      {"+00", "\"+00\""},
      {"0x1F", "u:31"},
      {"0o17", "u:15"},
      {"0b101", "u:5"},
      {"+0x1F", "u:31"},
      {"-0x10", "i:-16"},
      {"0x-1", "\"0x-1\""},
      {"0X1F", "\"0X1F\""},
      {"0x", "\"0x\""},
      {"1_000", "\"1_000\""},
      {"12 000", "\"12 000\""},
      {"++5", "\"++5\""},
      {"18446744073709551615", "u:18446744073709551615"},
      {"-9223372036854775808", "i:-9223372036854775808"},
      {"0xFFFFFFFFFFFFFFFF", "u:18446744073709551615"},
      {"1e3", "f:1000.0"},
      {".5", "f:0.5"},
      {"5.", "f:5.0"},
      {"-2.5E-1", "f:-0.25"},
      {"1e100", "f:1e100"},
      {".inf", "f:.inf"},
      {"+.inf", "f:.inf"},
      {".Inf", "f:.inf"},
      {"-.INF", "f:-.inf"},
      {".NaN", "f:.nan"},
      {"+.nan", "\"+.nan\""},
      {"inf", "\"inf\""},
      {"infinity", "\"infinity\""},
      {"nan", "\"nan\""},
      {"1e999", "\"1e999\""},
      {"1e-999", "f:0.0"},
      {"-1e-999", "f:-0.0"},
      {"1e", "\"1e\""},
      {".", "\".\""},
      {"+-1.5", "\"+-1.5\""},
      {"00.5", "f:0.5"},
      {"1000000000000000000000000000000000000000000", "f:1e42"},
      {"'12'", "\"12\""},
      {"\"true\"", "\"true\""},
      {"|\n  12\n", "\"12\\n\""},
      {"\"a\\0b\"", "\"a\\0b\""},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(parse_shown(text), expected) << text;
}

TEST(YamlScalars, IntegersBeyondSixtyFourBits) {
  EXPECT_EQ(parse_error("v: 18446744073709551616"),
            "v: invalid type: integer `18446744073709551616` as u128, expected any YAML value at line 1 column 4");
  EXPECT_EQ(parse_error("v: -9223372036854775809"),
            "v: invalid type: integer `-9223372036854775809` as i128, expected any YAML value at line 1 column 4");
  EXPECT_EQ(parse_error("[0x10000000000000000]"),
            ".[0]: invalid type: integer `18446744073709551616` as u128, expected any YAML value at line 1 column 2");
  // At the very first character no position is shown, and the root has no path.
  EXPECT_EQ(parse_error("340282366920938463463374607431768211455"),
            "invalid type: integer `340282366920938463463374607431768211455` as u128, expected any YAML value");
  // Beyond 128 bits the text is tried as a float.
  EXPECT_EQ(parse_shown("340282366920938463463374607431768211456"), "f:3.402823669209385e38");
}

TEST(YamlScalars, CoreSchemaTagsForceTheKind) {
  EXPECT_EQ(parse_shown("!!int '12'"), "u:12");
  EXPECT_EQ(parse_shown("!!str 12"), "\"12\"");
  EXPECT_EQ(parse_shown("!!float 1"), "f:1.0");
  EXPECT_EQ(parse_shown("!!bool \"TRUE\""), "true");
  EXPECT_EQ(parse_shown("!!null ~"), "~");
  EXPECT_EQ(parse_shown("!!binary 12"), "\"12\"");
  EXPECT_EQ(parse_shown("!<tag:example.com:x> 12"), "\"12\"");
  EXPECT_EQ(parse_error("v: !!bool yes"), "v: invalid value: string \"yes\", expected a boolean at line 1 column 4");
  EXPECT_EQ(parse_error("v: !!int 1.5"), "v: invalid value: string \"1.5\", expected an integer at line 1 column 4");
  EXPECT_EQ(parse_error("v: !!float x"), "v: invalid value: string \"x\", expected a float at line 1 column 4");
  EXPECT_EQ(parse_error("v: !!null"), "v: invalid value: string \"\", expected null at line 1 column 4");
}

TEST(YamlTags, LocalTagsWrapValuesAndOthersAreIgnoredOnCollections) {
  EXPECT_EQ(parse_shown("v: !note 12"), "{\"v\": !note u:12}");
  EXPECT_EQ(parse_shown("v: !x '12'"), "{\"v\": !x \"12\"}");
  EXPECT_EQ(parse_shown("v: ! 12"), "{\"v\": !! u:12}");
  EXPECT_EQ(parse_shown("v: !!map {a: 1}"), "{\"v\": {\"a\": u:1}}");
  EXPECT_EQ(parse_shown("v: !!seq [1]"), "{\"v\": [u:1]}");
  EXPECT_EQ(parse_shown("v: !style {a: !!int '1'}"), "{\"v\": !style {\"a\": u:1}}");
  EXPECT_EQ(parse_shown("%TAG !e! !ex-\n---\nv: !e!y 1\n"), "{\"v\": !ex-y u:1}");
  EXPECT_EQ(parse_shown("%TAG !e! tag:example.com,2000:\n---\nv: !e!y 1\n"), "{\"v\": \"1\"}");
  // A verbatim local tag keeps its second "!" in the stored text; printing removes one.
  EXPECT_EQ(parse_shown("v: !<!!x> 1"), "{\"v\": !x u:1}");
}

TEST(YamlTags, TagPrintingAndEquality) {
  EXPECT_EQ(Tag{"note"}.printed(), "!note");
  EXPECT_EQ(Tag{"!"}.printed(), "!!");
  EXPECT_EQ(Tag{"!x"}.printed(), "!x");
  EXPECT_EQ(Tag{"!x"}, Tag{"x"});
  EXPECT_FALSE(Tag{"!"} == Tag{"x"});
}

TEST(YamlDocuments, EmptyTextsAndTheOneDocumentRule) {
  EXPECT_EQ(parse_shown(""), "~");
  EXPECT_EQ(parse_shown("# only a comment\n"), "~");
  EXPECT_EQ(parse_shown("---\n"), "~");
  EXPECT_EQ(parse_shown("a: 1\n...\n"), "{\"a\": u:1}");
  EXPECT_EQ(parse_shown("a: 1\n...\n# trailing comment\n"), "{\"a\": u:1}");
  const char* multi = "deserializing from YAML containing more than one document is not supported";
  EXPECT_EQ(parse_error("a: 1\n---\nb: 2\n"), multi);
  EXPECT_EQ(parse_error("a: 1\n---\n"), multi);
  // Text after "..." is a second document even where libyaml would reject it.
  EXPECT_EQ(parse_error("a: 1\n...\n]\n"), multi);
  EXPECT_EQ(parse_error("a: 1\n...\nb: [\n"), multi);
}

TEST(YamlDocuments, EmptyViewWithoutStorageIsNull) {
  // A default view holds no pointer at all; libyaml must still get one.
  auto r = parse_yaml_value(std::string_view{});
  ASSERT_TRUE(r.ok()) << r.error().message();
  EXPECT_TRUE(r->is_null());
}

TEST(YamlDocuments, LibyamlProblemsWithPositionsAndContexts) {
  EXPECT_EQ(parse_error("a:\n  b: 1\n  c: d: e\n"),
            "mapping values are not allowed in this context at line 3 column 7");
  EXPECT_EQ(parse_error("x:\n  a:\n    b: 1\n   c: 2\n"),
            "did not find expected key at line 4 column 4, while parsing a block mapping at line 2 column 3");
  // A context at line 1 column 1 shows no position.
  EXPECT_EQ(parse_error("a:\n  b: 1\n c: 2\n"),
            "did not find expected key at line 3 column 2, while parsing a block mapping");
  EXPECT_EQ(parse_error("a: 1\n\tb: 2\n"),
            "found a tab character that violates indentation at line 2 column 1, while scanning a plain scalar at line "
            "1 column 4");
  EXPECT_EQ(parse_error("a: [1, 2\n"),
            "did not find expected ',' or ']' at line 2 column 1, while parsing a flow sequence at line 1 column 4");
  EXPECT_EQ(parse_error("a: !e!x 1\n"), "found undefined tag handle at line 1 column 4, while parsing a node");
  // Reader problems know only their byte offset.
  EXPECT_EQ(parse_error("a: \x01\n"), "control characters are not allowed at position 3");
  EXPECT_EQ(parse_error("a: b\xff\n"), "invalid leading UTF-8 octet at position 4");
  EXPECT_EQ(parse_error(std::string("a: x\0y\n", 7)), "control characters are not allowed at position 4");
}

TEST(YamlDocuments, ValueProblemBeforeSyntaxProblemWins) {
  // The repeated key comes before the unclosed bracket.
  EXPECT_EQ(parse_error("x:\n  a: 1\n  a: 2\ny: [\n"), "x: duplicate entry with key \"a\" at line 2 column 3");
  // The syntax problem comes first.
  EXPECT_EQ(parse_error("x: [\n  a: 1\n  a: 2\n"),
            "did not find expected ',' or ']' at line 3 column 4, while parsing a flow sequence at line 1 column 4");
}

TEST(YamlKeys, RepeatedKeysInEveryMessageForm) {
  EXPECT_EQ(parse_error("a: 1\na: 2\n"), "duplicate entry with key \"a\"");
  EXPECT_EQ(parse_error("x:\n  a: 1\n  a: 2\n"), "x: duplicate entry with key \"a\" at line 2 column 3");
  EXPECT_EQ(parse_error("injections:\n  - id: a\n    id: b\n"),
            "injections[0]: duplicate entry with key \"id\" at line 2 column 5");
  EXPECT_EQ(parse_error("x: {~: 1, null: 2}"), "x: duplicate entry with null key at line 1 column 4");
  EXPECT_EQ(parse_error("x: {true: 1, True: 2}"), "x: duplicate entry with key `true` at line 1 column 4");
  EXPECT_EQ(parse_error("x: {0x10: 1, 16: 2}"), "x: duplicate entry with key 16 at line 1 column 4");
  EXPECT_EQ(parse_error("x: {-1: 1, -0x1: 2}"), "x: duplicate entry with key -1 at line 1 column 4");
  EXPECT_EQ(parse_error("x: {1e100: 1, 10e99: 2}"), "x: duplicate entry with key 1e100 at line 1 column 4");
  EXPECT_EQ(parse_error("x: {100.0: 1, 1e2: 2}"), "x: duplicate entry with key 100.0 at line 1 column 4");
  EXPECT_EQ(parse_error("x: {.nan: 1, .NaN: 2}"), "x: duplicate entry with key .nan at line 1 column 4");
  EXPECT_EQ(parse_error("x: {0.0: 1, -0.0: 2}"), "x: duplicate entry with key -0.0 at line 1 column 4");
  EXPECT_EQ(parse_error("x: {[1]: 1, [1]: 2}"), "x: duplicate entry in YAML map at line 1 column 4");
  EXPECT_EQ(parse_error("x: {{a: 1, b: 2}: 1, {b: 2, a: 1}: 2}"), "x: duplicate entry in YAML map at line 1 column 4");
  EXPECT_EQ(parse_error("x: {!t a: 1, !<!t> a: 2}"), "x: duplicate entry in YAML map at line 1 column 4");
  EXPECT_EQ(parse_error("<<: 1\n<<: 2\n"), "duplicate entry with key \"<<\"");
  // A mapping with an anchor starts at the anchor; a nested path is built from the keys.
  EXPECT_EQ(parse_error("a:\n  - b: &m {k: 1, k: 2}\n"), "a[0].b: duplicate entry with key \"k\" at line 2 column 8");
  EXPECT_EQ(parse_error("[[1]]: {k: 1, k: 2}"), "?: duplicate entry with key \"k\" at line 1 column 8");
  EXPECT_EQ(parse_error("'a.b': {k: 1, k: 2}"), "a.b: duplicate entry with key \"k\" at line 1 column 8");
}

TEST(YamlKeys, DistinctKeys) {
  EXPECT_EQ(parse_shown("{1: a, \"1\": b, 1.0: c, true: d, \"true\": e}"),
            "{u:1: \"a\", \"1\": \"b\", f:1.0: \"c\", true: \"d\", \"true\": \"e\"}");
  EXPECT_EQ(parse_shown("{!t a: 1, !u a: 2, a: 3}"), "{!t \"a\": u:1, !u \"a\": u:2, \"a\": u:3}");
  // A non-local tag gives the plain string, which repeats the untagged key.
  EXPECT_EQ(parse_shown("{a: 3, !!str a: 4}"), "ERR duplicate entry with key \"a\"");
  // "<<" is an ordinary key: nothing is merged.
  EXPECT_EQ(parse_shown("<<: {a: 1}\nb: 2\n"), "{\"<<\": {\"a\": u:1}, \"b\": u:2}");
}

using KeyPairs = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

// Keys [a, b] of two integers that all share one hash under the fixed combiner this layer once
// hashed with (copied here), b solved for from a: with it, each key was compared with all before.
KeyPairs keys_colliding_under_a_fixed_hash(std::uint64_t count) {
  constexpr std::uint64_t k = 0x9e3779b97f4a7c15ull;
  const auto mix = [](std::uint64_t seed, std::uint64_t h) { return seed ^ (h + k + (seed << 6) + (seed >> 2)); };
  const auto number = [&](std::uint64_t u) { return mix(2, std::hash<std::uint64_t>{}(u)); };
  KeyPairs keys;
  for (std::uint64_t a = 0; a < count; ++a) {
    const std::uint64_t h = mix(4, number(a));
    // mix(h, number(b)) is 0 for this number(b), and number(b) is 2 ^ (b + k + 128) where
    // std::hash of an integer is the integer itself (checked below).
    const std::uint64_t wanted = h - k - (h << 6) - (h >> 2);
    const std::uint64_t b = (wanted ^ 2) - k - 128;
    EXPECT_EQ(mix(h, number(b)), 0u) << a;
    keys.emplace_back(a, b);
  }
  return keys;
}

TEST(YamlKeys, KeysBuiltToCollideUnderAFixedHashStayApart) {
  constexpr std::uint64_t count = 10'000;
  const auto keys = keys_colliding_under_a_fixed_hash(count);
  std::string flood = "flood:\n";
  const auto line = [](std::string a, std::uint64_t b, int v) {
    return "  [" + a + ", " + std::to_string(b) + "]: " + std::to_string(v) + "\n";
  };
  for (const auto& [a, b] : keys) flood += line(std::to_string(a), b, 0);

  auto root = parse_yaml_value(flood + "used: 1\n");
  ASSERT_TRUE(root.ok()) << root.error().message();
  const Value* map = index_into(*root, "flood");
  ASSERT_NE(map, nullptr);
  ASSERT_EQ(map->as_mapping().size(), count);
  std::unordered_set<std::size_t> hashes;
  for (std::uint64_t i = 0; i < count; ++i) {
    const Value& key = map->as_mapping()[i].first;
    const auto& [a, b] = keys[i];
    ASSERT_EQ(show(key), "[u:" + std::to_string(a) + ", u:" + std::to_string(b) + "]");
    hashes.insert(key.hash());
  }
  // The keyed hash sets them apart (64 bits: a shared hash among them is all but impossible).
  EXPECT_GE(hashes.size(), count - 2);

  // One of them again, its first integer written in hex, is still a repeated key.
  const auto& [a, b] = keys[count / 2];
  char hex[16];
  const auto end = std::to_chars(hex, hex + sizeof hex, a, 16).ptr;
  EXPECT_EQ(parse_error(flood + line("0x" + std::string(hex, end), b, 1)),
            "flood: duplicate entry in YAML map at line 2 column 3");
}

TEST(YamlNesting, BudgetOf128Levels) {
  EXPECT_EQ(parse_shown(std::string(128, '[') + std::string(128, ']')).substr(0, 4), "[[[[");
  EXPECT_EQ(parse_error(std::string(129, '[') + std::string(129, ']')),
            "recursion limit exceeded at line 1 column 129");
  // Tags use no budget of their own.
  std::string tagged;
  for (int i = 0; i < 128; ++i) tagged += "!t [";
  EXPECT_TRUE(parse_yaml_value(tagged + std::string(128, ']')).ok());
}

TEST(YamlNesting, DeepBracketsFailFastWithoutReadingOn) {
  const std::string deep(100'000, '[');
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(parse_error(deep), "recursion limit exceeded at line 1 column 129");
  EXPECT_EQ(parse_error(std::string(10'000'000, '[')), "recursion limit exceeded at line 1 column 129");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(YamlAliases, AnchorsAndAliases) {
  EXPECT_EQ(parse_shown("a: &x [1, 2]\nb: *x\n"), "{\"a\": [u:1, u:2], \"b\": [u:1, u:2]}");
  EXPECT_EQ(parse_shown("a: &x 1\nb: &x 2\nc: *x\n"), "{\"a\": u:1, \"b\": u:2, \"c\": u:2}");
  EXPECT_EQ(parse_shown("a: &x !t {k: 1}\nb: *x\n"), "{\"a\": !t {\"k\": u:1}, \"b\": !t {\"k\": u:1}}");
  EXPECT_EQ(parse_error("b: *y\n"), "unknown anchor at line 1 column 4");
  EXPECT_EQ(parse_error("a: *x\nb: &x 1\n"), "unknown anchor at line 1 column 4");
  EXPECT_EQ(parse_error("a: &x [*x]\n"), "recursion limit exceeded at line 1 column 4");
  // An alias used as a key gives the value the path "?".
  EXPECT_EQ(parse_error("a: &k x\n*k : {z: 1, z: 2}\n"), "?: duplicate entry with key \"z\" at line 2 column 6");
  // A repeated key reached through an alias.
  EXPECT_EQ(parse_error("x: 1\ny: &k x\n*k : 2\n"), "duplicate entry with key \"x\"");
  // Each alias followed at once by a new anchor, past every growth of the anchors kept.
  std::string pairs = "[", expected = "[";
  for (int i = 0; i < 300; ++i) {
    const std::string n = std::to_string(i);
    pairs += (i ? ", &a" : "&a") + n + " [v" + n + "], *a" + n;
    expected += std::string(i ? ", " : "") + "[\"v" + n + "\"], [\"v" + n + "\"]";
  }
  EXPECT_EQ(parse_shown(pairs + "]"), expected + "]");
}

TEST(YamlAliases, AliasReplayedDeeperThanTheBudgetAllows) {
  std::string deep = std::string(100, '[') + std::string(100, ']');
  // Fits at the top, not 31 levels down: the replay fails at the anchored node's 98th level.
  std::string text = "a: &d " + deep + "\nb: " + std::string(30, '[') + "*d" + std::string(30, ']') + "\n";
  EXPECT_EQ(parse_error(text), "recursion limit exceeded at line 1 column 104");
  text = "a: &d " + deep + "\nb: " + std::string(27, '[') + "*d" + std::string(27, ']') + "\n";
  EXPECT_TRUE(parse_yaml_value(text).ok());
}

TEST(YamlAliases, ChainOfAliasesHitsTheRepetitionLimit) {
  std::string text = "a0: &a0 [x, x, x, x, x, x, x, x, x, x]\n";
  for (int i = 1; i < 10; ++i) {
    const std::string prev = "*a" + std::to_string(i - 1);
    text += "a" + std::to_string(i) + ": &a" + std::to_string(i) + " [";
    for (int j = 0; j < 10; ++j) text += (j ? ", " : "") + prev;
    text += "]\n";
  }
  EXPECT_EQ(parse_error(text), "repetition limit exceeded");
  // Three levels of the chain stay within the limit and expand fully.
  std::string small = "a: &a [1, 2]\nb: &b [*a, *a]\nc: [*b, *b]\n";
  EXPECT_EQ(parse_shown(small),
            "{\"a\": [u:1, u:2], \"b\": [[u:1, u:2], [u:1, u:2]], \"c\": [[[u:1, u:2], [u:1, u:2]], [[u:1, u:2], "
            "[u:1, u:2]]]}");
}

TEST(YamlAliases, TenMegabyteAliasBombFailsFast) {
  // Each line doubles the previous one; the lines repeat to fill 10 MB.
  std::string text = "a0: &a0 [x]\n";
  int i = 1;
  while (text.size() < 10'000'000) {
    const std::string prev = "*a" + std::to_string(i - 1);
    text += "a" + std::to_string(i) + ": &a" + std::to_string(i) + " [" + prev + ", " + prev + "]\n";
    ++i;
  }
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(parse_error(text), "repetition limit exceeded");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST(YamlAliases, AliasesShareWhatTheyStandForAndCountIt) {
  // Two levels of 1,000 aliases: a million nodes from a 6 kB text, shared rather than built.
  std::string yaml = "a: &a [xy";
  for (int i = 0; i < 999; ++i) yaml += ", xy";
  yaml += "]\nb: &b [*a";
  for (int i = 0; i < 999; ++i) yaml += ", *a";
  yaml += "]\n";
  const auto start = std::chrono::steady_clock::now();
  auto root = parse_yaml_value(yaml);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  ASSERT_TRUE(root.ok()) << root.error().message();
  const Value& b = *index_into(*root, "b");
  EXPECT_EQ(b.node_count(), 1u + 1'000u * 1'001u);
  EXPECT_EQ(b.text_bytes(), 2u * 1'000'000u);
  // Keys and tags are copied out too.
  auto tagged = parse_yaml_value("!t {ab: !!str cde, f: [g, !u h]}");
  ASSERT_TRUE(tagged.ok());
  EXPECT_EQ(tagged->node_count(), 9u);
  EXPECT_EQ(tagged->text_bytes(), 1u + 2u + 3u + 1u + 1u + 1u + 1u);
}

TEST(YamlCopyBudget, FirstCopiesAreFreeAndRepeatsCountUpToFortyMebibytes) {
  // a: a 1 MiB string; b: 30 aliases of it; c: 20 more.
  const std::string mib(1 << 20, 'y');
  std::string text = "a: &a " + mib + "\nb: [*a";
  for (int i = 1; i < 30; ++i) text += ", *a";
  text += "]\nc: [*a";
  for (int i = 1; i < 20; ++i) text += ", *a";
  text += "]\n";
  auto root = parse_yaml_value(text);
  ASSERT_TRUE(root.ok()) << root.error().message();
  const Value& a = *index_into(*root, "a");
  const Value& b = *index_into(*root, "b");
  const Value& c = *index_into(*root, "c");
  const auto limit_of = [](const Status& s) { return s.ok() ? std::string("ok") : s.error().message(); };

  CopyBudget budget;
  EXPECT_EQ(limit_of(budget.take(a)), "ok");  // the text holds it
  EXPECT_EQ(limit_of(budget.take(b)), "ok");  // 30 MiB more
  EXPECT_EQ(limit_of(budget.take(c)), "repetition limit exceeded");

  CopyBudget fresh;
  EXPECT_EQ(limit_of(fresh.take(c)), "ok");  // the first alias is the first copy: 19 MiB more
  EXPECT_EQ(limit_of(fresh.take(c)), "ok");  // the same value again: 20 MiB more
  EXPECT_EQ(limit_of(fresh.take(a)), "repetition limit exceeded");
}

TEST(YamlAliases, RepetitionLimitCountsTheWholeDocumentWhenNestingIsCutShort) {
  // A chain needing 29116 alias expansions: over the limit of its own 50 events, within the limit
  // of a document that goes on past a nesting too deep to build.
  std::string chain = "- &a0 [x, x, x, x]\n";
  for (int i = 1; i < 8; ++i) {
    const std::string prev = "*a" + std::to_string(i - 1);
    chain += "- &a" + std::to_string(i) + " [" + prev + ", " + prev + ", " + prev + ", " + prev + "]\n";
  }
  EXPECT_EQ(parse_error(chain), "repetition limit exceeded");
  // The rest holds enough events for the expansions.
  std::string tail = "- " + std::string(200, '[') + std::string(200, ']') + "\n- [x";
  for (int i = 0; i < 2'000; ++i) tail += ", x";
  tail += "]\n";
  EXPECT_EQ(parse_error(chain + tail), "recursion limit exceeded at line 9 column 130");
}

TEST(YamlAliases, ProblemAfterManyExpansionsStandsWhereTheWholeDocumentAllowsThem) {
  // 29116 expansions from a chain of few events, then a repeated key: the key is the problem
  // only where the rest of the document holds enough events for the expansions before it.
  std::string chain = "- &a0 [x, x, x, x]\n";
  for (int i = 1; i < 8; ++i) {
    const std::string prev = "*a" + std::to_string(i - 1);
    chain += "- &a" + std::to_string(i) + " [" + prev + ", " + prev + ", " + prev + ", " + prev + "]\n";
  }
  const std::string repeated = "- {k: 1, k: 2}\n";
  std::string tail = "- [x";
  for (int i = 0; i < 2'000; ++i) tail += ", x";
  tail += "]\n";
  EXPECT_EQ(parse_error(chain + repeated), "repetition limit exceeded");
  EXPECT_EQ(parse_error(chain + repeated + tail), ".[8]: duplicate entry with key \"k\" at line 9 column 3");
  // A problem before the expansions is the problem, however few events follow.
  EXPECT_EQ(parse_error(repeated + chain), ".[0]: duplicate entry with key \"k\" at line 1 column 3");
  // A libyaml problem ends the document: only the events before it count.
  EXPECT_EQ(parse_error(chain + "- [\n" + tail), "repetition limit exceeded");
}

TEST(YamlTree, ValuesTakenOutKeepTheirTreeAndCountTheirHolders) {
  Value list;
  Value shared;
  {
    auto root = parse_yaml_value("a: &s [one, !t two]\nb: *s\nc: [three]\n");
    ASSERT_TRUE(root.ok()) << root.error().message();
    EXPECT_TRUE(root->held_once());
    EXPECT_FALSE(index_into(*root, "a")->held_once());  // the alias stands for it too
    const Value& c = *index_into(*root, "c");
    EXPECT_TRUE(c.held_once());
    EXPECT_TRUE(c.as_sequence()[0].held_once());
    list = c;
    EXPECT_FALSE(c.held_once());  // the copy holds it as well
    shared = *index_into(*root, "b");
  }
  // The tree is gone from the root's side; the copies still read it.
  EXPECT_EQ(show(list), "[\"three\"]");
  EXPECT_EQ(show(shared), "[\"one\", !t \"two\"]");
  Value moved = std::move(list);
  EXPECT_TRUE(list.is_null());
  EXPECT_EQ(show(moved), "[\"three\"]");
  // A value made of values of other trees keeps them alive.
  std::vector<Value> parts{moved, shared};
  const Value made = Value::sequence(parts);
  parts.clear();
  moved = Value();
  shared = Value();
  EXPECT_EQ(show(made), "[[\"three\"], [\"one\", !t \"two\"]]");
  EXPECT_EQ(made.node_count(), 1u + 2u + 4u);
}

TEST(YamlLookup, IndexIntoAndUntag) {
  auto root = parse_yaml_value("a: 1\n!t b: 2\n1: 3\nm: !x {k: v}\n");
  ASSERT_TRUE(root.ok());
  ASSERT_NE(index_into(*root, "a"), nullptr);
  EXPECT_EQ(show(*index_into(*root, "a")), "u:1");
  EXPECT_EQ(index_into(*root, "b"), nullptr);  // tagged key
  EXPECT_EQ(index_into(*root, "1"), nullptr);  // number key
  const Value* m = index_into(*root, "m");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(show(*index_into(*m, "k")), "\"v\"");  // tags around a mapping are looked through
  EXPECT_EQ(show(untag(*m)), "{\"k\": \"v\"}");
  EXPECT_EQ(index_into(Value::string("x"), "x"), nullptr);
}

TEST(YamlText, QuotedForm) {
  EXPECT_EQ(quoted_form("a\"b\\c"), "\"a\\\"b\\\\c\"");
  EXPECT_EQ(quoted_form(std::string("\t\r\n\0", 4)), "\"\\t\\r\\n\\0\"");
  EXPECT_EQ(quoted_form("\x1b\x7f"), "\"\\u{1b}\\u{7f}\"");
  EXPECT_EQ(quoted_form("e\xcc\x81"), "\"e\\u{301}\"");                      // combining acute accent
  EXPECT_EQ(quoted_form("\xc2\xa0x\xe2\x80\xa8"), "\"\\u{a0}x\\u{2028}\"");  // no-break space, line separator
  EXPECT_EQ(quoted_form("caf\xc3\xa9 \xe2\x9c\x93 '"), "\"caf\xc3\xa9 \xe2\x9c\x93 '\"");
}

TEST(YamlText, FloatForms) {
  const std::tuple<double, const char*, const char*> cases[] = {
      {1.5, "1.5", "1.5"},         {100.0, "100.0", "100.0"},
      {1e100, "1e100", nullptr},   {1e20, "1e20", "100000000000000000000.0"},
      {1e-7, "1e-7", "0.0000001"}, {-2.5e-8, "-2.5e-8", "-0.000000025"},
      {0.0, "0.0", "0.0"},         {-0.0, "-0.0", "-0.0"},
      {INFINITY, ".inf", "inf"},   {-INFINITY, "-.inf", "-inf"},
      {NAN, ".nan", "NaN"},
  };
  for (const auto& [v, shortest, plain] : cases) {
    EXPECT_EQ(shortest_float_text(v), shortest);
    EXPECT_EQ(plain_float_text(v), plain ? plain : "1" + std::string(100, '0') + ".0");
  }
}

}  // namespace
}  // namespace scrivlet::yaml

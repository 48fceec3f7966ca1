/*
 * Tests inline rendering: escaping of the five HTML characters, line breaks, links after a scheme,
 * bare domain names, and the split of trailing punctuation from a link. A literal reference scan
 * in its own namespace cuts and tests every candidate afresh. Random texts built from small pieces
 * must give the same output and split as the real scan. Long texts must also stay within
 * inline_size_bound, and very long words must finish in bounded time. The link and web helpers
 * build the expected anchors for the fixed cases.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>

#include "common/utf8.hpp"
#include "render/inline.hpp"
#include "test_support.hpp"

namespace scrivlet::render {
namespace {

// Builds the expected anchor with href and text inserted as given, so cases that need entities
// pass them already escaped, as the "&amp;" in the query case shows.
std::string link(const std::string& href, const std::string& text) {
  return "<a href=\"" + href + "\" target=\"_blank\" rel=\"noopener noreferrer\">" + text + "</a>";
}
std::string web(const std::string& text) { return link("https://" + text, text); }

TEST(EscapeHtml, ReplacesTheFiveCharactersAndEscapesEntitiesAgain) {
  EXPECT_EQ(escape_html(""), "");
  EXPECT_EQ(escape_html("&lt; <a href=\"x\">'"), "&amp;lt; &lt;a href=&quot;x&quot;&gt;&#39;");
  // Carriage returns, control bytes, slashes and UTF-8 bytes pass through unchanged.
  EXPECT_EQ(escape_html("\r\x01 \xC3\xA9/"), "\r\x01 \xC3\xA9/");
}

TEST(RenderInline, LineBreaksAndLinks) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"a\nb", "a<br/>\nb"},
      {"a\r\nb", "a\r<br/>\nb"},
      {"see https://x.org/a?b=1&c=2.",
       "see " + link("https://x.org/a?b=1&amp;c=2", "https://x.org/a?b=1&amp;c=2") + "."},
      {"<https://x.org>", "&lt;" + link("https://x.org", "https://x.org") + "&gt;"},
      {"\"http://x.org\"", "&quot;" + link("http://x.org", "http://x.org") + "&quot;"},
      {"(see http://a.b/c).", "(see " + link("http://a.b/c", "http://a.b/c") + ")."},
      {"http://w.org/F_(b))", link("http://w.org/F_(b))", "http://w.org/F_(b))")},
      {"http://w.org/[x]]!", link("http://w.org/[x]]", "http://w.org/[x]]") + "!"},
      {"mailto:", link("mailto", "mailto") + ":"},
      {"mailto: x", link("mailto", "mailto") + ": x"},
      {"mailto:joe@x.org", link("mailto:joe@x.org", "mailto:joe@x.org")},
      {"http://", link("http://", "http://")},
      {"xhttp://a.org", "x" + link("http://a.org", "http://a.org")},
      {"HTTP://x.org", "HTTP://" + web("x.org")},
      {"joe@example.com", "joe@" + web("example.com")},
      {"Go to example.com.", "Go to " + web("example.com") + "."},
      {"(example.com)", "(" + web("example.com") + ")"},
      {"x.org?!", web("x.org") + "?!"},
      {"(x.org/[a]).", "(" + web("x.org/[a]") + ")."},
      {"x.org/(a[b])}", web("x.org/(a[b])") + "}"},
      {"file.txt", web("file.txt")},
      {"example.com/", web("example.com/")},
      {"example.com/path.v2/X", web("example.com/path.v2/X")},
      {"ab.c-d.org", web("ab.c-d.org")},
      {"x.co\"y", web("x.co") + "&quot;y"},
      {"it's a.io", "it&#39;s " + web("a.io")},
      {"a&b.com", "a&amp;" + web("b.com")},
      {"123.example.com", "123." + web("example.com")},
      {"x.org\xC2\xA0y", web("x.org") + "\xC2\xA0y"},
      // Not linked: upper-case or one-letter ending, numbers, bad labels, ports.
      {"file.TXT", "file.TXT"},
      {"a.b", "a.b"},
      {"word", "word"},
      {"3.14 v1.2.3 V2.0", "3.14 v1.2.3 V2.0"},
      {"1.2.3.io", "1.2.3.io"},
      {"a-.com a..com", "a-.com a..com"},
      {"x.org:8080", "x.org:8080"},
      {"\xC3\xA9.com", "\xC3\xA9.com"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(testing::inline_html(text), expected) << text;
}

TEST(SplitTrailingPunct, StripsPunctuationAndUnmatchedClosers) {
  const std::tuple<std::string, std::string, std::string> cases[] = {
      {"a.b).", "a.b", ")."}, {"f(x))", "f(x))", ""}, {"a}]).,", "a", "}]).,"},
      {"[a]", "[a]", ""},     {"?!", "", "?!"},       {"a", "a", ""},
  };
  // Each case gives the expected link part and the part cut from its end. "f(x))" keeps both
  // closers because an opener appears in the text.
  for (const auto& [candidate, link_part, trailing] : cases) {
    const auto [l, t] = split_trailing_punct(candidate);
    EXPECT_EQ(l, link_part) << candidate;
    EXPECT_EQ(t, trailing) << candidate;
  }
}

// A bare domain name is linked only when each of its labels is letters, digits and inner
// hyphens.
TEST(RenderInline, BareDomainsNeedValidLabels) {
  const std::pair<std::string, std::string> cases[] = {
      {"a-b.C9.org", web("a-b.C9.org")},
      {"x -a.org", "x -" + web("a.org")},
      {"a-.org", "a-.org"},
      {"a.b-.org", "a.b-.org"},
      {"a..org", "a..org"},
      {"a_b.org", "a_" + web("b.org")},
      {"a.b_c.org", "a.b_" + web("c.org")},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(testing::inline_html(text), expected) << text;
}

// The link scan written out the slow, literal way: every candidate is cut and tested
// afresh. The real one shares work between the candidates of a word and must agree.
namespace literal {

// A candidate ends at white space, either quote or either angle bracket.
bool is_stop(char32_t c) { return is_white_space(c) || c == '"' || c == '\'' || c == '<' || c == '>'; }
// The check below 0x80 keeps bytes of multi-byte characters out, whatever the locale's isalnum
// says about them.
bool alnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 && static_cast<unsigned char>(c) < 0x80; }

// Drops trailing "!,.:;?" characters, and any closer whose opener appears nowhere in what remains,
// until neither applies. For "a.b)." the '.' goes, then ')' goes because there is no '(', then 'b'
// stops it, giving ("a.b", ").").
std::pair<std::string, std::string> split(const std::string& candidate) {
  std::string l = candidate;
  while (!l.empty()) {
    const char c = l.back();
    const std::string punct = "!,.:;?";
    if (punct.find(c) != std::string::npos) {
      l.pop_back();
      continue;
    }
    const std::string closers = ")]}", openers = "([{";
    const auto k = closers.find(c);
    if (k == std::string::npos || l.find(openers[k]) != std::string::npos) break;
    l.pop_back();
  }
  return {l, candidate.substr(l.size())};
}

// Rejects text holding '@' or "://", text with no dot after outer slashes are trimmed, and dotted
// numbers with an optional leading v. It then splits the host before the first '/' into labels.
// "1.2.3.io" fails because its first label has no letter, and "x.org:8080" fails because
// "org:8080" is not a lower-case last label.
bool is_domain(const std::string& l) {
  if (l.empty() || l.find('@') != std::string::npos || l.find("://") != std::string::npos) return false;
  std::string t = l;
  while (!t.empty() && t.front() == '/') t.erase(0, 1);
  while (!t.empty() && t.back() == '/') t.pop_back();
  if (t.empty() || t.find('.') == std::string::npos) return false;
  std::string u = (t[0] == 'v' || t[0] == 'V') ? t.substr(1) : t;
  if (std::all_of(u.begin(), u.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); })) return false;
  const std::string host = t.substr(0, t.find('/'));
  std::vector<std::string> labels;
  std::size_t start = 0;
  for (;;) {
    const auto dot = host.find('.', start);
    labels.push_back(host.substr(start, dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  if (labels.size() < 2) return false;
  const std::string& last = labels.back();
  if (last.size() < 2 || !std::all_of(last.begin(), last.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
    return false;
  }
  if (std::none_of(labels[0].begin(), labels[0].end(),
                   [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
    return false;
  for (const auto& label : labels) {
    if (label.empty() || label.front() == '-' || label.back() == '-') return false;
    for (const char c : label) {
      if (!alnum(c) && c != '-') return false;
    }
  }
  return true;
}

// Unlike the test's link helper, this escapes both href and text itself.
std::string anchor(const std::string& href, const std::string& text) {
  return "<a href=\"" + escape_html(href) + "\" target=\"_blank\" rel=\"noopener noreferrer\">" + escape_html(text) +
         "</a>";
}

// At each position it tries a scheme link, then a bare domain, then a line break, and otherwise
// copies one escaped code point.
std::string render(const std::string& s) {
  std::string out;
  std::size_t i = 0;
  // Takes the first code point whatever it is, then extends to just before the next stop
  // character.
  const auto candidate_end = [&](std::size_t p) {
    decode_utf8(s, p);
    while (p < s.size()) {
      std::size_t q = p;
      if (is_stop(decode_utf8(s, q))) break;
      p = q;
    }
    return p;
  };
  while (i < s.size()) {
    const std::string rest = s.substr(i);
    if (rest.rfind("https://", 0) == 0 || rest.rfind("http://", 0) == 0 || rest.rfind("mailto:", 0) == 0) {
      const std::size_t e = candidate_end(i);
      const auto [l, t] = split(s.substr(i, e - i));
      out += anchor(l, l) + escape_html(t);
      i = e;
      continue;
    }
    // A failed candidate moves on by one code point only, so each later letter or digit starts a
    // new one. "123.example.com" fails at '1', '2' and '3' (its first label has no letter), copies
    // the '.', then links "example.com".
    if (alnum(s[i])) {
      const std::size_t e = candidate_end(i);
      const auto [l, t] = split(s.substr(i, e - i));
      if (is_domain(l)) {
        out += anchor("https://" + l, l) + escape_html(t);
        i = e;
        continue;
      }
    }
    // This comes after the link tests, and '\r' is copied as an ordinary character, so "\r\n"
    // gives "\r<br/>\n".
    if (s[i] == '\n') {
      out += "<br/>\n";
      ++i;
      continue;
    }
    std::size_t next = i;
    decode_utf8(s, next);
    out += escape_html(s.substr(i, next - i));
    i = next;
  }
  return out;
}

}  // namespace literal

// One to `most` pieces drawn at random.
std::string random_text(std::mt19937& random, const std::vector<std::string>& pieces, int most) {
  std::string text;
  // Between 1 and most pieces, so the text is never empty.
  const int count = 1 + static_cast<int>(random() % most);
  for (int k = 0; k < count; ++k) text += pieces[random() % pieces.size()];
  return text;
}

TEST(RenderInline, AgreesWithTheLiteralScanOnRandomText) {
  const std::vector<std::string> pieces = {
      "a",   "b",   "Z",     "v",      "V",       "1",  "0",        ".",        ".",       "/",        "@",
      ":",   "(",   ")",     "[",      "]",       "{",  "}",        "!",        ",",       "?",        "-",
      "_",   " ",   "\n",    "\"",     "<",       "&",  "\xC3\xA9", "\xC2\xA0", "http://", "https://", "mailto:",
      "://", "com", "x.org", "io",     "..",      "-.", ".-",       "'",        "\t",      "ab",       "www.",
      "//",  "z/",  "VV",    "mailto", "x.org/(", "])", ")]",       "}.",       "a[",      "{b"};
  std::mt19937 random(12345);
  for (int round = 0; round < 40000; ++round) {
    const std::string text = random_text(random, pieces, 14);
    ASSERT_EQ(testing::inline_html(text), literal::render(text)) << text;
    // The split is also compared on the whole raw text, apart from any link.
    const auto [l, t] = split_trailing_punct(text);
    const auto [rl, rt] = literal::split(text);
    ASSERT_EQ(std::string(l) + "|" + std::string(t), rl + "|" + rt) << text;
  }
}

// Long texts cross the 16-byte blocks of the scan at every offset; the bound on the output's
// length must hold whatever links and entities the text makes.
TEST(RenderInline, LongTextsAgreeWithTheLiteralScanAndStayWithinTheBound) {
  const std::vector<std::string> pieces = {
      "alpha ",   "beta",  " ",      "x.org", ".",        ":",          "&", "<",     "\"",       "'",
      "\n",       "\r\n",  "a.io/&", "3.14 ", "https://", "mailto:a@b", "(", ")",     "\xC2\xA0", "\xE3\x80\x80",
      "\xC3\xA9", "a.bc ", "v1.2",   "@",     "www.",     "/",          "-", "e.g. ", "\t",       "q.co)."};
  std::mt19937 random(777);
  for (int round = 0; round < 3000; ++round) {
    const std::string text = random_text(random, pieces, 120);
    const std::string html = testing::inline_html(text);
    ASSERT_EQ(html, literal::render(text)) << text;
    // The bound must hold for every round, not only for the densest text below.
    ASSERT_LE(html.size(), inline_size_bound(text)) << text;
  }
  // The densest links: the shortest domain names, one per word.
  std::string dense;
  // Both words link, and each '&' in "x.io/&&&a" is escaped twice, once in the href and once in
  // the text.
  for (int k = 0; k < 1000; ++k) dense += "a.bc x.io/&&&a ";
  EXPECT_LE(testing::inline_html(dense).size(), inline_size_bound(dense));
}

// Every letter or digit starts a new link candidate that runs to the end of its word, so a
// scan that tests each candidate afresh is quadratic in the word's length.
TEST(RenderInline, LongWordsTakeLinearTime) {
  std::string mixed;
  // Neither '@' nor ':' is a letter, a digit or the start of a scheme, so the text comes out
  // unchanged.
  for (int k = 0; k < 5000; ++k) mixed += "@:";
  EXPECT_EQ(testing::inline_html(mixed), mixed);
  const auto start = std::chrono::steady_clock::now();
  // Each pattern is repeated into a single word of at least 100000 bytes, with letters, digits or
  // scheme starts recurring along it.
  for (const char* pattern : {"@:", "a@", "a:", "a.", "1.", "v1.", "a.b/", "(a", "a)", "a.co)", "x.org/", "a-.",
                              "hhttp:/", "a://", "mailto:", "http://", "{a.co}"}) {
    std::string word;
    while (word.size() < 100000) word += pattern;
    EXPECT_FALSE(testing::inline_html(word).empty()) << pattern;
  }
  // One limit covers all seventeen words together.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(RenderInline, RepairsInvalidUtf8InsteadOfReadingPastIt) {
  // The truncated sequence at the end comes out as one replacement sequence instead of being read
  // past.
  EXPECT_EQ(testing::inline_html("a\xE2\x82"), "a\xEF\xBF\xBD");
}

}  // namespace
}  // namespace scrivlet::render

#include "render/inline.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "common/utf8.hpp"
#include "render/byte_scan.hpp"

namespace scrivlet::render {
namespace {

constexpr std::size_t kNpos = std::string_view::npos;
constexpr std::array<char, 3> kOpeners = {'(', '[', '{'};

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_lower_letter(char c) { return c >= 'a' && c <= 'z'; }
bool is_sentence_punct(char c) { return c == '!' || c == ',' || c == '.' || c == ':' || c == ';' || c == '?'; }
bool is_label_char(char c) { return is_ascii_letter(c) || is_ascii_digit(c) || c == '-'; }

// 0, 1, 2 for ")", "]", "}"; -1 for anything else.
int closer_kind(char c) {
  switch (c) {
    case ')': return 0;
    case ']': return 1;
    case '}': return 2;
    default: return -1;
  }
}

bool is_ascii_stop(char c) {
  return c == '"' || c == '\'' || c == '<' || c == '>' || (c >= 0x09 && c <= 0x0D) || c == ' ';
}

bool starts_with_scheme(std::string_view rest) {
  return rest.starts_with("https://") || rest.starts_with("http://") || rest.starts_with("mailto:");
}

constexpr std::string_view kLinkOpen = "<a href=\"";
constexpr std::string_view kLinkMiddle = "\" target=\"_blank\" rel=\"noopener noreferrer\">";
constexpr std::string_view kLinkClose = "</a>";
constexpr std::string_view kWebScheme = "https://";

void append_link(std::string& out, std::string_view href_prefix, std::string_view link) {
  out += kLinkOpen;
  out += href_prefix;
  const std::size_t escaped = out.size();
  append_escaped_html(out, link);
  const std::size_t escaped_size = out.size() - escaped;
  out += kLinkMiddle;
  out.append(out, escaped, escaped_size);  // the text is the address as escaped
  out += kLinkClose;
}

// The most that one byte where the inline scan stops can add: its own entity (five more
// bytes), four more for an ampersand in a link's second copy, and one link's tags.
constexpr std::size_t kPerStop = 5 + 4 + kLinkOpen.size() + kWebScheme.size() + kLinkMiddle.size() + kLinkClose.size();

// What a word holds that rules a domain name out; a cursor looking for what the word does
// not hold needs no scan.
enum WordFact : unsigned {
  kHasAt = 1,
  kHasSchemeSeparator = 2,  // "://"
  kHasDotDot = 4,
  kHasDotHyphen = 8,
  kHasHyphenDot = 16,
};

// The bare-domain test for every start position inside one word (a run without stop
// characters). A failed candidate is retried one character later, and every candidate of
// the word ends at the same place, so what each test needs is kept in forward-moving
// cursors and small caches: a whole word costs time linear in its length.
class WordScan {
 public:
  WordScan(std::string_view text, std::size_t start, std::size_t end, unsigned facts)
      : text_(text), start_(start), end_(end), facts_(facts) {
    run_start_ = end;
    while (run_start_ > start && (is_sentence_punct(text[run_start_ - 1]) || closer_kind(text[run_start_ - 1]) >= 0)) {
      --run_start_;
      const int kind = closer_kind(text[run_start_]);
      if (kind >= 0 && last_closer_[kind] == kNpos) last_closer_[kind] = run_start_;
    }
  }

  std::size_t end() const { return end_; }

  // End of the link when the candidate starting at i (an ASCII letter or digit) is a bare
  // domain name; kNpos when it is not. Calls must come with non-decreasing i.
  std::size_t domain_link_end(std::size_t i) {
    const std::size_t link_end = link_end_from(i);
    if (link_end <= i) return kNpos;
    if ((facts_ & kHasAt) && next(at_, i, [&](std::size_t p) { return text_[p] == '@'; }) < link_end) return kNpos;
    if ((facts_ & kHasSchemeSeparator) && next_scheme_separator(i) + 3 <= link_end) return kNpos;

    // t: the link without its trailing "/" (it cannot start with one).
    if (link_end != cached_link_end_) {
      cached_link_end_ = link_end;
      cached_t_end_ = link_end;
      while (cached_t_end_ > start_ && text_[cached_t_end_ - 1] == '/') --cached_t_end_;
    }
    const std::size_t t_end = cached_t_end_;
    const std::size_t first_dot = next(dot_, i, [&](std::size_t p) { return text_[p] == '.'; });
    if (first_dot >= t_end) return kNpos;
    const std::size_t number_start = i + (text_[i] == 'v' || text_[i] == 'V' ? 1 : 0);
    const auto non_numeric = [&](std::size_t p) { return text_[p] != '.' && !is_ascii_digit(text_[p]); };
    if (next(non_numeric_, number_start, non_numeric) >= t_end) return kNpos;

    // The host ends at the first "/" of t. Its last label is the run of lower-case letters
    // before that end, which must be at least two long and follow a full stop of the host.
    const std::size_t slash = next(slash_, i, [&](std::size_t p) { return text_[p] == '/'; });
    const std::size_t host_end = std::min(slash, t_end);
    const std::size_t last_label = lower_run_start(slash < t_end ? slash_run_ : t_run_, host_end);
    if (host_end - last_label < 2 || last_label < i + 1 || text_[last_label - 1] != '.') return kNpos;

    if (next(letter_, i, [&](std::size_t p) { return is_ascii_letter(text_[p]); }) >= first_dot) return kNpos;
    const auto not_host_char = [&](std::size_t p) { return text_[p] != '.' && !is_label_char(text_[p]); };
    if (next(bad_char_, i, not_host_char) < host_end) return kNpos;
    // Empty labels and labels that begin or end with "-" (the host itself starts with a
    // letter or digit and ends with a lower-case letter).
    if ((facts_ & kHasDotDot) && next_pair(dot_dot_, i, "..") + 2 <= host_end) return kNpos;
    if ((facts_ & kHasDotHyphen) && next_pair(dot_hyphen_, i, ".-") + 2 <= host_end) return kNpos;
    if ((facts_ & kHasHyphenDot) && next_pair(hyphen_dot_, i, "-.") + 2 <= host_end) return kNpos;
    return link_end;
  }

 private:
  static constexpr std::size_t kUnset = kNpos;
  struct Cursor {
    std::size_t pos = kUnset;
  };
  struct RunCache {
    std::size_t key = kUnset;
    std::size_t value = 0;
  };

  // First position at or after from where pred holds, or end_.
  template <class Pred>
  std::size_t next(Cursor& c, std::size_t from, Pred pred) {
    if (c.pos == kUnset || c.pos < from) {
      c.pos = from;
      while (c.pos < end_ && !pred(c.pos)) ++c.pos;
    }
    return c.pos;
  }

  std::size_t next_pair(Cursor& c, std::size_t from, const char (&pair)[3]) {
    return next(c, from, [&](std::size_t p) { return text_[p] == pair[0] && p + 1 < end_ && text_[p + 1] == pair[1]; });
  }

  std::size_t next_scheme_separator(std::size_t from) {
    return next(scheme_sep_, from, [&](std::size_t p) {
      return text_[p] == ':' && p + 2 < end_ && text_[p + 1] == '/' && text_[p + 2] == '/';
    });
  }

  // The link's end after trailing punctuation is split off. Only the run of punctuation and
  // closing brackets at the end of the word can be split off, and it holds no opener, so a
  // bracket stays exactly when its opener occurs between i and that run.
  std::size_t link_end_from(std::size_t i) {
    std::size_t link_end = std::max(run_start_, i);
    for (std::size_t kind = 0; kind < kOpeners.size(); ++kind) {
      if (last_closer_[kind] == kNpos) continue;
      const char opener = kOpeners[kind];
      if (next(openers_[kind], i, [&](std::size_t p) { return text_[p] == opener; }) < run_start_) {
        link_end = std::max(link_end, last_closer_[kind] + 1);
      }
    }
    return link_end;
  }

  std::size_t lower_run_start(RunCache& cache, std::size_t end) {
    if (cache.key != end) {
      cache.key = end;
      cache.value = end;
      while (cache.value > start_ && is_lower_letter(text_[cache.value - 1])) --cache.value;
    }
    return cache.value;
  }

  std::string_view text_;
  std::size_t start_;
  std::size_t end_;
  unsigned facts_;
  std::size_t run_start_;
  std::array<std::size_t, 3> last_closer_ = {kNpos, kNpos, kNpos};
  std::array<Cursor, 3> openers_;
  Cursor at_, scheme_sep_, dot_, non_numeric_, slash_, letter_, bad_char_, dot_dot_, dot_hyphen_, hyphen_dot_;
  std::size_t cached_link_end_ = kUnset;
  std::size_t cached_t_end_ = 0;
  // Host ends cut by a "/" only move forward; ends at t's end change at most four times.
  RunCache slash_run_, t_run_;
};

}  // namespace

namespace {

std::string_view entity(char c) {
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    default: return "&#39;";
  }
}

}  // namespace

void append_escaped_html(std::string& out, std::string_view text) {
  std::size_t plain = 0;
  for (std::size_t i = next_escaped(text, 0); i < text.size(); i = next_escaped(text, i + 1)) {
    out.append(text, plain, i - plain);
    out += entity(text[i]);
    plain = i + 1;
  }
  out.append(text, plain, text.size() - plain);
}

std::string escape_html(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  append_escaped_html(out, text);
  return out;
}

std::pair<std::string_view, std::string_view> split_trailing_punct(std::string_view candidate) {
  // Where each opener first stands, looked up only when its closer ends the link.
  std::array<std::optional<std::size_t>, 3> first_opener;
  std::size_t end = candidate.size();
  while (end > 0) {
    const char last = candidate[end - 1];
    if (is_sentence_punct(last)) {
      --end;
      continue;
    }
    const int kind = closer_kind(last);
    if (kind < 0) break;
    if (!first_opener[kind]) first_opener[kind] = candidate.find(kOpeners[kind]);
    if (*first_opener[kind] < end) break;
    --end;
  }
  return {candidate.substr(0, end), candidate.substr(end)};
}

std::string_view as_valid_utf8(std::string_view text, std::string& storage) {
  if (is_valid_utf8(text)) return text;
  storage = to_utf8_lossy(text);
  return storage;
}

namespace {

// Where the word (run without stop characters) that holds pos begins: after the last white
// space between floor and pos, which hold no other stop character. at_sign: whether the
// part of the word before pos holds an "@".
std::size_t word_start(std::string_view text, std::size_t floor, std::size_t pos, bool& at_sign) {
  std::size_t p = pos;
  while (p > floor) {
    const unsigned char last = static_cast<unsigned char>(text[p - 1]);
    if (last < 0x80) {
      if (is_ascii_stop(static_cast<char>(last))) break;
      at_sign = at_sign || last == '@';
      --p;
      continue;
    }
    std::size_t first = p - 1;
    while (first > floor && (static_cast<unsigned char>(text[first]) & 0xC0) == 0x80) --first;
    std::size_t next = first;
    if (is_white_space(decode_utf8(text, next))) break;
    p = first;
  }
  return p;
}

struct Word {
  std::size_t end;      // the first stop character after it, or the end of the text
  bool has_colon;       // a web address or mailto: reference can start in it
  bool has_domain_dot;  // a full stop before a lower-case letter: a domain name can
  unsigned facts;       // WordFact
};

// The bytes a word's scan looks at: ASCII stop characters, the start of a longer UTF-8
// sequence (which may be white space), and the characters of the facts.
enum WordByte : unsigned char { kStopByte = 1, kHighByte = 2, kColonByte = 4, kDotByte = 8, kAtByte = 16 };
constexpr std::array<unsigned char, 256> kWordBytes = [] {
  std::array<unsigned char, 256> table{};
  for (const char c : std::string_view("\"'<> \t\n\v\f\r")) table[static_cast<unsigned char>(c)] = kStopByte;
  for (int c = 0x80; c < 0x100; ++c) table[c] = kHighByte;
  table[':'] = kColonByte;
  table['.'] = kDotByte;
  table['@'] = kAtByte;
  return table;
}();

// The rest of the word from pos, where the inline scan stopped: the part before pos holds no
// full stop or colon, so every pair of characters that makes a fact ends at or after pos.
Word scan_word(std::string_view text, std::size_t start, std::size_t pos, bool at_sign) {
  Word word{pos, false, false, at_sign ? kHasAt : 0u};
  std::size_t& p = word.end;
  const auto next_is = [&](std::size_t at, char c) { return at < text.size() && text[at] == c; };
  for (; p < text.size(); ++p) {
    const unsigned char kind = kWordBytes[static_cast<unsigned char>(text[p])];
    if (kind == 0) continue;
    if (kind == kHighByte) {
      std::size_t next = p;
      if (is_white_space(decode_utf8(text, next))) break;
      p = next - 1;
    } else if (kind == kStopByte) {
      break;
    } else if (kind == kColonByte) {
      word.has_colon = true;
      if (next_is(p + 1, '/') && next_is(p + 2, '/')) word.facts |= kHasSchemeSeparator;
    } else if (kind == kDotByte) {
      if (p + 1 < text.size() && is_lower_letter(text[p + 1])) word.has_domain_dot = true;
      if (next_is(p + 1, '.')) word.facts |= kHasDotDot;
      if (next_is(p + 1, '-')) word.facts |= kHasDotHyphen;
      if (p > start && text[p - 1] == '-') word.facts |= kHasHyphenDot;
    } else {
      word.facts |= kHasAt;
    }
  }
  return word;
}

// The link rules walked over one word from its start: each position tried in turn, and the
// first link found takes the rest of the word. A domain name ends in a full stop and a label
// of lower-case letters, so a word without such a full stop holds none.
void append_word(std::string& out, std::string_view text, std::size_t start, const Word& word) {
  std::optional<WordScan> domains;
  for (std::size_t i = start; i < word.end; ++i) {
    const char c = text[i];
    if (word.has_colon && (c == 'h' || c == 'm') && starts_with_scheme(text.substr(i))) {
      const auto [link, trailing] = split_trailing_punct(text.substr(i, word.end - i));
      if (i > start) append_escaped_html(out, text.substr(start, i - start));
      append_link(out, "", link);
      if (!trailing.empty()) append_escaped_html(out, trailing);
      return;
    }
    if (word.has_domain_dot && (is_ascii_letter(c) || is_ascii_digit(c))) {
      if (!domains) domains.emplace(text, start, word.end, word.facts);
      const std::size_t link_end = domains->domain_link_end(i);
      if (link_end != kNpos) {
        if (i > start) append_escaped_html(out, text.substr(start, i - start));
        append_link(out, kWebScheme, text.substr(i, link_end - i));
        if (link_end < word.end) append_escaped_html(out, text.substr(link_end, word.end - link_end));
        return;
      }
    }
  }
  append_escaped_html(out, text.substr(start, word.end - start));
}

}  // namespace

void append_inline(std::string& out, std::string_view input) {
  std::string repaired;
  const std::string_view text = as_valid_utf8(input, repaired);
  // Text from plain on is not written yet; up to the next stop of the scan it needs no entity
  // and holds no link, so it is copied in one run.
  std::size_t plain = 0;
  std::size_t pos = 0;
  while ((pos = next_inline_stop(text, pos)) < text.size()) {
    const char c = text[pos];
    if (c == '&' || c == '.' || c == ':') {
      // Not a stop character: the whole word around it is written here.
      bool at_sign = false;
      const std::size_t start = word_start(text, plain, pos, at_sign);
      const Word word = scan_word(text, start, pos, at_sign);
      out.append(text, plain, start - plain);
      if (word.has_colon || word.has_domain_dot) {
        append_word(out, text, start, word);
      } else {
        append_escaped_html(out, text.substr(start, word.end - start));
      }
      plain = pos = word.end;
      continue;
    }
    out.append(text, plain, pos - plain);
    if (c == '\n') {
      out += "<br/>\n";
    } else {
      out += entity(c);
    }
    plain = ++pos;
  }
  out.append(text, plain, text.size() - plain);
}

std::size_t inline_size_bound(std::string_view text) {
  // Every character but a line feed or one of the five takes itself; each of those takes at
  // most six, and each link (at most one per word, and only in a word with a full stop or
  // colon) adds its tags and a second copy of its escaped text.
  return 2 * text.size() + kPerStop * count_inline_stops(text);
}

std::size_t inline_bytes_bound_per_byte() { return 2 + kPerStop; }

}  // namespace scrivlet::render

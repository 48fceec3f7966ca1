#include "render/inline.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "common/utf8.hpp"

namespace scrivlet::render {
namespace {

constexpr std::size_t npos = std::string_view::npos;
constexpr std::array<char, 3> kOpeners = {'(', '[', '{'};

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool is_lower_letter(char c) { return c >= 'a' && c <= 'z'; }
bool is_sentence_punct(char c) { return c == '!' || c == ',' || c == '.' || c == ':' || c == ';' || c == '?'; }
bool is_label_char(char c) { return is_ascii_letter(c) || is_ascii_digit(c) || c == '-'; }

// 0, 1, 2 for ")", "]", "}"; -1 for anything else.
int closer_kind(char c) {
  switch (c) {
    case ')':
      return 0;
    case ']':
      return 1;
    case '}':
      return 2;
    default:
      return -1;
  }
}

bool is_ascii_stop(char c) {
  return c == '"' || c == '\'' || c == '<' || c == '>' || (c >= 0x09 && c <= 0x0D) || c == ' ';
}

// End of the link candidate that starts at pos: the first stop character after it, or the end.
std::size_t candidate_end(std::string_view text, std::size_t pos) {
  std::size_t p = pos;
  decode_utf8(text, p);  // the first character always belongs to the candidate
  while (p < text.size()) {
    if (static_cast<unsigned char>(text[p]) < 0x80) {
      if (is_ascii_stop(text[p])) break;
      ++p;
      continue;
    }
    std::size_t q = p;
    if (is_white_space(decode_utf8(text, q))) break;
    p = q;
  }
  return p;
}

bool starts_with_scheme(std::string_view rest) {
  return rest.starts_with("https://") || rest.starts_with("http://") || rest.starts_with("mailto:");
}

void append_link(std::string& out, std::string_view href_prefix, std::string_view link) {
  out += "<a href=\"";
  out += href_prefix;
  append_escaped_html(out, link);
  out += "\" target=\"_blank\" rel=\"noopener noreferrer\">";
  append_escaped_html(out, link);
  out += "</a>";
}

// The bare-domain test for every start position inside one word (a run without stop
// characters). A failed candidate is retried one character later, and every candidate of
// the word ends at the same place, so what each test needs is kept in forward-moving
// cursors and small caches: a whole word costs time linear in its length.
class WordScan {
 public:
  WordScan(std::string_view text, std::size_t start, std::size_t end) : text_(text), start_(start), end_(end) {
    run_start_ = end;
    while (run_start_ > start && (is_sentence_punct(text[run_start_ - 1]) || closer_kind(text[run_start_ - 1]) >= 0)) {
      --run_start_;
      const int kind = closer_kind(text[run_start_]);
      if (kind >= 0 && last_closer_[kind] == npos) last_closer_[kind] = run_start_;
    }
  }

  std::size_t end() const { return end_; }

  // End of the link when the candidate starting at i (an ASCII letter or digit) is a bare
  // domain name; npos when it is not. Calls must come with non-decreasing i.
  std::size_t domain_link_end(std::size_t i) {
    const std::size_t link_end = link_end_from(i);
    if (link_end <= i) return npos;
    if (next(at_, i, [&](std::size_t p) { return text_[p] == '@'; }) < link_end) return npos;
    if (next_pair(scheme_sep_, i, "://") + 3 <= link_end) return npos;

    // t: the link without its trailing "/" (it cannot start with one).
    if (link_end != cached_link_end_) {
      cached_link_end_ = link_end;
      cached_t_end_ = link_end;
      while (cached_t_end_ > start_ && text_[cached_t_end_ - 1] == '/') --cached_t_end_;
    }
    const std::size_t t_end = cached_t_end_;
    const std::size_t first_dot = next(dot_, i, [&](std::size_t p) { return text_[p] == '.'; });
    if (first_dot >= t_end) return npos;
    const std::size_t number_start = i + (text_[i] == 'v' || text_[i] == 'V' ? 1 : 0);
    const auto non_numeric = [&](std::size_t p) { return text_[p] != '.' && !is_ascii_digit(text_[p]); };
    if (next(non_numeric_, number_start, non_numeric) >= t_end) return npos;

    // The host ends at the first "/" of t. Its last label is the run of lower-case letters
    // before that end, which must be at least two long and follow a full stop of the host.
    const std::size_t slash = next(slash_, i, [&](std::size_t p) { return text_[p] == '/'; });
    const std::size_t host_end = std::min(slash, t_end);
    const std::size_t last_label = lower_run_start(slash < t_end ? slash_run_ : t_run_, host_end);
    if (host_end - last_label < 2 || last_label < i + 1 || text_[last_label - 1] != '.') return npos;

    if (next(letter_, i, [&](std::size_t p) { return is_ascii_letter(text_[p]); }) >= first_dot) return npos;
    const auto not_host_char = [&](std::size_t p) { return text_[p] != '.' && !is_label_char(text_[p]); };
    if (next(bad_char_, i, not_host_char) < host_end) return npos;
    // Empty labels and labels that begin or end with "-" (the host itself starts with a
    // letter or digit and ends with a lower-case letter).
    if (next_pair(dot_dot_, i, "..") + 2 <= host_end) return npos;
    if (next_pair(dot_hyphen_, i, ".-") + 2 <= host_end) return npos;
    if (next_pair(hyphen_dot_, i, "-.") + 2 <= host_end) return npos;
    return link_end;
  }

 private:
  static constexpr std::size_t kUnset = npos;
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

  std::size_t next_pair(Cursor& c, std::size_t from, std::string_view pair) {
    return next(c, from, [&](std::size_t p) { return text_.substr(p, end_ - p).starts_with(pair); });
  }

  // The link's end after trailing punctuation is split off. Only the run of punctuation and
  // closing brackets at the end of the word can be split off, and it holds no opener, so a
  // bracket stays exactly when its opener occurs between i and that run.
  std::size_t link_end_from(std::size_t i) {
    std::size_t link_end = std::max(run_start_, i);
    for (std::size_t kind = 0; kind < kOpeners.size(); ++kind) {
      if (last_closer_[kind] == npos) continue;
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
  std::size_t run_start_;
  std::array<std::size_t, 3> last_closer_ = {npos, npos, npos};
  std::array<Cursor, 3> openers_;
  Cursor at_, scheme_sep_, dot_, non_numeric_, slash_, letter_, bad_char_, dot_dot_, dot_hyphen_, hyphen_dot_;
  std::size_t cached_link_end_ = kUnset;
  std::size_t cached_t_end_ = 0;
  // Host ends cut by a "/" only move forward; ends at t's end change at most four times.
  RunCache slash_run_, t_run_;
};

}  // namespace

void append_escaped_html(std::string& out, std::string_view text) {
  static constexpr auto needs_entity = [] {
    std::array<bool, 256> table{};
    for (const unsigned char c : std::string_view("&<>\"'")) table[c] = true;
    return table;
  }();
  std::size_t plain = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!needs_entity[static_cast<unsigned char>(text[i])]) continue;
    const char* entity;
    switch (text[i]) {
      case '&':
        entity = "&amp;";
        break;
      case '<':
        entity = "&lt;";
        break;
      case '>':
        entity = "&gt;";
        break;
      case '"':
        entity = "&quot;";
        break;
      default:
        entity = "&#39;";
        break;
    }
    out.append(text, plain, i - plain);
    out += entity;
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
  std::array<std::size_t, 3> first_opener;
  for (std::size_t kind = 0; kind < kOpeners.size(); ++kind) first_opener[kind] = candidate.find(kOpeners[kind]);
  std::size_t end = candidate.size();
  while (end > 0) {
    const char last = candidate[end - 1];
    if (is_sentence_punct(last)) {
      --end;
      continue;
    }
    const int kind = closer_kind(last);
    if (kind < 0 || first_opener[kind] < end) break;
    --end;
  }
  return {candidate.substr(0, end), candidate.substr(end)};
}

bool domain_labels_valid(const std::vector<std::string_view>& labels) {
  for (const std::string_view label : labels) {
    if (label.empty() || label.front() == '-' || label.back() == '-') return false;
    if (!std::all_of(label.begin(), label.end(), is_label_char)) return false;
  }
  return true;
}

std::string_view as_valid_utf8(std::string_view text, std::string& storage) {
  if (is_valid_utf8(text)) return text;
  storage = to_utf8_lossy(text);
  return storage;
}

std::string render_inline(std::string_view input) {
  std::string repaired;
  const std::string_view text = as_valid_utf8(input, repaired);

  std::string out;
  out.reserve(text.size() + text.size() / 4);
  // The current word (run without stop characters) ends at word_end. Only a word with a
  // full stop can hold a bare domain name, so only such a word gets a scan.
  std::size_t word_end = 0;
  std::optional<WordScan> word;
  // Text from plain on is written escaped at the next link or line break: characters that
  // start nothing are gathered, not written one by one. Bytes of 0x80 and above never
  // start anything, so the walk goes byte by byte.
  std::size_t plain = 0;
  const auto flush = [&](std::size_t upto) { append_escaped_html(out, text.substr(plain, upto - plain)); };
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if ((c == 'h' || c == 'm') && starts_with_scheme(text.substr(i))) {
      const std::size_t end = i < word_end ? word_end : candidate_end(text, i);
      const auto [link, trailing] = split_trailing_punct(text.substr(i, end - i));
      flush(i);
      append_link(out, "", link);
      append_escaped_html(out, trailing);
      i = plain = end;
      continue;
    }
    if (is_ascii_letter(c) || is_ascii_digit(c)) {
      if (i >= word_end) {
        word_end = candidate_end(text, i);
        word.reset();
        if (text.substr(i, word_end - i).find('.') != npos) word.emplace(text, i, word_end);
      }
      if (!word) {
        // Nothing in this word but a web address can start a link.
        ++i;
        while (i < word_end && text[i] != 'h' && text[i] != 'm') ++i;
        continue;
      }
      const std::size_t link_end = word->domain_link_end(i);
      if (link_end != npos) {
        flush(i);
        append_link(out, "https://", text.substr(i, link_end - i));
        append_escaped_html(out, text.substr(link_end, word_end - link_end));
        i = plain = word_end;
        continue;
      }
    }
    if (c == '\n') {
      flush(i);
      out += "<br/>\n";
      plain = ++i;
      continue;
    }
    ++i;
  }
  flush(text.size());
  return out;
}

}  // namespace scrivlet::render

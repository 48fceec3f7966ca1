/*
 * Scores how alike two words are by Jaro similarity over their Unicode scalar values, and picks
 * from a list the names that score above a fixed bar, for suggesting in place of a mistyped word.
 * Invalid UTF-8 is repaired lossily first, so any input can be scored.
 */
#include "args/suggestions.hpp"

#include <algorithm>
#include <utility>

#include "common/utf8.hpp"

namespace scrivlet::args {
namespace {

std::u32string scalars(std::string_view text) {
  const std::string valid = to_utf8_lossy(text);
  std::u32string out;
  // The loop relies on decode_utf8 moving pos past the scalar it returns; the text is valid UTF-8
  // by this point.
  for (std::size_t pos = 0; pos < valid.size();) out += decode_utf8(valid, pos);
  return out;
}

constexpr double kSimilarAbove = 0.7;

}  // namespace

double jaro_similarity(std::string_view a_text, std::string_view b_text) {
  const std::u32string a = scalars(a_text), b = scalars(b_text);
  if (a.empty() && b.empty()) return 1.0;
  if (a.empty() || b.empty()) return 0.0;
  // Characters match only within window positions of each other: for lengths 4 and 4, half is 2
  // and the window is 1.
  const std::size_t half = std::max(a.size(), b.size()) / 2;
  const std::size_t window = half > 0 ? half - 1 : 0;

  std::vector<bool> b_matched(b.size(), false);
  std::u32string a_matches;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::size_t lo = i > window ? i - window : 0;
    const std::size_t hi = std::min(b.size(), i + window + 1);
    for (std::size_t j = lo; j < hi; ++j) {
      if (!b_matched[j] && a[i] == b[j]) {
        b_matched[j] = true;
        a_matches += a[i];
        break;
      }
    }
  }
  if (a_matches.empty()) return 0.0;

  // Walks b's matched characters in b's order against a's matches in a's order, and each mismatch
  // counts as half a transposition. For "abcd" and "abdc" all four match and two are out of order,
  // so t is 1 and the score is (1 + 1 + 3/4) / 3, about 0.917.
  std::size_t out_of_order = 0;
  std::size_t k = 0;
  for (std::size_t j = 0; j < b.size(); ++j) {
    if (!b_matched[j]) continue;
    if (b[j] != a_matches[k]) ++out_of_order;
    ++k;
  }
  const double m = static_cast<double>(a_matches.size());
  const double transpositions = static_cast<double>(out_of_order) / 2.0;
  return (m / static_cast<double>(a.size()) + m / static_cast<double>(b.size()) + (m - transpositions) / m) / 3.0;
}

std::vector<std::string> similar_names(std::string_view word, const std::vector<std::string>& candidates) {
  std::vector<std::pair<double, std::string>> scored;
  for (const std::string& candidate : candidates) {
    const double similarity = jaro_similarity(word, candidate);
    if (similarity > kSimilarAbove) scored.emplace_back(similarity, candidate);
  }
  std::stable_sort(scored.begin(), scored.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<std::string> out;
  for (auto& [similarity, name] : scored) out.push_back(std::move(name));
  return out;
}

}  // namespace scrivlet::args

#pragma once
// Similar names for mistyped options and subcommands.

#include <string>
#include <string_view>
#include <vector>

namespace scrivlet::args {

// Plain Jaro similarity of two UTF-8 texts, counted in scalar values: 1 for equal texts,
// 0 when nothing matches.
double jaro_similarity(std::string_view a, std::string_view b);

// The candidates whose similarity to `word` is above 0.7, in increasing order of similarity;
// equally similar ones keep the candidates' order. The best match is the last.
std::vector<std::string> similar_names(std::string_view word, const std::vector<std::string>& candidates);

}  // namespace scrivlet::args

#include <gtest/gtest.h>

#include "args/suggestions.hpp"

namespace scrivlet::args {
namespace {

TEST(CliSuggestions, JaroSimilarity) {
  struct Case {
    const char* a;
    const char* b;
    double expected;
  };
  const Case cases[] = {
      {"MARTHA", "MARHTA", 0.944444},
      {"DIXON", "DICKSONX", 0.766667},
      // Plain Jaro: Jaro-Winkler would lift a shared prefix to 0.84.
      {"DWAYNE", "DUANE", 0.822222},
      {"biuld", "build", 0.933333},
      // A one-letter name is similar to many short words.
      {"out", "o", 0.777778},
      {"bogus", "o", 0.733333},
      {"version", "o", 0.0},
      {"same", "same", 1.0},
      {"", "", 1.0},
      {"", "x", 0.0},
      {"abc", "xyz", 0.0},
      // Counted in scalar values, not bytes.
      {"\xc3\xb1"
       "andu",
       "nandu", 0.866667},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(jaro_similarity(c.a, c.b), c.expected, 1e-6) << c.a << " / " << c.b;
    EXPECT_NEAR(jaro_similarity(c.b, c.a), c.expected, 1e-6) << c.b << " / " << c.a;
  }
}

TEST(CliSuggestions, SimilarNamesAboveThresholdInIncreasingSimilarity) {
  const std::vector<std::string> subcommands = {"parse", "build", "init", "help"};
  EXPECT_EQ(similar_names("bunit", subcommands), (std::vector<std::string>{"build", "init"}));
  EXPECT_EQ(similar_names("biuld", subcommands), (std::vector<std::string>{"build"}));
  EXPECT_TRUE(similar_names("bld", subcommands).empty());
  EXPECT_TRUE(similar_names("", subcommands).empty());
  // Equally similar names keep the candidates' order, so the best match is the later one.
  EXPECT_EQ(similar_names("abcd", {"abcf", "abce"}), (std::vector<std::string>{"abcf", "abce"}));
  // The build options: "--out" and "--bogus" both point at "--o".
  const std::vector<std::string> build = {"sidecar", "o", "base-json", "final-json", "no-strict", "help"};
  EXPECT_EQ(similar_names("out", build).back(), "o");
  EXPECT_EQ(similar_names("bogus", build).back(), "o");
  EXPECT_EQ(similar_names("side-car", build).back(), "sidecar");
}

}  // namespace
}  // namespace scrivlet::args

/*
 * Checks the path helpers on plain, rooted, doubled-slash, trailing-slash and empty paths.
 */
#include "common/directory.hpp"

#include <gtest/gtest.h>

namespace scrivlet {
namespace {

TEST(Paths, ParentFileNameAndJoin) {
  const struct {
    std::string path, parent, name;
  } cases[] = {
      {"/a/b/c.svt", "/a/b", "c.svt"},
      {"/c.svt", "/", "c.svt"},
      {"/", "/", ""},
      {"a", "", "a"},
      {"a/b", "a", "b"},
      {"a//b", "a", "b"},
      {"a/b/", "a", ""},
      {"//a", "/", "a"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parent_path(c.path), c.parent) << c.path;
    EXPECT_EQ(file_name(c.path), c.name) << c.path;
  }
  // join_path puts one slash between the parts, adds none after a trailing slash, and gives the
  // name alone when the base is empty.
  EXPECT_EQ(join_path("/a", "b"), "/a/b");
  EXPECT_EQ(join_path("/", "b"), "/b");
  EXPECT_EQ(join_path("a/", "b"), "a/b");
  EXPECT_EQ(join_path("", "b"), "b");
}

}  // namespace
}  // namespace scrivlet

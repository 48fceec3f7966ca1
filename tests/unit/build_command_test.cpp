#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "cli/commands.hpp"

namespace scrivlet::cli {
namespace {

// Runs in a directory of its own and returns to the test's directory afterwards.
class DirectorySwitch : public ::testing::Test {
 protected:
  void SetUp() override { start_ = std::filesystem::current_path(); }
  void TearDown() override { std::filesystem::current_path(start_); }
  std::filesystem::path start_;
};

TEST_F(DirectorySwitch, MissingBaseDirectoryIsReportedAndNothingChanges) {
  const auto html = render_in_directory("/nonexistent-base-dir", document::Document{});
  ASSERT_FALSE(html);
  EXPECT_EQ(html.error().message(), "failed to change working directory to: /nonexistent-base-dir");
  ASSERT_NE(html.error().cause(), nullptr);
  EXPECT_EQ(html.error().cause()->message(), "No such file or directory (os error 2)");
  EXPECT_EQ(std::filesystem::current_path(), start_);
}

TEST_F(DirectorySwitch, UnreadableCurrentDirectoryIsReported) {
  char pattern[] = "/tmp/scrivlet-gone-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  ASSERT_EQ(::chdir(pattern), 0);
  ASSERT_EQ(::rmdir(pattern), 0);
  const auto html = render_in_directory("/", document::Document{});
  ASSERT_FALSE(html);
  EXPECT_EQ(html.error().message(), "failed to get current working directory");
  ASSERT_NE(html.error().cause(), nullptr);
  EXPECT_EQ(html.error().cause()->message(), "No such file or directory (os error 2)");
}

// A start directory whose absolute path is longer than chdir accepts: getcwd still
// reads it, so the switch happens, but the switch back fails.
TEST_F(DirectorySwitch, StartDirectoryThatCannotBeEnteredAgainReplacesTheResult) {
  char pattern[] = "/tmp/scrivlet-deep-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string level(200, 'd');
  const int depth = 25;
  std::string deep = pattern;
  ASSERT_EQ(::chdir(pattern), 0);
  for (int i = 0; i < depth; ++i) {
    ASSERT_EQ(::mkdir(level.c_str(), 0700), 0);
    ASSERT_EQ(::chdir(level.c_str()), 0);
    deep += "/" + level;
  }

  const auto html = render_in_directory("/", document::Document{});
  const std::string left_in = std::filesystem::current_path();

  // Climb back down by relative steps: the whole path is too long for one call.
  ASSERT_EQ(::chdir(pattern), 0);
  for (int i = 0; i < depth; ++i) ASSERT_EQ(::chdir(level.c_str()), 0);
  for (int i = 0; i < depth; ++i) {
    ASSERT_EQ(::chdir(".."), 0);
    ASSERT_EQ(::rmdir(level.c_str()), 0);
  }
  ASSERT_EQ(::chdir("/"), 0);
  ASSERT_EQ(::rmdir(pattern), 0);

  ASSERT_FALSE(html);
  EXPECT_EQ(html.error().message(), "failed to restore previous working directory: " + deep);
  ASSERT_NE(html.error().cause(), nullptr);
  EXPECT_EQ(html.error().cause()->message(), "File name too long (os error 36)");
  EXPECT_EQ(left_in, "/");
}

TEST_F(DirectorySwitch, RendersInsideTheBaseDirectoryAndComesBack) {
  const auto html = render_in_directory("/", document::Document{});
  ASSERT_TRUE(html);
  EXPECT_NE(html->find("<!doctype html>"), std::string::npos);
  EXPECT_EQ(std::filesystem::current_path(), start_);
}

}  // namespace
}  // namespace scrivlet::cli

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "cli/directory_switch.hpp"
#include "test_support.hpp"

namespace scrivlet::cli {
namespace {

using DirectorySwitch = testing::ScratchDirTest;

// A step that tells where it ran.
Result<std::string> current_directory() { return std::filesystem::current_path().string(); }

TEST_F(DirectorySwitch, MissingBaseDirectoryIsReportedAndNothingChanges) {
  const auto start = std::filesystem::current_path();
  const auto html = in_directory<std::string>("/nonexistent-base-dir", current_directory);
  ASSERT_FALSE(html);
  EXPECT_EQ(html.error().message(), "failed to change working directory to: /nonexistent-base-dir");
  ASSERT_NE(html.error().cause(), nullptr);
  EXPECT_EQ(html.error().cause()->message(), "No such file or directory (os error 2)");
  EXPECT_EQ(std::filesystem::current_path(), start);
}

TEST_F(DirectorySwitch, UnreadableCurrentDirectoryIsReported) {
  ASSERT_EQ(::mkdir("gone", 0700), 0);
  ASSERT_EQ(::chdir("gone"), 0);
  ASSERT_EQ(::rmdir("../gone"), 0);
  const auto html = in_directory<std::string>("/", current_directory);
  ASSERT_FALSE(html);
  EXPECT_EQ(html.error().message(), "failed to get current working directory");
  ASSERT_NE(html.error().cause(), nullptr);
  EXPECT_EQ(html.error().cause()->message(), "No such file or directory (os error 2)");
}

// A start directory whose absolute path is longer than chdir accepts: getcwd still
// reads it, so the switch happens, but the switch back fails.
TEST_F(DirectorySwitch, StartDirectoryThatCannotBeEnteredAgainReplacesTheResult) {
  const std::string top = std::filesystem::current_path();
  const std::string level(200, 'd');
  const int depth = 25;
  std::string deep = top;
  for (int i = 0; i < depth; ++i) {
    ASSERT_EQ(::mkdir(level.c_str(), 0700), 0);
    ASSERT_EQ(::chdir(level.c_str()), 0);
    deep += "/" + level;
  }

  const auto html = in_directory<std::string>("/", current_directory);
  const std::string left_in = std::filesystem::current_path();

  // Climb back down by relative steps: the whole path is too long for one call, also for the
  // removal of the scratch directory.
  ASSERT_EQ(::chdir(top.c_str()), 0);
  for (int i = 0; i < depth; ++i) ASSERT_EQ(::chdir(level.c_str()), 0);
  for (int i = 0; i < depth; ++i) {
    ASSERT_EQ(::chdir(".."), 0);
    ASSERT_EQ(::rmdir(level.c_str()), 0);
  }

  ASSERT_FALSE(html);
  EXPECT_EQ(html.error().message(), "failed to restore previous working directory: " + deep);
  ASSERT_NE(html.error().cause(), nullptr);
  EXPECT_EQ(html.error().cause()->message(), "File name too long (os error 36)");
  EXPECT_EQ(left_in, "/");
}

TEST_F(DirectorySwitch, RunsInsideTheBaseDirectoryAndComesBack) {
  const auto start = std::filesystem::current_path();
  const auto ran_in = in_directory<std::string>("/", current_directory);
  ASSERT_TRUE(ran_in);
  EXPECT_EQ(*ran_in, "/");
  EXPECT_EQ(std::filesystem::current_path(), start);
}

}  // namespace
}  // namespace scrivlet::cli

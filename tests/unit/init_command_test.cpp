#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli/commands.hpp"
#include "cli/error_report.hpp"
#include "init_test_support.hpp"

namespace scrivlet::cli {
namespace {

using namespace scrivlet::testing;

class InitCommand : public ScratchDirTest {};

Status init(const std::string& path, bool force = false) { return run_init(scrivlet::cli::InitCommand{path, force}); }

// What the user would see on standard error.
std::string report(const Status& status) { return status ? "success" : format_error_report(status.error()); }

// The sample project's tree with extra entries laid over it.
std::map<std::string, std::string> sample_with(std::map<std::string, std::string> extra) {
  auto tree = snapshot(sample_project_dir());
  for (auto& [path, value] : extra) tree[path] = value;
  return tree;
}

TEST_F(InitCommand, CreatesMissingDirectoryAndParentsWithTheSampleProjectByteForByte) {
  const mode_t old_mask = ::umask(027);
  const Status status = init("a/b/demo");
  ::umask(old_mask);
  ASSERT_EQ(report(status), "success");

  const auto written = snapshot("a/b/demo");
  EXPECT_EQ(written, snapshot(sample_project_dir()));
  int files = 0, dirs = 1;  // the target itself
  for (const auto& [path, value] : written) (value == "dir" ? dirs : files)++;
  EXPECT_EQ(files, 21);
  EXPECT_EQ(dirs, 6);

  // Modes are 0777 and 0666 less the umask, parents included.
  for (const char* dir : {"a", "a/b", "a/b/demo", "a/b/demo/SIDECAR/assets/imgs"}) {
    EXPECT_EQ(fs::status(dir).permissions(), static_cast<fs::perms>(0750)) << dir;
  }
  for (const char* file : {"a/b/demo/.DS_Store", "a/b/demo/input.svt", "a/b/demo/SIDECAR/css/blocks.css"}) {
    EXPECT_EQ(fs::status(file).permissions(), static_cast<fs::perms>(0640)) << file;
  }
}

TEST_F(InitCommand, FillsAnExistingEmptyDirectory) {
  for (const std::string path : {"demo", "slash/"}) {
    fs::create_directory(path);
    ASSERT_EQ(report(init(path)), "success") << path;
    EXPECT_EQ(snapshot(path), snapshot(sample_project_dir())) << path;
  }
}

TEST_F(InitCommand, RefusesANonEmptyDirectoryAndChangesNothing) {
  fs::create_directories("hidden");
  write_bytes("hidden/.keep", "");
  fs::create_directories("subdir/empty");
  ASSERT_TRUE(init("again"));
  for (const std::string path : {"hidden", "subdir", "again"}) {
    const auto before = snapshot(path);
    EXPECT_EQ(report(init(path)),
              "Error: target directory already exists and is not empty: " + path + " (use --force to overwrite)\n");
    EXPECT_EQ(snapshot(path), before) << path;
  }
}

TEST_F(InitCommand, ForceRewritesTheCarriedFilesAndKeepsEverythingElse) {
  ASSERT_TRUE(init("demo"));
  write_bytes("demo/input.svt", "changed");
  write_bytes("demo/SIDECAR/css/reset.css", "");
  write_bytes("demo/notes.txt", "mine");
  fs::create_directory("demo/SIDECAR/extra");
  fs::remove("demo/SIDECAR/templates/table.html");

  ASSERT_EQ(report(init("demo", true)), "success");
  EXPECT_EQ(snapshot("demo"), sample_with({{"notes.txt", "file:mine"}, {"SIDECAR/extra", "dir"}}));
}

TEST_F(InitCommand, ForceIntoAMissingOrEmptyDirectoryIsAPlainInit) {
  ASSERT_EQ(report(init("fresh", true)), "success");
  EXPECT_EQ(snapshot("fresh"), snapshot(sample_project_dir()));
}

TEST_F(InitCommand, RefusesAPathThatIsNotADirectory) {
  write_bytes("file.txt", "keep me");
  fs::create_symlink("file.txt", "link");
  for (const std::string path : {"file.txt", "link"}) {
    for (const bool force : {false, true}) {
      EXPECT_EQ(report(init(path, force)), "Error: target exists but is not a directory: " + path + "\n");
    }
  }
  EXPECT_EQ(read_bytes("file.txt"), "keep me");
  EXPECT_EQ(snapshot("."), (std::map<std::string, std::string>{{"file.txt", "file:keep me"}, {"link", "link:file.txt"}}));
}

TEST_F(InitCommand, ReportsATargetThatCannotBeCreated) {
  write_bytes("file.txt", "");
  fs::create_symlink("nowhere", "dangling");
  const struct {
    std::string path;
    std::string cause;
  } cases[] = {
      {"file.txt/demo", "Not a directory (os error 20)"},
      {"file.txt/a/b", "Not a directory (os error 20)"},
      {"dangling", "File exists (os error 17)"},
      {"", "No such file or directory (os error 2)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(report(init(c.path)), "Error: failed to create directory: " + c.path + "\n\nCaused by:\n    " + c.cause + "\n");
  }
  EXPECT_EQ(snapshot(".").size(), 2u);
}

TEST_F(InitCommand, ReportsADirectoryThatCannotBeListed) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may list any directory";
  fs::create_directory("locked");
  fs::permissions("locked", fs::perms::none);
  const std::string result = report(init("locked"));
  fs::permissions("locked", fs::perms::owner_all);
  EXPECT_EQ(result, "Error: failed to read target directory: locked\n\nCaused by:\n    Permission denied (os error 13)\n");
}

// With --force the walk goes on into what is there; the first entry it cannot
// write ends it, and everything written before stays.
TEST_F(InitCommand, StopsAtTheFirstEntryInTheWayAndKeepsWhatItWrote) {
  fs::create_directories("demo/input.svt");
  EXPECT_EQ(report(init("demo", true)),
            "Error: failed to write file: demo/input.svt\n\nCaused by:\n    Is a directory (os error 21)\n");
  auto expected = sample_with({{"input.svt", "dir"}});
  EXPECT_EQ(snapshot("demo"), expected);

  fs::create_directories("mid/SIDECAR/css/reset.css");
  EXPECT_EQ(report(init("mid/", true)),
            "Error: failed to write file: mid/SIDECAR/css/reset.css\n\nCaused by:\n    Is a directory (os error 21)\n");
  // The files of the stored order up to the failing one, and none after it.
  std::vector<std::string> present;
  for (const auto& [path, value] : snapshot("mid")) {
    if (value != "dir") present.push_back(path);
  }
  EXPECT_EQ(present, (std::vector<std::string>{".DS_Store", "SIDECAR/assets/example-table.csv",
                                               "SIDECAR/assets/imgs/header.svg", "SIDECAR/assets/imgs/sidecar-demo.svg",
                                               "SIDECAR/css/blocks.css", "SIDECAR/css/header.css",
                                               "SIDECAR/css/layout.css"}));

  fs::create_directory("blocked");
  write_bytes("blocked/SIDECAR", "a file where a directory goes");
  EXPECT_EQ(report(init("blocked", true)),
            "Error: failed to create directory: blocked/SIDECAR\n\nCaused by:\n    File exists (os error 17)\n");
  EXPECT_EQ(read_bytes("blocked/SIDECAR"), "a file where a directory goes");
  EXPECT_EQ(read_bytes("blocked/.DS_Store"), read_bytes(sample_project_dir() / ".DS_Store"));
  EXPECT_FALSE(fs::exists("blocked/input.svt"));
}

}  // namespace
}  // namespace scrivlet::cli

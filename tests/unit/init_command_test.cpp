/*
 * Tests run_init through the init helper, each test in its own scratch directory, by comparing the
 * resulting tree with a snapshot of the repository's sample-project folder and the report text
 * with what standard error would show. The tests cover creating missing targets and their parents
 * and filling empty directories. They cover refusing non-empty and non-directory targets, and the
 * force mode, which rewrites carried files but keeps extra ones. They also cover OS errors
 * reported with their cause, and a write stopped at the first entry that cannot be written,
 * special files included.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cli/commands.hpp"
#include "cli/error_report.hpp"
#include "test_support.hpp"

namespace scrivlet::cli {
namespace {

using namespace scrivlet::testing;

class InitCommand : public ScratchDirTest {};

// The qualified name is needed because the fixture class InitCommand above hides the command type
// of the same name inside this namespace.
Status init(const std::string& path, bool force = false) { return run_init(scrivlet::cli::InitCommand{path, force}); }

// What the user would see on standard error.
std::string report(const Status& status) { return status ? "success" : format_error_report(status.error()); }

// The sample project's tree with extra entries laid over it.
std::map<std::string, std::string> sample_with(std::map<std::string, std::string> extra) {
  // Starts from the committed folder's snapshot; each extra entry adds a path or replaces its
  // value.
  auto tree = snapshot(sample_project_dir());
  for (auto& [path, value] : extra) tree[path] = value;
  return tree;
}

TEST_F(InitCommand, CreatesMissingDirectoryAndParentsWithTheSampleProjectByteForByte) {
  // 027 is set only around the call and restored at once, so other tests keep their mask; 0777
  // less 027 is 0750 and 0666 less 027 is 0640.
  const mode_t old_mask = ::umask(027);
  const Status status = init("a/b/demo");
  ::umask(old_mask);
  ASSERT_EQ(report(status), "success");

  EXPECT_EQ(snapshot("a/b/demo"), snapshot(sample_project_dir()));

  // Modes are 0777 and 0666 less the umask, parents included.
  for (const char* dir : {"a", "a/b", "a/b/demo", "a/b/demo/SIDECAR/assets/imgs"}) {
    EXPECT_EQ(fs::status(dir).permissions(), static_cast<fs::perms>(0750)) << dir;
  }
  for (const char* file : {"a/b/demo/.DS_Store", "a/b/demo/input.svt", "a/b/demo/SIDECAR/css/blocks.css"}) {
    EXPECT_EQ(fs::status(file).permissions(), static_cast<fs::perms>(0640)) << file;
  }
}

TEST_F(InitCommand, FillsAnExistingEmptyDirectory) {
  // A trailing slash on an existing empty directory is accepted the same way.
  for (const std::string path : {"demo", "slash/"}) {
    fs::create_directory(path);
    ASSERT_EQ(report(init(path)), "success") << path;
    EXPECT_EQ(snapshot(path), snapshot(sample_project_dir())) << path;
  }
}

TEST_F(InitCommand, RefusesANonEmptyDirectoryAndChangesNothing) {
  // hidden holds only a dot file and subdir only an empty directory, yet each counts as not empty,
  // as does a full project in again.
  fs::create_directories("hidden");
  put("hidden/.keep", "");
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
  put("demo/input.svt", "changed");
  put("demo/SIDECAR/css/reset.css", "");
  put("demo/notes.txt", "mine");
  fs::create_directory("demo/SIDECAR/extra");
  // The emptied reset.css and the changed input.svt are expected back as committed, and the
  // deleted table.html recreated.
  fs::remove("demo/SIDECAR/templates/table.html");

  ASSERT_EQ(report(init("demo", true)), "success");
  // Only notes.txt and SIDECAR/extra remain beyond the sample tree, so force removes nothing it
  // does not carry.
  EXPECT_EQ(snapshot("demo"), sample_with({{"notes.txt", "file:mine"}, {"SIDECAR/extra", "dir"}}));
}

TEST_F(InitCommand, ForceIntoAMissingOrEmptyDirectoryIsAPlainInit) {
  ASSERT_EQ(report(init("fresh", true)), "success");
  EXPECT_EQ(snapshot("fresh"), snapshot(sample_project_dir()));
}

TEST_F(InitCommand, RefusesAPathThatIsNotADirectory) {
  put("file.txt", "keep me");
  fs::create_symlink("file.txt", "link");
  for (const std::string path : {"file.txt", "link"}) {
    for (const bool force : {false, true}) {
      // A link to a regular file is refused like the file itself, with or without force, and is
      // left as a link.
      EXPECT_EQ(report(init(path, force)), "Error: target exists but is not a directory: " + path + "\n");
    }
  }
  EXPECT_EQ(read_bytes("file.txt"), "keep me");
  EXPECT_EQ(snapshot("."),
            (std::map<std::string, std::string>{{"file.txt", "file:keep me"}, {"link", "link:file.txt"}}));
}

TEST_F(InitCommand, ReportsATargetThatCannotBeCreated) {
  put("file.txt", "");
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
    EXPECT_EQ(report(init(c.path)),
              "Error: failed to create directory: " + c.path + "\n\nCaused by:\n    " + c.cause + "\n");
  }
  // Only file.txt and dangling remain, so no case created anything.
  EXPECT_EQ(snapshot(".").size(), 2u);
}

TEST_F(InitCommand, ReportsADirectoryThatCannotBeListed) {
  // Root bypasses the missing permissions, so the listing would not fail.
  if (::geteuid() == 0) GTEST_SKIP() << "root may list any directory";
  fs::create_directory("locked");
  fs::permissions("locked", fs::perms::none);
  const std::string result = report(init("locked"));
  // Permissions are given back before checking, so the directory stays usable whatever the result.
  fs::permissions("locked", fs::perms::owner_all);
  EXPECT_EQ(result,
            "Error: failed to read target directory: locked\n\nCaused by:\n    Permission denied (os error 13)\n");
}

// With --force the walk goes on into what is there; the first entry it cannot
// write ends it, and everything written before stays.
TEST_F(InitCommand, StopsAtTheFirstEntryInTheWayAndKeepsWhatItWrote) {
  fs::create_directories("demo/input.svt");
  EXPECT_EQ(report(init("demo", true)),
            "Error: failed to write file: demo/input.svt\n\nCaused by:\n    Is a directory (os error 21)\n");
  // The expected tree holds every other carried file, so this passes only when input.svt is the
  // last file written.
  auto expected = sample_with({{"input.svt", "dir"}});
  EXPECT_EQ(snapshot("demo"), expected);

  // mid does not exist yet, so force here creates it and walks in.
  fs::create_directories("mid/SIDECAR/css/reset.css");
  EXPECT_EQ(report(init("mid/", true)),
            "Error: failed to write file: mid/SIDECAR/css/reset.css\n\nCaused by:\n    Is a directory (os error 21)\n");
  // The files of the stored order up to the failing one, and none after it.
  std::vector<std::string> present;
  for (const auto& [path, value] : snapshot("mid")) {
    if (value != "dir") present.push_back(path);
  }
  std::vector<std::string> before_failing = files_in_writing_order(sample_project_dir());
  before_failing.erase(std::find(before_failing.begin(), before_failing.end(), "SIDECAR/css/reset.css"),
                       before_failing.end());
  // Guards the cut: if reset.css were not in the order, find would return end, nothing would be
  // erased and the comparison would prove nothing.
  ASSERT_LT(before_failing.size(), files_in_writing_order(sample_project_dir()).size());
  EXPECT_EQ(present, before_failing);

  fs::create_directory("blocked");
  // A regular file where the SIDECAR directory goes makes its creation fail with EEXIST.
  put("blocked/SIDECAR", "a file where a directory goes");
  EXPECT_EQ(report(init("blocked", true)),
            "Error: failed to create directory: blocked/SIDECAR\n\nCaused by:\n    File exists (os error 17)\n");
  EXPECT_EQ(read_bytes("blocked/SIDECAR"), "a file where a directory goes");
  // .DS_Store, written before SIDECAR, is present, while input.svt, after it, is not.
  EXPECT_EQ(read_bytes("blocked/.DS_Store"), read_bytes(sample_project_dir() / ".DS_Store"));
  EXPECT_FALSE(fs::exists("blocked/input.svt"));
}

// With --force only a regular file at a destination is rewritten: a pipe would take the bytes or
// hold the command up waiting for a reader. Each special file, reached through a link or not,
// is left as it is and reported instead.
TEST_F(InitCommand, ForceWritesIntoNoSpecialFile) {
  // Captured by reference so the loop can close whatever descriptor a case opened before the next
  // case runs.
  int reader = -1;
  int socket_fd = -1;
  const struct {
    std::string name;
    std::function<void(const char*)> make;
  } cases[] = {
      {"link to a FIFO",
       [](const char* at) {
         ASSERT_EQ(::mkfifo("fifo", 0666), 0);
         // The FIFO sits in the scratch root; "../fifo" resolves to it from inside demo.
         fs::create_symlink("../fifo", at);
       }},
      {"FIFO with a reader",
       [&](const char* at) {
         ASSERT_EQ(::mkfifo(at, 0666), 0);
         // O_NONBLOCK lets the open return without a writer; with this reader present an open for
         // writing would succeed, so the case shows no bytes are sent.
         reader = ::open(at, O_RDONLY | O_NONBLOCK);
         ASSERT_GE(reader, 0);
       }},
      {"socket",
       [&](const char* at) {
         socket_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         // Copying at most one byte less than the buffer leaves the zeroed last byte as the
         // terminator.
         std::strncpy(address.sun_path, at, sizeof address.sun_path - 1);
         ASSERT_EQ(::bind(socket_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
       }},
  };
  for (const auto& c : cases) {
    // Each case starts from a fresh project with input.svt replaced by the special file.
    fs::remove_all("demo");
    ASSERT_TRUE(init("demo"));
    fs::remove("demo/input.svt");
    c.make("demo/input.svt");
    // Taken without following links, so a link case checks that the link itself is untouched.
    const auto status = fs::symlink_status("demo/input.svt").type();

    EXPECT_EQ(report(init("demo", true)),
              "Error: failed to write file: demo/input.svt\n\nCaused by:\n    not a regular file\n")
        << c.name;
    EXPECT_EQ(fs::symlink_status("demo/input.svt").type(), status) << c.name;
    if (reader >= 0) {
      char byte;
      // A non-blocking read with no writer open returns 0; any byte read means init wrote into the
      // FIFO.
      EXPECT_EQ(::read(reader, &byte, 1), 0) << c.name << ": bytes went into the FIFO";
      ::close(reader);
      reader = -1;
    }
    // Closing the socket leaves its file behind, which the next case's remove_all deletes.
    if (socket_fd >= 0) ::close(socket_fd);
    socket_fd = -1;
  }
}

}  // namespace
}  // namespace scrivlet::cli

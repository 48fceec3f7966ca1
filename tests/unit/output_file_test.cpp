// Outputs put in place whole (OutputFile, FileSink): what the target keeps, where it is written in
// place instead, and that a failed or interrupted output leaves nothing behind.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>

#include "common/file_io.hpp"
#include "test_support.hpp"

namespace scrivlet {
namespace {

using OutputFiles = testing::ScratchDirTest;

struct stat status_of(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st;
}

// Runs body in a child process and returns its wait status; body's value is the exit status.
int in_child(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(body());
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

// Each target ends with the new bytes and with the permission bits it had (a new one 0666 less
// the umask), links staying links; a file with one name is replaced by a new one, which the
// inode tells.
TEST_F(OutputFiles, TheTargetKeepsItsModeAndLinksStayLinks) {
  const mode_t old_mask = ::umask(027);
  ASSERT_EQ(::mkdir("other", 0777), 0);
  testing::put("private.txt", "old");
  ASSERT_EQ(::chmod("private.txt", 0600), 0);
  testing::put("other/shared.txt", "old");
  ASSERT_EQ(::chmod("other/shared.txt", 0664), 0);
  ASSERT_EQ(::symlink("other/shared.txt", "link.txt"), 0);
  ASSERT_EQ(::symlink("link.txt", "hop.txt"), 0);
  ASSERT_EQ(::symlink("other/made.txt", "dangling.txt"), 0);
  const struct {
    const char* written;  // the path the output is written to
    const char* target;   // where the bytes land
    mode_t mode;
  } cases[] = {
      {"new.txt", "new.txt", 0640},
      {"private.txt", "private.txt", 0600},
      {"link.txt", "other/shared.txt", 0664},
      {"hop.txt", "other/shared.txt", 0664},
      {"dangling.txt", "other/made.txt", 0640},
  };
  for (const auto& c : cases) {
    const ino_t before = ::access(c.target, F_OK) == 0 ? status_of(c.target).st_ino : 0;
    ASSERT_TRUE(write_file(c.written, std::string("new for ") + c.written).ok()) << c.written;
    EXPECT_EQ(testing::read_bytes(c.target), std::string("new for ") + c.written);
    const struct stat after = status_of(c.target);
    EXPECT_EQ(after.st_mode & 07777, c.mode) << c.written;
    EXPECT_NE(after.st_ino, before) << c.written;
  }
  ::umask(old_mask);
  for (const char* link : {"link.txt", "hop.txt", "dangling.txt"}) {
    struct stat st;
    ASSERT_EQ(::lstat(link, &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << link;
  }
  // Nothing but the targets: no new file is left beside them.
  EXPECT_EQ(testing::snapshot(".").size(), 8u);
}

// A file with a second name, and files that are no regular file, are written in place: every
// name sees the new bytes; a special file is refused where the caller says so.
TEST_F(OutputFiles, HardLinksAndSpecialFilesAreWrittenInPlace) {
  testing::put("a.txt", "old");
  ASSERT_EQ(::link("a.txt", "b.txt"), 0);
  ASSERT_EQ(::mkfifo("fifo", 0666), 0);
  ASSERT_TRUE(write_file("b.txt", "new").ok());
  EXPECT_EQ(testing::read_bytes("a.txt"), "new");
  EXPECT_EQ(status_of("a.txt").st_ino, status_of("b.txt").st_ino);
  EXPECT_TRUE(write_file("/dev/null", "gone").ok());
  const Status refused = write_regular_file("fifo", "x");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message(), "not a regular file");
  EXPECT_EQ(write_file("missing/x.txt", "x").error().message(), "No such file or directory (os error 2)");
}

// An output that is not committed, or whose write fails, leaves the target as it was and no new
// file beside it; a FileSink throws at the first failed write, with its error.
TEST_F(OutputFiles, AFailedOutputLeavesTheTargetAndNoNewFile) {
  testing::put("page.html", "old");
  {
    auto file = OutputFile::open("page.html");
    ASSERT_TRUE(file.ok());
    ASSERT_TRUE(file->write("half").ok());
  }
  const int status = in_child([] {
    std::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit { 1024, 1024 };
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    const std::string big(4096, 'x');
    if (write_file("page.html", big).error().message() != "File too large (os error 27)") return 3;
    FileSink sink("page.html");
    try {
      sink.write(big);
    } catch (const WriteFailed& failed) {
      return failed.error().message() == "File too large (os error 27)" ? 0 : 4;
    }
    return 5;
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(testing::snapshot("."), (std::map<std::string, std::string>{{"page.html", "file:old"}}));
}

// SIGINT, SIGTERM and SIGHUP remove the new file and then end the process as they would have.
TEST_F(OutputFiles, ASignalRemovesTheNewFile) {
  testing::put("page.html", "old");
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    const int status = in_child([&] {
      auto file = OutputFile::open("page.html");
      if (!file.ok() || !file->write("half").ok()) return 1;
      if (testing::snapshot(".").size() != 2) return 2;  // the new file stands beside the page
      ::raise(signal_number);
      return 3;
    });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << signal_number << " " << status;
    EXPECT_EQ(testing::snapshot("."), (std::map<std::string, std::string>{{"page.html", "file:old"}}));
  }
}

// For another user: a file in a directory it may not write, and another user's file it may write
// in a directory it may, are written in place; the owner stays.
TEST_F(OutputFiles, WhatANewFileCannotKeepIsWrittenInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to write as another user";
  ASSERT_EQ(::chmod(".", 0755), 0);
  ASSERT_EQ(::mkdir("closed", 0755), 0);
  ASSERT_EQ(::mkdir("open", 0777), 0);
  for (const char* path : {"closed/page.html", "open/page.html"}) {
    testing::put(path, "old");
    ASSERT_EQ(::chmod(path, 0666), 0);
  }
  const ino_t closed = status_of("closed/page.html").st_ino;
  const ino_t open = status_of("open/page.html").st_ino;
  const int status = in_child([] {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 1;
    if (!write_file("closed/page.html", "new").ok()) return 2;
    return write_file("open/page.html", "new").ok() ? 0 : 3;
  });
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  for (const auto& [path, inode] : {std::pair{"closed/page.html", closed}, std::pair{"open/page.html", open}}) {
    EXPECT_EQ(testing::read_bytes(path), "new") << path;
    const struct stat st = status_of(path);
    EXPECT_EQ(st.st_ino, inode) << path;
    EXPECT_EQ(st.st_uid, 0u) << path;
  }
  EXPECT_EQ(testing::snapshot("open").size(), 1u);
}

}  // namespace
}  // namespace scrivlet

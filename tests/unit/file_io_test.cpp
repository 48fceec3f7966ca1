#include "common/file_io.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "test_support.hpp"

namespace scrivlet {
namespace {

using testing::ScratchDirTest;
using FileReads = ScratchDirTest;

TEST_F(FileReads, FilesADocumentNamesAreReadOnlyWhenRegular) {
  testing::put("file.txt", "text");
  ASSERT_EQ(::symlink("file.txt", "link.txt"), 0);
  ASSERT_EQ(::mkfifo("fifo", 0666), 0);  // no writer: opening it to read would wait
  ASSERT_EQ(::symlink("/dev/zero", "zero"), 0);
  ASSERT_EQ(::mkdir("dir", 0777), 0);
  const struct {
    std::string path;
    bool read;
  } cases[] = {
      {"file.txt", true},
      {"link.txt", true},
      {"fifo", false},
      {"zero", false},
      {"dir", false},
      {"missing", false},
      {"/dev/null", false},
      // A NUL names no file, even when the text before it does.
      {std::string("file.txt\0.png", 13), false},
  };
  for (const auto& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    const auto bytes = read_regular_file_bytes(c.path);
    const auto text = read_regular_file_text(c.path);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.path;
    EXPECT_EQ(bytes.ok(), c.read) << c.path;
    EXPECT_EQ(text.ok(), c.read) << c.path;
    if (bytes.ok() && text.ok()) {
      EXPECT_EQ(*bytes, "text");
      EXPECT_EQ(*text, "text");
    }
  }
  testing::put("latin1.txt", "caf\xe9");
  EXPECT_EQ(read_regular_file_text("latin1.txt").error().message(), "stream did not contain valid UTF-8");
}

// A file is read relative to a directory's descriptor, never through a path joined to the
// directory's: found below a directory deeper than the path limit, and by a relative path that
// fits the limit alone. Files that are no regular file stay unread.
TEST_F(FileReads, ReadsRelativeToADirectoryHoweverDeep) {
  const std::string level(200, 'd');
  const int depth = 25;  // over 5,000 characters below the scratch directory
  for (int i = 0; i < depth; ++i) ASSERT_TRUE(::mkdir(level.c_str(), 0700) == 0 && ::chdir(level.c_str()) == 0);
  testing::put("file.txt", "deep");
  ASSERT_EQ(::mkfifo("fifo", 0666), 0);
  const int deep = ::open(".", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(deep, 0);
  ASSERT_EQ(::chdir(scratch_.c_str()), 0);
  std::string dotted;
  for (int i = 0; i < 2041; ++i) dotted += "./";
  for (const std::string& path : {std::string("file.txt"), dotted + "file.txt"}) {
    const auto text = read_regular_file_text(deep, path);
    ASSERT_TRUE(text.ok()) << path.size() << ": " << text.error().message();
    EXPECT_EQ(*text, "deep");
  }
  EXPECT_EQ(read_regular_file_bytes(deep, "fifo").error().message(), "not a regular file");
  EXPECT_FALSE(read_regular_file_bytes(deep, "missing").ok());
  // Taken apart by relative steps: the whole path is too long for one call.
  ASSERT_EQ(::fchdir(deep), 0);
  ::close(deep);
  ::unlink("file.txt");
  ::unlink("fifo");
  for (int i = 0; i < depth; ++i) ASSERT_TRUE(::chdir("..") == 0 && ::rmdir(level.c_str()) == 0);
}

TEST(FileReadsFromPipes, TheTextFileOnTheCommandLineMayBeAPipe) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ASSERT_EQ(::write(fds[1], "T\n", 2), 2);
  ::close(fds[1]);
  const auto text = read_file_text("/dev/fd/" + std::to_string(fds[0]));
  ::close(fds[0]);
  ASSERT_TRUE(text.ok()) << text.error().message();
  EXPECT_EQ(*text, "T\n");
}

// Whole reads at sizes around the read sizes, from a regular file (read in place from its
// size) and from a pipe (whose size is not known), written by another process.
TEST_F(FileReads, ReadsWholeAtEverySize) {
  for (const std::size_t size : {0, 1, 65535, 65536, 65537, 300001}) {
    std::string data(size, 'x');
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<char>('a' + i % 26);
    testing::put("file.txt", data);
    const auto from_file = read_file_text("file.txt");
    ASSERT_TRUE(from_file.ok()) << size;
    EXPECT_EQ(*from_file, data) << size;

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      ::close(fds[0]);
      std::string_view rest = data;
      while (!rest.empty()) {
        const ssize_t n = ::write(fds[1], rest.data(), rest.size());
        if (n <= 0) ::_exit(1);
        rest.remove_prefix(static_cast<std::size_t>(n));
      }
      ::_exit(0);
    }
    ::close(fds[1]);
    const auto from_pipe = read_file_text("/dev/fd/" + std::to_string(fds[0]));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(writer, &status, 0);
    ASSERT_TRUE(from_pipe.ok()) << size;
    EXPECT_EQ(*from_pipe, data) << size;
  }
}

}  // namespace
}  // namespace scrivlet

#include "common/file_io.hpp"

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

#include "common/file_io.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include "init_test_support.hpp"

namespace scrivlet {
namespace {

using testing::ScratchDirTest;
using FileReads = ScratchDirTest;

TEST_F(FileReads, FilesADocumentNamesAreReadOnlyWhenRegular) {
  testing::write_bytes("file.txt", "text");
  ASSERT_EQ(::symlink("file.txt", "link.txt"), 0);
  ASSERT_EQ(::mkfifo("fifo", 0666), 0);  // no writer: opening it to read would wait
  ASSERT_EQ(::symlink("/dev/zero", "zero"), 0);
  ASSERT_EQ(::mkdir("dir", 0777), 0);
  const struct {
    const char* path;
    bool read;
  } cases[] = {
      {"file.txt", true}, {"link.txt", true}, {"fifo", false},     {"zero", false},
      {"dir", false},     {"missing", false}, {"/dev/null", false},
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
  testing::write_bytes("latin1.txt", "caf\xe9");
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

}  // namespace
}  // namespace scrivlet

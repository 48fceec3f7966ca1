#pragma once
// Scratch directories and file-tree snapshots for the tests of init and of
// embedded trees.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace scrivlet::testing {

namespace fs = std::filesystem;

// The sample project's source folder in the repository.
inline fs::path sample_project_dir() {
  return fs::path(SCRIVLET_SOURCE_DIR) / "sample-project";
}

inline std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

inline void write_bytes(const fs::path& path, const std::string& data) {
  std::ofstream(path, std::ios::binary) << data;
}

// Every entry below root by relative path: "dir" for a directory, "file:" and
// the bytes for a file, "link:" and the target for a symbolic link.
inline std::map<std::string, std::string> snapshot(const fs::path& root) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string rel = entry.path().lexically_relative(root).string();
    if (entry.is_symlink()) {
      tree[rel] = "link:" + fs::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      tree[rel] = "dir";
    } else {
      tree[rel] = "file:" + read_bytes(entry.path());
    }
  }
  return tree;
}

// Each test runs in a fresh directory of its own, made the current directory so
// that paths (and the messages that show them) are relative as a user types them.
class ScratchDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_cwd_ = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "scrivlet-init-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    scratch_ = pattern;
    fs::current_path(scratch_);
  }

  void TearDown() override {
    fs::current_path(old_cwd_);
    std::error_code ignored;
    // Give back permissions a test took away, so everything can be removed.
    const fs::recursive_directory_iterator end;
    for (auto it = fs::recursive_directory_iterator(scratch_, ignored); it != end; it.increment(ignored)) {
      if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
      }
    }
    fs::remove_all(scratch_, ignored);
  }

  fs::path scratch_;

 private:
  fs::path old_cwd_;
};

}  // namespace scrivlet::testing

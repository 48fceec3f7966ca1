#include "cli/embedded.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cli/error_report.hpp"
#include "init_test_support.hpp"

namespace scrivlet::cli {
namespace {

using namespace scrivlet::testing;

std::string report(const Status& status) { return status ? "success" : format_error_report(status.error()); }

std::string_view name_of(const EmbeddedEntry& entry) {
  const auto* file = std::get_if<EmbeddedFile>(&entry);
  const std::string_view path = file ? file->path : std::get<const EmbeddedDir*>(entry)->path;
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Walks the tree in stored order, checking at every level that entries are sorted
// by name in byte order and that each stored path is its parent's path plus its
// name; collects the files in writing order.
void walk(const EmbeddedDir& dir, std::vector<const EmbeddedFile*>& files, int& dirs) {
  ++dirs;
  std::string_view previous;
  for (const EmbeddedEntry& entry : dir.entries) {
    const std::string_view name = name_of(entry);
    EXPECT_LT(previous, name) << "in \"" << dir.path << "\"";
    previous = name;
    const std::string expected_path = dir.path.empty() ? std::string(name) : std::string(dir.path) + "/" + std::string(name);
    if (const auto* file = std::get_if<EmbeddedFile>(&entry)) {
      EXPECT_EQ(file->path, expected_path);
      files.push_back(file);
    } else {
      const EmbeddedDir& sub = *std::get<const EmbeddedDir*>(entry);
      EXPECT_EQ(sub.path, expected_path);
      walk(sub, files, dirs);
    }
  }
}

const EmbeddedFile* find_file(std::string_view path) {
  std::vector<const EmbeddedFile*> files;
  int dirs = 0;
  walk(sample_project(), files, dirs);
  for (const EmbeddedFile* file : files) {
    if (file->path == path) return file;
  }
  return nullptr;
}

TEST(SampleProject, HoldsTheTwentyOneFilesInWritingOrderWithTheSourceBytes) {
  std::vector<const EmbeddedFile*> files;
  int dirs = 0;
  EXPECT_EQ(sample_project().path, "");
  walk(sample_project(), files, dirs);
  EXPECT_EQ(dirs, 6);

  const std::vector<std::string> order = {
      ".DS_Store",
      "SIDECAR/assets/example-table.csv",
      "SIDECAR/assets/imgs/header.svg",
      "SIDECAR/assets/imgs/sidecar-demo.svg",
      "SIDECAR/css/blocks.css",
      "SIDECAR/css/header.css",
      "SIDECAR/css/layout.css",
      "SIDECAR/css/reset.css",
      "SIDECAR/css/variables.css",
      "SIDECAR/sidecar.yaml",
      "SIDECAR/templates/admonition.html",
      "SIDECAR/templates/base.html",
      "SIDECAR/templates/code_block.html",
      "SIDECAR/templates/figure.html",
      "SIDECAR/templates/header.html",
      "SIDECAR/templates/layout.html",
      "SIDECAR/templates/list.html",
      "SIDECAR/templates/paragraph.html",
      "SIDECAR/templates/section.html",
      "SIDECAR/templates/table.html",
      "input.svt",
  };
  ASSERT_EQ(files.size(), order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(files[i]->path, order[i]);
    EXPECT_EQ(files[i]->contents, read_bytes(sample_project_dir() / order[i])) << order[i];
  }
}

// The files whose bytes are fixed have these sizes; the style sheets and images are ours.
TEST(SampleProject, FixedFilesHaveTheirSizes) {
  const struct {
    const char* path;
    std::size_t size;
  } sizes[] = {
      {".DS_Store", 6148},
      {"SIDECAR/assets/example-table.csv", 153},
      {"SIDECAR/sidecar.yaml", 2849},
      {"SIDECAR/templates/admonition.html", 164},
      {"SIDECAR/templates/base.html", 372},
      {"SIDECAR/templates/code_block.html", 136},
      {"SIDECAR/templates/figure.html", 118},
      {"SIDECAR/templates/header.html", 373},
      {"SIDECAR/templates/layout.html", 314},
      {"SIDECAR/templates/list.html", 55},
      {"SIDECAR/templates/paragraph.html", 36},
      {"SIDECAR/templates/section.html", 266},
      {"SIDECAR/templates/table.html", 97},
      {"input.svt", 2080},
  };
  for (const auto& s : sizes) {
    const EmbeddedFile* file = find_file(s.path);
    ASSERT_NE(file, nullptr) << s.path;
    EXPECT_EQ(file->contents.size(), s.size) << s.path;
  }
}

TEST(SampleProject, TextFilesArePlainAsciiLinesEndingInALineFeed) {
  std::vector<const EmbeddedFile*> files;
  int dirs = 0;
  walk(sample_project(), files, dirs);
  for (const EmbeddedFile* file : files) {
    if (file->path == ".DS_Store") continue;
    const std::string_view text = file->contents;
    for (const char c : text) {
      EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << file->path << " holds byte " << int(static_cast<unsigned char>(c));
    }
    EXPECT_EQ(text.find(" \n"), std::string_view::npos) << file->path;
    const bool ends_in_line_feed = !text.empty() && text.back() == '\n';
    EXPECT_EQ(ends_in_line_feed, file->path != "SIDECAR/assets/imgs/header.svg") << file->path;
  }
}

TEST(SampleProject, TemplatesNameTheirPlaceholdersAndClasses) {
  const struct {
    const char* path;
    std::vector<std::string> parts;
  } templates[] = {
      {"SIDECAR/templates/base.html", {"{TITLE}", "{CSS_COVER}", "{COVER}", "<div class=\"svt-after-cover\">", "{SCRIPTS}"}},
      {"SIDECAR/templates/layout.html", {"<div class=\"svt-shell svt-after-cover\">", "{OUTLINE_TITLE}", "{OUTLINE}", "{CONTENT}"}},
      {"SIDECAR/templates/section.html", {"<section class=\"svt-section lvl-{LEVEL}\" id=\"{ANCHOR}\">", "</section>\n"}},
      {"SIDECAR/templates/paragraph.html", {"<p class=\"svt-paragraph\">{TEXT}</p>\n"}},
  };
  for (const auto& t : templates) {
    const EmbeddedFile* file = find_file(t.path);
    ASSERT_NE(file, nullptr) << t.path;
    for (const std::string& part : t.parts) EXPECT_NE(file->contents.find(part), std::string_view::npos) << t.path << ": " << part;
  }
}

// The Finder store: every byte zero but the fields of its one-record layout.
TEST(SampleProject, FinderStoreHasItsExactBytes) {
  std::string want(6148, '\0');
  auto put = [&](std::size_t at, std::string_view raw) { want.replace(at, raw.size(), raw); };
  auto u32 = [&](std::size_t at, std::initializer_list<std::uint32_t> values) {
    for (const std::uint32_t v : values) {
      const char bytes[] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
      put(at, std::string_view(bytes, 4));
      at += 4;
    }
  };
  auto free_lists = [&](std::size_t at, const std::map<int, std::vector<std::uint32_t>>& lists) {
    for (int n = 0; n < 32; ++n) {
      const auto it = lists.find(n);
      const std::vector<std::uint32_t> offsets = it == lists.end() ? std::vector<std::uint32_t>{} : it->second;
      u32(at, {static_cast<std::uint32_t>(offsets.size())});
      at += 4;
      for (const std::uint32_t o : offsets) {
        u32(at, {o});
        at += 4;
      }
    }
  };
  u32(0, {1});
  put(4, "Bud1");
  u32(8, {4096, 2048, 4096, 134});
  u32(44, {2048, 2048});
  u32(68, {2, 0, 1, 1, 4096});
  put(88, std::string_view("\x00\x43\x00\x41\x00\x52\x66\x64\x73\x63\x62\x6F", 12));
  u32(132, {0, 1, 7});
  put(144, std::string_view("\0S\0I\0D\0E\0C\0A\0R", 14));
  put(158, "fdscbool\x01");
  u32(2052, {1, 0, 2059});
  std::map<int, std::vector<std::uint32_t>> old = {{5, {32}}, {6, {64}}, {7, {128}}, {8, {256}}, {9, {512}}, {10, {1024}}};
  for (int n = 12; n <= 30; ++n) old[n] = {1u << n};
  free_lists(3088, old);
  u32(4100, {3, 0, 4107, 69, 134});
  u32(5132, {1});
  put(5136, "\x04" "DSDB");
  u32(5141, {1});
  std::map<int, std::vector<std::uint32_t>> live = {{5, {32, 96}}, {6, {192}}, {8, {256}}, {9, {512}}, {10, {1024}}, {11, {2048, 6144}}};
  for (int n = 13; n <= 30; ++n) live[n] = {1u << n};
  free_lists(5145, live);

  const EmbeddedFile* store = find_file(".DS_Store");
  ASSERT_NE(store, nullptr);
  ASSERT_EQ(store->contents.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    ASSERT_EQ(store->contents[i], want[i]) << "first difference at byte " << i;
  }
}

class WriteEmbeddedDir : public ScratchDirTest {};

TEST_F(WriteEmbeddedDir, NamesEachEntryByTheLastComponentOfItsStoredPath) {
  const EmbeddedEntry inner_entries[] = {EmbeddedFile{"elsewhere/deep/b.bin", std::string_view("\0\xff\n", 3)}};
  const EmbeddedDir inner{"x/y/sub", inner_entries};
  const EmbeddedEntry entries[] = {EmbeddedFile{"a.txt", "A"}, &inner, EmbeddedFile{"./c.txt/", "C"}};
  const EmbeddedDir root{"", entries};
  ASSERT_EQ(report(write_embedded_dir(root, "out/", false)), "success");
  EXPECT_EQ(snapshot("out"), (std::map<std::string, std::string>{{"a.txt", "file:A"},
                                                                  {"c.txt", "file:C"},
                                                                  {"sub", "dir"},
                                                                  {"sub/b.bin", std::string("file:\0\xff\n", 8)}}));
}

TEST_F(WriteEmbeddedDir, AnExistingFileStopsTheWalkWithoutForce) {
  fs::create_directory("out");
  write_bytes("out/b.txt", "old");
  const EmbeddedEntry entries[] = {EmbeddedFile{"a.txt", "A"}, EmbeddedFile{"b.txt", "B"}, EmbeddedFile{"c.txt", "C"}};
  const EmbeddedDir root{"", entries};
  EXPECT_EQ(report(write_embedded_dir(root, "out", false)), "Error: file already exists: out/b.txt\n");
  EXPECT_EQ(snapshot("out"), (std::map<std::string, std::string>{{"a.txt", "file:A"}, {"b.txt", "file:old"}}));

  ASSERT_EQ(report(write_embedded_dir(root, "out", true)), "success");
  EXPECT_EQ(snapshot("out"), (std::map<std::string, std::string>{{"a.txt", "file:A"}, {"b.txt", "file:B"}, {"c.txt", "file:C"}}));
}

TEST_F(WriteEmbeddedDir, EntriesWithoutAFileNameAreErrors) {
  const EmbeddedDir nameless_dir{"..", {}};
  const EmbeddedDir root_dir{"/", {}};
  const struct {
    EmbeddedEntry entry;
    std::string message;
  } cases[] = {
      {EmbeddedFile{"", "x"}, "embedded file entry has no file name: "},
      {EmbeddedFile{"a/..", "x"}, "embedded file entry has no file name: a/.."},
      {EmbeddedFile{".", "x"}, "embedded file entry has no file name: ."},
      {&nameless_dir, "embedded directory entry has no file name: .."},
      {&root_dir, "embedded directory entry has no file name: /"},
  };
  for (const auto& c : cases) {
    const EmbeddedEntry entries[] = {EmbeddedFile{"first.txt", "1"}, c.entry};
    EXPECT_EQ(report(write_embedded_dir(EmbeddedDir{"", entries}, "out", true)), "Error: " + c.message + "\n");
  }
  // The entries before the faulty one were written; nothing else.
  EXPECT_EQ(snapshot("out"), (std::map<std::string, std::string>{{"first.txt", "file:1"}}));
}

}  // namespace
}  // namespace scrivlet::cli

/*
 * Tests the sample-project tree carried in the program and the write_embedded_dir routine that
 * lays an embedded tree out on disk. walk checks each level's name order and stored paths, and
 * gathers files depth-first. find_file picks one file out of that walk by its exact path. The
 * sample-project tests compare the carried tree with the repository folder through the snapshot
 * and files_in_writing_order helpers. The write tests run in a scratch directory and compare the
 * written tree with a snapshot map.
 */
#include "cli/embedded.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/error_report.hpp"
#include "test_support.hpp"

namespace scrivlet::cli {
namespace {

using namespace scrivlet::testing;

// Turns a Status into one comparable string, so a failed expectation prints the whole user-facing
// error text instead of a bare false.
std::string report(const Status& status) { return status ? "success" : format_error_report(status.error()); }

std::string_view name_of(const EmbeddedEntry& entry) {
  const auto* file = std::get_if<EmbeddedFile>(&entry);
  // A file entry holds its path inline, while a directory entry is a pointer that must be
  // dereferenced to reach its path.
  const std::string_view path = file ? file->path : std::get<const EmbeddedDir*>(entry)->path;
  const auto slash = path.rfind('/');
  // With no slash the whole path is the name, so "SIDECAR/css/blocks.css" gives "blocks.css" and
  // "input.svt" stays "input.svt".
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
    // previous starts empty, so the first name only has to be non-empty; the strict comparison
    // also fails on a duplicate name.
    EXPECT_LT(previous, name) << "in \"" << dir.path << "\"";
    previous = name;
    const std::string expected_path =
        dir.path.empty() ? std::string(name) : std::string(dir.path) + "/" + std::string(name);
    if (const auto* file = std::get_if<EmbeddedFile>(&entry)) {
      EXPECT_EQ(file->path, expected_path);
      files.push_back(file);
    } else {
      const EmbeddedDir& sub = *std::get<const EmbeddedDir*>(entry);
      EXPECT_EQ(sub.path, expected_path);
      // Recursing before the next sibling collects files depth-first, which is the order the tree
      // is written in.
      walk(sub, files, dirs);
    }
  }
}

// Walks the whole tree on each call and matches only file paths exactly; a directory path or an
// unknown path gives nullptr.
const EmbeddedFile* find_file(std::string_view path) {
  std::vector<const EmbeddedFile*> files;
  int dirs = 0;
  walk(sample_project(), files, dirs);
  for (const EmbeddedFile* file : files) {
    if (file->path == path) return file;
  }
  return nullptr;
}

// The tree carried in the program is the committed sample-project folder, file for file and byte
// for byte, in writing order.
TEST(SampleProject, HoldsTheCommittedFilesInWritingOrder) {
  std::vector<const EmbeddedFile*> files;
  int dirs = 0;
  EXPECT_EQ(sample_project().path, "");
  walk(sample_project(), files, dirs);
  // walk counts the root as a directory, but snapshot lists only entries below it.
  int committed_dirs = 1;  // the root
  // The comparison adds one for each entry whose snapshot value is "dir".
  for (const auto& [path, value] : snapshot(sample_project_dir())) committed_dirs += value == "dir";
  EXPECT_EQ(dirs, committed_dirs);

  const std::vector<std::string> order = files_in_writing_order(sample_project_dir());
  // ASSERT rather than EXPECT, so the index loop below never reads past the end of files.
  ASSERT_EQ(files.size(), order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(files[i]->path, order[i]);
    EXPECT_EQ(files[i]->contents, read_bytes(sample_project_dir() / order[i])) << order[i];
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
      // Only line feed and printable ASCII 0x20 to 0x7e pass, so a tab or carriage return fails
      // the file.
      EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f))
          << file->path << " holds byte " << int(static_cast<unsigned char>(c));
    }
    EXPECT_EQ(text.find(" \n"), std::string_view::npos) << file->path;
    const bool ends_in_line_feed = !text.empty() && text.back() == '\n';
    // header.svg must be the one file without a final line feed; every other file must have one,
    // and an empty file counts as not ending in one.
    EXPECT_EQ(ends_in_line_feed, file->path != "SIDECAR/assets/imgs/header.svg") << file->path;
  }
}

TEST(SampleProject, TemplatesNameTheirPlaceholdersAndClasses) {
  const struct {
    const char* path;
    std::vector<std::string> parts;
  } templates[] = {
      {"SIDECAR/templates/base.html",
       {"{TITLE}", "{CSS_COVER}", "{COVER}", "<div class=\"svt-after-cover\">", "{SCRIPTS}"}},
      {"SIDECAR/templates/layout.html",
       {"<div class=\"svt-shell svt-after-cover\">", "{OUTLINE_TITLE}", "{OUTLINE}", "{CONTENT}"}},
      {"SIDECAR/templates/section.html",
       {"<section class=\"svt-section lvl-{LEVEL}\" id=\"{ANCHOR}\">", "</section>\n"}},
      {"SIDECAR/templates/paragraph.html", {"<p class=\"svt-paragraph\">{TEXT}</p>\n"}},
  };
  // Each part only has to occur somewhere in the template; their order is not checked.
  for (const auto& t : templates) {
    const EmbeddedFile* file = find_file(t.path);
    ASSERT_NE(file, nullptr) << t.path;
    for (const std::string& part : t.parts)
      EXPECT_NE(file->contents.find(part), std::string_view::npos) << t.path << ": " << part;
  }
}

class WriteEmbeddedDir : public ScratchDirTest {};

TEST_F(WriteEmbeddedDir, NamesEachEntryByTheLastComponentOfItsStoredPath) {
  // The explicit length of 3 keeps the NUL in the contents; the "elsewhere/deep" directories of
  // the stored path play no part in where the file lands.
  const EmbeddedEntry inner_entries[] = {EmbeddedFile{"elsewhere/deep/b.bin", std::string_view("\0\xff\n", 3)}};
  const EmbeddedDir inner{"x/y/sub", inner_entries};
  // "./c.txt/" is expected to be written as plain "c.txt" despite its leading dot step and
  // trailing slash.
  const EmbeddedEntry entries[] = {EmbeddedFile{"a.txt", "A"}, &inner, EmbeddedFile{"./c.txt/", "C"}};
  const EmbeddedDir root{"", entries};
  ASSERT_EQ(report(write_embedded_dir(root, "out/", false)), "success");
  EXPECT_EQ(
      snapshot("out"),
      (std::map<std::string, std::string>{
          {"a.txt", "file:A"}, {"c.txt", "file:C"}, {"sub", "dir"}, {"sub/b.bin", std::string("file:\0\xff\n", 8)}}));
}

TEST_F(WriteEmbeddedDir, AnExistingFileStopsTheWalkWithoutForce) {
  fs::create_directory("out");
  put("out/b.txt", "old");
  const EmbeddedEntry entries[] = {EmbeddedFile{"a.txt", "A"}, EmbeddedFile{"b.txt", "B"}, EmbeddedFile{"c.txt", "C"}};
  const EmbeddedDir root{"", entries};
  // Without force the write stops at b.txt: a.txt, written first, stays; b.txt keeps its old
  // bytes; c.txt is never reached.
  EXPECT_EQ(report(write_embedded_dir(root, "out", false)), "Error: file already exists: out/b.txt\n");
  EXPECT_EQ(snapshot("out"), (std::map<std::string, std::string>{{"a.txt", "file:A"}, {"b.txt", "file:old"}}));

  // With force the same tree rewrites b.txt and goes on to c.txt.
  ASSERT_EQ(report(write_embedded_dir(root, "out", true)), "success");
  EXPECT_EQ(snapshot("out"),
            (std::map<std::string, std::string>{{"a.txt", "file:A"}, {"b.txt", "file:B"}, {"c.txt", "file:C"}}));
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
    // Each faulty entry follows first.txt, which shows that earlier entries are written before the
    // error; force lets the repeated runs rewrite first.txt without stopping there.
    const EmbeddedEntry entries[] = {EmbeddedFile{"first.txt", "1"}, c.entry};
    EXPECT_EQ(report(write_embedded_dir(EmbeddedDir{"", entries}, "out", true)), "Error: " + c.message + "\n");
  }
  // The entries before the faulty one were written; nothing else.
  EXPECT_EQ(snapshot("out"), (std::map<std::string, std::string>{{"first.txt", "file:1"}}));
}

}  // namespace
}  // namespace scrivlet::cli

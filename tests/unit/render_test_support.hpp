#pragma once
// Helpers for the renderer's tests: in-memory files and a scratch working directory.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/file_io.hpp"
#include "common/utf8.hpp"
#include "document/document.hpp"
#include "render/assets.hpp"
#include "render/inline.hpp"
#include "render/outline.hpp"
#include "render/page.hpp"

namespace scrivlet::render::testing {

using namespace scrivlet::document;

// Files by exact path; every read is recorded so tests can see what was looked up.
class MemoryAssetResolver final : public AssetResolver {
 public:
  std::map<std::string, std::string> files;
  mutable std::vector<std::string> reads;

  Result<std::string> read_text(const std::string& path) const override {
    auto bytes = read_bytes(path);
    if (bytes && !is_valid_utf8(*bytes)) return Error("stream did not contain valid UTF-8");
    return bytes;
  }
  Result<std::string> read_bytes(const std::string& path) const override {
    reads.push_back(path);
    const auto it = files.find(path);
    if (it == files.end()) return Error("No such file or directory (os error 2)");
    return it->second;
  }
};

// Short builders for hand-made trees.
inline document::SectionNode section(std::string number, std::string title, std::uint8_t level, std::string id,
                                   std::vector<document::Node> children = {}) {
  document::SectionNode s;
  s.number = std::move(number);
  s.title = std::move(title);
  s.level = level;
  s.node_id = std::move(id);
  s.children = std::move(children);
  return s;
}

inline document::ParagraphNode paragraph(std::string text) { return document::ParagraphNode{std::move(text), "p"}; }

inline document::ListItemNode item(std::string text, std::vector<document::ListItemNode> children = {}) {
  return document::ListItemNode{std::move(text), std::move(children), "li"};
}

// What the writers of the page add for one piece, on their own.
inline std::string inline_html(std::string_view text) {
  std::string out;
  append_inline(out, text);
  return out;
}
inline std::string outline_html(const std::vector<document::Node>& blocks, std::optional<std::uint8_t> max_depth) {
  std::string out;
  append_outline(out, blocks, max_depth);
  return out;
}
inline std::string intro_html(const document::Document& document) {
  std::string out;
  append_document_intro(out, document);
  return out;
}

// Runs a test inside a fresh temporary directory and goes back afterwards.
class ScratchDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "scrivlet-render-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
  }
  // Writes a file below the scratch directory, creating its folders.
  static void put(const std::string& path, const std::string& bytes) {
    const std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    ASSERT_TRUE(write_file(path, bytes).ok()) << path;
  }

 private:
  std::filesystem::path previous_;
  std::filesystem::path dir_;
};

}  // namespace scrivlet::render::testing

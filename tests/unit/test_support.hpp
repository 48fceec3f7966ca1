#pragma once
// What the unit tests share: the repository's own files, a scratch directory per test, short
// builders of document trees, a deep tree and a small stack to walk it on, in-memory assets for
// the renderer and a collector of lenient-mode warnings.

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/sink.hpp"
#include "common/utf8.hpp"
#include "document/document.hpp"
#include "inject/inject.hpp"
#include "render/assets.hpp"
#include "render/blocks.hpp"
#include "render/inline.hpp"
#include "render/markup.hpp"
#include "render/outline.hpp"
#include "render/page.hpp"

namespace scrivlet::testing {

namespace fs = std::filesystem;
using document::AdmonitionNode;
using document::BulletListNode;
using document::Document;
using document::ListItemNode;
using document::Node;
using document::OrderedListNode;
using document::ParagraphNode;
using document::SectionNode;

// ---- files ----

// A file or folder of the repository, such as the sample project that `init` writes.
inline fs::path source_path(const std::string& relative) { return fs::path(SCRIVLET_SOURCE_DIR) / relative; }
inline fs::path sample_project_dir() { return source_path("sample-project"); }

inline std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Writes a file, creating the folders above it.
inline void put(const fs::path& path, const std::string& bytes) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Every entry below root by relative path: "dir" for a directory, "file:" and the bytes for a
// file, "link:" and the target for a symbolic link.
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

// The files below root by relative path, in the order `init` writes them: the entries of each
// folder by name in byte order, a folder's files where the folder stands.
inline std::vector<std::string> files_in_writing_order(const fs::path& root) {
  std::vector<std::string> files;
  std::vector<fs::path> names;
  for (const auto& entry : fs::directory_iterator(root)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end(), [](const fs::path& a, const fs::path& b) { return a.string() < b.string(); });
  for (const fs::path& name : names) {
    if (fs::is_directory(root / name)) {
      for (const std::string& inner : files_in_writing_order(root / name)) files.push_back((name / inner).string());
    } else {
      files.push_back(name.string());
    }
  }
  return files;
}

// Each test runs in a fresh directory of its own, made the current directory so that paths (and
// the messages that show them) are relative as a user types them. Everything in it is removed
// afterwards, also what a test took the permissions of.
class ScratchDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_cwd_ = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "scrivlet-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    scratch_ = pattern;
    fs::current_path(scratch_);
  }

  void TearDown() override {
    fs::current_path(old_cwd_);
    std::error_code ignored;
    const fs::recursive_directory_iterator end;
    for (auto it = fs::recursive_directory_iterator(scratch_, ignored); it != end; it.increment(ignored)) {
      if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
      }
    }
    fs::remove_all(scratch_, ignored);
  }

  fs::path scratch_;
  fs::path old_cwd_;
};

// ---- trees ----

inline ParagraphNode paragraph(std::string text, std::string id = "p") {
  return ParagraphNode{std::move(text), std::move(id)};
}

inline ListItemNode item(std::string text, std::vector<ListItemNode> children = {}, std::string id = "li") {
  return ListItemNode{std::move(text), std::move(children), std::move(id)};
}

// A list of the given items; without any, of one item "item" with the id "{id}-1".
inline BulletListNode bullet_list(std::string id, std::vector<ListItemNode> items = {}) {
  if (items.empty()) items.push_back(item("item", {}, id + "-1"));
  return BulletListNode{std::move(items), std::move(id)};
}
inline OrderedListNode ordered_list(std::string id, std::vector<ListItemNode> items = {}) {
  if (items.empty()) items.push_back(item("item", {}, id + "-1"));
  return OrderedListNode{std::move(items), std::move(id)};
}

inline AdmonitionNode note(std::string id, std::string level = "note", std::vector<Node> children = {}) {
  return AdmonitionNode{std::move(level), std::move(children), std::nullopt, std::move(id)};
}

inline SectionNode section(std::string number, std::string title, std::uint8_t level, std::string id,
                           std::vector<Node> children = {}) {
  SectionNode s;
  s.number = std::move(number);
  s.title = std::move(title);
  s.level = level;
  s.node_id = std::move(id);
  s.children = std::move(children);
  return s;
}

// A section titled "Section {number}" at level 1 with the id "sec-{number}", from the given line.
inline SectionNode section(const std::string& number, std::vector<Node> children, std::uint64_t line = 1) {
  SectionNode s = section(number, "Section " + number, 1, "sec-" + number, std::move(children));
  s.source = document::SourceInfo{line};
  return s;
}

// A document titled "T", with its cover, holding the sections.
inline Document document_with(std::vector<Node> sections) {
  Document d;
  d.title = "T";
  d.cover = document::DocumentCover{"cover", "T", "", "", {}};
  d.children = std::move(sections);
  return d;
}

inline const std::string& node_id(const Node& node) {
  return node.visit([](const auto& record) -> const std::string& { return record.node_id; });
}

// The children's node ids in order; an admonition shows its own children in brackets.
inline std::string ids(const std::vector<Node>& children) {
  std::string out;
  for (const auto& child : children) {
    if (!out.empty()) out += ' ';
    out += node_id(child);
    if (child.is<AdmonitionNode>()) out += "[" + ids(child.as<AdmonitionNode>().children) + "]";
  }
  return out;
}

// One section holding admonitions nested to depth, as a sidecar with one reclassify entry per
// level makes them: each holds a paragraph, the next admonition and another paragraph; the
// innermost holds one paragraph, "bottom". Built from the inside out, without recursion.
inline Document deep_document(std::size_t depth) {
  AdmonitionNode inner{"note", {ParagraphNode{"bottom", "p"}}, std::nullopt, "a0"};
  for (std::size_t level = 1; level < depth; ++level) {
    const std::string n = std::to_string(level);
    AdmonitionNode outer{"note", {}, std::nullopt, "a" + n};
    outer.children.push_back(ParagraphNode{"before " + n, "b" + n});
    outer.children.push_back(std::move(inner));
    outer.children.push_back(ParagraphNode{"after " + n, "c" + n});
    inner = std::move(outer);
  }
  Document d;
  d.title = "T";
  d.children.push_back(section("1", "Deep", 1, "sec-1", {std::move(inner)}));
  return d;
}

// The paragraph at the bottom of deep_document's nesting.
inline ParagraphNode& innermost(Document& d) {
  Node* node = &d.children[0].as<SectionNode>().children[0];
  while (auto* admonition = node->get_if<AdmonitionNode>()) {
    node = &admonition->children[admonition->children.size() == 3 ? 1 : 0];
  }
  return node->as<ParagraphNode>();
}

// Runs f on a thread with a stack of stack_bytes, far less than a walk that recursed once per
// level of the deep trees would need.
inline void on_small_stack(const std::function<void()>& f, std::size_t stack_bytes) {
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, stack_bytes), 0);
  pthread_t thread;
  const auto run = [](void* arg) -> void* {
    (*static_cast<const std::function<void()>*>(arg))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&f)), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

// ---- injection ----

// Collects warning lines instead of writing them.
struct Warnings {
  std::string text;
  inject::WarnSink sink() {
    return [this](std::string_view line) { text += line; };
  }
};

// ---- rendering ----

// Files by exact path; every read is recorded so tests can see what was looked up.
class MemoryAssetResolver final : public render::AssetResolver {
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
  std::optional<std::size_t> size_of(const std::string& path) const override {
    const auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second.size();
  }
};

// The HTML of one block, or what its switched-off component leaves, as the page's own block
// writer writes it (made whole: nothing handed on).
inline std::string block_html(const Node& node, const render::TemplateSet& templates,
                              const render::RenderSettings& settings, const render::AssetResolver& assets) {
  const render::FillCuts cuts(templates);
  std::string out;
  render::PageText page(out, cuts.names);
  render::BlockWriter writer(page, cuts);
  render::BlockRenderer blocks(writer, cuts, settings, assets, false);
  document::walk(std::span<const Node>(&node, 1), blocks);
  return out;
}

// Keeps each part of an output written in parts.
struct PartsSink final : Sink {
  void write(std::string_view part) override { parts.emplace_back(part); }
  std::string text() const {
    std::string all;
    for (const std::string& part : parts) all += part;
    return all;
  }
  std::vector<std::string> parts;
};

// ---- random TEXT documents ----

// A valid TEXT document of random sections (down to five levels, so some ids outgrow a short
// string), paragraphs with text the JSON and the page must escape, links, placeholders,
// ordered lists and bullet lists whose nesting climbs one level at a time and falls any
// number of levels at once.
inline std::string random_text_document(std::mt19937& random) {
  static const char* const kWords[] = {"alpha",     "q\"uote",      "back\\slash", "\xC3\xA9t\xC3\xA9", "x/y",
                                       "{CONTENT}", "\xE2\x80\xA8", "a.io/&b",     "<www.c.org.>"};
  const auto words = [&](std::size_t count) {
    std::string text = "w";
    for (std::size_t i = 0; i < count; ++i) text += std::string(" ") + kWords[random() % std::size(kWords)];
    return text;
  };
  std::string text = "Title\n\n Author: A\n Version: v2024.01.31\n\n";
  std::vector<std::uint64_t> number = {random() % 2};
  for (int section = 0, sections = 1 + static_cast<int>(random() % 8); section < sections; ++section) {
    if (section > 0) {
      const auto step = random() % 3;
      if (step == 0 && number.size() < 5) {
        number.push_back(1);
      } else {
        if (step == 1 && number.size() > 1) number.pop_back();
        ++number.back();
      }
    }
    for (std::size_t k = 0; k < number.size(); ++k) text += (k > 0 ? "." : "") + std::to_string(number[k]);
    text += std::string(random() % 2 ? "." : "") + " Title " + words(random() % 3) + "\n\n";
    for (auto blocks = random() % 5; blocks > 0; --blocks) {
      switch (random() % 3) {
        case 0:
          text += words(1 + random() % 4);
          for (auto lines = random() % 3; lines > 0; --lines) text += "\n  " + words(random() % 3);
          text += "\n";
          break;
        case 1:
          for (std::uint64_t item = 1, items = 1 + random() % 4; item <= items; ++item) {
            text += std::to_string(item) + ") " + words(random() % 3) + "\n";
          }
          break;
        default:
          for (unsigned level = 0, items = 1 + static_cast<unsigned>(random() % 7); items > 0; --items) {
            text += std::string(2 * level, ' ') + "- " + words(random() % 3) + "\n";
            level = static_cast<unsigned>(random() % std::min(level + 2, 3u));
          }
      }
      text += "\n";
    }
  }
  return text;
}

// What the writers of the page add for one piece, on their own.
inline std::string inline_html(std::string_view text) {
  std::string out;
  render::append_inline(out, text);
  return out;
}
inline std::string outline_html(const std::vector<Node>& blocks, std::optional<std::uint8_t> max_depth) {
  std::string out;
  render::append_outline(out, blocks, max_depth);
  return out;
}
inline std::string intro_html(const Document& d) {
  std::string out;
  render::HtmlOut html{out};
  render::document_intro(html, d);
  return out;
}

}  // namespace scrivlet::testing

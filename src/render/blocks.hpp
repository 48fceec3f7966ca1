#pragma once
// Block rendering: the nodes of the tree written into the page through their templates and
// component switches. A section or admonition that holds blocks waits on an explicit stack
// while its blocks are written in place, so neither the stack nor the time grows with the
// depth of nesting beyond the page itself.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "document/document.hpp"
#include "document/flat_document.hpp"
#include "render/assets.hpp"
#include "render/fills.hpp"
#include "render/settings.hpp"
#include "render/template_cut.hpp"
#include "render/templates.hpp"

namespace scrivlet::render {

// What block rendering reads besides the node; images are read through the assets.
struct BlockContext {
  const TemplateSet& templates;
  const RenderSettings& settings;
  const AssetResolver& assets;
};

// The component switches that block rendering reads, looked up once per rendering.
struct BlockSwitches {
  explicit BlockSwitches(const RenderSettings& settings);
  bool section, paragraph, bullet_list, ordered_list, list_item, figure, code_block, table, admonition;
};

class BlockWriter {
 public:
  // Called after each section of a parsed text: where the page may go out in parts.
  using Flush = std::function<void()>;

  BlockWriter(PageText& page, const fills::FillCuts& cuts, const RenderSettings& settings, const AssetResolver& assets,
              Flush flush = {});

  // Writes the blocks one after the other, each as its kind and switch make it.
  void write(std::span<const document::Node> blocks);
  // The same for a parsed text's sections and their blocks.
  void write(const document::FlatDocument& flat);

 private:
  // Blocks being written; when they belong to a section or admonition, its fill waits for
  // them at its content slot.
  struct Frame {
    std::span<const document::Node> blocks;
    std::size_t next;
    const document::Node* owner;
    std::optional<FillWriter> fill;
  };

  void open(const document::Node& node);
  template <class Values>
  void open_fill(const document::Node& owner, const TemplateCut& cut, const Values& values, int content_slot,
                 const std::vector<document::Node>& blocks);
  void close(Frame& frame);
  void write_paragraph(std::string_view text);
  void write_list(const std::vector<document::ListItemNode>& items, bool bullet);
  void write_list(std::span<const document::FlatItem> items, bool bullet);
  template <class WriteItems>
  void write_list_fill(bool bullet, const WriteItems& write_items);
  void write_figure(const document::FigureNode& figure);
  void write_code_block(const document::CodeBlockNode& code);

  PageText& page_;
  const fills::FillCuts& cuts_;
  const AssetResolver& assets_;
  const BlockSwitches on_;
  Flush flush_;
  std::vector<Frame> frames_;
};

// The HTML of a node alone, or what its switched-off component leaves.
std::string render_block(const document::Node& node, const BlockContext& context);

// The title hint when it is a string, as stored; else null.
const std::string* admonition_title_hint(const document::AdmonitionNode& admonition);
// The title hint trimmed when it is a non-blank string, else the level as stored.
std::string admonition_title(const document::AdmonitionNode& admonition);

// Full Unicode lower-casing, independent of the process locale.
std::string unicode_lower(std::string_view text);

}  // namespace scrivlet::render

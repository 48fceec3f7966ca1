#pragma once
// Block rendering: a consumer of a document's walk that writes each block into the page through
// its template and component switch. A section or an admonition is filled up to its content
// slot when it opens, its blocks are written in place, and the fill is finished when it closes,
// so neither the stack nor the time grows with the depth of nesting beyond the page itself.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "document/document.hpp"
#include "document/walk.hpp"
#include "render/assets.hpp"
#include "render/page_text.hpp"
#include "render/settings.hpp"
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

class BlockWriter : public document::Events {
 public:
  static constexpr bool kReadsBlockIds = false;

  // Called where what the page holds may be handed on: after each top-level block, and after a
  // deeper block or a table's row where every fill still open holds its content once, so that
  // nothing written before is read again. Null: the page is made whole.
  using Flush = std::function<void()>;

  BlockWriter(PageText& page, const FillCuts& cuts, const RenderSettings& settings, const AssetResolver& assets,
              Flush flush = {});

  void section_open(const document::SectionEvent& e);
  void section_close(const document::SectionEvent& e);
  void admonition_open(const document::AdmonitionEvent& e);
  void admonition_close(const document::AdmonitionEvent& e);
  void paragraph(const document::ParagraphEvent& e);
  void list_open(const document::ListEvent& e);
  void list_close(const document::ListEvent& e);
  void item_open(const document::ItemEvent& e);
  void item_close(const document::ItemEvent& e);
  void figure(const document::LeafEvent<document::FigureNode>& e);
  void code_block(const document::LeafEvent<document::CodeBlockNode>& e);
  void table(const document::LeafEvent<document::TableNode>& e);
  // A cover block renders empty, whatever the switches say.

 private:
  // A section or admonition whose blocks are being written: its fill waits at its content slot
  // (none when the section is switched off: its blocks stand alone).
  struct Open {
    std::optional<FillWriter> fill;
    bool content_once;  // its content stands once in its fill, or it has no fill
  };
  // The list being written: its fill waits at its items slot; items are written where on.
  struct List {
    document::ListKind kind;
    bool on;
    bool items_on;
    std::optional<FillWriter> fill;
  };

  bool muted() const { return muted_ > 0; }
  void block_done(std::size_t depth);
  bool may_flush_inside() const;

  PageText& page_;
  const FillCuts& cuts_;
  const AssetResolver& assets_;
  const BlockSwitches on_;
  Flush flush_;
  std::vector<Open> open_;
  std::optional<List> list_;
  std::size_t muted_ = 0;      // blocks open inside an admonition switched off, which writes none
  std::size_t repeating_ = 0;  // fills in open_ that hold their content other than once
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

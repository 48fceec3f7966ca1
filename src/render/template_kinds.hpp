#pragma once
// The ten kinds of template a page is made from, listed once: each kind's key in the render
// settings, its default file and the slots of its fill in the order the fill applies them.
// Every table of templates (paths, texts, built-in copies, cuts) is a PerTemplate indexed by
// the kind, so a kind is added in one place.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

namespace scrivlet::render {

enum class TemplateKind : std::uint8_t {
  kBase,
  kLayout,
  kHeader,
  kSection,
  kParagraph,
  kList,
  kFigure,
  kCodeBlock,
  kAdmonition,
  kTable,
};
inline constexpr std::size_t kTemplateKindCount = 10;

// One entry per template kind.
template <class T>
struct PerTemplate {
  std::array<T, kTemplateKindCount> entries{};

  T& operator[](TemplateKind kind) { return entries[static_cast<std::size_t>(kind)]; }
  const T& operator[](TemplateKind kind) const { return entries[static_cast<std::size_t>(kind)]; }
  auto begin() { return entries.begin(); }
  auto end() { return entries.end(); }
  auto begin() const { return entries.begin(); }
  auto end() const { return entries.end(); }
  bool operator==(const PerTemplate&) const = default;
};

// Every kind, in the order of the tables.
inline constexpr std::array<TemplateKind, kTemplateKindCount> kTemplateKinds = {
    TemplateKind::kBase,       TemplateKind::kLayout, TemplateKind::kHeader, TemplateKind::kSection,
    TemplateKind::kParagraph,  TemplateKind::kList,   TemplateKind::kFigure, TemplateKind::kCodeBlock,
    TemplateKind::kAdmonition, TemplateKind::kTable,
};

// ---- the slots of each fill, in the order its pairs apply; each enumeration numbers them ----

enum BaseSlot {
  kBaseTitle,
  kBaseHeader,
  kBaseBody,
  kBaseCover,
  kBaseCssReset,
  kBaseCssVariables,
  kBaseCssLayout,
  kBaseCssBlocks,
  kBaseCssHeader,
  kBaseCssCover,
  kBaseCss,
  kBaseHeaderSvgCss,
  kBaseLayoutCss,
  kBaseCoverCss,
  kBaseSectionCss,
  kBaseParagraphCss,
  kBaseListCss,
  kBaseFigureCss,
  kBaseCodeBlockCss,
  kBaseAdmonitionCss,
  kBaseTableCss,
  kBaseScripts,
  kBaseSlotCount
};
inline constexpr std::array<std::string_view, kBaseSlotCount> kBaseSlots = {
    "{TITLE}",          "{HEADER}",         "{BODY}",        "{COVER}",         "{CSS_RESET}", "{CSS_VARIABLES}",
    "{CSS_LAYOUT}",     "{CSS_BLOCKS}",     "{CSS_HEADER}",  "{CSS_COVER}",     "{CSS}",       "{HEADER_SVG_CSS}",
    "{LAYOUT_CSS}",     "{COVER_CSS}",      "{SECTION_CSS}", "{PARAGRAPH_CSS}", "{LIST_CSS}",  "{FIGURE_CSS}",
    "{CODE_BLOCK_CSS}", "{ADMONITION_CSS}", "{TABLE_CSS}",   "{SCRIPTS}"};

enum LayoutSlot { kLayoutOutlineTitle, kLayoutOutline, kLayoutContent, kLayoutBody, kLayoutSlotCount };
inline constexpr std::array<std::string_view, kLayoutSlotCount> kLayoutSlots = {"{OUTLINE_TITLE}", "{OUTLINE}",
                                                                                "{CONTENT}", "{BODY}"};

enum HeaderSlot { kHeaderLogo, kHeaderLeft, kHeaderCenter, kHeaderRight, kHeaderSlotCount };
inline constexpr std::array<std::string_view, kHeaderSlotCount> kHeaderSlots = {"{HEADER_SVG_SRC}", "{HEADER_LEFT}",
                                                                                "{HEADER_CENTER}", "{HEADER_RIGHT}"};

enum SectionSlot {
  kSectionLevel,
  kSectionAnchor,
  kSectionHeading,
  kSectionNumber,
  kSectionTitle,
  kSectionContent,
  kSectionSlotCount
};
inline constexpr std::array<std::string_view, kSectionSlotCount> kSectionSlots = {"{LEVEL}",  "{ANCHOR}", "{HLEVEL}",
                                                                                  "{SECNUM}", "{TITLE}",  "{CONTENT}"};

enum ParagraphSlot { kParagraphText, kParagraphSlotCount };
inline constexpr std::array<std::string_view, kParagraphSlotCount> kParagraphSlots = {"{TEXT}"};

enum ListSlot { kListTag, kListClass, kListItems, kListContent, kListSlotCount };
inline constexpr std::array<std::string_view, kListSlotCount> kListSlots = {"{TAG}", "{LIST_CLASS}", "{ITEMS}",
                                                                            "{CONTENT}"};

// The last three are the first two again and the caption's text without its element.
enum FigureSlot {
  kFigureSrc,
  kFigureAlt,
  kFigureWidthAttr,
  kFigureCaption,
  kFigureSrcCopy,
  kFigureAltCopy,
  kFigureCaptionText,
  kFigureSlotCount
};
inline constexpr std::array<std::string_view, kFigureSlotCount> kFigureSlots = {
    "{SRC}", "{ALT}", "{WIDTH_ATTR}", "{CAPTION}", "{FIGURE_SRC}", "{FIGURE_ALT}", "{FIGURE_CAPTION}"};

// The last is the content again.
enum CodeBlockSlot { kCodeCaption, kCodeLanguage, kCodeContent, kCodeCopy, kCodeBlockSlotCount };
inline constexpr std::array<std::string_view, kCodeBlockSlotCount> kCodeBlockSlots = {"{CAPTION}", "{LANGUAGE}",
                                                                                      "{CONTENT}", "{CODE}"};

enum AdmonitionSlot { kAdmonitionLevel, kAdmonitionContent, kAdmonitionTitle, kAdmonitionSlotCount };
inline constexpr std::array<std::string_view, kAdmonitionSlotCount> kAdmonitionSlots = {"{LEVEL}", "{CONTENT}",
                                                                                        "{TITLE}"};

enum TableSlot { kTableCaption, kTableHtml, kTableData, kTableSlotCount };
inline constexpr std::array<std::string_view, kTableSlotCount> kTableSlots = {"{CAPTION}", "{TABLE}", "{DATA_SOURCE}"};

// Pairs of one fill whose values are the same: a fill refers to the one value.
using SlotPair = std::pair<int, int>;
inline constexpr SlotPair kFigureRepeats[] = {{kFigureSrc, kFigureSrcCopy}, {kFigureAlt, kFigureAltCopy}};
inline constexpr SlotPair kCodeBlockRepeats[] = {{kCodeContent, kCodeCopy}};

// ---- the kinds ----

struct TemplateKindInfo {
  std::string_view key;           // under "templates" in the render settings
  std::string_view default_path;  // read when the configured file cannot be
  std::string_view other_path;    // read after the default one, where there is one
  std::span<const std::string_view> slots;
  std::span<const SlotPair> repeats = {};
};

inline constexpr PerTemplate<TemplateKindInfo> kTemplateInfo = {{{
    {"base", "SIDECAR/templates/base.html", {}, kBaseSlots},
    {"layout", "SIDECAR/templates/layout.html", {}, kLayoutSlots},
    {"header", "SIDECAR/templates/header.html", {}, kHeaderSlots},
    {"section", "SIDECAR/templates/section.html", {}, kSectionSlots},
    {"paragraph", "SIDECAR/templates/paragraph.html", {}, kParagraphSlots},
    {"list", "SIDECAR/templates/list.html", {}, kListSlots},
    {"figure", "SIDECAR/templates/figure.html", {}, kFigureSlots, kFigureRepeats},
    // The code-block template also answers to its hyphenated file name.
    {"code_block", "SIDECAR/templates/code_block.html", "SIDECAR/templates/code-block.html", kCodeBlockSlots,
     kCodeBlockRepeats},
    {"admonition", "SIDECAR/templates/admonition.html", {}, kAdmonitionSlots},
    {"table", "SIDECAR/templates/table.html", {}, kTableSlots},
}}};

inline const TemplateKindInfo& template_info(TemplateKind kind) { return kTemplateInfo[kind]; }

}  // namespace scrivlet::render

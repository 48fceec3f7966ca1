/*
 * Every enumerator is used by the Values functors in render/markup.hpp both as the slot number
 * they switch on and as a bit position in kBraceless, so each one must equal its placeholder's
 * index in the array beside it. Arrays may list placeholders their enum leaves unnamed. FillCuts
 * cuts all ten templates of a TemplateSet, each at its own array, and records every placeholder in
 * one SlotNames.
 */
#pragma once
// The fills of a rendering: each template's placeholders in the order its fill applies
// them, and the ten templates cut once at those slots.

#include <array>
#include <string_view>

#include "render/template_cut.hpp"
#include "render/templates.hpp"

namespace scrivlet::render::fills {

inline constexpr std::array<std::string_view, 22> kBase = {
    "{TITLE}",          "{HEADER}",         "{BODY}",        "{COVER}",         "{CSS_RESET}", "{CSS_VARIABLES}",
    "{CSS_LAYOUT}",     "{CSS_BLOCKS}",     "{CSS_HEADER}",  "{CSS_COVER}",     "{CSS}",       "{HEADER_SVG_CSS}",
    "{LAYOUT_CSS}",     "{COVER_CSS}",      "{SECTION_CSS}", "{PARAGRAPH_CSS}", "{LIST_CSS}",  "{FIGURE_CSS}",
    "{CODE_BLOCK_CSS}", "{ADMONITION_CSS}", "{TABLE_CSS}",   "{SCRIPTS}"};
// kBaseCssCover = 9 skips the four CSS placeholders after "{CSS_RESET}", which puts it on
// "{CSS_COVER}" at index 9; the placeholders from index 10 on have no name here.
enum BaseSlot { kBaseTitle, kBaseHeader, kBaseBody, kBaseCover, kBaseCssReset, kBaseCssCover = 9 };

inline constexpr std::array<std::string_view, 4> kLayout = {"{OUTLINE_TITLE}", "{OUTLINE}", "{CONTENT}", "{BODY}"};
enum LayoutSlot { kLayoutOutlineTitle, kLayoutOutline, kLayoutContent, kLayoutBody };

inline constexpr std::array<std::string_view, 4> kHeader = {"{HEADER_SVG_SRC}", "{HEADER_LEFT}", "{HEADER_CENTER}",
                                                            "{HEADER_RIGHT}"};
enum HeaderSlot { kHeaderLogo, kHeaderLeft, kHeaderCenter, kHeaderRight };

inline constexpr std::array<std::string_view, 6> kSection = {"{LEVEL}",  "{ANCHOR}", "{HLEVEL}",
                                                             "{SECNUM}", "{TITLE}",  "{CONTENT}"};
// kSectionHeading is the "{HLEVEL}" slot. SectionValues writes the level plus one for levels 1 to
// 4 and 6 otherwise, so level 2 gives 3 and level 7 gives 6.
enum SectionSlot { kSectionLevel, kSectionAnchor, kSectionHeading, kSectionNumber, kSectionTitle, kSectionContent };

inline constexpr std::array<std::string_view, 1> kParagraph = {"{TEXT}"};
enum ParagraphSlot { kParagraphText };

inline constexpr std::array<std::string_view, 4> kList = {"{TAG}", "{LIST_CLASS}", "{ITEMS}", "{CONTENT}"};
enum ListSlot { kListTag, kListClass, kListItems, kListContent };

inline constexpr std::array<std::string_view, 7> kFigure = {
    "{SRC}", "{ALT}", "{WIDTH_ATTR}", "{CAPTION}", "{FIGURE_SRC}", "{FIGURE_ALT}", "{FIGURE_CAPTION}"};
// The last three are the first two again and the caption's text without its element.
enum FigureSlot {
  kFigureSrc,
  kFigureAlt,
  kFigureWidthAttr,
  kFigureCaption,
  kFigureSrcCopy,
  kFigureAltCopy,
  kFigureCaptionText
};

inline constexpr std::array<std::string_view, 4> kCodeBlock = {"{CAPTION}", "{LANGUAGE}", "{CONTENT}", "{CODE}"};
// kCodeCopy is the "{CODE}" slot, and CodeValues writes the same escaped content into it as into
// kCodeContent.
enum CodeBlockSlot { kCodeCaption, kCodeLanguage, kCodeContent, kCodeCopy };

inline constexpr std::array<std::string_view, 3> kAdmonition = {"{LEVEL}", "{CONTENT}", "{TITLE}"};
enum AdmonitionSlot { kAdmonitionLevel, kAdmonitionContent, kAdmonitionTitle };

inline constexpr std::array<std::string_view, 3> kTable = {"{CAPTION}", "{TABLE}", "{DATA_SOURCE}"};
enum TableSlot { kTableCaption, kTableHtml, kTableData };

// The ten templates of a rendering, each cut at the slots of its fill.
struct FillCuts {
  // Members are built in declaration order, not in the order of this list, so names exists before
  // any cut records into it.
  explicit FillCuts(const TemplateSet& templates)
      : base(templates.base, kBase, names),
        layout(templates.layout, kLayout, names),
        header(templates.header, kHeader, names),
        section(templates.section, kSection, names),
        paragraph(templates.paragraph, kParagraph, names),
        list(templates.list, kList, names),
        figure(templates.figure, kFigure, names),
        code_block(templates.code_block, kCodeBlock, names),
        admonition(templates.admonition, kAdmonition, names),
        table(templates.table, kTable, names) {}

  SlotNames names;  // first: the cuts number their placeholders in it
  TemplateCut base, layout, header, section, paragraph, list, figure, code_block, admonition, table;
};

}  // namespace scrivlet::render::fills

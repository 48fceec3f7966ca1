#pragma once
// The HTML that block rendering writes besides the templates' own text, each fragment written in
// one place: the values of every fill and the markup of list items and tables. Each writer
// works on an output that either appends the HTML (HtmlOut) or only adds up a bound of its
// length (CountOut), so that the page's size bound is taken from the writers themselves and
// cannot drift from them.

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "document/document.hpp"
#include "document/walk.hpp"
#include "render/inline.hpp"
#include "render/outline.hpp"
#include "render/template_kinds.hpp"

namespace scrivlet::render {

// Sums and products that stop at the largest size instead of wrapping.
inline std::size_t add_sizes(std::size_t a, std::size_t b) {
  return a > std::numeric_limits<std::size_t>::max() - b ? std::numeric_limits<std::size_t>::max() : a + b;
}
inline std::size_t times_size(std::size_t a, std::size_t b) {
  return b != 0 && a > std::numeric_limits<std::size_t>::max() / b ? std::numeric_limits<std::size_t>::max() : a * b;
}

// How a bound takes a text that the inline pass writes (a paragraph's, a list item's): by the
// bytes where the pass can make entities and links, which reads every such text; or at the
// most the pass can make of any byte, which reads none of them but is some ten times as large.
enum class TextCount { kStops, kWorstCase };

// Appends the HTML.
struct HtmlOut {
  std::string& text;

  void literal(std::string_view s) { text += s; }
  void escaped(std::string_view s) { append_escaped_html(text, s); }
  void inline_text(std::string_view s) { append_inline(text, s); }
  void number(unsigned value) {
    char digits[10];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.append(digits, static_cast<std::size_t>(end - digits));
  }
};

// Adds up at least the length of the HTML, without writing it.
struct CountOut {
  TextCount count = TextCount::kStops;
  std::size_t size = 0;

  void literal(std::string_view s) { size = add_sizes(size, s.size()); }
  // Escaping makes at most six bytes of one.
  void escaped(std::string_view s) { escaped_size(s.size()); }
  void inline_text(std::string_view s) {
    size = add_sizes(
        size, count == TextCount::kStops ? inline_size_bound(s) : times_size(s.size(), inline_bytes_bound_per_byte()));
  }
  void number(unsigned value) {
    for (size = add_sizes(size, 1); value >= 10; value /= 10) size = add_sizes(size, 1);
  }
  // A text of `bytes` bytes, escaped.
  void escaped_size(std::size_t bytes) { size = add_sizes(size, times_size(bytes, 6)); }
  void add(std::size_t bytes) { size = add_sizes(size, bytes); }
};

// ---- fragments ----

inline constexpr std::string_view kLineBreak = "<br/>\n";
inline constexpr std::string_view kStrongOpen = "<strong>";
inline constexpr std::string_view kStrongClose = "</strong>";

// A text of several lines: its first line as a lead-in (bold or not), a line break, and the
// rest; one line: the line, bold or not.
template <class Out>
void lead_in(Out& out, std::string_view text, bool bold) {
  const std::size_t newline = text.find('\n');
  if (bold) out.literal(kStrongOpen);
  out.inline_text(text.substr(0, newline));
  if (bold) out.literal(kStrongClose);
  if (newline != std::string_view::npos) {
    out.literal(kLineBreak);
    out.inline_text(text.substr(newline + 1));
  }
}

// A paragraph's text: one of several lines shows its first line in bold as a lead-in.
template <class Out>
void paragraph_text(Out& out, std::string_view text) {
  if (text.find('\n') != std::string_view::npos) {
    lead_in(out, text, true);
  } else {
    out.inline_text(text);
  }
}

// ---- list items ----

// How an item begins: "<li>" and its text. Only an item at the top of a bullet list that holds
// nested items, and a list item standing alone as a block, lead in bold.
template <class Out>
void item_open(Out& out, std::string_view text, bool bold) {
  out.literal("<li>");
  lead_in(out, text, bold);
}
inline constexpr std::string_view kNestedListOpen = "\n<ul class=\"svt-list svt-bullet-list\">\n";
inline constexpr std::string_view kNestedListClose = "</ul>\n";
inline constexpr std::string_view kItemClose = "</li>\n";

template <class Out>
void item_close(Out& out, bool had_children) {
  if (had_children) out.literal(kNestedListClose);
  out.literal(kItemClose);
}

inline std::string_view list_tag(bool bullet) { return bullet ? "ul" : "ol"; }
inline std::string_view list_class(bool bullet) { return bullet ? "svt-bullet-list" : "svt-ordered-list"; }

// ---- figures ----

template <class Out>
void figure_width_attribute(Out& out, const std::optional<std::string>& width) {
  if (!width) return;
  out.literal(" style=\"max-width:");
  out.escaped(*width);
  out.literal(";\"");
}

template <class Out>
void figure_caption(Out& out, const std::optional<std::string>& caption) {
  if (!caption) return;
  out.literal("<figcaption class=\"svt-figure-caption\">");
  out.escaped(*caption);
  out.literal("</figcaption>");
}

// ---- code blocks ----

template <class Out>
void code_caption(Out& out, const std::optional<std::string>& caption) {
  if (!caption) return;
  out.literal("<div class=\"svt-codeblock-caption\">");
  out.escaped(*caption);
  out.literal("</div>");
}

template <class Out>
void code_language(Out& out, const std::optional<std::string>& language) {
  if (language) {
    out.escaped(*language);
  } else {
    out.literal("plain");
  }
}

// ---- tables ----

template <class Out>
void table_caption(Out& out, const std::optional<std::string>& caption) {
  if (!caption) return;
  out.literal("<div class=\"svt-table-caption\">");
  out.escaped(*caption);
  out.literal("</div>");
}

// ---- the values of the fills ----

// A section's anchor.
inline void section_anchor(HtmlOut& out, std::string_view node_id, std::string_view number, std::string_view title) {
  append_section_anchor(out.text, node_id, number, title);
}
inline void section_anchor(CountOut& out, std::string_view node_id, std::string_view number, std::string_view title) {
  out.add(section_anchor_bound(node_id, number, title));
}

// A section's values but its content.
template <class Out>
void section_value(Out& out, int slot, const document::SectionEvent& s) {
  switch (slot) {
    case kSectionLevel: out.number(s.level); break;
    case kSectionAnchor:
      // An anchor holds nothing to escape, and is never longer than what it is made of.
      section_anchor(out, s.node_id, s.number, s.title);
      break;
    case kSectionHeading: out.number(s.level >= 1 && s.level <= 4 ? s.level + 1u : 6u); break;
    case kSectionNumber: out.escaped(s.number); break;
    case kSectionTitle: out.escaped(s.title); break;
    default: break;
  }
}

// The title hint when it is a string, as stored; else null.
const std::string* admonition_title_hint(const document::AdmonitionNode& admonition);
// The title hint trimmed when it is a non-blank string, else the level as stored.
std::string admonition_title(const document::AdmonitionNode& admonition);
// Full Unicode lower-casing, independent of the process locale.
std::string unicode_lower(std::string_view text);

// An admonition's values but its content: its level lower-cased and its title.
inline void admonition_value(HtmlOut& out, int slot, const document::AdmonitionNode& a) {
  if (slot == kAdmonitionLevel) out.escaped(unicode_lower(a.level));
  if (slot == kAdmonitionTitle) out.escaped(admonition_title(a));
}
inline void admonition_value(CountOut& out, int slot, const document::AdmonitionNode& a) {
  // Lower-casing makes at most three bytes of two; the title is the hint or the level.
  if (slot == kAdmonitionLevel) out.escaped_size(a.level.size() * 3 / 2 + 1);
  if (slot == kAdmonitionTitle) {
    const std::string* hint = admonition_title_hint(a);
    out.escaped_size(hint ? std::max(hint->size(), a.level.size()) : a.level.size());
  }
}

// A figure's values; its image as the plain reference, which the page writer embeds instead.
template <class Out>
void figure_value(Out& out, int slot, const document::FigureNode& f) {
  switch (slot) {
    case kFigureSrc:
    case kFigureSrcCopy: out.escaped(f.src); break;
    case kFigureAlt:
    case kFigureAltCopy:
      if (f.alt) out.escaped(*f.alt);
      break;
    case kFigureWidthAttr: figure_width_attribute(out, f.width); break;
    case kFigureCaption: figure_caption(out, f.caption); break;
    case kFigureCaptionText:
      if (f.caption) out.escaped(*f.caption);
      break;
    default: break;
  }
}

template <class Out>
void code_value(Out& out, int slot, const document::CodeBlockNode& c) {
  switch (slot) {
    case kCodeCaption: code_caption(out, c.caption); break;
    case kCodeLanguage: code_language(out, c.language); break;
    case kCodeContent:
    case kCodeCopy: out.escaped(c.content); break;
    default: break;
  }
}

}  // namespace scrivlet::render

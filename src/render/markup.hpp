#pragma once
// The HTML that block rendering writes besides the templates' own text, each fragment written in
// one place: the values of every fill, the markup of list items, the document intro and section
// anchors. Each writer works on an output that either appends the HTML (HtmlOut) or only adds up
// a bound of its length and of the placeholders it holds (CountOut), so that the page's size
// bound is taken from the writers themselves and cannot drift from them.

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "common/lines.hpp"
#include "common/saturating.hpp"
#include "document/document.hpp"
#include "document/walk.hpp"
#include "render/assets.hpp"
#include "render/image.hpp"
#include "render/inline.hpp"
#include "render/template_cut.hpp"
#include "render/template_kinds.hpp"

namespace scrivlet::render {

// How a bound takes a text that the inline pass writes (a paragraph's, a list item's): by the
// bytes where the pass can make entities and links, and by the placeholders every text holds,
// which reads every text; or at the most the pass can make of any byte, which reads none of
// them but is some ten times as large, and holds only where no text holds a "{".
enum class TextCount { kStops, kWorstCase };

// Appends the HTML.
struct HtmlOut {
  std::string& text;

  void literal(std::string_view s) { text += s; }
  void escaped(std::string_view s) { append_escaped_html(text, s); }
  void inline_text(std::string_view s) { append_inline(text, s); }
  void number(std::size_t value) {
    char digits[20];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.append(digits, static_cast<std::size_t>(end - digits));
  }
  // s, `times` over, copied in runs that double: a row as wide as the widest may be almost all
  // empty cells.
  void repeat(std::string_view s, std::size_t times) {
    if (times == 0) return;
    const std::size_t start = text.size();
    text += s;
    for (std::size_t have = 1; have < times;) {
      const std::size_t take = std::min(have, times - have);
      text.append(text, start, take * s.size());
      have += take;
    }
  }
};

// A bound of a text: at least its length, and at least what it holds of the placeholders of the
// rendering.
struct Measure {
  std::size_t size = 0;
  Tally tally;

  void add(const Measure& other, std::size_t times = 1) {
    size = add_sizes(size, times_size(other.size, times));
    tally.append(other.tally, times);
  }
};

// Adds up a Measure of the HTML without writing it; the placeholders only where it is given
// their names (every text read), else none (no text holds a "{").
struct CountOut {
  TextCount count = TextCount::kStops;
  const SlotNames* names = nullptr;
  Measure measure;

  void literal(std::string_view s) {
    add(s.size());
    see(s);
  }
  // Escaping makes at most six bytes of one, and neither makes nor breaks a placeholder.
  void escaped(std::string_view s) {
    escaped_size(s.size());
    see(s);
  }
  // A link shows its address twice, so a placeholder in it stands twice.
  void inline_text(std::string_view s) {
    add(count == TextCount::kStops ? inline_size_bound(s) : times_size(s.size(), inline_bytes_bound_per_byte()));
    see(s, 2);
  }
  void number(std::size_t value) {
    for (add(1); value >= 10; value /= 10) add(1);
  }
  void repeat(std::string_view s, std::size_t times) {
    add(times_size(s.size(), times));
    if (times > 0) see(s);
  }
  // A text of `bytes` bytes, escaped; its placeholders are seen apart.
  void escaped_size(std::size_t bytes) { add(times_size(bytes, 6)); }
  void add(std::size_t bytes) { measure.size = add_sizes(measure.size, bytes); }
  void see(std::string_view s, std::size_t times = 1) {
    if (names != nullptr) measure.tally.append(s, *names, times);
  }
  std::size_t size() const { return measure.size; }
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

// ---- section anchors ----

// Lower-case ASCII letters, digits, "-" and "_" only; runs of "-" folded, none at the ends.
std::string slugify(std::string_view text);

// The id of a section's element, used for its outline link too: the slug of its node id, or of
// its number, "-" and its title where it has none.
std::string section_anchor(const document::SectionNode& section);
void append_section_anchor(std::string& out, std::string_view node_id, std::string_view number, std::string_view title);

// A section's anchor. It holds nothing to escape, and is never longer than what it is made of.
inline void section_anchor(HtmlOut& out, std::string_view node_id, std::string_view number, std::string_view title) {
  append_section_anchor(out.text, node_id, number, title);
}
inline void section_anchor(CountOut& out, std::string_view node_id, std::string_view number, std::string_view title) {
  out.add(node_id.empty() ? number.size() + 1 + title.size() : node_id.size());
}

// ---- the document intro ----

// The intro section: title, subtitle, description and the metadata list.
template <class Out>
void document_intro(Out& out, const document::Document& document) {
  out.literal("<section class=\"svt-doc-intro\"><h1>");
  out.escaped(document.title);
  out.literal("</h1>");
  if (document.subtitle) {
    out.literal("<p class=\"cover-subtitle\" style=\"color:#5a6676;\">");
    out.escaped(*document.subtitle);
    out.literal("</p>");
  }
  if (document.description) {
    out.literal("<p class=\"svt-paragraph\">");
    // Escaping leaves line feeds alone: each becomes a line break.
    LineReader lines(*document.description, LineEnds::EveryLineFeed);
    for (bool first = true; const auto line = lines.next(); first = false) {
      if (!first) out.literal(kLineBreak);
      out.escaped(*line);
    }
    out.literal("</p>");
  }
  if (!document.metadata.empty()) {
    out.literal("<ul class=\"svt-doc-meta\">");
    for (const auto& [key, value] : document.metadata) {
      out.literal("<li><strong>");
      out.escaped(key);
      out.literal("</strong>: ");
      out.escaped(value);
      out.literal("</li>");
    }
    out.literal("</ul>");
  }
  out.literal("</section>");
}

// ---- the values of the fills ----
//
// Each kind's values are a functor: values(slot, out) writes the value of the fill's pair `slot`
// to an HtmlOut or a CountOut. kBraceless names the pairs (bit k for pair k) whose values never
// hold a "{", such as numbers.

// A section's values but its content, which its blocks make.
struct SectionValues {
  // Numbers and the anchor (ASCII letters, digits, "-" and "_").
  static constexpr std::uint32_t kBraceless = 1u << kSectionLevel | 1u << kSectionAnchor | 1u << kSectionHeading;
  const document::SectionEvent& section;

  template <class Out>
  void operator()(int slot, Out& out) const {
    const document::SectionEvent& s = section;
    switch (slot) {
      case kSectionLevel: out.number(s.level); break;
      case kSectionAnchor: section_anchor(out, s.node_id, s.number, s.title); break;
      case kSectionHeading: out.number(s.level >= 1 && s.level <= 4 ? s.level + 1u : 6u); break;
      case kSectionNumber: out.escaped(s.number); break;
      case kSectionTitle: out.escaped(s.title); break;
      default: break;
    }
  }
};

// The title hint when it is a string, as stored; else null.
const std::string* admonition_title_hint(const document::AdmonitionNode& admonition);
// The title hint trimmed when it is a non-blank string, else the level as stored.
std::string_view admonition_title(const document::AdmonitionNode& admonition);
// Full Unicode lower-casing, independent of the process locale.
std::string unicode_lower(std::string_view text);

// An admonition's values but its content: its level lower-cased and its title.
struct AdmonitionValues {
  static constexpr std::uint32_t kBraceless = 0;
  const document::AdmonitionNode& admonition;

  template <class Out>
  void operator()(int slot, Out& out) const {
    if (slot == kAdmonitionLevel) level(out);
    if (slot == kAdmonitionTitle) out.escaped(admonition_title(admonition));
  }

 private:
  void level(HtmlOut& out) const { out.escaped(unicode_lower(admonition.level)); }
  // Lower-casing makes at most three bytes of two, and no placeholder.
  void level(CountOut& out) const { out.escaped_size(admonition.level.size() * 3 / 2 + 1); }
};

// A list's values but its items, which the item events make.
struct ListValues {
  static constexpr std::uint32_t kBraceless = 1u << kListTag | 1u << kListClass;
  bool bullet;

  template <class Out>
  void operator()(int slot, Out& out) const {
    if (slot == kListTag) out.literal(list_tag(bullet));
    if (slot == kListClass) out.literal(list_class(bullet));
  }
};

struct ParagraphValues {
  static constexpr std::uint32_t kBraceless = 0;
  std::string_view text;

  template <class Out>
  void operator()(int, Out& out) const {
    paragraph_text(out, text);
  }
};

// A figure's values, its image embedded where it can be read.
struct FigureValues {
  static constexpr std::uint32_t kBraceless = 0;
  const document::FigureNode& figure;
  const AssetResolver& files;

  template <class Out>
  void operator()(int slot, Out& out) const {
    const document::FigureNode& f = figure;
    switch (slot) {
      case kFigureSrc:
      case kFigureSrcCopy: image_src(out, f.src); break;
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

 private:
  void image_src(HtmlOut& out, const std::string& source) const { append_image_src(out.text, files, source); }
  void image_src(CountOut& out, const std::string& source) const {
    out.add(image_src_bound(files, source));
    out.see(source);
  }
};

struct CodeValues {
  static constexpr std::uint32_t kBraceless = 0;
  const document::CodeBlockNode& code;

  template <class Out>
  void operator()(int slot, Out& out) const {
    switch (slot) {
      case kCodeCaption: code_caption(out, code.caption); break;
      case kCodeLanguage: code_language(out, code.language); break;
      case kCodeContent:
      case kCodeCopy: out.escaped(code.content); break;
      default: break;
    }
  }
};

}  // namespace scrivlet::render

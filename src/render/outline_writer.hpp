#pragma once
// The outline's writer, a consumer of a document's walk that takes the top-level sections, over
// an output that writes the HTML or counts a bound of it (render/markup.hpp).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "document/walk.hpp"
#include "render/markup.hpp"

namespace scrivlet::render {

// What an outline entry shows of its section.
struct OutlineEntry {
  std::string_view node_id;
  std::string_view number;
  std::string_view title;
};

template <class Out>
void outline_link(Out& out, const OutlineEntry& section) {
  out.literal("<a class=\"svt-outline-link\" href=\"#");
  section_anchor(out, section.node_id, section.number, section.title);  // nothing to escape
  out.literal("\">");
  out.escaped(section.number);
  out.literal(" ");
  out.escaped(section.title);
  out.literal("</a>");
}

// The outline's lists are written as the top-level sections come, in document order. An entry
// is written once the next one shows whether it has children: one a level deeper opens its list.
// The sections' number and title are views into the document, which outlives the writer.
template <class Out>
class OutlineWriter : public document::Events {
 public:
  static constexpr bool kTopSectionsOnly = true;

  OutlineWriter(Out& out, std::optional<std::uint8_t> max_depth)
      : out_(out), limit_(!max_depth ? 2 : (*max_depth <= 1 ? 1 : *max_depth)) {
    out_.literal("<ul class=\"svt-outline-tree\">");
  }

  void section_open(const document::SectionEvent& section) {
    if (section.place.depth > 0) return;
    const unsigned level = section.level == 0 ? 1u : section.level;
    if (pending_) {
      if (level > pending_level_ + 1) return;  // skips a level: left out
      write_pending(level == pending_level_ + 1);
    }
    for (; level < depth_; --depth_) out_.literal(kCloseLevel);
    if (level > depth_) return;           // no entry one level up to go under
    pending_id_.assign(section.node_id);  // a walk's views may last one event
    pending_.emplace(OutlineEntry{pending_id_, section.number, section.title});
    pending_level_ = level;
  }

  void finish() {
    if (pending_) write_pending(false);
    for (; depth_ > 1; --depth_) out_.literal(kCloseLevel);
    out_.literal("</ul>");
  }

 private:
  static constexpr std::string_view kCloseLevel = "</ul></details></li>";

  void write_pending(bool has_children) {
    out_.literal("<li>");
    if (has_children) {
      out_.literal(pending_level_ < limit_ ? "<details open>" : "<details>");
      out_.literal(
          "<summary><div class=\"svt-outline-row\"><span class=\"svt-outline-toggle\" aria-hidden=\"true\"></span>");
      outline_link(out_, *pending_);
      out_.literal("</div></summary><ul>");
      depth_ = pending_level_ + 1;
    } else {
      out_.literal("<div class=\"svt-outline-row\"><span class=\"svt-outline-spacer\" aria-hidden=\"true\"></span>");
      outline_link(out_, *pending_);
      out_.literal("</div></li>");
    }
    pending_.reset();
  }

  Out& out_;
  unsigned limit_;
  unsigned depth_ = 1;  // the level of the entries of the list being written
  std::optional<OutlineEntry> pending_;
  std::string pending_id_;
  unsigned pending_level_ = 0;
};

}  // namespace scrivlet::render

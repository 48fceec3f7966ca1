#pragma once
// Templates cut once per rendering at the slots of their fill, so that a fill is written
// piece by piece, front to back, straight into the page, instead of replacing one pair after
// the other in a text that grows around the values.
//
// Pieces give exactly the text of tpl (the pair-by-pair fill) unless a pair could find its
// placeholder where the pieces show none: inside a value that an earlier pair inserted, or
// formed across the edge of a value. A placeholder is an upper-case name in braces, so this
// can happen only when
//   - a value of a pair that has later pairs holds one of their placeholders, or ends in an
//     open one ("{" and at most a name's length of upper-case letters and "_"); or
//   - the template's text right before the slot of such a pair ends in an open one.
// Values are checked as they are written and templates once when cut; in either case the
// fill falls back to tpl.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/sink.hpp"
#include "render/templates.hpp"

namespace scrivlet::render {

// A set of placeholders, by their numbers in SlotNames.
using SlotSet = std::uint64_t;

// The placeholders of a rendering's fills, numbered from 0, so that a placeholder met in the
// page is told apart in one lookup and a set of them fits in a SlotSet.
class SlotNames {
 public:
  static constexpr std::size_t kMaxNames = 64;

  // The number of a placeholder ("{NAME}"), given when it is new; -1 when there is no room.
  int add(std::string_view placeholder);
  // The number of a placeholder, or -1 when it is none of them.
  int find(std::string_view placeholder) const;
  std::size_t longest_name() const { return longest_name_; }

  // Calls found(position, number) for every placeholder of the set in text from `from` on,
  // and returns where it stopped: the end of the text, or the "{" of an open placeholder
  // that runs to the end.
  template <class Found>
  std::size_t scan(std::string_view text, std::size_t from, Found&& found) const;

 private:
  std::vector<std::string> names_;
  std::size_t longest_name_ = 0;
};

// An upper-case letter or "_": what a placeholder's name is made of.
bool is_name_char(char c);

// True when a value inserted by a pair can take no part in a placeholder of the later pairs:
// it holds none of them and, where what follows its slot could go on with it (`followed`),
// does not end in an open placeholder.
bool value_is_inert(std::string_view value, SlotSet later, bool followed, const SlotNames& names);

class TemplateCut {
 public:
  struct Piece {
    std::size_t begin = 0;  // text: offset and size in the cut text
    std::size_t size = 0;
    int slot = -1;  // the pair's index, or -1 for text
  };

  // placeholders: the fill's pairs in their order, each "{NAME}" and none twice.
  TemplateCut(std::string_view tmpl, std::span<const std::string_view> placeholders, SlotNames& names);

  std::size_t slot_count() const { return placeholders_.size(); }
  // The length of the template's own text, its slots left out.
  std::size_t text_size() const { return text_size_; }
  // False when the pieces could differ from tpl whatever the values: every fill uses tpl.
  bool sliceable() const { return sliceable_; }
  const std::vector<Piece>& pieces() const { return pieces_; }
  std::string_view piece_text(const Piece& piece) const {
    return std::string_view(cut_).substr(piece.begin, piece.size);
  }
  // How often a slot stands in the template.
  std::size_t occurrences(int slot) const { return occurrences_[slot]; }
  // The placeholders of the pairs after this one.
  SlotSet later(int slot) const { return later_[slot]; }
  // True when the slot stands somewhere before what could go on with an open placeholder
  // that its value ends in: another slot, or text that begins with a name's character or "}".
  bool followed(int slot) const { return followed_[slot]; }
  // The template filled by tpl with one value per pair.
  std::string plain_fill(std::span<const std::string> values) const;

 private:
  void cut(std::span<const std::string_view> placeholders);
  bool open_before_slots() const;

  std::string template_;
  std::string cut_;  // the template with a two-byte marker in place of each slot
  std::vector<std::string> placeholders_;
  std::vector<Piece> pieces_;
  std::vector<std::size_t> occurrences_;
  std::vector<SlotSet> later_;
  std::vector<bool> followed_;
  std::size_t longest_name_ = 0;
  std::size_t text_size_ = 0;
  bool sliceable_ = false;
};

// The page as it is written, and the placeholders of the rendering that stand in it, found
// by one scan that follows the writing, so that a fill can tell whether a value it wrote holds
// a placeholder of its later pairs. Positions count from the start of the page. A page may
// hand what it holds to a sink and go on from there: text() then holds the page from
// flushed() on, and nothing before that may be read, cut or copied again.
class PageText {
 public:
  PageText(std::string& text, const SlotNames& names) : text_(text), names_(names) {}

  // The page from flushed() on.
  std::string& text() { return text_; }
  std::size_t size() const { return flushed_ + text_.size(); }
  std::size_t flushed() const { return flushed_; }
  // Where in text() the page's position `at` is; it must not have been flushed.
  std::size_t offset(std::size_t at) const;
  // True when the text from `begin` to its end holds no placeholder of `later` and, where
  // `followed`, does not end in an open placeholder.
  bool inert_since(std::size_t begin, SlotSet later, bool followed);
  // Cuts the text back to `size`, forgetting what was found beyond.
  void truncate(std::size_t size);
  // Hands the text to sink, all but an open placeholder at its end, once it holds at least
  // `part` bytes; the caller makes sure that nothing written so far is needed again.
  void flush(Sink& sink, std::size_t part);

 private:
  struct Mark {
    std::size_t at;
    int slot;
  };
  void scan();

  std::string& text_;
  const SlotNames& names_;
  std::vector<Mark> marks_;
  std::size_t scanned_ = 0;
  std::size_t flushed_ = 0;
};

// One fill written into the page: the pieces in template order, a value where its slot first
// stands and a copy of it where the slot stands again (written again where the first has gone
// out of the page). values(slot, out) appends a value.
// A fill that the pieces cannot give is written again by tpl when it finishes.
class FillWriter {
 public:
  static constexpr std::size_t kMaxSlots = 8;

  // braceless: the pairs (bit k for pair k) whose values never hold a "{", such as numbers,
  // which need no check: a value without one neither holds a placeholder nor ends in an open
  // one that it began.
  FillWriter(PageText& page, const TemplateCut& cut, std::uint32_t braceless = 0)
      : page_(&page),
        cut_(&cut),
        start_(page.size()),
        braceless_(braceless),
        inert_(cut.sliceable() && cut.slot_count() <= kMaxSlots) {}

  // Writes pieces from where the last call stopped, up to the first slot of `until` whose value
  // is not written yet (then returns true) or to the end (false). Nothing when the pieces
  // cannot give the fill.
  template <class Values>
  bool write_pieces(Values&& values, int until = -1);
  // A value that the caller writes into the page itself, between these two calls (a fill of
  // more than kMaxSlots pairs is always written again by tpl and keeps no places).
  void value_begins(int slot) {
    if (slot < static_cast<int>(kMaxSlots)) regions_[slot] = {page_->size(), kUnset};
  }
  void value_ends(int slot);
  // Drops a value that was written only in case tpl needed it, or writes the fill again by tpl.
  template <class Values>
  void finish(Values&& values);

 private:
  static constexpr std::size_t kUnset = static_cast<std::size_t>(-1);
  struct Region {
    std::size_t begin = kUnset;
    std::size_t end = kUnset;
  };
  bool written(int slot) const { return slot < static_cast<int>(kMaxSlots) && regions_[slot].end != kUnset; }
  void copy_value(int slot);
  void write_plain(std::span<const std::string> values);

  PageText* page_;
  const TemplateCut* cut_;
  std::size_t start_;
  std::size_t next_ = 0;
  std::uint32_t braceless_;
  bool inert_;
  std::array<Region, kMaxSlots> regions_;
};

// Writes a whole fill whose values are all written by values(slot, out).
template <class Values>
void write_fill(PageText& page, const TemplateCut& cut, std::uint32_t braceless, Values&& values) {
  FillWriter fill(page, cut, braceless);
  fill.write_pieces(values);
  fill.finish(values);
}
template <class Values>
void write_fill(PageText& page, const TemplateCut& cut, Values&& values) {
  write_fill(page, cut, 0, values);
}

template <class Found>
std::size_t SlotNames::scan(std::string_view text, std::size_t from, Found&& found) const {
  std::size_t pos = from;
  while (pos < text.size()) {
    const void* hit = std::memchr(text.data() + pos, '{', text.size() - pos);
    if (hit == nullptr) return text.size();
    const std::size_t brace = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
    std::size_t end = brace + 1;
    while (end < text.size() && is_name_char(text[end])) ++end;
    const std::size_t name = end - brace - 1;
    if (end == text.size()) return name <= longest_name_ ? brace : text.size();
    if (text[end] == '}' && name > 0 && name <= longest_name_) {
      const int number = find(text.substr(brace, name + 2));
      if (number >= 0) found(brace, number);
      ++end;
    }
    pos = end;
  }
  return text.size();
}

template <class Values>
bool FillWriter::write_pieces(Values&& values, int until) {
  if (!inert_) return false;
  const auto& pieces = cut_->pieces();
  std::string& out = page_->text();
  for (; next_ < pieces.size(); ++next_) {
    const TemplateCut::Piece& piece = pieces[next_];
    if (piece.slot < 0) {
      out.append(cut_->piece_text(piece));
    } else if (written(piece.slot) && regions_[piece.slot].begin >= page_->flushed()) {
      copy_value(piece.slot);
    } else if (written(piece.slot)) {
      // Its first copy has gone out of the page: written again, the same bytes. Only a fill
      // whose content stands once spans parts of a page (the layout's), and the caller's
      // content is the one value that values() does not make.
      values(piece.slot, out);
    } else if (piece.slot == until) {
      ++next_;  // the caller writes the value here
      return true;
    } else {
      value_begins(piece.slot);
      values(piece.slot, out);
      value_ends(piece.slot);
    }
  }
  return false;
}

template <class Values>
void FillWriter::finish(Values&& values) {
  if (inert_) {
    // A value whose slot stands nowhere was written after the pieces, only in case tpl
    // needed it (it may still hold effects such as images read in order).
    for (std::size_t slot = 0; slot < cut_->slot_count(); ++slot) {
      if (written(static_cast<int>(slot)) && cut_->occurrences(slot) == 0) {
        page_->truncate(regions_[slot].begin);
      }
    }
    return;
  }
  std::vector<std::string> held(cut_->slot_count());
  for (std::size_t slot = 0; slot < held.size(); ++slot) {
    const int s = static_cast<int>(slot);
    if (written(s)) {
      held[slot].assign(page_->text(), page_->offset(regions_[slot].begin), regions_[slot].end - regions_[slot].begin);
    } else {
      values(s, held[slot]);
    }
  }
  write_plain(held);
}

}  // namespace scrivlet::render

#pragma once
// The page as it is written, and the fills written into it piece by piece from their cut
// templates (render/template_cut.hpp), falling back to tpl where the pieces cannot give its text.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/sink.hpp"
#include "render/template_cut.hpp"

namespace scrivlet::render {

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
  // What the page holds of the rendering's placeholders, from the scan that follows the
  // writing: each found whole, and an open one at its end. For a page nothing of which went out.
  Tally tally();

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
// stands and a copy of it where the slot stands again, or where the slot of a pair that repeats
// it stands (written again where the first has gone out of the page). values(slot, out) appends
// a value.
// A fill that the pieces cannot give is written again by tpl when it finishes.
class FillWriter {
 public:
  static constexpr std::size_t kMaxSlots = 8;

  // braceless: the pairs (bit k for pair k) whose values never hold a "{", such as numbers,
  // which need no check: a value without one neither holds a placeholder nor ends in an open
  // one that it began. repeats: pairs of pairs whose values are the same.
  FillWriter(PageText& page, const TemplateCut& cut, std::uint32_t braceless = 0,
             std::span<const SlotPair> repeats = {});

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
  bool in_page(int slot) const { return written(slot) && regions_[slot].begin >= page_->flushed(); }
  // The pair whose value is this one's, or -1.
  int twin(int slot) const { return slot < static_cast<int>(kMaxSlots) ? twins_[slot] : -1; }
  void copy_value(int from);
  void write_plain(std::span<const std::string> values);

  PageText* page_;
  const TemplateCut* cut_;
  std::size_t start_;
  std::size_t next_ = 0;
  std::uint32_t braceless_;
  bool inert_;
  std::array<Region, kMaxSlots> regions_;
  std::array<int, kMaxSlots> twins_;
};

// Writes a whole fill whose values are all written by values(slot, out).
template <class Values>
void write_fill(PageText& page, const TemplateCut& cut, std::uint32_t braceless, std::span<const SlotPair> repeats,
                Values&& values) {
  FillWriter fill(page, cut, braceless, repeats);
  fill.write_pieces(values);
  fill.finish(values);
}
template <class Values>
void write_fill(PageText& page, const TemplateCut& cut, Values&& values) {
  write_fill(page, cut, 0, {}, values);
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
    } else if (in_page(piece.slot)) {
      copy_value(piece.slot);
    } else if (written(piece.slot)) {
      // Its first copy has gone out of the page: written again, the same bytes. Only a fill
      // whose content stands once spans parts of a page (the layout's), and the caller's
      // content is the one value that values() does not make.
      values(piece.slot, out);
    } else if (piece.slot == until) {
      ++next_;  // the caller writes the value here
      return true;
    } else if (const int twin = this->twin(piece.slot); twin >= 0 && in_page(twin)) {
      value_begins(piece.slot);
      copy_value(twin);
      value_ends(piece.slot);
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
    const int twin = this->twin(s);
    if (written(s)) {
      held[slot].assign(page_->text(), page_->offset(regions_[slot].begin), regions_[slot].end - regions_[slot].begin);
    } else if (twin >= 0 && written(twin)) {
      held[slot].assign(page_->text(), page_->offset(regions_[twin].begin), regions_[twin].end - regions_[twin].begin);
    } else if (twin >= 0 && twin < s) {
      held[slot] = held[twin];  // made once, as its twin's
    } else {
      values(s, held[slot]);
    }
  }
  write_plain(held);
}

}  // namespace scrivlet::render

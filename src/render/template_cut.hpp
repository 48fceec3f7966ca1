#pragma once
// Templates cut once per rendering at the slots of their fill, so that a fill is written
// piece by piece, front to back, straight into the page (render/page_text.hpp), instead of
// replacing one pair after the other in a text that grows around the values.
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
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/saturating.hpp"
#include "render/template_kinds.hpp"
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

// What a text holds that a later pair of a fill could find, made up as the text is made up of
// pieces: how many of each placeholder of the rendering it holds whole; how many of its "{" may
// have begun a placeholder of any name with a piece that came after them (formed); and whether
// it ends in an open placeholder, which what comes after the text may close. A pair then finds
// at most whole(its name) + formed() of its placeholder in the text: every placeholder begins
// with a "{", and one that runs past a piece's end begins at the open one there. Counts are
// bounds: they only grow, and stop at the largest size instead of wrapping.
class Tally {
 public:
  Tally() = default;
  Tally(const Tally& other) : counts_(other.counts_ ? std::make_unique<Counts>(*other.counts_) : nullptr) {}
  Tally& operator=(const Tally& other) {
    counts_ = other.counts_ ? std::make_unique<Counts>(*other.counts_) : nullptr;
    return *this;
  }
  Tally(Tally&&) noexcept = default;
  Tally& operator=(Tally&&) noexcept = default;

  // Appends a text: its whole placeholders, `times` over.
  void append(std::string_view text, const SlotNames& names, std::size_t times = 1);
  // Appends what another tally stands for, `times` over, not knowing how it begins.
  void append(const Tally& other, std::size_t times = 1) {
    if (!other.empty() || open_end()) append_tally(other, times);
  }
  std::size_t whole(int name) const;
  std::size_t formed() const { return counts_ ? counts_->formed : 0; }
  bool open_end() const { return counts_ && counts_->open_end; }
  bool empty() const { return !counts_ || (counts_->whole.empty() && counts_->formed == 0 && !counts_->open_end); }
  void add_formed(std::size_t count);
  void set_open_end(bool open);
  // Adds whole placeholders of a name.
  void add_whole(int name, std::size_t count);
  // Adds what `copies` copies of a value bring where a pair inserts them: `closable` of them end
  // where what follows may close an open placeholder they end in; at_end: one may stand at the
  // end of the text.
  void add_copies(const Tally& value, std::size_t copies, std::size_t closable, bool at_end);
  // Forgets the whole ones of a name, which a pair has just replaced.
  void drop(int name);

 private:
  struct Counts {
    std::vector<std::pair<int, std::size_t>> whole;  // by name, counts above 0
    std::size_t formed = 0;
    bool open_end = false;
  };
  Counts& counts() {
    if (!counts_) counts_ = std::make_unique<Counts>();
    return *counts_;
  }
  void append_tally(const Tally& other, std::size_t times);
  // What an open placeholder at the end comes to when `next` follows it.
  void close_open_end(std::string_view next, std::size_t name_limit);

  std::unique_ptr<Counts> counts_;  // none: it holds nothing, as most texts
};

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
  // The number of a pair's placeholder in the SlotNames the template was cut with.
  int name(int slot) const { return numbers_[slot]; }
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
  // True when the slot is the last piece: its value ends the fill.
  bool ends_with(int slot) const { return !pieces_.empty() && pieces_.back().slot == slot; }
  // The template filled by tpl with one value per pair.
  std::string plain_fill(std::span<const std::string> values) const;

 private:
  void cut(std::span<const std::string_view> placeholders);
  bool open_before_slots() const;

  std::string template_;
  std::string cut_;  // the template with a two-byte marker in place of each slot
  std::vector<std::string> placeholders_;
  std::vector<int> numbers_;
  std::vector<Piece> pieces_;
  std::vector<std::size_t> occurrences_;
  std::vector<SlotSet> later_;
  std::vector<bool> followed_;
  std::size_t longest_name_ = 0;
  std::size_t text_size_ = 0;
  bool sliceable_ = false;
};

// The ten templates of a rendering, each cut at the slots of its fill.
class FillCuts {
 public:
  explicit FillCuts(const TemplateSet& templates);
  const TemplateCut& operator[](TemplateKind kind) const { return cuts_[static_cast<std::size_t>(kind)]; }
  // What a template holds, as it stands before its fill: its own slots and the placeholders
  // and open ones of its text.
  const Tally& tally(TemplateKind kind) const { return tallies_[kind]; }
  // True when a template's text holds no placeholder, whole or open, but its own slots: filled
  // with values that hold none, it gives a text that holds none.
  bool plain(TemplateKind kind) const { return plain_[kind]; }

  SlotNames names;  // first: the cuts number their placeholders in it

 private:
  std::vector<TemplateCut> cuts_;
  PerTemplate<Tally> tallies_;
  PerTemplate<bool> plain_;
};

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

}  // namespace scrivlet::render

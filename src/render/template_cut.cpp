#include "render/template_cut.hpp"

#include <algorithm>
#include <cassert>

#include "common/saturating.hpp"

namespace scrivlet::render {

bool is_name_char(char c) { return (c >= 'A' && c <= 'Z') || c == '_'; }

namespace {

// True for "{", an upper-case letter or "_" and more of them, then "}".
bool is_placeholder(std::string_view text) {
  return text.size() >= 3 && text.front() == '{' && text.back() == '}' &&
         std::all_of(text.begin() + 1, text.end() - 1, is_name_char);
}

}  // namespace

int SlotNames::add(std::string_view placeholder) {
  const int known = find(placeholder);
  if (known >= 0 || names_.size() >= kMaxNames) return known;
  names_.emplace_back(placeholder);
  longest_name_ = std::max(longest_name_, placeholder.size() - 2);
  return static_cast<int>(names_.size() - 1);
}

int SlotNames::find(std::string_view placeholder) const {
  for (std::size_t k = 0; k < names_.size(); ++k) {
    if (names_[k] == placeholder) return static_cast<int>(k);
  }
  return -1;
}

bool value_is_inert(std::string_view value, SlotSet later, bool followed, const SlotNames& names) {
  if (later == 0) return true;
  bool inert = true;
  const std::size_t stop = names.scan(value, 0, [&](std::size_t, int slot) {
    if ((later >> slot) & 1) inert = false;
  });
  return inert && (stop == value.size() || !followed);
}

TemplateCut::TemplateCut(std::string_view tmpl, std::span<const std::string_view> placeholders, SlotNames& names)
    : template_(tmpl),
      occurrences_(placeholders.size(), 0),
      later_(placeholders.size(), 0),
      followed_(placeholders.size(), false) {
  bool well_formed = placeholders.size() <= SlotNames::kMaxNames;
  std::vector<int>& numbers = numbers_;
  for (const std::string_view placeholder : placeholders) {
    placeholders_.emplace_back(placeholder);
    const int number = is_placeholder(placeholder) ? names.add(placeholder) : -1;
    // Two pairs of one placeholder would need the second to search the first's value.
    if (number < 0 || std::find(numbers.begin(), numbers.end(), number) != numbers.end()) well_formed = false;
    numbers.push_back(number);
    longest_name_ = std::max(longest_name_, placeholder.size() - 2);
  }
  if (!well_formed) return;
  for (std::size_t slot = placeholders.size(); slot-- > 1;) {
    later_[slot - 1] = later_[slot] | (SlotSet{1} << numbers[slot]);
  }
  cut(placeholders);
}

namespace {

// A byte that the template does not hold, to mark slots: first those that never stand in
// UTF-8, then control characters; 0 when the template holds them all.
char marker_byte(std::string_view tmpl) {
  static constexpr unsigned char kCandidates[] = {0xFF, 0xFE, 0xFD, 0xFC, 0xFB, 0xFA, 0xF9, 0xF8, 0xF7, 0xF6, 0xF5,
                                                  0xC1, 0xC0, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
  for (const unsigned char candidate : kCandidates) {
    if (tmpl.find(static_cast<char>(candidate)) == std::string_view::npos) return static_cast<char>(candidate);
  }
  return 0;
}

}  // namespace

void TemplateCut::cut(std::span<const std::string_view> placeholders) {
  const char marker = marker_byte(template_);
  if (marker == 0) return;
  // The real fill with inert values ("{" never stands in them) finds exactly the template's
  // own placeholders, in the order the pairs find them.
  std::vector<std::string> markers;
  std::vector<TplPair> pairs;
  for (std::size_t slot = 0; slot < placeholders.size(); ++slot) {
    markers.push_back({marker, static_cast<char>(0x80 + slot)});
  }
  for (std::size_t slot = 0; slot < placeholders.size(); ++slot) pairs.emplace_back(placeholders[slot], markers[slot]);
  cut_ = tpl(std::string_view(template_), pairs);

  std::size_t text_begin = 0;
  for (std::size_t pos = cut_.find(marker); pos != std::string::npos; pos = cut_.find(marker, text_begin)) {
    if (pos > text_begin) pieces_.push_back({text_begin, pos - text_begin, -1});
    const int slot = static_cast<unsigned char>(cut_[pos + 1]) - 0x80;
    pieces_.push_back({0, 0, slot});
    ++occurrences_[slot];
    text_begin = pos + 2;
  }
  if (text_begin < cut_.size()) pieces_.push_back({text_begin, cut_.size() - text_begin, -1});
  for (const Piece& piece : pieces_) text_size_ += piece.slot < 0 ? piece.size : 0;
  for (std::size_t k = 0; k + 1 < pieces_.size(); ++k) {
    const Piece& next = pieces_[k + 1];
    const char first = next.slot < 0 ? cut_[next.begin] : '{';
    if (pieces_[k].slot >= 0 && (next.slot >= 0 || is_name_char(first) || first == '}')) {
      followed_[pieces_[k].slot] = true;
    }
  }
  sliceable_ = !open_before_slots();
}

// True when text right before the slot of a pair with later pairs ends in an open
// placeholder, which a value could close.
bool TemplateCut::open_before_slots() const {
  for (std::size_t k = 1; k < pieces_.size(); ++k) {
    const Piece& slot = pieces_[k];
    const Piece& before = pieces_[k - 1];
    if (slot.slot < 0 || later_[slot.slot] == 0 || before.slot >= 0) continue;
    const std::string_view text = piece_text(before);
    std::size_t name = 0;
    while (name < text.size() && name <= longest_name_ && is_name_char(text[text.size() - 1 - name])) ++name;
    if (name < text.size() && name <= longest_name_ && text[text.size() - 1 - name] == '{') return true;
  }
  return false;
}

std::string TemplateCut::plain_fill(std::span<const std::string> values) const {
  std::vector<TplPair> pairs;
  for (std::size_t slot = 0; slot < placeholders_.size(); ++slot) pairs.emplace_back(placeholders_[slot], values[slot]);
  return tpl(std::string_view(template_), pairs);
}

FillCuts::FillCuts(const TemplateSet& templates) {
  cuts_.reserve(kTemplateKindCount);
  for (const TemplateKind kind : kTemplateKinds) cuts_.emplace_back(templates[kind], template_info(kind).slots, names);
  // Once every fill's placeholders are numbered: a template's text may hold another fill's.
  for (const TemplateKind kind : kTemplateKinds) {
    const TemplateCut& cut = (*this)[kind];
    Tally& tally = tallies_[kind];
    if (!cut.sliceable()) {
      // No pieces to go by: the whole template, where a value could close any "{".
      const std::string& text = templates[kind];
      tally.append(text, names);
      tally.add_formed(static_cast<std::size_t>(std::count(text.begin(), text.end(), '{')));
      continue;
    }
    // Each text piece apart: one that ends in an open placeholder may close in the value that
    // follows it; at the end of the template, in what follows the fill.
    const auto& pieces = cut.pieces();
    plain_[kind] = true;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      const TemplateCut::Piece& piece = pieces[k];
      if (piece.slot >= 0) {
        tally.add_whole(cut.name(piece.slot), 1);
        continue;
      }
      Tally text;
      text.append(cut.piece_text(piece), names);
      plain_[kind] = plain_[kind] && text.empty();
      if (text.open_end() && k + 1 < pieces.size()) {
        text.set_open_end(false);
        text.add_formed(1);
      }
      tally.append(text);
    }
  }
}

void Tally::append(std::string_view text, const SlotNames& names, std::size_t times) {
  if (text.empty()) return;
  close_open_end(text, names.longest_name());
  const std::size_t stop = names.scan(text, 0, [&](std::size_t, int name) { add_whole(name, times); });
  if (stop < text.size()) {
    set_open_end(true);
  } else if (open_end() && text.find('{') != std::string_view::npos) {
    set_open_end(false);
  }
}

void Tally::close_open_end(std::string_view next, std::size_t name_limit) {
  if (!open_end()) return;
  std::size_t run = 0;
  while (run < next.size() && is_name_char(next[run])) ++run;
  if (run == next.size() && run <= name_limit) return;  // runs on: still open at the end
  // Closed here, or not: it may have formed a placeholder; else it can form none any more.
  if (run < next.size() && next[run] == '}') add_formed(1);
  set_open_end(false);
}

void Tally::append_tally(const Tally& other, std::size_t times) {
  if (times == 0) return;
  // Where an open end meets what follows, a placeholder may form; an open end may also run on
  // through the next text to its end.
  const std::size_t junctions = open_end() ? 1 : 0;
  add_formed(add_sizes(junctions, times_size(other.open_end() ? 1 : 0, times - 1)));
  if (other.counts_) {
    for (const auto& [name, count] : other.counts_->whole) add_whole(name, times_size(count, times));
  }
  add_formed(times_size(other.formed(), times));
  if (other.open_end()) set_open_end(true);
}

void Tally::add_copies(const Tally& value, std::size_t copies, std::size_t closable, bool at_end) {
  if (copies == 0 || value.empty()) return;
  for (const auto& [name, count] : value.counts_->whole) add_whole(name, times_size(count, copies));
  add_formed(times_size(value.formed(), copies));
  if (value.open_end()) {
    add_formed(closable);
    if (at_end) set_open_end(true);
  }
}

void Tally::add_formed(std::size_t count) {
  if (count > 0) counts().formed = add_sizes(counts().formed, count);
}

void Tally::set_open_end(bool open) {
  if (open || counts_) counts().open_end = open;
}

std::size_t Tally::whole(int name) const {
  if (!counts_) return 0;
  for (const auto& [known, count] : counts_->whole) {
    if (known == name) return count;
  }
  return 0;
}

void Tally::drop(int name) {
  if (counts_) std::erase_if(counts_->whole, [&](const auto& entry) { return entry.first == name; });
}

void Tally::add_whole(int name, std::size_t count) {
  if (count == 0) return;
  for (auto& [known, held] : counts().whole) {
    if (known == name) {
      held = add_sizes(held, count);
      return;
    }
  }
  counts_->whole.emplace_back(name, count);
}

}  // namespace scrivlet::render

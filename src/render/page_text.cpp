/*
 * PageText holds a page whose positions count from its start, while text_ holds only the part not
 * yet flushed; offset converts a page position into an index in text_. scan resumes at scanned_
 * and appends a mark for each placeholder it finds. truncate, inert_since, tally and flush all
 * scan first or reset scanned_, so the marks follow the text. FillWriter writes a fill's pieces
 * while inert_ holds. Once value_ends finds a value holding a later pair's placeholder, finish
 * rewrites the whole fill from start_ through the cut's plain_fill.
 */
#include "render/page_text.hpp"

#include <algorithm>
#include <cassert>

namespace scrivlet::render {

std::size_t PageText::offset(std::size_t at) const {
  assert(at >= flushed_ && at <= size());
  return at - flushed_;
}

// The scan stops only at an open placeholder that runs to the end, which holds no whole one.
void PageText::scan() {
  const std::size_t stop = names_.scan(text_, offset(scanned_), [&](std::size_t at, int slot) {
    marks_.push_back({flushed_ + at, slot});
  });
  scanned_ = flushed_ + stop;
}

bool PageText::inert_since(std::size_t begin, SlotSet later, bool followed) {
  if (later == 0) return true;
  scan();
  // A followed slot whose value ends inside an unfinished placeholder could complete that
  // placeholder with the text after it, so the value is not inert.
  if (scanned_ < size() && followed) return false;
  // Marks are appended in page order, so walking back from the end can stop at the first mark
  // before `begin`.
  for (std::size_t k = marks_.size(); k-- > 0 && marks_[k].at >= begin;) {
    if ((later >> marks_[k].slot) & 1) return false;
  }
  return true;
}

void PageText::truncate(std::size_t size) {
  text_.resize(offset(size));
  // A placeholder found before `keep` ends before `size`, so it still stands.
  const std::size_t reach = names_.longest_name() + 1;
  // For example, with a longest name of 10 and size 100, marks from 89 on are dropped and scanned_
  // is moved back there, so the next scan reads that stretch again.
  const std::size_t keep = std::max(flushed_, size > reach ? size - reach : 0);
  while (!marks_.empty() && marks_.back().at >= keep) marks_.pop_back();
  scanned_ = std::min(scanned_, keep);
}

Tally PageText::tally() {
  assert(flushed_ == 0);
  scan();
  Tally tally;
  for (const Mark& mark : marks_) tally.add_whole(mark.slot, 1);
  if (scanned_ < size()) tally.set_open_end(true);
  return tally;
}

void PageText::flush(Sink& sink, std::size_t part) {
  // Below `part` bytes nothing goes out, so small pages are written in one piece.
  if (text_.size() < part) return;
  scan();
  const std::size_t done = offset(scanned_);
  sink.write(std::string_view(text_).substr(0, done));
  // Only the scanned prefix leaves the page; an open placeholder at the end stays so that later
  // text can complete it.
  text_.erase(0, done);
  flushed_ = scanned_;
}

void FillWriter::value_ends(int slot) {
  // Slots from kMaxSlots on keep no region, so they are never checked.
  if (slot >= static_cast<int>(kMaxSlots)) return;
  regions_[slot].end = page_->size();
  // A value whose slot stands nowhere is not inserted: what it holds cannot matter.
  if (inert_ && cut_->occurrences(slot) > 0 && !((braceless_ >> slot) & 1) &&
      !page_->inert_since(regions_[slot].begin, cut_->later(slot), cut_->followed(slot))) {
    inert_ = false;
  }
}

FillWriter::FillWriter(PageText& page, const TemplateCut& cut, std::uint32_t braceless,
                       std::span<const SlotPair> repeats)
    : page_(&page),
      cut_(&cut),
      start_(page.size()),
      braceless_(braceless),
      inert_(cut.sliceable() && cut.slot_count() <= kMaxSlots) {
  twins_.fill(-1);
  for (const auto& [a, b] : repeats) {
    if (a < static_cast<int>(kMaxSlots) && b < static_cast<int>(kMaxSlots)) {
      twins_[a] = b;
      twins_[b] = a;
    }
  }
}

void FillWriter::copy_value(int from) {
  const Region region = regions_[from];
  std::string& out = page_->text();
  out.append(out, page_->offset(region.begin), region.end - region.begin);
}

void FillWriter::write_plain(std::span<const std::string> values) {
  // Cutting back to start_ drops everything the pieces wrote, values included, before the plain
  // text replaces it.
  page_->truncate(start_);
  page_->text() += cut_->plain_fill(values);
}

}  // namespace scrivlet::render

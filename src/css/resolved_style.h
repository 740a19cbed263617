// ResolvedStyle: the merged property values of one style name.
#ifndef CSSFILTER_CSS_RESOLVED_STYLE_H_
#define CSSFILTER_CSS_RESOLVED_STYLE_H_

#include <array>
#include <cstdint>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "css/property_registry.h"

namespace cssfilter::css {

// The values are borrowed from the declarations of the style sheet that
// resolved the style; a ResolvedStyle lives in that sheet's cache and never
// outlives its rules.  Its name and entries are kept in the memory resource
// it is made with, the style sheet's arena; a style that is reset views the
// name it is given instead.
class ResolvedStyle {
 public:
  using Entry = std::pair<PropertyId, std::string_view>;

  // A copy of name is kept with the style.
  ResolvedStyle(std::string_view name, std::pmr::memory_resource* memory)
      : ownName_(name, memory), name_(ownName_), entries_(memory) {
    slotOf_.fill(kNoSlot);
  }
  // name_ may view the style's own copy.
  ResolvedStyle(const ResolvedStyle&) = delete;
  ResolvedStyle& operator=(const ResolvedStyle&) = delete;

  std::string_view name() const { return name_; }

  // The value stored for id, or an empty text.
  std::string_view value(PropertyId id) const;
  bool has(PropertyId id) const;
  // The ids with a value, one bit each (id / 64 picks the word, id % 64
  // the bit): kept as values are put, so that a reader who tests many ids
  // against a few entries need not gather them first.
  static constexpr size_t kPresenceWords = (kPropertyCount + 63) / 64;
  const std::array<uint64_t, kPresenceWords>& presence() const { return presence_; }
  // Number of properties with a value; 0 means nothing to import.
  size_t propertyCount() const { return entries_.size(); }

  // The entries, one per id: ordered by id, except in a style merged in
  // place whose merge was not finished (see put()), where they stand in
  // the order their ids were first put.
  const std::pmr::vector<Entry>& entries() const { return entries_; }

  // Replaces the whole map with a copy of entries; they must be ordered by
  // id, one per registry id (others are never found), and every value must
  // outlive the style.
  void assign(std::span<const Entry> entries);

  // Makes this the empty style of name, keeping the memory it holds.  The
  // name is viewed, not copied: for the styles the style sheet resolves
  // again and again, named after its own selector texts, which outlive
  // them.
  void reset(std::string_view name);

  // Merging values into the map in place: put() sets the value of id (a
  // registry id; others are ignored), replacing an earlier one, so the
  // last put of an id wins; the entries stay in the order their ids were
  // first put until finishMerge() orders them by id.  value() and has()
  // answer either way; a reader that takes entries() as an ordered map
  // needs the merge finished.  The values must outlive the style.  A merge into a style
  // that is reset and merged again and again (the style sheet's scratch
  // and transient styles) reuses its memory: no copy of the entries, and
  // no table but the style's own.
  void put(PropertyId id, std::string_view value) {
    if (id < 0 || id >= kPropertyCount) return;
    uint8_t& slot = slotOf_[static_cast<size_t>(id)];
    if (slot != kNoSlot) {
      entries_[slot].second = value;
      return;
    }
    slot = static_cast<uint8_t>(entries_.size());
    markPresent(id);
    entries_.emplace_back(id, value);
  }
  void finishMerge();

 private:
  // The converters ask for many properties per style, most of them absent:
  // a direct map from id to entry answers each in one step.
  static constexpr uint8_t kNoSlot = 0xFF;
  static_assert(kPropertyCount < kNoSlot);

  void markPresent(PropertyId id) {
    presence_[static_cast<size_t>(id) / 64] |= uint64_t{1} << (static_cast<size_t>(id) % 64);
  }

  std::pmr::string ownName_;  // the name given at construction
  std::string_view name_;
  std::pmr::vector<Entry> entries_;  // sorted by id once a merge is finished
  std::array<uint8_t, kPropertyCount> slotOf_;
  std::array<uint64_t, kPresenceWords> presence_{};
};

}  // namespace cssfilter::css

#endif  // CSSFILTER_CSS_RESOLVED_STYLE_H_

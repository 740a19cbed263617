// ResolvedStyle: the merged property values of one style name.
#ifndef CSSFILTER_CSS_RESOLVED_STYLE_H_
#define CSSFILTER_CSS_RESOLVED_STYLE_H_

#include <array>
#include <cstdint>
#include <memory_resource>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "css/property_registry.h"

namespace cssfilter::css {

// The values are borrowed from the declarations of the style sheet that
// resolved the style; a ResolvedStyle lives in that sheet's cache and never
// outlives its rules.  Its name and entries are kept in the memory resource
// it is made with, the style sheet's arena.
class ResolvedStyle {
 public:
  using Entry = std::pair<PropertyId, std::string_view>;

  ResolvedStyle(std::string_view name, std::pmr::memory_resource* memory)
      : name_(name, memory), entries_(memory) {
    slotOf_.fill(kNoSlot);
  }

  std::string_view name() const { return name_; }

  // The value stored for id, or an empty text.
  std::string_view value(PropertyId id) const;
  bool has(PropertyId id) const;
  // Number of properties with a value; 0 means nothing to import.
  size_t propertyCount() const { return entries_.size(); }

  // Entries ordered by id, for reading.
  const std::pmr::vector<Entry>& entries() const { return entries_; }

  // Replaces the whole map with a copy of entries; they must be ordered by
  // id, one per registry id (others are never found), and every value must
  // outlive the style.
  void assign(const std::vector<Entry>& entries);

  // Makes this the empty style of name, keeping the memory it holds.
  void reset(std::string_view name);

 private:
  // The converters ask for many properties per style, most of them absent:
  // a direct map from id to entry answers each in one step.
  static constexpr uint8_t kNoSlot = 0xFF;
  static_assert(kPropertyCount < kNoSlot);

  std::pmr::string name_;
  std::pmr::vector<Entry> entries_;  // sorted by id
  std::array<uint8_t, kPropertyCount> slotOf_;
};

}  // namespace cssfilter::css

#endif  // CSSFILTER_CSS_RESOLVED_STYLE_H_

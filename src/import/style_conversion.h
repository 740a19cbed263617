// StyleConversion: what the converters share while one style becomes one
// host style record.
//
// It borrows the record writer, the style sheet and the current style name
// for the duration of one record, and owns the state that belongs to that
// record alone (the box-frame flag and what the style's declarations give
// side by side in source order).  Converters read property values through
// propertyText() and propertyKeyword(), set fixed-part fields through
// fixedPart(), and append attribute entries through the helpers of
// attribute_writer.h.
#ifndef CSSFILTER_IMPORT_STYLE_CONVERSION_H_
#define CSSFILTER_IMPORT_STYLE_CONVERSION_H_

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "css/declaration.h"
#include "css/property_registry.h"
#include "css/resolved_style.h"
#include "css/stylesheet.h"
#include "css/value_registry.h"
#include "format/byte_io.h"
#include "import/declared_sides.h"
#include "import/record_block_writer.h"

namespace cssfilter::import {

// A set of property ids, one bit each, built at compile time from the ids
// a converter reads; StyleConversion::hasAnyOf() tests a style against it.
class PropertySet {
 public:
  static constexpr size_t kWords = (css::kPropertyCount + 63) / 64;

  constexpr PropertySet() = default;
  constexpr PropertySet(std::initializer_list<css::PropertyId> ids) {
    for (css::PropertyId id : ids) add(id);
  }
  // The ids present in style.
  static PropertySet presentIn(const css::ResolvedStyle& style) {
    static_assert(kWords == css::ResolvedStyle::kPresenceWords, "one bit per id in both");
    PropertySet set;
    set.words_ = style.presence();
    return set;
  }
  // The ids first to last, both included.
  static constexpr PropertySet range(css::PropertyId first, css::PropertyId last) {
    PropertySet set;
    for (css::PropertyId id = first; id <= last; ++id) set.add(id);
    return set;
  }
  constexpr void add(css::PropertyId id) {
    if (id >= 0 && id < css::kPropertyCount)
      words_[static_cast<size_t>(id) / 64] |= uint64_t{1} << (static_cast<size_t>(id) % 64);
  }
  constexpr bool contains(css::PropertyId id) const {
    return id >= 0 && id < css::kPropertyCount &&
           (words_[static_cast<size_t>(id) / 64] >> (static_cast<size_t>(id) % 64) & 1) != 0;
  }
  constexpr bool intersects(const PropertySet& other) const {
    uint64_t common = 0;
    for (size_t i = 0; i < kWords; ++i) common |= words_[i] & other.words_[i];
    return common != 0;
  }

 private:
  std::array<uint64_t, kWords> words_{};
};

class StyleConversion {
 public:
  // name is the selector text the record is named after; all four must
  // outlive the conversion.  number is the text's number in sheet (kNoName
  // to look it up), which spares resolve() the lookup by text.  shared holds
  // the side folds of the sheet's shared rules, kept from one conversion to
  // the next.
  StyleConversion(RecordBlockWriter& writer, css::Stylesheet& sheet, std::string_view name,
                  uint32_t number, SharedRuleSides& shared)
      : writer_(writer), sheet_(sheet), name_(name), number_(number), shared_(shared) {}
  StyleConversion(const StyleConversion&) = delete;
  StyleConversion& operator=(const StyleConversion&) = delete;

  std::string_view name() const { return name_; }

  // Resolves the current style; valid until the next conversion resolves.
  const css::ResolvedStyle& resolve() {
    // Each name is converted once, so its style need not stay cached.
    style_ = number_ != css::Stylesheet::kNoName ? &sheet_.transientStyleFor(number_)
                                                 : &sheet_.styleFor(name_);
    present_ = PropertySet::presentIn(*style_);
    return *style_;
  }

  // True when the current style has a value for id.  The converters ask for
  // some forty properties per record and a style has a handful, so most
  // questions end at this bit; and the style's entries need no order.
  // Precondition: resolve() was called.
  bool hasProperty(css::PropertyId id) const { return present_.contains(id); }
  // True when the current style has a value for some property of set.  A
  // converter that writes nothing for absent properties may skip its whole
  // work when this is false.
  bool hasAnyOf(const PropertySet& set) const { return present_.intersects(set); }

  // The merged value of id in the current style, empty when it has none.
  // Precondition: resolve() was called.
  std::string_view propertyText(css::PropertyId id) const {
    return hasProperty(id) ? style_->value(id) : std::string_view();
  }
  // The keyword id of the whole value text: 0 when absent or not exactly one
  // keyword (letter case counts).
  css::ValueId propertyKeyword(css::PropertyId id) const {
    const std::string_view text = propertyText(id);
    // Most properties are absent: no keyword search for the empty text.
    return text.empty() ? css::ValueId{0} : css::valueIdOf(text);
  }

  // The borders, paddings and margins of every declaration of every rule
  // for the current name, in source order; folded once per record.  The
  // rules folded are the ones the style was merged from, so a property the
  // style lacks is in none of them: callers ask hasAnyOf() first and save
  // the fold.
  const DeclaredSides& declaredSides() {
    if (!sides_) {
      const uint32_t number =
          number_ != css::Stylesheet::kNoName ? number_ : sheet_.nameNumber(name_);
      sides_.emplace(declaredSidesOf(sheet_, number, shared_));
    }
    return *sides_;
  }

  bool hasBoxFrame() const { return boxFrame_; }
  void setBoxFrame(bool on) { boxFrame_ = on; }

  // The fixed part of the open record; like the writer's, valid until the
  // next append.
  format::ByteWriter fixedPart() { return writer_.fixedPart(); }
  void appendToRecord(const void* bytes, size_t n) { writer_.appendToRecord(bytes, n); }
  // n bytes appended to the record for the caller to fill, all of them.
  format::ByteWriter appendRoom(size_t n) { return writer_.appendRoom(n); }

  // Sets mask bits in the character or paragraph mask of the fixed part.
  void markCharacter(uint32_t bits);
  void markParagraph(uint32_t bits);

 private:
  RecordBlockWriter& writer_;
  css::Stylesheet& sheet_;
  std::string_view name_;
  uint32_t number_;

  const css::ResolvedStyle* style_ = nullptr;
  PropertySet present_;  // the ids of the current style's entries
  SharedRuleSides& shared_;
  // Made on first use: most styles have no side to fold.
  std::optional<DeclaredSides> sides_;
  bool boxFrame_ = false;
};

inline void StyleConversion::markCharacter(uint32_t bits) {
  auto fixed = fixedPart();
  fixed.putU32(format::style_record::kCharacterMask,
               fixed.u32(format::style_record::kCharacterMask) | bits);
}

inline void StyleConversion::markParagraph(uint32_t bits) {
  auto fixed = fixedPart();
  fixed.putU32(format::style_record::kParagraphMask,
               fixed.u32(format::style_record::kParagraphMask) | bits);
}

}  // namespace cssfilter::import

#endif  // CSSFILTER_IMPORT_STYLE_CONVERSION_H_

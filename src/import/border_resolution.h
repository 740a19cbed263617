// Border resolution: the per-side borders of a style, read from its
// declarations in source order so that a later declaration for a side
// overrides an earlier one part by part.
//
// Sides are indexed 0 left, 1 top, 2 right, 3 bottom.
#ifndef CSSFILTER_IMPORT_BORDER_RESOLUTION_H_
#define CSSFILTER_IMPORT_BORDER_RESOLUTION_H_

#include <array>
#include <cstdint>
#include <string_view>

#include "css/property_registry.h"

namespace cssfilter::import {

inline constexpr int kSideCount = 4;

struct BorderResolution {
  // Twips; -1 for a side that no declaration decided.
  std::array<int32_t, kSideCount> widths{-1, -1, -1, -1};
  // COLORREF values, -1 where the colour text was no colour.
  std::array<int32_t, kSideCount> colors{};
  std::array<bool, kSideCount> decided{};
  int32_t commonWidth = 0;   // smallest width among the sides with a line
  uint16_t lineFlags = 0;    // sides with a line, single or double (offset 164 form)
  uint32_t namedSides = 0;   // BoxFrame side flags set by a side's own declaration
  uint32_t colorMask = 0;    // BoxFrame colour flags of the sides that got a colour
  bool anyDecided = false;
};

// What one border declaration gives, parsed from its text: the side it
// sets (-1 all four) and which of its parts, with their values.
struct BorderDeclaration {
  int side;
  bool width;
  bool style;
  bool color;
  int32_t w;  // twips
  int s;      // line style code
  int32_t c;  // COLORREF, -1 no colour
};
// False for a property that is not a border part.
bool parseBorderDeclaration(css::PropertyId id, std::string_view text, BorderDeclaration& out);

// parseBorderDeclaration() over a run of declarations.  A block of
// repeated declarations repeats a few texts many times: a text that the
// same property had last time gives what it gave then.  And a text gives a
// width, a line style and a colour whatever side it is declared for, while
// a "border" shorthand expands into twelve longhands of three texts: the
// part that the last text of its kind gave is kept too, so that each is
// parsed once.  The texts must outlive the parser.
class BorderParser {
 public:
  // What the declaration gives, valid until the next call; null for a
  // property that is not a border part.
  const BorderDeclaration* parse(css::PropertyId id, std::string_view text) {
    if (id < css::prop::kBorder || id > css::prop::kBorderTopWidth) return nullptr;
    const auto property = static_cast<size_t>(id - css::prop::kBorder);
    Last& last = byProperty_[property];
    if ((known_ >> property & 1) == 0 || !sameText(last.text, last.size, text)) {
      last.isPart = parseParts(id, text, last.parsed);
      last.text = text.data();
      last.size = text.size();
      known_ |= 1u << property;
    }
    return last.isPart ? &last.parsed : nullptr;
  }

  // A line style keyword's style and the width it implies (-1 none);
  // "none" also sets the width of a declaration that has no width part.
  struct Line {
    int style;
    int32_t width;
    bool setsWidth;
  };

 private:
  template <typename T>
  struct Memo {
    std::string_view text;
    T value{};
    bool known = false;
  };
  // The part text gives, parsed by parsePart unless it is the last one's.
  template <typename T, typename P>
  static const T& partOf(Memo<T>& memo, std::string_view text, P parsePart);
  // Byte for byte; for the few bytes of a border text, faster than a call.
  static bool sameText(const char* a, size_t size, std::string_view b) {
    if (size != b.size()) return false;
    for (size_t i = 0; i < size; ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }
  // parse() for a text that the property did not have last time.
  bool parseParts(css::PropertyId id, std::string_view text, BorderDeclaration& out);

  // What the last text of each property of the border range gave; an entry
  // counts once its bit in known_ is set, so that the table, left as it
  // is, costs nothing to make for a fold that reads two of them.
  struct Last {
    const char* text;
    size_t size;
    BorderDeclaration parsed;
    bool isPart;
  };
  static constexpr size_t kProperties = css::prop::kBorderTopWidth - css::prop::kBorder + 1;
  static_assert(kProperties <= 32, "one bit of known_ per property");
  std::array<Last, kProperties> byProperty_;
  uint32_t known_ = 0;

  Memo<int32_t> width_;
  Memo<Line> line_;
  Memo<int32_t> color_;
};

// The per-side border values that a run of declarations leaves, read in
// source order, before they are summarised: what the border of a style is
// made of.  The declarations of one rule give one such state, and the
// states of a style's rules, applied in rule order, give the same state as
// all their declarations walked in order, because a declaration sets each
// part it has whatever the part held before.
struct DeclaredBorders {
  std::array<int32_t, kSideCount> widths{-1, -1, -1, -1};  // twips; -1 never given
  std::array<int, kSideCount> styles{};                     // line style codes (none)
  std::array<int32_t, kSideCount> colors{};
  uint32_t namedSides = 0;  // BoxFrame side flags set by a side's own declaration
  uint32_t colorMask = 0;   // BoxFrame colour flags of the sides that got a colour
  // The parts that some declaration set: bit side for a width, 4 + side for
  // a line style, 8 + side for a colour.
  uint32_t given = 0;

  DeclaredBorders();
  // Takes one declaration.
  void apply(const BorderDeclaration& declaration);
  // Takes what later declarations left: each part they set replaces this one.
  void applyLater(const DeclaredBorders& later);
};

// The summary of the state the declarations left.
BorderResolution resolveBorders(const DeclaredBorders& declared);

}  // namespace cssfilter::import

#endif  // CSSFILTER_IMPORT_BORDER_RESOLUTION_H_

/*
 * Turns the border declarations of a style into per-side widths, line styles and colours, and then
 * into one summary for the record. BorderParser reads a declaration's text into a
 * BorderDeclaration, DeclaredBorders folds these in source order, and resolveBorders decides which
 * sides have a line. Order matters in the fold, because a later value replaces an earlier one; the
 * given bits let applyLater merge the states of whole rules without touching parts the later rule
 * left alone.
 */
#include "import/border_resolution.h"

#include <algorithm>
#include <string>

#include "css/property_registry.h"
#include "css/value_registry.h"
#include "format/style_record_layout.h"
#include "import/converters.h"
#include "values/color.h"
#include "values/length.h"

namespace cssfilter::import {

namespace rec = format::style_record;
namespace frame = format::box_frame;
namespace prop = css::prop;
namespace val = css::val;

namespace {

// Line styles inside the resolution, in keyword-id form.
constexpr int kLineNone = val::kNone;
constexpr int kLineSingle = val::kSolid;
constexpr int kLineDouble = val::kDouble;

// The "thick" keyword of a style part sets this width (in twips).
constexpr int32_t kThickStyleWidth = 2;

// Not an index: apply tests for it before casting side to size_t, where -1 would run far past the
// arrays.
constexpr int kAllSides = -1;

struct BorderPart {
  int side;  // kAllSides for "border"
  bool width;
  bool style;
  bool color;
};

// What a declaration contributes to which side; false for a property that
// does not take part.
bool classify(css::PropertyId id, BorderPart& part) {
  switch (id) {
    case prop::kBorder: part = {kAllSides, true, true, true}; return true;
    case prop::kBorderLeft: part = {0, true, true, true}; return true;
    case prop::kBorderTop: part = {1, true, true, true}; return true;
    case prop::kBorderRight: part = {2, true, true, true}; return true;
    case prop::kBorderBottom: part = {3, true, true, true}; return true;
    case prop::kBorderLeftStyle: part = {0, false, true, false}; return true;
    case prop::kBorderTopStyle: part = {1, false, true, false}; return true;
    case prop::kBorderRightStyle: part = {2, false, true, false}; return true;
    case prop::kBorderBottomStyle: part = {3, false, true, false}; return true;
    case prop::kBorderLeftWidth: part = {0, true, false, false}; return true;
    case prop::kBorderTopWidth: part = {1, true, false, false}; return true;
    case prop::kBorderRightWidth: part = {2, true, false, false}; return true;
    case prop::kBorderBottomWidth: part = {3, true, false, false}; return true;
    case prop::kBorderLeftColor: part = {0, false, false, true}; return true;
    case prop::kBorderTopColor: part = {1, false, false, true}; return true;
    case prop::kBorderRightColor: part = {2, false, false, true}; return true;
    case prop::kBorderBottomColor: part = {3, false, false, true}; return true;
    // An id that passes the range test in BorderParser::parse but has no case here is refused, and
    // the parser remembers that refusal along with the text.
    default: return false;
  }
}

// Paragraph line flags and BoxFrame flags by side.
constexpr std::array<uint16_t, kSideCount> kLineFlagOf = {rec::kBorderLeft, rec::kBorderTop,
                                                          rec::kBorderRight, rec::kBorderBottom};
constexpr std::array<uint32_t, kSideCount> kNamedFlagOf = {
    frame::kFlagSideLeft, frame::kFlagSideTop, frame::kFlagSideRight, frame::kFlagSideBottom};

// DeclaredBorders::given, by side.
constexpr uint32_t kWidthGiven = 0x1;
// Each group takes four bits, one per side, so a shift by the side index stays inside its group:
// side 2 has 0x4 for the width, 0x40 for the style and 0x400 for the colour.
constexpr uint32_t kStyleGiven = 0x10;
constexpr uint32_t kColorGiven = 0x100;
constexpr uint32_t kAllParts = 0xFFF;

}  // namespace

// resolveBorders compares styles with kLineNone, which is a keyword id, so an undeclared side has
// to hold that id instead of relying on the array's zeros.
DeclaredBorders::DeclaredBorders() { styles.fill(kLineNone); }

// The parser lives only for this call, so the result is copied before the pointer into it dies. On
// false, out keeps what it held.
bool parseBorderDeclaration(css::PropertyId id, std::string_view text, BorderDeclaration& out) {
  BorderParser parser;
  const BorderDeclaration* parsed = parser.parse(id, text);
  if (parsed != nullptr) out = *parsed;
  return parsed != nullptr;
}

namespace {

// The width a width part reads from a non-empty text, in twips.  The width
// keywords mean the pixel widths the border shorthands give them; read as
// a length, "medium" would be the font size.  Not a length: 1.
int32_t widthOf(std::string_view text) {
  if (const int pixels = values::borderWidthKeyword(text); pixels != 0)
    return values::toTwips(pixels, values::Unit::kPx);
  const values::LengthValue length = values::parseLength(text);
  return length.unit != values::Unit::kNone ? values::toTwips(length.number, length.unit) : 1;
}

// Folds the style keywords into none, single or double. A width of -1 leaves the width part's own
// reading in place. The width of "thick" counts only in a declaration that has a width part,
// because setsWidth stays false for it.
BorderParser::Line lineOf(std::string_view text) {
  switch (css::valueIdOf(text)) {
    case val::kNone:
      // "none" also takes the width away, whatever else was declared.
      return {kLineNone, 0, true};
    case val::kDouble: return {kLineDouble, -1, false};
    case val::kThick: return {kLineSingle, kThickStyleWidth, false};
    case val::kDotted:
    case val::kDashed:
    case val::kSolid:
    case val::kGroove:
    case val::kRidge:
    case val::kInset:
    case val::kOutset:
    case val::kMedium:
    case val::kThin:
      return {kLineSingle, -1, false};
    default:
      return {kLineNone, -1, false};
  }
}

int32_t colorOf(std::string_view text) {
  std::string alpha;
  return values::parseColor(text, alpha);
}

}  // namespace

// Holds one text per kind of part and compares by content, so equal texts at different addresses
// also hit. The memo stores a view, not a copy. The reference it returns changes with the next
// miss on the same memo.
template <typename T, typename P>
const T& BorderParser::partOf(Memo<T>& memo, std::string_view text, P parsePart) {
  if (!memo.known || !sameText(memo.text.data(), memo.text.size(), text)) {
    memo.value = parsePart(text);
    memo.text = text;
    memo.known = true;
  }
  return memo.value;
}

bool BorderParser::parseParts(css::PropertyId id, std::string_view text, BorderDeclaration& out) {
  BorderPart part{};
  if (!classify(id, part)) return false;
  // An empty text sets each part it has to width 1, no line, colour 0.
  int32_t w = 1;
  int s = kLineNone;
  int32_t c = 0;
  if (!text.empty()) {
    // The width is read before the style because a style keyword may replace it: for the shorthand
    // text "thick", widthOf gives the pixel keyword's width and lineOf then sets 2.
    if (part.width) w = partOf(width_, text, widthOf);
    if (part.color) c = partOf(color_, text, colorOf);
    if (part.style) {
      const Line& line = partOf(line_, text, lineOf);
      s = line.style;
      if (line.width >= 0) w = line.width;
      // A style-only declaration of "none" becomes a width declaration as well, so it overwrites
      // an earlier width for that side with 0.
      if (line.setsWidth) part.width = true;
    }
  }
  out = BorderDeclaration{part.side, part.width, part.style, part.color, w, s, c};
  return true;
}

// The all-sides form replaces every width, style and colour but leaves namedSides alone: names
// come only from a side's own declaration, and earlier ones survive a later "border".
void DeclaredBorders::apply(const BorderDeclaration& part) {
  if (part.side == kAllSides) {
    widths.fill(part.w);
    styles.fill(part.s);
    colors.fill(part.c);
    colorMask = frame::kFlagBorderColorLeft | frame::kFlagBorderColorTop |
                frame::kFlagBorderColorRight | frame::kFlagBorderColorBottom;
    given = kAllParts;
    return;
  }
  const auto side = static_cast<size_t>(part.side);
  if (part.width) {
    widths[side] = part.w;
    given |= kWidthGiven << side;
  }
  if (part.style) {
    styles[side] = part.s;
    given |= kStyleGiven << side;
  }
  if (part.color) {
    colors[side] = part.c;
    colorMask |= frame::kFlagBorderColorAt[side];
    given |= kColorGiven << side;
  }
  // A colour by itself does not name the side.
  if (part.width || part.style) namedSides |= kNamedFlagOf[side];
}

// Merges by the given bits and not by value, since a declared value can equal a default, such as
// colour 0. The flag masks are only ever added to, as in apply, which keeps the result the same as
// walking all declarations in order.
void DeclaredBorders::applyLater(const DeclaredBorders& later) {
  for (size_t side = 0; side < kSideCount; ++side) {
    if (later.given & (kWidthGiven << side)) widths[side] = later.widths[side];
    if (later.given & (kStyleGiven << side)) styles[side] = later.styles[side];
    if (later.given & (kColorGiven << side)) colors[side] = later.colors[side];
  }
  namedSides |= later.namedSides;
  colorMask |= later.colorMask;
  given |= later.given;
}

// A side with a positive width and a line is decided and flagged; one with a width of 0 or more
// but no line to show is decided as 0; one with a negative width, such as the initial -1, stays
// undecided. So a style without any width leaves its side undecided.
BorderResolution resolveBorders(const DeclaredBorders& declared) {
  BorderResolution r;
  r.widths = declared.widths;
  r.colors = declared.colors;
  r.namedSides = declared.namedSides;
  r.colorMask = declared.colorMask;
  const std::array<int, kSideCount>& styles = declared.styles;
  int commonStyle = 0;
  for (size_t side = 0; side < kSideCount; ++side) {
    int32_t& width = r.widths[side];
    if (width > 0 && styles[side] != kLineNone) {
      // Zero means that no side with a line has been met yet; the first one sets both common
      // values.
      if (commonStyle == 0) {
        r.commonWidth = width;
        commonStyle = styles[side];
      } else {
        r.commonWidth = std::min(r.commonWidth, width);
        // Mixed styles fall back to single, and stay there: a double side of 40 twips and a solid
        // side of 20 give a common width of 20 and a single line.
        if (styles[side] != commonStyle) commonStyle = kLineSingle;
      }
      r.lineFlags |= kLineFlagOf[side];
      r.decided[side] = true;
    } else if (width >= 0) {
      width = 0;
      r.decided[side] = true;
    }
    r.anyDecided = r.anyDecided || r.decided[side];
  }

  // Reached also when no side has a line: four sides decided as "none" leave commonStyle at 0 and
  // so get the single flag without any side flag.
  if (r.anyDecided || r.namedSides != 0) {
    r.lineFlags |= commonStyle == kLineDouble ? rec::kBorderDouble : rec::kBorderSingle;
  } else {
    // Nothing was decided, so each width here is negative; all are brought to the one value that
    // means undecided.
    r.widths.fill(-1);
  }
  return r;
}

}  // namespace cssfilter::import

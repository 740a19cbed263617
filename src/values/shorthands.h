// The shorthand handlers: each turns the value of one shorthand property
// into longhand declarations appended to the list, in a fixed order.
//
// Every longhand goes through addDeclaration, so it is validated on its own:
// the valid parts of a shorthand survive while the others are dropped.  The
// values are those the parser hands to dispatchDeclaration.  None of these
// functions raises for any input; they keep no state and any thread may
// call them on its own list.
#ifndef CSSFILTER_VALUES_SHORTHANDS_H_
#define CSSFILTER_VALUES_SHORTHANDS_H_

#include <cstddef>
#include <string_view>

#include "css/declaration.h"
#include "css/property_registry.h"

namespace cssfilter::values {

// The four longhands of a box shorthand, in the order top, right, bottom,
// left.
struct BoxSides {
  css::PropertyId top;
  css::PropertyId right;
  css::PropertyId bottom;
  css::PropertyId left;
};

inline constexpr BoxSides kMarginSides = {css::prop::kMarginTop, css::prop::kMarginRight,
                                          css::prop::kMarginBottom, css::prop::kMarginLeft};
inline constexpr BoxSides kPaddingSides = {css::prop::kPaddingTop, css::prop::kPaddingRight,
                                           css::prop::kPaddingBottom, css::prop::kPaddingLeft};
inline constexpr BoxSides kBorderWidthSides = {
    css::prop::kBorderTopWidth, css::prop::kBorderRightWidth, css::prop::kBorderBottomWidth,
    css::prop::kBorderLeftWidth};
inline constexpr BoxSides kBorderStyleSides = {
    css::prop::kBorderTopStyle, css::prop::kBorderRightStyle, css::prop::kBorderBottomStyle,
    css::prop::kBorderLeftStyle};
inline constexpr BoxSides kBorderColorSides = {
    css::prop::kBorderTopColor, css::prop::kBorderRightColor, css::prop::kBorderBottomColor,
    css::prop::kBorderLeftColor};

// One to four words spread over the sides:
//   1: top w1, bottom w1, right w1, left w1
//   2: top w1, bottom w1, right w2, left w2
//   3: top w1, right w2, left w2, bottom w3
//   4: top w1, right w2, bottom w3, left w4
// Any other count emits nothing.
void emitBoxSides(css::DeclarationList& list, const std::string_view* words, size_t count,
                  const BoxSides& sides);

// "margin", "padding", "border-width", "border-style", "border-color": the
// words of value (splitWords) spread with emitBoxSides.
void expandBoxSides(css::DeclarationList& list, std::string_view value, const BoxSides& sides);

// "border": the words sorted into widths, styles and colours, each class
// then spread over the four sides like a box shorthand.
void handleBorder(css::DeclarationList& list, std::string_view value);

// "border-top" and its siblings: side is "top", "right", "bottom" or "left"
// (any other side emits nothing); each classified word gives one longhand
// of that side at once.
void handleBorderSide(css::DeclarationList& list, std::string_view side, std::string_view value);

// "list-style": marker type and position words, exact letter case.
void handleListStyle(css::DeclarationList& list, std::string_view value);

// "background": the first word that is a colour becomes "background-color".
void handleBackground(css::DeclarationList& list, std::string_view value);

// "text-decoration": the words "line-through", "underline" and "none" kept
// in their order; everything else dropped.
void handleTextDecoration(css::DeclarationList& list, std::string_view value);

}  // namespace cssfilter::values

#endif  // CSSFILTER_VALUES_SHORTHANDS_H_

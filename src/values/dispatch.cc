/*
 * Routes each declaration of a block through a table of function pointers indexed by property id.
 * A handler either rewrites the value into longhands or passes it on unchanged. The generic path
 * ends in addDeclaration, which trims, validates and then appends through the style factory.
 */
#include "values/dispatch.h"

#include <array>

#include "css/style_factory.h"
#include "values/ascii.h"
#include "values/font.h"
#include "values/shorthands.h"

namespace cssfilter::values {
namespace {

using css::PropertyId;
namespace prop = css::prop;

// What becomes of one property's value.
using Handler = void (*)(css::DeclarationList& list, PropertyId id, std::string_view value);

void generic(css::DeclarationList& list, PropertyId id, std::string_view value) {
  addDeclaration(list, id, value);
}

// The sides are a template argument, not a parameter, so that each instance has the plain Handler
// signature and fits the table.
template <const BoxSides& kSides>
void boxSides(css::DeclarationList& list, PropertyId, std::string_view value) {
  expandBoxSides(list, value, kSides);
}

template <void (*kHandle)(css::DeclarationList&, std::string_view)>
void valueOnly(css::DeclarationList& list, PropertyId, std::string_view value) {
  kHandle(list, value);
}

// Serves four table entries and recovers the side from the id. Any id other than top, right or
// bottom counts as "left", so it must not be registered for another property.
void borderSide(css::DeclarationList& list, PropertyId id, std::string_view value) {
  std::string_view side = id == prop::kBorderTop      ? "top"
                          : id == prop::kBorderRight  ? "right"
                          : id == prop::kBorderBottom ? "bottom"
                                                      : "left";
  handleBorderSide(list, side, value);
}

// The properties with a handler of their own; every other one is validated
// and appended as it stands.
constexpr std::array<Handler, css::kPropertyCount> makeHandlers() {
  std::array<Handler, css::kPropertyCount> handlers{};
  // Comes before the assignments below, which overwrite single entries; it leaves no entry null,
  // so dispatch can call without a check.
  for (Handler& h : handlers) h = &generic;
  handlers[prop::kBackground] = &valueOnly<handleBackground>;
  handlers[prop::kBorder] = &valueOnly<handleBorder>;
  handlers[prop::kBorderTop] = &borderSide;
  handlers[prop::kBorderRight] = &borderSide;
  handlers[prop::kBorderBottom] = &borderSide;
  handlers[prop::kBorderLeft] = &borderSide;
  handlers[prop::kBorderColor] = &boxSides<kBorderColorSides>;
  handlers[prop::kBorderStyle] = &boxSides<kBorderStyleSides>;
  handlers[prop::kBorderWidth] = &boxSides<kBorderWidthSides>;
  handlers[prop::kMargin] = &boxSides<kMarginSides>;
  handlers[prop::kPadding] = &boxSides<kPaddingSides>;
  handlers[prop::kFont] = &valueOnly<handleFont>;
  handlers[prop::kFontFamily] = &valueOnly<handleFontFamily>;
  handlers[prop::kListStyle] = &valueOnly<handleListStyle>;
  handlers[prop::kTextDecoration] = &valueOnly<handleTextDecoration>;
  return handlers;
}

constexpr std::array<Handler, css::kPropertyCount> kHandlers = makeHandlers();

}  // namespace

void dispatchDeclaration(css::DeclarationList& list, std::string_view name,
                         std::string_view value) {
  // Unknown names, custom properties among them, end at the registry lookup.
  PropertyId id = css::findPropertyId(name);
  // The id becomes an array index below, so a negative one has to stop here.
  if (id < 0) return;
  kHandlers[static_cast<size_t>(id)](list, id, value);
}

// Bypasses the handler table: a shorthand named here is not expanded, and isValidValue rejects it.
// This also lets handleFontFamily emit "font-family" without being called again.
void addDeclaration(css::DeclarationList& list, std::string_view name, std::string_view value) {
  addDeclaration(list, css::propertyIdOf(name), value);
}

void addDeclaration(css::DeclarationList& list, PropertyId id, std::string_view value) {
  // Trimming comes first so that the text validated is the text stored: "12px  " is checked and
  // kept as "12px".
  value = trimEnd(value);
  if (isValidValue(id, value)) appendValidDeclaration(list, id, value);
}

void appendValidDeclaration(css::DeclarationList& list, PropertyId id, std::string_view value) {
  // The declaration goes where its list keeps its memory: the style
  // sheet's arena during a parse.
  css::StyleFactory::instance().appendDeclaration(list, id, value);
}

}  // namespace cssfilter::values

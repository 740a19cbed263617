// Declaration dispatch: what becomes of each name and value pair of a block.
//
// Shorthands go to their handlers, which emit longhands; every other
// registry property goes to addDeclaration.  Everything that reaches a
// declaration list has passed isValidValue for its property; what fails is
// dropped without a word.
#ifndef CSSFILTER_VALUES_DISPATCH_H_
#define CSSFILTER_VALUES_DISPATCH_H_

#include <string_view>
#include <vector>

#include "css/declaration.h"
#include "css/property_registry.h"

namespace cssfilter::values {

// name as written (any letter case); value as the parser built it (no
// leading white space, never empty, may end in spaces).
void dispatchDeclaration(css::DeclarationList& list, std::string_view name,
                         std::string_view value);

// Trims white space at the end, validates, and appends at most one
// declaration (created through the StyleFactory).
void addDeclaration(css::DeclarationList& list, std::string_view name, std::string_view value);
// The same for a property already looked up; the handlers emit their
// longhands through it.
void addDeclaration(css::DeclarationList& list, css::PropertyId id, std::string_view value);
// Appends a value that is trimmed and has passed isValidValue(id) already,
// as addDeclaration would: for a handler that gives one value to several
// longhands of one validity rule.
void appendValidDeclaration(css::DeclarationList& list, css::PropertyId id,
                            std::string_view value);

// Whether value (any letter case) is acceptable for the property.  Ids
// outside the registry, the shorthands and the properties the host cannot
// use accept nothing.
bool isValidValue(css::PropertyId id, std::string_view value);

// Words of a value: one pair of enclosing quotes removed, split at spaces,
// runs of white space after a space skipped.  Always at least one word.
std::vector<std::string_view> splitWords(std::string_view value);

}  // namespace cssfilter::values

#endif  // CSSFILTER_VALUES_DISPATCH_H_

// What the filter accepts and what would work, found by asking the
// filter's own registries, validity test and dispatcher: nothing here
// knows a property's rules, it only tries values and looks at what the
// dispatcher makes of them.
#ifndef CSSFILTER_TOOLS_EXPLAIN_VALUE_ADVICE_H_
#define CSSFILTER_TOOLS_EXPLAIN_VALUE_ADVICE_H_

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "css/property_registry.h"
#include "explain/sheet_walk.h"

namespace cssfilter::explain {

// The longhands the dispatcher appends for the pair (name, value).
std::vector<Longhand> dispatchPair(std::string_view name, std::string_view value);

// "a length (12pt, 1.5em, 50%), or auto", "any value", "no value at all",
// as the validity test of the property answers for sample values.
std::string acceptedValues(css::PropertyId id);

// True when the property keeps no value of its own but hands its value to
// a handler that sets other properties (a shorthand).
bool isShorthand(css::PropertyId id);

// Registry names close to an unknown property name, or the name it stands
// for without a vendor prefix; empty when there is none.
std::string propertyHint(std::string_view name);

// The custom properties of a sheet (--name to its value as the filter
// read it), for writing out the var() values the filter cannot read.
using CustomProperties = std::unordered_map<std::string, std::string>;

// Values close to a refused one that the dispatcher does keep (more than
// it keeps of value), each as "name: value": without "!important", with
// units the filter knows, with var() written out from custom.
std::vector<std::string> workingAlternatives(std::string_view name, std::string_view value,
                                             const CustomProperties& custom);

// The words of a shorthand's value that play no part in what the
// dispatcher makes of it: each is put aside in turn and the result
// compared.
std::vector<std::string> droppedWords(std::string_view name, std::string_view value,
                                      const std::vector<Longhand>& yielded);

}  // namespace cssfilter::explain

#endif  // CSSFILTER_TOOLS_EXPLAIN_VALUE_ADVICE_H_

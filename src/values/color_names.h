// The colour name table: every colour keyword and system colour name with
// its "#rrggbb" text.
//
// The table is built once, while the library loads (the system colour rows
// take the system's colours of that moment), and only read afterwards, so
// any thread may look names up.  A first use from another static
// initializer builds it too, under the language's guard for local statics.
#ifndef CSSFILTER_VALUES_COLOR_NAMES_H_
#define CSSFILTER_VALUES_COLOR_NAMES_H_

#include <string>
#include <string_view>
#include <vector>

namespace cssfilter::values {

struct ColorName {
  std::string name;  // lower case
  std::string text;  // "#rrggbb", lower-case hexadecimal digits
};

// All rows: the 147 keywords, then the 26 system colours.
const std::vector<ColorName>& colorNames();

// The "#rrggbb" text of a colour name in any ASCII letter case, or null.
const std::string* findColorName(std::string_view name);

}  // namespace cssfilter::values

#endif  // CSSFILTER_VALUES_COLOR_NAMES_H_

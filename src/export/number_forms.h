// The text forms in which exported CSS writes numbers and colours.
//
// All forms are independent of the process locale: "." is always the
// decimal point, whatever locale the host has set.  Each form is added
// behind a value being put together.
#ifndef CSSFILTER_EXPORT_NUMBER_FORMS_H_
#define CSSFILTER_EXPORT_NUMBER_FORMS_H_

#include <cstdint>
#include <string_view>

#include "export/value_text.h"

namespace cssfilter::exporter {

// printf's %g with six significant digits: the shortest form, no trailing
// zeros or point, a leading "-" for negative numbers (12, 0.05, -4.5).
void appendDecimal(ValueText& out, double value);

// A twips length in points: the decimal form of twips / 20, without the
// unit.
void appendPoints(ValueText& out, int32_t twips);

// Plain decimal digits with a leading "-" for negative numbers.
void appendInteger(ValueText& out, int32_t value);

// "#RRGGBB" in upper-case hexadecimal from a COLORREF (red in the lowest
// byte); the highest byte is ignored.
void appendColor(ValueText& out, uint32_t colorref);

// How the paragraph border's sides become a "border-width" or "padding"
// value.  sides holds the side bits (0x1 left, 0x2 right, 0x4 top, 0x8
// bottom; higher bits are ignored); a side that is set gets amount + unit,
// one that is clear "0" + unit.  The shortest CSS pattern that expresses
// the sides is chosen: one value for all four, two for top-and-bottom or
// left-and-right alone, three when left and right agree, four otherwise.
void appendSidePattern(ValueText& out, uint16_t sides, std::string_view amount,
                       std::string_view unit);

}  // namespace cssfilter::exporter

#endif  // CSSFILTER_EXPORT_NUMBER_FORMS_H_

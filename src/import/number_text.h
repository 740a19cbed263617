// Numbers read from CSS value texts, independent of the process locale.
//
// The host process may have switched the C locale (a German LC_NUMERIC turns
// atof("0.5") into 0), but CSS numbers always use "." and ASCII digits, so
// these readers behave like the C library in the classic locale whatever the
// host did.  Results that do not fit are saturated instead of being left to
// undefined double-to-integer conversions.
#ifndef CSSFILTER_IMPORT_NUMBER_TEXT_H_
#define CSSFILTER_IMPORT_NUMBER_TEXT_H_

#include <cstdint>
#include <string_view>

namespace cssfilter::import {

// The leading decimal integer of text as strtol with base 10 reads it
// (leading white space, an optional sign, digits), saturated to the 32-bit
// range; 0 when there is none.
int32_t leadingInteger(std::string_view text);

// The leading number of text as atof reads it in the classic locale
// (leading white space, an optional sign, a decimal or hexadecimal number
// with an optional exponent, "inf", "nan"); 0 when there is none.
double leadingNumber(std::string_view text);

// x truncated toward zero and saturated to the 32-bit range; NaN gives 0.
int32_t truncateToInt32(double x);

// An opacity number as a byte: clamped to [0, 1], times 255, rounded to the
// nearest integer with halves away from zero.
uint8_t opacityByte(double x);

}  // namespace cssfilter::import

#endif  // CSSFILTER_IMPORT_NUMBER_TEXT_H_

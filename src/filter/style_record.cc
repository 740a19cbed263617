#include "filter/style_record.h"

namespace cssfilter::filter {

namespace rec = format::style_record;

std::u16string StyleRecord::name(size_t maxUnits) const {
  std::u16string units;
  // The name is unaligned in general, so it is decoded unit by unit.
  for (size_t at = rec::kName; units.size() < maxUnits && bytes_.contains(at, 2); at += 2) {
    char16_t unit = static_cast<char16_t>(bytes_.u16(at));
    if (unit == 0) break;
    units.push_back(unit);
  }
  return units;
}

bool StyleRecord::asciiName(std::string& out) const {
  out.clear();
  for (size_t at = rec::kName; bytes_.contains(at, 2); at += 2) {
    const uint16_t unit = bytes_.u16(at);
    if (unit == 0) break;
    if (unit >= 0x80) return false;
    out.push_back(static_cast<char>(unit));
  }
  return true;
}

}  // namespace cssfilter::filter

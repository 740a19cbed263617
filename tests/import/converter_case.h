// Table-driven converter cases: one CSS text, the record it must give.
//
// The expected fixed part is built from the layout: all 274 bytes zero but
// the record length, style type, the colours that mean "not given", the name
// length and the two masks, plus the fields a case lists.  The whole fixed
// part is compared, so a converter that writes a stray byte or mask bit
// fails, and so does one that writes its attribute entries in another order.
#ifndef CSSFILTER_TESTS_IMPORT_CONVERTER_CASE_H_
#define CSSFILTER_TESTS_IMPORT_CONVERTER_CASE_H_

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "import_outcome.h"

namespace import_test {

struct Field {
  size_t offset;
  int width;      // 1, 2 or 4 bytes
  int64_t value;  // stored in width bytes, little-endian, two's complement
};

struct Entry {
  uint32_t tag;
  uint32_t size;
  uint32_t value;
  uint32_t payloadType;
  int64_t payload = 0;  // the i32 or byte payload; ignored for 16 and 100 bytes
};

// Convenience constructors for the three entry shapes.
inline Entry codeEntry(uint32_t tag, uint32_t value) { return {tag, 16, value, 0, 0}; }
inline Entry numberEntry(uint32_t tag, uint32_t unit, int32_t payload) {
  return {tag, 20, unit, 3, payload};
}
inline Entry byteEntry(uint32_t tag, uint8_t payload) { return {tag, 17, 0, 17, payload}; }
inline Entry framedDisplayEntry(uint32_t kind) { return {1, 100, kind, 0, 0}; }

// What every style that runs the converters gets unless it says otherwise:
// widow and orphan control of 2 lines and the numbering word at 214.
inline constexpr Field kWidows2{150, 2, 0x20};
inline constexpr Field kWord214{214, 2, 1};
inline constexpr uint32_t kParaBase = 0x100000 | 0x1000;

struct ConverterCase {
  const char* label;
  std::string css;       // one rule; the record checked is the first
  uint16_t styleType;
  uint32_t charMask;
  uint32_t paraMask;
  std::vector<Field> fields;
  std::vector<Entry> entries;
};

inline std::ostream& operator<<(std::ostream& os, const ConverterCase& c) {
  return os << c.label << ": " << c.css;
}

// Imports c.css and compares its first record with the case.
void expectRecord(const ConverterCase& c);

// Builds the expected fixed part for a record of the given name length.
Bytes expectedFixedPart(const ConverterCase& c, size_t nameBytes, uint32_t recordLength);

}  // namespace import_test

#endif  // CSSFILTER_TESTS_IMPORT_CONVERTER_CASE_H_

// Emitting StyleAttribute entries: a 16-byte head of four u32 fields (size,
// tag, value, payload type) followed by the payload.
//
// Every head field is set for every entry, so no entry depends on what an
// earlier one left behind.
#ifndef CSSFILTER_IMPORT_ATTRIBUTE_WRITER_H_
#define CSSFILTER_IMPORT_ATTRIBUTE_WRITER_H_

#include <array>
#include <cstdint>

#include "format/byte_io.h"
#include "format/style_record_layout.h"
#include "import/style_conversion.h"

namespace cssfilter::import {

// Appends an entry head; the caller appends payloadBytes of payload next.
inline void appendAttributeHead(StyleConversion& conv, uint32_t size, uint32_t tag,
                                uint32_t value, uint32_t payloadType) {
  namespace attr = format::style_attribute;
  std::array<uint8_t, attr::kHeadSize> head{};
  format::ByteWriter w(head.data(), head.size());
  w.putU32(attr::kSize, size);
  w.putU32(attr::kTag, tag);
  w.putU32(attr::kValue, value);
  w.putU32(attr::kPayloadType, payloadType);
  conv.appendToRecord(head.data(), head.size());
}

// An entry without payload whose value is a code (display kind, keyword).
inline void appendCodeAttribute(StyleConversion& conv, uint32_t tag, uint32_t code) {
  namespace attr = format::style_attribute;
  appendAttributeHead(conv, attr::kSizeNoPayload, tag, code, attr::kPayloadNone);
}

// An entry with a signed 32-bit payload in the given unit.
inline void appendInt32Attribute(StyleConversion& conv, uint32_t tag, uint32_t unit,
                                 int32_t payload) {
  namespace attr = format::style_attribute;
  appendAttributeHead(conv, attr::kSizeInt32, tag, unit, attr::kPayloadInt32);
  std::array<uint8_t, 4> bytes{};
  format::encodeU32(bytes.data(), static_cast<uint32_t>(payload));
  conv.appendToRecord(bytes.data(), bytes.size());
}

// An entry with a one-byte payload (opacities).
inline void appendByteAttribute(StyleConversion& conv, uint32_t tag, uint8_t payload) {
  namespace attr = format::style_attribute;
  appendAttributeHead(conv, attr::kSizeByte, tag, 0, attr::kPayloadByte);
  conv.appendToRecord(&payload, 1);
}

}  // namespace cssfilter::import

#endif  // CSSFILTER_IMPORT_ATTRIBUTE_WRITER_H_

// Emitting StyleAttribute entries: a 16-byte head of four u32 fields (size,
// tag, value, payload type) followed by the payload.
//
// Every head field is set for every entry, so no entry depends on what an
// earlier one left behind.  An entry is written straight into the record:
// head and payload take one room of their exact size, and every byte of
// that room is set below.
#ifndef CSSFILTER_IMPORT_ATTRIBUTE_WRITER_H_
#define CSSFILTER_IMPORT_ATTRIBUTE_WRITER_H_

#include <array>
#include <cstdint>

#include "format/byte_io.h"
#include "format/style_record_layout.h"
#include "import/style_conversion.h"

namespace cssfilter::import {

// Appends an entry head and room for payloadBytes of payload behind it,
// which the caller fills through the returned writer (offsets from the
// head's start, so the payload begins at kPayload).
inline format::ByteWriter appendAttribute(StyleConversion& conv, uint32_t size, uint32_t tag,
                                          uint32_t value, uint32_t payloadType,
                                          size_t payloadBytes) {
  namespace attr = format::style_attribute;
  format::ByteWriter w = conv.appendRoom(attr::kHeadSize + payloadBytes);
  w.putU32(attr::kSize, size);
  w.putU32(attr::kTag, tag);
  w.putU32(attr::kValue, value);
  w.putU32(attr::kPayloadType, payloadType);
  return w;
}

// Appends an entry head; the caller appends its payload next.
inline void appendAttributeHead(StyleConversion& conv, uint32_t size, uint32_t tag,
                                uint32_t value, uint32_t payloadType) {
  appendAttribute(conv, size, tag, value, payloadType, 0);
}

// An entry without payload whose value is a code (display kind, keyword).
inline void appendCodeAttribute(StyleConversion& conv, uint32_t tag, uint32_t code) {
  namespace attr = format::style_attribute;
  appendAttribute(conv, attr::kSizeNoPayload, tag, code, attr::kPayloadNone, 0);
}

// An entry with a signed 32-bit payload in the given unit.
inline void appendInt32Attribute(StyleConversion& conv, uint32_t tag, uint32_t unit,
                                 int32_t payload) {
  namespace attr = format::style_attribute;
  appendAttribute(conv, attr::kSizeInt32, tag, unit, attr::kPayloadInt32, 4)
      .putI32(attr::kPayload, payload);
}

// An entry with a one-byte payload (opacities).
inline void appendByteAttribute(StyleConversion& conv, uint32_t tag, uint8_t payload) {
  namespace attr = format::style_attribute;
  appendAttribute(conv, attr::kSizeByte, tag, 0, attr::kPayloadByte, 1)
      .putU8(attr::kPayload, payload);
}

}  // namespace cssfilter::import

#endif  // CSSFILTER_IMPORT_ATTRIBUTE_WRITER_H_

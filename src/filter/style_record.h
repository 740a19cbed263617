// A view of one StyleRecord inside the host's locked document block.
//
// The view covers exactly the record's own bytes (its record length), and
// every field access is checked against that extent, so no field read or
// written through it can leave the record.  The document walk only hands
// out views of records that lie wholly inside the block, are at least as
// long as the fixed part and, when named, hold their name's terminator (an
// unnamed one's name() reads up to the end of the record).  Views are cheap
// to copy; several views of the same record see each other's writes.
#ifndef CSSFILTER_FILTER_STYLE_RECORD_H_
#define CSSFILTER_FILTER_STYLE_RECORD_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "format/byte_io.h"
#include "format/style_record_layout.h"

namespace cssfilter::filter {

class StyleRecord {
 public:
  explicit StyleRecord(format::ByteWriter bytes) : bytes_(bytes) {}

  // The record's bytes, for the fields named in style_record_layout.h.
  format::ByteWriter& fields() { return bytes_; }
  const format::ByteWriter& fields() const { return bytes_; }

  uint16_t styleType() const { return bytes_.u16(format::style_record::kStyleType); }
  int16_t parent() const { return bytes_.i16(format::style_record::kParent); }
  uint16_t nameByteLength() const {
    return bytes_.u16(format::style_record::kNameByteLength);
  }
  // A name of the terminator alone (or less) means the style has no name.
  bool isNamed() const {
    return nameByteLength() > format::style_record::kUnnamedMaxByteLength;
  }

  // The UTF-16 units of the name, up to its terminator (or, should a view
  // not have been checked, up to the end of the record), at most maxUnits
  // of them.  Tests for short names pass a small maxUnits, so that asking
  // about a long name costs no more than asking about a short one.
  std::u16string name(size_t maxUnits = SIZE_MAX) const;
  // The same name narrowed into out, when every unit of it is ASCII (which
  // reads the same in the ANSI code page): true then, false otherwise.
  bool asciiName(std::string& out) const;

 private:
  format::ByteWriter bytes_;
};

}  // namespace cssfilter::filter

#endif  // CSSFILTER_FILTER_STYLE_RECORD_H_

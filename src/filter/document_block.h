// The host's DocumentBlock, as an export call reads it.
//
// validate() locks the block for the rest of the call and checks its
// header; styleTable() walks the leading sections to the style table and
// gives the style records.  Both measure every structure against the block
// size taken at validation: a section, style table header or record that
// reaches past the block, a record shorter than its fixed part, or a named
// record whose name has no terminator inside the record raises
// Status::kBadInput, before any record is handed out.  The block belongs to
// the host; it is unlocked by the destructor and never freed or resized.
#ifndef CSSFILTER_FILTER_DOCUMENT_BLOCK_H_
#define CSSFILTER_FILTER_DOCUMENT_BLOCK_H_

#include <cstddef>
#include <cstdint>

#include "filter/global_lock.h"
#include "filter/style_table.h"
#include "format/byte_io.h"
#include "format/document_layout.h"

namespace cssfilter::filter {

class DocumentBlock {
 public:
  explicit DocumentBlock(HGLOBAL handle) : handle_(handle) {}
  DocumentBlock(const DocumentBlock&) = delete;
  DocumentBlock& operator=(const DocumentBlock&) = delete;

  // Locks the block and checks its header.  Raises Status::kBadInput for a
  // null handle, a block of 14 bytes or less, a block that cannot be locked,
  // a version below 900, no named sections or a first named section inside
  // the header; Status::kVersionTooNew for a version above 2000 (whatever
  // else is wrong).
  void validate();

  // Walks to the style table and gives its records (none when the style
  // section or the table says there are none).  Precondition: validate()
  // has succeeded.  Raises Status::kBadInput for a malformed block.
  StyleTable styleTable();

  int32_t version() const { return version_; }

 private:
  // Offset of the style section: behind the leading sections.
  size_t styleSectionOffset(const format::ByteReader& block) const;

  HGLOBAL handle_;
  GlobalLock lock_;
  size_t size_ = 0;
  uint8_t header_[format::document::kHeaderSize] = {};
  int32_t version_ = 0;
};

}  // namespace cssfilter::filter

#endif  // CSSFILTER_FILTER_DOCUMENT_BLOCK_H_

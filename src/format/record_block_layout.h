// StyleRecordBlock: what an import hands the host.
//
//   +--------------------+------------------------------------------+
//   | header (12 bytes)  | StyleRecord, StyleRecord, ... back to back |
//   +--------------------+------------------------------------------+
//   total size (u32), header size = 12 (u32), record count (u32)
//
// The total size equals the block's size; records keep creation order.
#ifndef CSSFILTER_FORMAT_RECORD_BLOCK_LAYOUT_H_
#define CSSFILTER_FORMAT_RECORD_BLOCK_LAYOUT_H_

#include <cstddef>
#include <cstdint>

namespace cssfilter::format::record_block {

inline constexpr size_t kTotalSize = 0;    // u32: header plus all records
inline constexpr size_t kHeaderSize = 4;   // u32: 12, also the first record's offset
inline constexpr size_t kRecordCount = 8;  // u32
inline constexpr size_t kHeaderLength = 4 + 4 + 4;
static_assert(kHeaderLength == 12);
inline constexpr size_t kFirstRecord = kHeaderLength;

}  // namespace cssfilter::format::record_block

#endif  // CSSFILTER_FORMAT_RECORD_BLOCK_LAYOUT_H_

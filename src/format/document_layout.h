// DocumentBlock: the host's document as export reads it.
//
//   +-----------------+---------------------------------+---------------+
//   | header (14)     | leading sections (stepped over) | style section |
//   +-----------------+---------------------------------+---------------+
//
// The leading sections are either the fixed-head sections (when their count
// is not 0) or the named sections.  The style section holds a style table
// header and then StyleRecords, each stepped by its own record length.
// Section offsets in the header count from the start of the block; all other
// offsets count from the start of their own structure.
#ifndef CSSFILTER_FORMAT_DOCUMENT_LAYOUT_H_
#define CSSFILTER_FORMAT_DOCUMENT_LAYOUT_H_

#include <cstddef>
#include <cstdint>

namespace cssfilter::format::document {

// ---- Document header ----------------------------------------------------------
inline constexpr size_t kVersion = 0;                // u16
inline constexpr size_t kNamedSectionCount = 2;      // u16, must not be 0
inline constexpr size_t kFirstNamedSection = 4;      // u32, at least kHeaderSize
inline constexpr size_t kFixedHeadSectionCount = 8;  // u16, 0 when none
inline constexpr size_t kFirstFixedHeadSection = 10; // u32, read only when count != 0
inline constexpr size_t kHeaderSize = 10 + 4;
static_assert(kHeaderSize == 14);

inline constexpr uint32_t kMinVersion = 900;
inline constexpr uint32_t kMaxVersion = 2000;

// ---- Named section: 10 + 2n + d bytes -----------------------------------------
inline constexpr size_t kSectionNameLength = 0;  // u16 n: characters
inline constexpr size_t kSectionType = 2;        // u16, must be kStyleSectionType
inline constexpr size_t kSectionName = 4;        // UTF-16, n units + NUL
inline constexpr size_t kNamedSectionFixedSize = 4 + 2 + 4;  // head, NUL, data length
inline constexpr uint16_t kRequiredSectionType = 2;
// Offset of the u32 data length: behind the name and its terminator.
inline constexpr size_t namedSectionDataLength(size_t nameChars) {
  return kSectionName + 2 * (nameChars + 1);
}

// ---- Fixed-head section: 36 + d bytes -----------------------------------------
inline constexpr size_t kFixedHeadDataLength = 22;  // u32 d
inline constexpr size_t kFixedHeadSize = 36;

// ---- Style section ------------------------------------------------------------
inline constexpr size_t kStyleSectionSize = 4;         // u32
inline constexpr size_t kStyleTableHeader = 8;         // the style table header starts here
inline constexpr uint32_t kNoStylesMaxSectionSize = 48;  // this size or less: no styles

// ---- Style table header, from its own start ------------------------------------
inline constexpr size_t kTableHeaderSize = 0;    // u16 h
inline constexpr size_t kFirstAreaSize = 28;     // u16 a
inline constexpr size_t kSecondAreaSize = 30;    // u16 b
inline constexpr size_t kTableRecordCount = 32;  // u16
inline constexpr size_t kTableHeaderReadSize = kTableRecordCount + 2;
// The first record starts h + a + b bytes behind the style table header.

}  // namespace cssfilter::format::document

#endif  // CSSFILTER_FORMAT_DOCUMENT_LAYOUT_H_

// FilterInfo: the descriptor that GetFilterInfo fills.
//
//   0  u32  in: host buffer size; out: bytes filled = min(size, 56)
//   4  u32  lowest document version accepted (900)
//   8  u32  highest document version accepted (2000)
//  12  u32  1
//  16  6 bytes of 0
//  22  u16  47
//  24  32 bytes of 0
#ifndef CSSFILTER_FORMAT_FILTER_INFO_LAYOUT_H_
#define CSSFILTER_FORMAT_FILTER_INFO_LAYOUT_H_

#include <cstddef>
#include <cstdint>

namespace cssfilter::format::filter_info {

inline constexpr size_t kSize = 0;           // u32
inline constexpr size_t kMinVersion = 4;     // u32
inline constexpr size_t kMaxVersion = 8;     // u32
inline constexpr size_t kProtocolWord = 12;  // u32, always kProtocolWordValue
inline constexpr size_t kProtocolTag = 22;   // u16, always kProtocolTagValue
inline constexpr size_t kDescriptorSize = 24 + 32;
static_assert(kDescriptorSize == 56);

inline constexpr uint32_t kProtocolWordValue = 1;
inline constexpr uint16_t kProtocolTagValue = 47;
inline constexpr size_t kMinFill = 4;  // a host size below this gets nothing

}  // namespace cssfilter::format::filter_info

#endif  // CSSFILTER_FORMAT_FILTER_INFO_LAYOUT_H_

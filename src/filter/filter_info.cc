// The descriptor is built whole in a local image and only its first n bytes
// are copied out, so a short host buffer gets a clean prefix of it.
#include "filter/filter_info.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "format/byte_io.h"
#include "format/document_layout.h"
#include "format/filter_info_layout.h"
#include "platform/platform.h"

namespace cssfilter::filter {

namespace layout = format::filter_info;

void fillFilterInfo(void* info) noexcept {
  if (info == nullptr || platform::isBadReadPtr(info, 4)) return;
  uint32_t hostSize = format::decodeU32(static_cast<const uint8_t*>(info));
  size_t fill = std::min<size_t>(hostSize, layout::kDescriptorSize);
  if (fill < layout::kMinFill || platform::isBadWritePtr(info, fill)) return;

  uint8_t image[layout::kDescriptorSize] = {};
  format::encodeU32(image + layout::kSize, static_cast<uint32_t>(fill));
  format::encodeU32(image + layout::kMinVersion, format::document::kMinVersion);
  format::encodeU32(image + layout::kMaxVersion, format::document::kMaxVersion);
  format::encodeU32(image + layout::kProtocolWord, layout::kProtocolWordValue);
  format::encodeU16(image + layout::kProtocolTag, layout::kProtocolTagValue);
  std::memcpy(info, image, fill);
}

}  // namespace cssfilter::filter

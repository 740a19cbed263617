/*
 * Runs the filter in memory: import turns text into a record block, and export is tried on a
 * single record cut from such a block.
 */
#include "explain/filter_calls.h"

#include <string>

#include "blocks/document_pack.h"
#include "cli/global_block.h"
#include "cssfilter/cssfilter.h"
#include "format/byte_io.h"
#include "format/record_block_layout.h"

namespace cssfilter::explain {

namespace rb = format::record_block;

std::vector<uint8_t> importText(std::string_view text, uint16_t& status) {
  std::string terminated(text);
  // The entry point gets a bare pointer without a length, so the copy must end in a zero byte.
  terminated.push_back('\0');
  cli::GlobalBlock records;
  status = VQ_Import(nullptr, nullptr, terminated.data(), records.receive(), nullptr, nullptr);
  if (status != CSSFILTER_STATUS_OK || !records) return {};
  return records.read(records.size());
}

bool exportRefuses(const std::vector<uint8_t>& block, const tools::Record& record) {
  std::vector<uint8_t> single(rb::kHeaderLength);
  single.insert(single.end(), block.begin() + static_cast<ptrdiff_t>(record.offset),
                block.begin() + static_cast<ptrdiff_t>(record.offset + record.length));
  // The header starts as zeros and has to describe the new block: a 40-byte record gives
  // kHeaderLength + 40 as total size and a count of 1.
  format::ByteWriter header(single.data(), single.size());
  header.putU32(rb::kTotalSize, static_cast<uint32_t>(single.size()));
  header.putU32(rb::kHeaderSize, rb::kHeaderLength);
  header.putU32(rb::kRecordCount, 1);
  const std::vector<uint8_t> document = tools::packDocument(single, tools::PackOptions{});
  cli::GlobalBlock input = cli::GlobalBlock::copyOf(document);
  cli::GlobalBlock css;
  uint32_t count = 0;
  const uint16_t status =
      VQ_Export(input.get(), INVALID_HANDLE_VALUE, css.receive(), nullptr, &count);
  // Only the bad-name status counts as a refusal; other failures return false.
  return status == CSSFILTER_STATUS_BAD_NAME;
}

}  // namespace cssfilter::explain

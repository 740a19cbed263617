// Decoding of the host's binary blocks without the filter.
//
// Every length, count and offset is checked against the block it is read
// from; a structure that reaches past the block, or that cannot be stepped
// over, throws a DecodeError carrying its offset.  Nothing here writes to the
// bytes or keeps a pointer to them after returning.  All functions are
// reentrant.
#ifndef CSSFILTER_TOOLS_BLOCKS_DECODER_H_
#define CSSFILTER_TOOLS_BLOCKS_DECODER_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "blocks/block_view.h"
#include "blocks/decoded.h"

namespace cssfilter::tools {

// A StyleRecordBlock as an import hands it to the host.
DecodedBlock decodeRecordBlock(std::span<const uint8_t> bytes);

// A DocumentBlock as a host hands it to an export.  Soft faults the filter
// would refuse (a version outside 900..2000, a section type other than 2)
// become notes; only what cannot be walked throws.
DecodedBlock decodeDocumentBlock(std::span<const uint8_t> bytes);

// Tells the two kinds apart by their headers: a record block's u32 at offset
// 4 is its 12-byte header size, which can never be the offset of a
// document's first section (at least 14).  Empty when the bytes are too
// short to be either.
std::optional<BlockKind> detectBlockKind(std::span<const uint8_t> bytes);

// Decodes by the detected kind; throws a DecodeError at offset 0 when the
// bytes are neither.
DecodedBlock decodeBlock(std::span<const uint8_t> bytes);

// One record at `offset` whose bytes must lie before `limit`; `index` is its
// 1-based position.  Used by both block decoders and by pack.
Record decodeRecord(const BlockView& view, size_t offset, size_t limit, size_t index);

// Every note of the block, its records and their attribute entries, those
// of a record led by "record N at offset O: ": empty for a block a host
// reads without surprise.
std::vector<std::string> allNotes(const DecodedBlock& block);

// "paragraph style", "character style", ...
const char* styleTypeName(uint16_t styleType);

}  // namespace cssfilter::tools

#endif  // CSSFILTER_TOOLS_BLOCKS_DECODER_H_

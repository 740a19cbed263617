// Wrapping a style record block into a document block, so that what an
// import produced can be handed to an export.
#ifndef CSSFILTER_TOOLS_BLOCKS_DOCUMENT_PACK_H_
#define CSSFILTER_TOOLS_BLOCKS_DOCUMENT_PACK_H_

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace cssfilter::tools {

struct PackOptions {
  // Keep every record byte for byte.  Otherwise each field whose mask bit is
  // clear gets the value a host keeps there when the style does not set it
  // (see neutralizeUnsetFields).
  bool raw = false;
  // (style, parent) pairs by UTF-8 name: the style's parent field becomes the
  // 1-based position of the parent's record.  A later pair for the same style
  // wins.
  std::vector<std::pair<std::string, std::string>> parents;
};

// A request pack cannot honour: a parent link naming no style, or more
// records than a style table can count.
class PackError : public std::runtime_error {
 public:
  PackError(const std::string& message, bool unknownStyle)
      : std::runtime_error(message), unknownStyle_(unknownStyle) {}
  bool unknownStyle() const noexcept { return unknownStyle_; }

 private:
  bool unknownStyle_;
};

// The document block around the records of `recordBlock`.  Throws
// DecodeError when the record block is malformed and PackError as above.
// When `warnings` is given, it receives a sentence for each parent link that
// will not do what it seems to: a style named as its own parent, a style
// given a parent twice, links that form a cycle, a parent at position 1,
// which export ignores, and a name that several records share.
std::vector<uint8_t> packDocument(std::span<const uint8_t> recordBlock, const PackOptions& options,
                                  std::vector<std::string>* warnings = nullptr);

// Gives every field of the fixed part at `record` whose mask bit is clear
// the value a host keeps for "not set": numbering type 1 (none), text colour
// 0x40000000, background 0x50000000, and 0 for everything else.  An import
// leaves such fields at 0, but an export reads a paragraph style's fields
// whatever its masks say, and numbering type 0 would come out as a list.
// The caller guarantees 274 bytes at `record`.
void neutralizeUnsetFields(uint8_t* record);

}  // namespace cssfilter::tools

#endif  // CSSFILTER_TOOLS_BLOCKS_DOCUMENT_PACK_H_

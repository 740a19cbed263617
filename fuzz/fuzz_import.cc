// CSS text of any form into VQ_Import.
//
// A first input byte of 1, 2 or 3 chooses a UTF-16 form for the rest:
//   1  UTF-16 little-endian, each byte widened to one unit
//   2  UTF-16 big-endian, each byte widened to one unit
//   3  UTF-16 with the units taken pairwise from the input, little-endian
//      when the next byte is even, big-endian otherwise
// Any other input is 8-bit text as it stands (cut at its first NUL, as a C
// string would be), so plain style sheets serve as seeds.  Widening keeps
// the dictionary's CSS words meaningful in UTF-16; mode 3 reaches
// characters outside Latin-1 and unpaired surrogates.
//
// Whatever the text, the call must return 0, 1 or 9; on success the block
// must decode cleanly, on failure the result slot must be untouched.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_check.h"
#include "host_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzcheck::BlockAudit audit;
  uint8_t mode = 0;
  if (size > 0 && data[0] >= 1 && data[0] <= 3) {
    mode = data[0];
    ++data;
    --size;
  }

  hostsim::ImportResult r;
  if (mode == 0) {
    r = hostsim::importText(std::string(reinterpret_cast<const char*>(data), size));
  } else if (mode == 1 || mode == 2) {
    std::u16string text;
    for (size_t i = 0; i < size && data[i] != 0; ++i) text.push_back(data[i]);
    r = hostsim::importUtf16(text, mode == 2);
  } else {
    const bool bigEndian = size > 0 && (data[0] & 1);
    std::u16string text;
    for (size_t i = 1; i + 1 < size; i += 2) {
      const char16_t unit = static_cast<char16_t>(data[i] | data[i + 1] << 8);
      if (unit == 0) break;
      text.push_back(unit);
    }
    r = hostsim::importUtf16(text, bigEndian);
  }
  fuzzcheck::checkImport(r, "import");
  return 0;
}

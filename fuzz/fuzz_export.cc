// Arbitrary bytes as a document block into VQ_Export, in block and in file
// mode.
//
// Input: one control byte, then the payload.
//   control bit 0     wrap: the payload after two count bytes is taken as the
//                     style records of a well-formed document (so that the
//                     fuzzer spends its time in the record walk and the
//                     conversion); otherwise the payload is the whole block
//   control bits 1-3  the screen resolution the export reads
//
// Each input is exported twice from fresh copies of the same bytes, once
// into a memory block and once into a file that already holds a prefix.
// Both calls must give the same status; on success both must deliver the
// same text, the file must hold exactly the prefix and the text, and the
// block must hold the text and its terminator.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "fuzz_check.h"
#include "host_support.h"

namespace {

constexpr int kResolutions[8] = {96, 120, 144, 72, 1, 2400, 300, 600};
constexpr char kPrefix[] = "prefix kept\n";

int outputFile() {
  static const int fd = memfd_create("cssfilter-export-fuzz", 0);
  if (fd < 0) fuzzcheck::fail("export", "cannot create the output file");
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzcheck::BlockAudit audit;
  if (size == 0) return 0;
  const uint8_t control = data[0];
  hostsim::Bytes document;
  if (control & 1) {
    if (size < 3) return 0;
    const uint16_t count = static_cast<uint16_t>(data[1] | data[2] << 8);
    document = hostsim::wrapRecords(hostsim::Bytes(data + 3, data + size), count);
  } else {
    document.assign(data + 1, data + size);
  }
  cssfilter_platform_set_screen_dpi(kResolutions[(control >> 1) & 7]);

  const hostsim::ExportResult inBlock = hostsim::exportToBlock(document);
  fuzzcheck::expectStatus(inBlock.status,
                          {CSSFILTER_STATUS_OK, CSSFILTER_STATUS_BAD_INPUT, CSSFILTER_STATUS_VERSION,
                           CSSFILTER_STATUS_BAD_NAME},
                          "export to block");
  fuzzcheck::checkExport(inBlock, true, "export to block");

  const int fd = outputFile();
  const size_t prefix = sizeof kPrefix - 1;
  // A stale tail behind the position must be cut off by the export.
  if (ftruncate(fd, 0) != 0 || pwrite(fd, kPrefix, prefix, 0) != static_cast<ssize_t>(prefix) ||
      pwrite(fd, "stale tail", 10, prefix) != 10 || lseek(fd, static_cast<off_t>(prefix), SEEK_SET) < 0)
    fuzzcheck::fail("export to file", "cannot prepare the output file");
  const hostsim::ExportResult inFile = hostsim::exportToFile(document, fd);
  if (inFile.status != inBlock.status)
    fuzzcheck::fail("export to file", "status " + std::to_string(inFile.status) + " but " +
                                          std::to_string(inBlock.status) + " in block mode");
  fuzzcheck::checkExport(inFile, false, "export to file");
  if (inFile.status == CSSFILTER_STATUS_OK) {
    const hostsim::Bytes written = hostsim::readFd(fd);
    const bool same = written.size() == prefix + inBlock.text.size() &&
                      std::memcmp(written.data(), kPrefix, prefix) == 0 &&
                      std::equal(inBlock.text.begin(), inBlock.text.end(), written.begin() + prefix);
    if (inFile.byteCount != inBlock.byteCount || !same)
      fuzzcheck::fail("export to file", "file differs from the block's text");
  }
  return 0;
}

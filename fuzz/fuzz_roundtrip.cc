// Import any text, wrap the records in a document block, export it, and
// import the exported CSS again.
//
// The records that an import hands over are exactly what a host stores, so
// the export must accept all of them (status 0) once the records whose name
// cannot be a selector (`#id`, status 11 by design) are left out, and the
// CSS it writes must import into records that decode cleanly.
#include <string>

#include "fuzz_check.h"
#include "host_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzcheck::BlockAudit audit;
  const hostsim::ImportResult first =
      hostsim::importText(std::string(reinterpret_cast<const char*>(data), size));
  fuzzcheck::checkImport(first, "first import");
  if (first.status != CSSFILTER_STATUS_OK) return 0;

  const hostsim::RecordRun run =
      hostsim::exportableRecords(hostsim::recordsOf(first.block.data(), first.block.size()));
  const hostsim::Bytes document = hostsim::wrapRecords(run.records, static_cast<uint16_t>(run.count));
  const hostsim::ExportResult exported = hostsim::exportToBlock(document);
  fuzzcheck::expectStatus(exported.status, {CSSFILTER_STATUS_OK}, "export of imported records");
  fuzzcheck::checkExport(exported, true, "export of imported records");
  if (exported.status != CSSFILTER_STATUS_OK) return 0;

  const hostsim::ImportResult second =
      hostsim::importText(std::string(exported.text.begin(), exported.text.end()));
  fuzzcheck::checkImport(second, "second import");
  return 0;
}

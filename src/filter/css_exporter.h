// CssExporter: the object that carries one VQ_Export call.
//
// Construction stores the host's arguments and reads the screen's
// resolution; run() performs the whole export; destruction unlocks the
// document block, frees an output block that was not handed over and
// destroys the collected rules.  One object serves exactly one call.
#ifndef CSSFILTER_FILTER_CSS_EXPORTER_H_
#define CSSFILTER_FILTER_CSS_EXPORTER_H_

#include <cstdint>

#include "css/stylesheet.h"
#include "filter/document_block.h"
#include "filter/output_sink.h"

namespace cssfilter::filter {

class CssExporter {
 public:
  // The five arguments of VQ_Export, kept as they came.
  CssExporter(HGLOBAL document, HANDLE output, HGLOBAL* result, const void* hostInfo,
              uint32_t* byteCount);
  CssExporter(const CssExporter&) = delete;
  CssExporter& operator=(const CssExporter&) = delete;

  // Validates and locks the document block, opens the output, converts the
  // styles, writes them as CSS text, flushes and hands the result over.
  // Every failure raises a status; on failure neither the result location
  // nor the byte count is written.
  void run();

 private:
  // Members are destroyed bottom-up: the document block is unlocked first,
  // then the output block is freed, then the rules go.
  css::Stylesheet stylesheet_;
  OutputSink sink_;
  DocumentBlock document_;
  const void* hostInfo_;
  int32_t screenDpi_;
};

}  // namespace cssfilter::filter

#endif  // CSSFILTER_FILTER_CSS_EXPORTER_H_

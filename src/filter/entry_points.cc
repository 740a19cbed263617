// The library's three exported functions.  Each conversion call runs in the
// shared frame (wait cursor, one call object, status code); nothing below
// them lets an exception reach the host.
#include "cssfilter/cssfilter.h"
#include "filter/call_frame.h"
#include "filter/css_exporter.h"
#include "filter/filter_info.h"
#include "import/css_importer.h"

extern "C" {

CSSFILTER_API void GetFilterInfo(void* info) { cssfilter::filter::fillFilterInfo(info); }

CSSFILTER_API uint16_t VQ_Import(void* unused1, void* unused2, const void* cssText,
                                 HGLOBAL* result, void* unused5, void* unused6) {
  return cssfilter::filter::runCall<cssfilter::import::CssImporter>(unused1, unused2, cssText,
                                                                    result, unused5, unused6);
}

CSSFILTER_API uint16_t VQ_Export(HGLOBAL document, HANDLE output, HGLOBAL* result,
                                 const void* hostInfo, uint32_t* byteCount) {
  return cssfilter::filter::runCall<cssfilter::filter::CssExporter>(document, output, result,
                                                                    hostInfo, byteCount);
}

}  // extern "C"

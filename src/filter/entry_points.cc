// The library's three exported functions.  Each conversion call runs in the
// shared frame (wait cursor, one call object, status code); nothing below
// them lets an exception reach the host.
#include "cssfilter/cssfilter.h"
#include "filter/call_frame.h"
#include "filter/css_exporter.h"
#include "filter/filter_info.h"
#include "import/css_importer.h"

// The DLL exports these three through its module definition file alone,
// which link-time optimisation does not see: marked used, they are kept
// as the functions the export table names.
#if defined(_WIN32) && defined(__GNUC__)
#define CSSFILTER_ENTRY CSSFILTER_API __attribute__((used))
#else
#define CSSFILTER_ENTRY CSSFILTER_API
#endif

extern "C" {

CSSFILTER_ENTRY void GetFilterInfo(void* info) { cssfilter::filter::fillFilterInfo(info); }

CSSFILTER_ENTRY uint16_t VQ_Import(void* unused1, void* unused2, const void* cssText,
                                 HGLOBAL* result, void* unused5, void* unused6) {
  return cssfilter::filter::runCall<cssfilter::import::CssImporter>(unused1, unused2, cssText,
                                                                    result, unused5, unused6);
}

CSSFILTER_ENTRY uint16_t VQ_Export(HGLOBAL document, HANDLE output, HGLOBAL* result,
                                 const void* hostInfo, uint32_t* byteCount) {
  return cssfilter::filter::runCall<cssfilter::filter::CssExporter>(document, output, result,
                                                                    hostInfo, byteCount);
}

}  // extern "C"

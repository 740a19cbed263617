// CssImporter: the object that carries one VQ_Import call.
#ifndef CSSFILTER_IMPORT_CSS_IMPORTER_H_
#define CSSFILTER_IMPORT_CSS_IMPORTER_H_

#include "cssfilter/platform.h"

namespace cssfilter::import {

class CssImporter {
 public:
  // Keeps the text pointer and the result location; the other arguments of
  // the host call play no part in an import.
  CssImporter(void* unused1, void* unused2, const void* cssText, HGLOBAL* result,
              void* unused5, void* unused6);
  CssImporter(const CssImporter&) = delete;
  CssImporter& operator=(const CssImporter&) = delete;
  // Frees a block that was not handed over.
  ~CssImporter();

  // The whole import.  On success the StyleRecordBlock's handle is stored at
  // the result location; every failure raises a status.
  void run();

 private:
  const void* text_;
  HGLOBAL* result_;
};

}  // namespace cssfilter::import

#endif  // CSSFILTER_IMPORT_CSS_IMPORTER_H_

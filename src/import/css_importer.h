// CssImporter: the object that carries one VQ_Import call.
//
// It checks the host's arguments, brings the CSS text into 8-bit form (a
// UTF-16 text with either byte-order mark is converted from the ANSI code
// page), parses it into a Stylesheet, turns every distinct selector into one
// host style record and hands the host the StyleRecordBlock.
//
// Ownership: the importer owns the converted text, the style sheet and the
// block until the handover at the end of a successful run(); its destructor
// frees everything that was not handed over.  The host keeps the text.
//
// Thread safety: an importer belongs to the thread that called VQ_Import;
// imports on different threads share only read-only tables.
#ifndef CSSFILTER_IMPORT_CSS_IMPORTER_H_
#define CSSFILTER_IMPORT_CSS_IMPORTER_H_

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "css/stylesheet.h"
#include "cssfilter/platform.h"
#include "import/record_block_writer.h"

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
  // the result location; every failure raises a status (1 bad text, 3 global
  // memory, 9 refused) and leaves the result location untouched.
  void run();

 private:
  // Checks the result location and the text and sets cssText_ to the 8-bit
  // CSS text.
  void prepareText();
  void convertUtf16(bool bigEndian);

  const void* text_;
  HGLOBAL* result_;
  std::string convertedText_;  // the 8-bit form of a UTF-16 text
  std::string_view cssText_;
  std::unique_ptr<css::Stylesheet> sheet_;
  std::optional<RecordBlockWriter> writer_;
};

}  // namespace cssfilter::import

#endif  // CSSFILTER_IMPORT_CSS_IMPORTER_H_

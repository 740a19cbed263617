#include "import/css_importer.h"

#include "filter/status.h"

namespace cssfilter::import {

CssImporter::CssImporter(void*, void*, const void* cssText, HGLOBAL* result, void*, void*)
    : text_(cssText), result_(result) {}

CssImporter::~CssImporter() = default;

// Placeholder until the import path lands: every import is refused.
void CssImporter::run() { raiseStatus(Status::kRefused); }

}  // namespace cssfilter::import

#include "filter/css_exporter.h"

#include "export/css_writer.h"
#include "export/style_selection.h"
#include "platform/platform.h"

namespace cssfilter::filter {

namespace {
// The host's information block is optional; an unreadable one counts as
// absent.  The filter needs nothing from it.
constexpr size_t kHostInfoSize = 514;
}  // namespace

CssExporter::CssExporter(HGLOBAL document, HANDLE output, HGLOBAL* result,
                         const void* hostInfo, uint32_t* byteCount)
    : sink_(output, result, byteCount),
      document_(document),
      hostInfo_(hostInfo),
      screenDpi_(platform::screenDpiX()) {}

void CssExporter::run() {
  document_.validate();
  if (hostInfo_ != nullptr && platform::isBadReadPtr(hostInfo_, kHostInfoSize)) {
    hostInfo_ = nullptr;
  }
  sink_.open();
  // All rules are built before the first is written.
  StyleTable table = document_.styleTable();
  exporter::exportStyles(table, screenDpi_, stylesheet_);
  exporter::writeStyleSheet(stylesheet_, sink_);
  sink_.flush();
  sink_.handover();
}

}  // namespace cssfilter::filter

#include "export/css_writer.h"

#include <string_view>

#include "css/property_registry.h"

namespace cssfilter::exporter {

void writeStyleSheet(const css::Stylesheet& sheet, filter::OutputSink& sink) {
  for (const auto& rule : sheet.rules()) {
    const auto& selectors = rule->selectors();
    if (!selectors.empty() && selectors.front()) sink.append(selectors.front()->selectorText());
    sink.append(" {");
    for (const css::DeclarationRef declaration : rule->declarations()) {
      const char* name = css::propertyNameOf(declaration.id());
      sink.append("\r\n\t");
      sink.append(name != nullptr ? std::string_view(name) : std::string_view());
      const bool quoted = declaration.id() == css::prop::kFontFamily;
      sink.append(quoted ? ": '" : ": ");
      sink.append(declaration.value());
      sink.append(quoted ? "';" : ";");
    }
    sink.append("\r\n}\r\n");
    // Only complete rules decide a flush, never a single declaration.
    if (sink.buffered() >= kRuleFlushThreshold) sink.flush();
  }
}

}  // namespace cssfilter::exporter

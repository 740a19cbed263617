#include "export/css_writer.h"

#include <array>
#include <string_view>

#include "css/property_registry.h"

namespace cssfilter::exporter {

namespace {

// The property names as the writer prints them, measured once.
std::array<std::string_view, css::kPropertyCount> propertyNames() {
  std::array<std::string_view, css::kPropertyCount> names{};
  for (css::PropertyId id = 0; id < css::kPropertyCount; ++id) {
    if (const char* name = css::propertyNameOf(id)) names[static_cast<size_t>(id)] = name;
  }
  return names;
}

}  // namespace

void writeStyleSheet(const css::Stylesheet& sheet, filter::OutputSink& sink) {
  static const std::array<std::string_view, css::kPropertyCount> kNames = propertyNames();
  for (const auto& rule : sheet.rules()) {
    const auto& selectors = rule->selectors();
    if (!selectors.empty() && selectors.front()) sink.append(selectors.front()->selectorText());
    sink.append(" {");
    for (const css::DeclarationRef declaration : rule->declarations()) {
      const css::PropertyId id = declaration.id();
      sink.append("\r\n\t");
      if (id >= 0 && id < css::kPropertyCount) sink.append(kNames[static_cast<size_t>(id)]);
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

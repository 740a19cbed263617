#include "export/css_writer.h"

#include <array>
#include <string>
#include <string_view>

#include "css/property_registry.h"

namespace cssfilter::exporter {

namespace {

constexpr std::string_view kLineStart = "\r\n\t";
constexpr std::string_view kNameEnd = ": ";
// A font-family value is the one that is quoted.
constexpr std::string_view kQuote = "'";
constexpr std::string_view kDeclarationEnd = ";";

bool isQuoted(css::PropertyId id) { return id == css::prop::kFontFamily; }

// What comes before and behind each property's value, put together once:
// a rule of a large document has a dozen declarations, and each would
// otherwise take five appends instead of three.
class DeclarationFrames {
 public:
  DeclarationFrames() {
    for (css::PropertyId id = 0; id < css::kPropertyCount; ++id) {
      const char* name = css::propertyNameOf(id);
      std::string& opening = openings_[static_cast<size_t>(id)];
      opening.append(kLineStart).append(name != nullptr ? name : "").append(kNameEnd);
      if (isQuoted(id)) opening.append(kQuote);
    }
    unknownOpening_.append(kLineStart).append(kNameEnd);
    quotedClosing_.append(kQuote).append(kDeclarationEnd);
  }

  // Line break, tab, name, ": " and an opening quote when the value has
  // one; an id outside the registry prints no name.
  std::string_view opening(css::PropertyId id) const {
    if (id < 0 || id >= css::kPropertyCount) return unknownOpening_;
    return openings_[static_cast<size_t>(id)];
  }
  std::string_view closing(css::PropertyId id) const {
    return isQuoted(id) ? std::string_view(quotedClosing_) : kDeclarationEnd;
  }

 private:
  std::array<std::string, css::kPropertyCount> openings_;
  std::string unknownOpening_;
  std::string quotedClosing_;
};

}  // namespace

void writeStyleSheet(const css::Stylesheet& sheet, filter::OutputSink& sink) {
  static const DeclarationFrames kFrames;
  for (const auto& rule : sheet.rules()) {
    const auto& selectors = rule->selectors();
    if (!selectors.empty() && selectors.front()) sink.append(selectors.front()->selectorText());
    sink.append(" {");
    for (const css::DeclarationRef declaration : rule->declarations()) {
      const css::PropertyId id = declaration.id();
      sink.append(kFrames.opening(id));
      sink.append(declaration.value());
      sink.append(kFrames.closing(id));
    }
    sink.append("\r\n}\r\n");
    // Only complete rules decide a flush, never a single declaration.
    if (sink.buffered() >= kRuleFlushThreshold) sink.flush();
  }
}

}  // namespace cssfilter::exporter

#include "css/style_factory.h"

#include <string>

namespace cssfilter::css {

namespace {
bool isQuote(char c) { return c == '"' || c == '\''; }
}  // namespace

const StyleFactory& StyleFactory::instance() {
  static const StyleFactory factory;
  return factory;
}

std::unique_ptr<Selector> StyleFactory::createSimpleSelector(std::string_view text) const {
  return std::make_unique<SimpleSelector>(std::string(text));
}

std::unique_ptr<Selector> StyleFactory::createWildcardSelector() const {
  return std::make_unique<WildcardSelector>();
}

std::unique_ptr<Selector> StyleFactory::createDotSelector(std::string_view element,
                                                          std::string_view className) const {
  return std::make_unique<DotSelector>(element, className);
}

std::unique_ptr<Selector> StyleFactory::createHashSelector(std::string_view element,
                                                           std::string_view id) const {
  return std::make_unique<HashSelector>(element, id);
}

std::unique_ptr<Declaration> StyleFactory::createDeclaration(PropertyId id,
                                                             std::string_view text) const {
  if (!text.empty() && isQuote(text.front()) && isQuote(text.back())) {
    text = text.size() == 1 ? std::string_view() : text.substr(1, text.size() - 2);
  }
  std::string value(text);
  switch (id) {
    case prop::kColor:
    case prop::kBackgroundColor:
      return std::make_unique<ColorDecl>(id, std::move(value));
    case prop::kDisplay:
      return std::make_unique<DisplayDecl>(id, std::move(value));
    default:
      return std::make_unique<Declaration>(id, std::move(value));
  }
}

std::unique_ptr<Declaration> StyleFactory::createDeclaration(PropertyId id,
                                                             const char* text) const {
  if (text == nullptr) return nullptr;
  return createDeclaration(id, std::string_view(text));
}

std::unique_ptr<Rule> StyleFactory::createRule(SelectorList* selectors,
                                               DeclarationList* declarations) const {
  if (selectors == nullptr || declarations == nullptr) return std::make_unique<Rule>();
  return std::make_unique<Rule>(std::move(*selectors), std::move(*declarations));
}

}  // namespace cssfilter::css

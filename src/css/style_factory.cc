#include "css/style_factory.h"

namespace cssfilter::css {

namespace {
bool isQuote(char c) { return c == '"' || c == '\''; }
}  // namespace

const StyleFactory& StyleFactory::instance() {
  static const StyleFactory factory;
  return factory;
}

Owned<Selector> StyleFactory::createSimpleSelector(std::string_view text,
                                                   std::pmr::memory_resource* memory) const {
  return makeOwned<SimpleSelector>(memory, text, memory);
}

Owned<Selector> StyleFactory::createWildcardSelector(std::pmr::memory_resource* memory) const {
  return makeOwned<WildcardSelector>(memory, memory);
}

Owned<Selector> StyleFactory::createDotSelector(std::string_view element,
                                                std::string_view className,
                                                std::pmr::memory_resource* memory) const {
  return makeOwned<DotSelector>(memory, element, className, memory);
}

Owned<Selector> StyleFactory::createHashSelector(std::string_view element, std::string_view id,
                                                 std::pmr::memory_resource* memory) const {
  return makeOwned<HashSelector>(memory, element, id, memory);
}

Owned<Declaration> StyleFactory::createDeclaration(PropertyId id, std::string_view text,
                                                   std::pmr::memory_resource* memory) const {
  if (!text.empty() && isQuote(text.front()) && isQuote(text.back())) {
    text = text.size() == 1 ? std::string_view() : text.substr(1, text.size() - 2);
  }
  switch (id) {
    case prop::kColor:
    case prop::kBackgroundColor:
      return makeOwned<ColorDecl>(memory, id, text, memory);
    case prop::kDisplay:
      return makeOwned<DisplayDecl>(memory, id, text, memory);
    default:
      return makeOwned<Declaration>(memory, id, text, memory);
  }
}

Owned<Declaration> StyleFactory::createDeclaration(PropertyId id, const char* text,
                                                   std::pmr::memory_resource* memory) const {
  if (text == nullptr) return nullptr;
  return createDeclaration(id, std::string_view(text), memory);
}

Owned<Rule> StyleFactory::createRule(SelectorList* selectors,
                                     DeclarationList* declarations) const {
  if (selectors == nullptr || declarations == nullptr)
    return Rule::create(nullptr, nullptr, nullptr);
  return Rule::create(selectors->get_allocator().resource(), selectors, declarations);
}

}  // namespace cssfilter::css

/*
 * Builds the selectors, declarations and rules of the object model, each from text views and a
 * memory resource that the caller passes in. The selector methods check the length first and give
 * null when the text is too long, so nothing is allocated for a refused one. Both ways of making a
 * declaration strip quotes through the same helper, so a packed declaration and a separate object
 * carry the same text. Rules are put together last, from lists already filled.
 */
#include "css/style_factory.h"

namespace cssfilter::css {

namespace {
bool isQuote(char c) { return c == '"' || c == '\''; }

// The text less one pair of enclosing quotes (not necessarily the same
// two); a lone quote becomes empty.
std::string_view unquoted(std::string_view text) {
  // The two ends are tested separately, so "red' also gives red. Only the outer pair goes: ""a""
  // keeps its inner quotes. A lone quote is both front and back, and size() - 2 would wrap round
  // for it, hence the case of its own.
  if (!text.empty() && isQuote(text.front()) && isQuote(text.back()))
    return text.size() == 1 ? std::string_view() : text.substr(1, text.size() - 2);
  return text;
}
}  // namespace

const StyleFactory& StyleFactory::instance() {
  static const StyleFactory factory;
  return factory;
}

Owned<Selector> StyleFactory::createSimpleSelector(std::string_view text,
                                                   std::pmr::memory_resource* memory) const {
  if (text.size() > Selector::kLongestText) return nullptr;
  return makeOwnedWithText<SimpleSelector>(memory, {text});
}

Owned<Selector> StyleFactory::createWildcardSelector(std::pmr::memory_resource* memory) const {
  return makeOwnedWithText<WildcardSelector>(memory, {"*"});
}

Owned<Selector> StyleFactory::createDotSelector(std::string_view element,
                                                std::string_view className,
                                                std::pmr::memory_resource* memory) const {
  // The mark takes one byte more, so the two parts together must stay below the limit, not just
  // within it. For "div" and "note" the text is "div.note", 3 + 4 + 1 = 8 bytes, and the split is
  // 3, the position of the dot.
  if (element.size() + className.size() >= Selector::kLongestText) return nullptr;
  return makeOwnedWithText<DotSelector>(memory, {element, ".", className}, element.size());
}

Owned<Selector> StyleFactory::createHashSelector(std::string_view element, std::string_view id,
                                                 std::pmr::memory_resource* memory) const {
  if (element.size() + id.size() >= Selector::kLongestText) return nullptr;
  return makeOwnedWithText<HashSelector>(memory, {element, "#", id}, element.size());
}

Owned<Selector> StyleFactory::createSelector(SelectorKind kind, std::string_view text,
                                             size_t split,
                                             std::pmr::memory_resource* memory) const {
  if (text.size() > Selector::kLongestText) return nullptr;
  // The split is passed on for the two marked kinds only and is ignored for the rest. kBase has no
  // class of its own here and ends up as a SimpleSelector.
  switch (kind) {
    case SelectorKind::kWildcard:
      return makeOwnedWithText<WildcardSelector>(memory, {text});
    case SelectorKind::kDot:
      return makeOwnedWithText<DotSelector>(memory, {text}, split);
    case SelectorKind::kHash:
      return makeOwnedWithText<HashSelector>(memory, {text}, split);
    case SelectorKind::kSimple:
    case SelectorKind::kBase:
      break;
  }
  return makeOwnedWithText<SimpleSelector>(memory, {text});
}

Owned<Declaration> StyleFactory::createDeclaration(PropertyId id, std::string_view text,
                                                   std::pmr::memory_resource* memory) const {
  // Quotes go before the class is chosen, so every kind of declaration gets the bare text.
  text = unquoted(text);
  switch (id) {
    case prop::kColor:
    case prop::kBackgroundColor:
      return makeOwnedWithText<ColorDecl>(memory, {text}, id);
    case prop::kDisplay:
      return makeOwnedWithText<DisplayDecl>(memory, {text}, id);
    default:
      return makeOwnedWithText<Declaration>(memory, {text}, id);
  }
}

void StyleFactory::appendDeclaration(DeclarationList& list, PropertyId id,
                                     std::string_view text) const {
  list.push_back(id, unquoted(text));
}

Owned<Declaration> StyleFactory::createDeclaration(PropertyId id, const char* text,
                                                   std::pmr::memory_resource* memory) const {
  // This test must come first, since a string_view cannot be made from a null pointer. The
  // explicit string_view below also picks the other overload; passing text as it is would call
  // this one again without end.
  if (text == nullptr) return nullptr;
  return createDeclaration(id, std::string_view(text), memory);
}

Owned<Rule> StyleFactory::createRule(SelectorList* selectors,
                                     DeclarationList* declarations) const {
  if (selectors == nullptr || declarations == nullptr)
    return Rule::create(nullptr, nullptr, nullptr);
  // The rule is built in the resource its selectors already use, whatever resource the
  // declarations came from.
  return Rule::create(selectors->get_allocator().resource(), selectors, declarations);
}

}  // namespace cssfilter::css

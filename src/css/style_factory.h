// StyleFactory: the one way the parser and the export conversion create
// rules, selectors and declarations.  It holds no data; the shared instance
// is created on first use (thread-safe) and lives until unload.
//
// Every creation takes the memory resource to build in (see
// model_memory.h); without one, objects come from the heap.
#ifndef CSSFILTER_CSS_STYLE_FACTORY_H_
#define CSSFILTER_CSS_STYLE_FACTORY_H_

#include <memory_resource>
#include <string_view>

#include "css/declaration.h"
#include "css/rule.h"
#include "css/selector.h"

namespace cssfilter::css {

class StyleFactory {
 public:
  static const StyleFactory& instance();

  // The selectors below are null for a text longer than
  // Selector::kLongestText.
  Owned<Selector> createSimpleSelector(std::string_view text,
                                       std::pmr::memory_resource* memory = nullptr) const;
  Owned<Selector> createWildcardSelector(std::pmr::memory_resource* memory = nullptr) const;
  Owned<Selector> createDotSelector(std::string_view element, std::string_view className,
                                    std::pmr::memory_resource* memory = nullptr) const;
  Owned<Selector> createHashSelector(std::string_view element, std::string_view id,
                                     std::pmr::memory_resource* memory = nullptr) const;
  // A selector of kind whose whole text is text, with the mark of a kDot or
  // kHash selector at split (text[split] is "." or "#"); one copy of the
  // text, as selectorFromPiece needs it.
  Owned<Selector> createSelector(SelectorKind kind, std::string_view text, size_t split,
                                 std::pmr::memory_resource* memory = nullptr) const;

  // Copies text, removes one pair of enclosing quotes (a double quote or an
  // apostrophe at each end, not necessarily the same; a lone quote becomes
  // empty) and makes a ColorDecl for "color" and "background-color", a
  // DisplayDecl for "display", a Declaration otherwise.  No validation.
  Owned<Declaration> createDeclaration(PropertyId id, std::string_view text,
                                       std::pmr::memory_resource* memory = nullptr) const;
  // Appends to list the declaration that createDeclaration makes of id and
  // text, packed (without making the object).
  void appendDeclaration(DeclarationList& list, PropertyId id, std::string_view text) const;
  // The same for a NUL-terminated text; null gives no declaration.
  Owned<Declaration> createDeclaration(PropertyId id, const char* text,
                                       std::pmr::memory_resource* memory = nullptr) const;

  // A rule that takes over the lists' elements, which leaves both lists
  // empty with their capacity kept; built in the selector list's memory
  // resource (see Rule::create).  With either list missing, a rule with two
  // empty lists, from the heap.
  Owned<Rule> createRule(SelectorList* selectors, DeclarationList* declarations) const;

 private:
  StyleFactory() = default;
};

}  // namespace cssfilter::css

#endif  // CSSFILTER_CSS_STYLE_FACTORY_H_

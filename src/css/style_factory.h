// StyleFactory: the one way the parser and the export conversion create
// rules, selectors and declarations.  It holds no data; the shared instance
// is created on first use (thread-safe) and lives until unload.
#ifndef CSSFILTER_CSS_STYLE_FACTORY_H_
#define CSSFILTER_CSS_STYLE_FACTORY_H_

#include <memory>
#include <string_view>

#include "css/declaration.h"
#include "css/rule.h"
#include "css/selector.h"

namespace cssfilter::css {

class StyleFactory {
 public:
  static const StyleFactory& instance();

  std::unique_ptr<Selector> createSimpleSelector(std::string_view text) const;
  std::unique_ptr<Selector> createWildcardSelector() const;
  std::unique_ptr<Selector> createDotSelector(std::string_view element,
                                              std::string_view className) const;
  std::unique_ptr<Selector> createHashSelector(std::string_view element,
                                               std::string_view id) const;

  // Copies text, removes one pair of enclosing quotes (a double quote or an
  // apostrophe at each end, not necessarily the same; a lone quote becomes
  // empty) and makes a ColorDecl for "color" and "background-color", a
  // DisplayDecl for "display", a Declaration otherwise.  No validation.
  std::unique_ptr<Declaration> createDeclaration(PropertyId id, std::string_view text) const;
  // The same for a NUL-terminated text; null gives no declaration.
  std::unique_ptr<Declaration> createDeclaration(PropertyId id, const char* text) const;

  // A rule that takes over the lists' elements; with either list missing,
  // a rule with two empty lists.
  std::unique_ptr<Rule> createRule(SelectorList* selectors,
                                   DeclarationList* declarations) const;

 private:
  StyleFactory() = default;
};

}  // namespace cssfilter::css

#endif  // CSSFILTER_CSS_STYLE_FACTORY_H_

// Selectors: a rule's names, matched by their exact text.
//
// There are no combinators, attribute selectors or pseudo-classes: a selector
// is one piece of prelude text classified by its form, and two selectors
// match when their selector texts are equal byte for byte.  Selectors are
// immutable after construction.
#ifndef CSSFILTER_CSS_SELECTOR_H_
#define CSSFILTER_CSS_SELECTOR_H_

#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

#include "css/model_memory.h"

namespace cssfilter::css {

enum class SelectorKind : int {
  kBase = 0,      // never created
  kSimple = 1,    // p, div>p, a:hover, ...
  kWildcard = 2,  // *
  kDot = 3,       // p.note, .note
  kHash = 4,      // p#x, #x
};

class Selector {
 public:
  virtual ~Selector() = default;
  virtual const std::string& selectorText() const = 0;
  // True when other is not null and has the same selector text.
  virtual bool matches(const Selector* other) const = 0;
  virtual SelectorKind kind() const { return SelectorKind::kBase; }
};

class SimpleSelector : public Selector {
 public:
  explicit SimpleSelector(std::string name) : name_(std::move(name)) {}
  const std::string& selectorText() const override { return name_; }
  bool matches(const Selector* other) const final {
    return other != nullptr && other->selectorText() == selectorText();
  }
  SelectorKind kind() const override { return SelectorKind::kSimple; }
  const std::string& name() const { return name_; }

 protected:
  static std::string joined(std::string_view element, char mark, std::string_view rest) {
    std::string text;
    text.reserve(element.size() + 1 + rest.size());
    text.append(element).push_back(mark);
    text.append(rest);
    return text;
  }

 private:
  std::string name_;
};

class WildcardSelector final : public SimpleSelector {
 public:
  WildcardSelector() : SimpleSelector("*") {}
  SelectorKind kind() const override { return SelectorKind::kWildcard; }
};

// element part + "." + class name; the element part may be empty.  The
// class name is kept only inside the selector text, which is built once.
class DotSelector final : public SimpleSelector {
 public:
  DotSelector(std::string_view element, std::string_view className)
      : SimpleSelector(std::string(element)), text_(joined(element, '.', className)) {}
  const std::string& selectorText() const override { return text_; }
  SelectorKind kind() const override { return SelectorKind::kDot; }
  std::string_view className() const { return std::string_view(text_).substr(name().size() + 1); }

 private:
  std::string text_;
};

// element part + "#" + id; the element part may be empty.
class HashSelector final : public SimpleSelector {
 public:
  HashSelector(std::string_view element, std::string_view id)
      : SimpleSelector(std::string(element)), text_(joined(element, '#', id)) {}
  const std::string& selectorText() const override { return text_; }
  SelectorKind kind() const override { return SelectorKind::kHash; }
  std::string_view id() const { return std::string_view(text_).substr(name().size() + 1); }

 private:
  std::string text_;
};

// As DeclarationList: memory and, from the parser, selectors in the list's
// memory resource.
using SelectorList = std::pmr::vector<Owned<Selector>>;

// Builds the selector for one normalised prelude piece: "*" is a wildcard,
// a piece with "." splits at the first "." into a DotSelector, else one with
// "#" splits at the first "#" into a HashSelector, anything else is simple.
// The selector text always equals the piece.  The selector is built in
// memory (see model_memory.h; null: the heap).
Owned<Selector> selectorFromPiece(std::string_view piece,
                                  std::pmr::memory_resource* memory = nullptr);
// The same, given the positions of the first "." and the first "#" in piece
// (npos where there is none).
Owned<Selector> selectorFromPiece(std::string_view piece, size_t dot, size_t hash,
                                  std::pmr::memory_resource* memory = nullptr);

}  // namespace cssfilter::css

#endif  // CSSFILTER_CSS_SELECTOR_H_

// Selectors: a rule's names, matched by their exact text.
//
// There are no combinators, attribute selectors or pseudo-classes: a selector
// is one piece of prelude text classified by its form, and two selectors
// match when their selector texts are equal byte for byte.  Selectors are
// immutable after construction.
//
// Every selector holds its text in one piece, with the position where a
// DotSelector's or HashSelector's mark stands, so that its parts are views
// into that text.  The text stands right behind the selector, in the same
// block of the memory the selector was built in (a ModelText, see
// model_memory.h): in an arena it goes with the arena, on the heap with the
// selector.  Selectors are built by the StyleFactory, which copies the
// text.  The text and the match are plain members: the style sheet asks
// for them once per selector while it indexes the rules.  The kind is the
// class's own (one class per kind), so a selector holds only its vtable
// pointer and two lengths, 16 bytes before its text: a sheet holds one per
// name.
#ifndef CSSFILTER_CSS_SELECTOR_H_
#define CSSFILTER_CSS_SELECTOR_H_

#include <cstdint>
#include <memory_resource>
#include <string_view>
#include <vector>

#include "css/model_memory.h"

namespace cssfilter::css {

enum class SelectorKind : uint8_t {
  kBase = 0,      // never created
  kSimple = 1,    // p, div>p, a:hover, ...
  kWildcard = 2,  // *
  kDot = 3,       // p.note, .note
  kHash = 4,      // p#x, #x
};

class Selector : public ModelTextBlock {
 public:
  Selector(const Selector&) = delete;
  Selector& operator=(const Selector&) = delete;
  virtual ~Selector() = default;

  // The longest selector text there is (see the lengths below).
  static constexpr size_t kLongestText = UINT32_MAX;

  // Valid while the selector lives.
  std::string_view selectorText() const { return std::string_view(text(), size_); }
  // True when other is not null and has the same selector text.
  bool matches(const Selector* other) const {
    return other != nullptr && other->selectorText() == selectorText();
  }
  virtual SelectorKind kind() const = 0;

  // A selector keeps its text right behind itself and owns nothing (see
  // ModelText); the kinds below add no members, which the checks after
  // them hold to.
  static constexpr bool kNothingToDestroyInArena = true;

 protected:
  // text is the whole selector text, placed for this selector by
  // makeOwnedWithText; split is the length of the part before the mark,
  // text.size() when there is none.
  Selector(size_t split, ModelText text) noexcept
      : size_(static_cast<uint32_t>(text.size())),
        split_(static_cast<uint32_t>(split < text.size() ? split : text.size())) {}

  // The text before the split, and after the mark (empty without a mark).
  std::string_view head() const { return std::string_view(text(), split_); }
  std::string_view tail() const {
    return split_ == size_ ? std::string_view()
                           : std::string_view(text() + split_ + 1, size_ - split_ - 1);
  }

 private:
  // Behind the object, whatever its kind (they are all this size).
  const char* text() const { return reinterpret_cast<const char*>(this) + sizeof(Selector); }

  // A style sheet holds a selector per name, so the lengths take 32 bits:
  // the factory builds no selector of a longer text (none could name a
  // record, whose names are far shorter).
  uint32_t size_;
  uint32_t split_;
};

// The constructors take the text as makeOwnedWithText places it (see
// StyleFactory, which builds every selector).
class SimpleSelector : public Selector {
 public:
  explicit SimpleSelector(ModelText name) noexcept : Selector(name.size(), name) {}
  SelectorKind kind() const override { return SelectorKind::kSimple; }
  // The whole text; for a DotSelector or HashSelector the element part.
  std::string_view name() const { return head(); }

 protected:
  SimpleSelector(size_t split, ModelText text) noexcept : Selector(split, text) {}
};

// The text is "*".
class WildcardSelector final : public SimpleSelector {
 public:
  explicit WildcardSelector(ModelText text) noexcept : SimpleSelector(text.size(), text) {}
  SelectorKind kind() const override { return SelectorKind::kWildcard; }
};

// element part + "." + class name; the element part, split bytes long, may
// be empty.
class DotSelector final : public SimpleSelector {
 public:
  DotSelector(size_t split, ModelText text) noexcept : SimpleSelector(split, text) {}
  SelectorKind kind() const override { return SelectorKind::kDot; }
  std::string_view className() const { return tail(); }
};

// element part + "#" + id; the element part, split bytes long, may be empty.
class HashSelector final : public SimpleSelector {
 public:
  HashSelector(size_t split, ModelText text) noexcept : SimpleSelector(split, text) {}
  SelectorKind kind() const override { return SelectorKind::kHash; }
  std::string_view id() const { return tail(); }
};

static_assert(sizeof(Selector) <= 16, "a selector per name: keep it small");
static_assert(sizeof(SimpleSelector) == sizeof(Selector) &&
                  sizeof(WildcardSelector) == sizeof(Selector) &&
                  sizeof(DotSelector) == sizeof(Selector) &&
                  sizeof(HashSelector) == sizeof(Selector),
              "a selector kind with members of its own must be destroyed in an arena");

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

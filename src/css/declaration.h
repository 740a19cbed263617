// Declarations: one property id with its value text, as an object of its
// own (lists and rules hold them packed, see declaration_list.h).
//
// A declaration keeps its value text right behind itself, in the same
// block of the memory it was built in (a ModelText, see model_memory.h),
// like a selector: in an arena the text goes with the arena, so a style
// sheet drops its declarations without visiting them; on the heap it goes
// with the declaration.  Declarations are immutable after construction.
#ifndef CSSFILTER_CSS_DECLARATION_H_
#define CSSFILTER_CSS_DECLARATION_H_

#include <cstddef>
#include <memory_resource>
#include <string_view>
#include <vector>

#include "css/model_memory.h"
#include "css/property_registry.h"

namespace cssfilter::css {

class Declaration : public ModelTextBlock {
 public:
  // value is placed for this declaration by makeOwnedWithText (see
  // model_memory.h); the StyleFactory builds every declaration.
  Declaration(PropertyId id, ModelText value) noexcept : size_(value.size()), id_(id) {}
  Declaration(const Declaration&) = delete;
  Declaration& operator=(const Declaration&) = delete;
  virtual ~Declaration() = default;

  // Same id and byte-for-byte equal value.
  virtual bool equals(const Declaration& other) const {
    return id_ == other.id_ && value() == other.value();
  }
  // Value equal to text, ignoring the case of ASCII letters.
  virtual bool valueIs(std::string_view text) const;

  PropertyId id() const { return id_; }
  // Valid while the declaration lives.
  std::string_view value() const {
    // Behind the object, whatever its kind (they are all this size).
    return std::string_view(reinterpret_cast<const char*>(this) + sizeof(Declaration), size_);
  }

  // A declaration owns nothing (its text stands behind it); the kinds
  // below add no members, which the check after them holds to.
  static constexpr bool kNothingToDestroyInArena = true;

 private:
  size_t size_;
  PropertyId id_;
};

// Made for "color" and "background-color"; behaves exactly like Declaration.
class ColorDecl final : public Declaration {
 public:
  using Declaration::Declaration;
};

// Made for "display"; behaves exactly like Declaration.
class DisplayDecl final : public Declaration {
 public:
  using Declaration::Declaration;
};

static_assert(sizeof(ColorDecl) == sizeof(Declaration) &&
                  sizeof(DisplayDecl) == sizeof(Declaration),
              "a declaration kind with members of its own must be destroyed in an arena");

}  // namespace cssfilter::css

// Lists and rules keep their declarations packed, not as these objects;
// whoever names a declaration names the list too.
#include "css/declaration_list.h"

#endif  // CSSFILTER_CSS_DECLARATION_H_

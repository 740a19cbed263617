// Declarations: one property id with its value text.
#ifndef CSSFILTER_CSS_DECLARATION_H_
#define CSSFILTER_CSS_DECLARATION_H_

#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

#include "css/model_memory.h"
#include "css/property_registry.h"

namespace cssfilter::css {

class Declaration {
 public:
  Declaration(PropertyId id, std::string value) : id_(id), value_(std::move(value)) {}
  virtual ~Declaration() = default;

  // Same id and byte-for-byte equal value.
  virtual bool equals(const Declaration& other) const {
    return id_ == other.id_ && value_ == other.value_;
  }
  // Value equal to text, ignoring the case of ASCII letters.
  virtual bool valueIs(std::string_view text) const;

  PropertyId id() const { return id_; }
  const std::string& value() const { return value_; }

 private:
  PropertyId id_;
  std::string value_;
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

// A declaration list keeps its memory, and the parser its declarations, in
// the memory resource it was made with (see model_memory.h).
using DeclarationList = std::pmr::vector<Owned<Declaration>>;

}  // namespace cssfilter::css

#endif  // CSSFILTER_CSS_DECLARATION_H_

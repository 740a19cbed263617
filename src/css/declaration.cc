#include "css/declaration.h"

#include <cstring>

namespace cssfilter::css {

namespace {
char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

Declaration::Declaration(PropertyId id, std::string_view value, std::pmr::memory_resource* memory)
    : text_(""), size_(value.size()), id_(id), ownsText_(false) {
  if (size_ == 0) return;
  // Alignment 1: in an arena the text packs tightly behind the declaration
  // that was placed just before it.
  char* text = isArena(memory) ? static_cast<char*>(memory->allocate(size_, 1)) : new char[size_];
  ownsText_ = !isArena(memory);
  std::memcpy(text, value.data(), size_);
  text_ = text;
}

Declaration::~Declaration() {
  if (ownsText_) delete[] text_;
}

bool Declaration::valueIs(std::string_view text) const {
  const std::string_view value = this->value();
  if (text.size() != value.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (asciiLower(text[i]) != asciiLower(value[i])) return false;
  }
  return true;
}

}  // namespace cssfilter::css

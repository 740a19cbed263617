#include "css/selector.h"

#include <cstring>

#include "css/style_factory.h"

namespace cssfilter::css {

Selector::Selector(SelectorKind kind, std::string_view head, char mark, std::string_view tail,
                   std::pmr::memory_resource* memory)
    : text_(""),
      size_(head.size() + (mark != '\0' ? 1 + tail.size() : 0)),
      split_(head.size()),
      kind_(kind),
      ownsText_(false) {
  if (size_ == 0) return;
  // Alignment 1: in an arena the text packs tightly behind the selector
  // that was placed just before it.
  char* text = isArena(memory) ? static_cast<char*>(memory->allocate(size_, 1)) : new char[size_];
  ownsText_ = !isArena(memory);
  std::memcpy(text, head.data(), head.size());
  if (mark != '\0') {
    text[head.size()] = mark;
    if (!tail.empty()) std::memcpy(text + head.size() + 1, tail.data(), tail.size());
  }
  text_ = text;
}

Selector::~Selector() {
  if (ownsText_) delete[] text_;
}

Owned<Selector> selectorFromPiece(std::string_view piece, std::pmr::memory_resource* memory) {
  return selectorFromPiece(piece, piece.find('.'), piece.find('#'), memory);
}

Owned<Selector> selectorFromPiece(std::string_view piece, size_t dot, size_t hash,
                                  std::pmr::memory_resource* memory) {
  const StyleFactory& factory = StyleFactory::instance();
  if (piece == "*") return factory.createWildcardSelector(memory);
  // The "." test comes first wherever the characters stand: p#x.y is a
  // DotSelector with the element part p#x.
  if (dot != std::string_view::npos)
    return factory.createDotSelector(piece.substr(0, dot), piece.substr(dot + 1), memory);
  if (hash != std::string_view::npos)
    return factory.createHashSelector(piece.substr(0, hash), piece.substr(hash + 1), memory);
  return factory.createSimpleSelector(piece, memory);
}

}  // namespace cssfilter::css

#include "css/selector.h"

#include "css/style_factory.h"

namespace cssfilter::css {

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

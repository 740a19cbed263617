#include "css/selector.h"

#include "css/style_factory.h"

namespace cssfilter::css {

Owned<Selector> selectorFromPiece(std::string_view piece, std::pmr::memory_resource* memory) {
  return selectorFromPiece(piece, piece.find('.'), piece.find('#'), memory);
}

Owned<Selector> selectorFromPiece(std::string_view piece, size_t dot, size_t hash,
                                  std::pmr::memory_resource* memory) {
  const StyleFactory& factory = StyleFactory::instance();
  if (piece == "*") return factory.createSelector(SelectorKind::kWildcard, piece, 1, memory);
  // The "." test comes first wherever the characters stand: p#x.y is a
  // DotSelector with the element part p#x.
  if (dot != std::string_view::npos)
    return factory.createSelector(SelectorKind::kDot, piece, dot, memory);
  if (hash != std::string_view::npos)
    return factory.createSelector(SelectorKind::kHash, piece, hash, memory);
  return factory.createSelector(SelectorKind::kSimple, piece, piece.size(), memory);
}

}  // namespace cssfilter::css

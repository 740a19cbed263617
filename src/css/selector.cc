#include "css/selector.h"

#include "css/style_factory.h"

namespace cssfilter::css {

std::unique_ptr<Selector> selectorFromPiece(std::string_view piece) {
  return selectorFromPiece(piece, piece.find('.'), piece.find('#'));
}

std::unique_ptr<Selector> selectorFromPiece(std::string_view piece, size_t dot, size_t hash) {
  const StyleFactory& factory = StyleFactory::instance();
  if (piece == "*") return factory.createWildcardSelector();
  // The "." test comes first wherever the characters stand: p#x.y is a
  // DotSelector with the element part p#x.
  if (dot != std::string_view::npos)
    return factory.createDotSelector(piece.substr(0, dot), piece.substr(dot + 1));
  if (hash != std::string_view::npos)
    return factory.createHashSelector(piece.substr(0, hash), piece.substr(hash + 1));
  return factory.createSimpleSelector(piece);
}

}  // namespace cssfilter::css

#include "css/selector.h"

namespace cssfilter::css {

std::unique_ptr<Selector> selectorFromPiece(std::string_view piece) {
  if (piece == "*") return std::make_unique<WildcardSelector>();
  // The "." test comes first wherever the characters stand: p#x.y is a
  // DotSelector with the element part p#x.
  if (size_t dot = piece.find('.'); dot != std::string_view::npos) {
    return std::make_unique<DotSelector>(std::string(piece.substr(0, dot)),
                                         std::string(piece.substr(dot + 1)));
  }
  if (size_t hash = piece.find('#'); hash != std::string_view::npos) {
    return std::make_unique<HashSelector>(std::string(piece.substr(0, hash)),
                                          std::string(piece.substr(hash + 1)));
  }
  return std::make_unique<SimpleSelector>(std::string(piece));
}

}  // namespace cssfilter::css

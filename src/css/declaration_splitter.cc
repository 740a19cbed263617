#include "css/declaration_splitter.h"

#include "css/char_class.h"

namespace cssfilter::css {
namespace {

constexpr auto kNameByte = byteTable([](unsigned char c) -> uint8_t {
  return isAsciiAlnum(c) || c == '-' || c == '*';
});

constexpr bool isValueByte(unsigned char c) {
  switch (c) {
    case '#': case '.': case '-': case '(': case ')': case ',':
    case '"': case '\'': case '%': case '/':
      return true;
    default:
      return isAsciiAlnum(c);
  }
}

constexpr auto kValueByte = byteTable([](unsigned char c) -> uint8_t { return isValueByte(c); });

// Inside a value that has begun, a space is kept as it stands, so a run of
// value bytes and spaces can be copied in one piece.
constexpr auto kValueRunByte =
    byteTable([](unsigned char c) -> uint8_t { return isValueByte(c) || c == ' '; });

}  // namespace

void DeclarationSplitter::split(std::string_view block, DeclarationList& list,
                                DeclarationSink sink) {
  const char* b = block.data();
  const size_t n = block.size();
  size_t i = 0;
  while (i < n) {
    name_.clear();
    value_.clear();

    // The name, up to the first ":".  A ";" first ends a pair without value.
    bool colon = false;
    while (i < n) {
      const auto c = static_cast<unsigned char>(b[i]);
      if (kNameByte[c]) {
        const size_t start = i;
        while (i < n && kNameByte[static_cast<unsigned char>(b[i])]) ++i;
        name_.append(b + start, i - start);
        continue;
      }
      ++i;
      if (c == ':') {
        colon = true;
        break;
      }
      if (c == ';') name_.clear();
    }
    if (!colon) break;

    // The value, up to ";" or the end of the block.
    while (i < n) {
      const auto c = static_cast<unsigned char>(b[i]);
      if (kValueByte[c]) {
        const size_t start = i;
        while (i < n && kValueRunByte[static_cast<unsigned char>(b[i])]) ++i;
        value_.append(b + start, i - start);
        continue;
      }
      ++i;
      if (c == ';') break;
      if (isCssSpace(c) && !value_.empty()) value_.push_back(' ');
    }
    if (!name_.empty() && !value_.empty()) sink(list, name_, value_);
  }
}

}  // namespace cssfilter::css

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

}  // namespace

void DeclarationSplitter::split(std::string_view block, DeclarationList& list,
                                DeclarationSink sink) {
  const char* b = block.data();
  const size_t n = block.size();
  // Name and value never outgrow the block, so both are written through
  // plain pointers into buffers sized once for it.
  if (name_.size() < n) name_.resize(n);
  if (value_.size() < n) value_.resize(n);
  char* const name = name_.data();
  char* const value = value_.data();

  size_t i = 0;
  while (i < n) {
    // The name, up to the first ":".  A ";" first ends a pair without value.
    size_t nameLength = 0;
    bool colon = false;
    while (i < n) {
      const auto c = static_cast<unsigned char>(b[i++]);
      if (kNameByte[c]) {
        name[nameLength++] = static_cast<char>(c);
      } else if (c == ':') {
        colon = true;
        break;
      } else if (c == ';') {
        nameLength = 0;
      }
    }
    if (!colon) break;

    // The value, up to ";" or the end of the block.
    size_t valueLength = 0;
    while (i < n) {
      const auto c = static_cast<unsigned char>(b[i++]);
      if (kValueByte[c]) {
        value[valueLength++] = static_cast<char>(c);
      } else if (c == ';') {
        break;
      } else if (isCssSpace(c) && valueLength != 0) {
        value[valueLength++] = ' ';
      }
    }
    if (nameLength != 0 && valueLength != 0)
      sink(list, std::string_view(name, nameLength), std::string_view(value, valueLength));
  }
}

}  // namespace cssfilter::css

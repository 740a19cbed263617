// The property and keyword registries, checked against the two lists as
// the host's documentation gives them: "<id> "<name>"" pairs, in id order.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "css/char_class.h"
#include "css/property_registry.h"
#include "css/value_registry.h"

namespace cssfilter::css {
namespace {

// Adjacent raw literals join into one string, and many breaks fall between an id and its name. The
// space that ends such a piece is needed, because parseList() accepts a row only with exactly one
// space before the opening quote. Ids run from 0 to 102, so 0 is a real property here.
const char* const kPropertyList =
    R"(0 "background", 1 "background-attachment", 2 "background-color", 3 "background-image", 4 )"
    R"("background-position", 5 "background-repeat", 6 "border", 7 "border-bottom", 8 )"
    R"("border-bottom-color", 9 "border-bottom-style", 10 "border-bottom-width", 11 )"
    R"("border-collapse", 12 "border-color", 13 "border-left", 14 "border-left-color", 15 )"
    R"("border-left-style", 16 "border-left-width", 17 "border-right", 18 "border-right-color", )"
    R"(19 "border-right-style", 20 "border-right-width", 21 "border-spacing", 22 "border-style", )"
    R"(23 "border-top", 24 "border-top-color", 25 "border-top-style", 26 "border-top-width", 27 )"
    R"("border-width", 28 "bottom", 29 "caption-side", 30 "clear", 31 "clip", 32 "color", 33 )"
    R"("content", 34 "counter-increment", 35 "counter-reset", 36 "cursor", 37 "direction", 38 )"
    R"("display", 39 "empty-cells", 40 "float", 41 "font", 42 "font-family", 43 "font-size", 44 )"
    R"("font-size-adjust", 45 "font-stretch", 46 "font-style", 47 "font-variant", 48 )"
    R"("font-weight", 49 "height", 50 "left", 51 "letter-spacing", 52 "line-height", 53 )"
    R"("list-style", 54 "list-style-image", 55 "list-style-position", 56 "list-style-type", 57 )"
    R"("margin", 58 "margin-bottom", 59 "margin-left", 60 "margin-right", 61 "margin-top", 62 )"
    R"("marker-offset", 63 "max-height", 64 "max-width", 65 "min-height", 66 "min-width", 67 )"
    R"("opacity", 68 "orphans", 69 "outline", 70 "outline-color", 71 "outline-style", 72 )"
    R"("outline-width", 73 "overflow", 74 "padding", 75 "padding-bottom", 76 "padding-left", 77 )"
    R"("padding-right", 78 "padding-top", 79 "page", 80 "page-break-after", 81 )"
    R"("page-break-before", 82 "page-break-inside", 83 "position", 84 "quotes", 85 "right", 86 )"
    R"("size", 87 "table-layout", 88 "text-align", 89 "text-decoration", 90 )"
    R"("text-decoration-color", 91 "text-indent", 92 "text-shadow", 93 "text-transform", 94 )"
    R"("top", 95 "unicode-bidi", 96 "vertical-align", 97 "visibility", 98 "white-space", 99 )"
    R"("widows", 100 "width", 101 "word-spacing", 102 "z-index". )";

// Same form as the list above, but ids start at 1, which leaves 0 free to mean "no keyword".
// Keywords made of digits, such as 29 "100", cannot be mistaken for ids: a quote follows their
// digits, not a space.
const char* const kKeywordList =
    R"(1 "inherit", 2 "none", 3 "hidden", 4 "dotted", 5 "dashed", 6 "solid", 7 "double", 8 )"
    R"("groove", 9 "ridge", 10 "inset", 11 "outset", 12 "xx-small", 13 "x-small", 14 "small", 15 )"
    R"("medium", 16 "large", 17 "x-large", 18 "xx-large", 19 "smaller", 20 "larger", 21 "italic", )"
    R"(22 "oblique", 23 "small-caps", 24 "normal", 25 "bold", 26 "bolder", 27 "lighter", 28 )"
    R"("light", 29 "100", 30 "200", 31 "300", 32 "400", 33 "500", 34 "600", 35 "700", 36 "800", )"
    R"(37 "900", 38 "transparent", 39 "repeat", 40 "repeat-x", 41 "repeat-y", 42 "no-repeat", 43 )"
    R"("baseline", 44 "sub", 45 "super", 46 "top", 47 "text-top", 48 "middle", 49 "bottom", 50 )"
    R"("text-bottom", 51 "left", 52 "right", 53 "center", 54 "justify", 55 "-konq-center", 56 )"
    R"("outside", 57 "inside", 58 "disc", 59 "circle", 60 "square", 61 "decimal", 62 )"
    R"("decimal-leading-zero", 63 "lower-roman", 64 "upper-roman", 65 "lower-greek", 66 )"
    R"("lower-alpha", 67 "lower-latin", 68 "upper-alpha", 69 "upper-latin", 70 "hebrew", 71 )"
    R"("armenian", 72 "georgian", 73 "cjk-ideographic", 74 "hiragana", 75 "katakana", 76 )"
    R"("hiragana-iroha", 77 "katakana-iroha", 78 "inline", 79 "block", 80 "list-item", 81 )"
    R"("run-in", 82 "compact", 83 "marker", 84 "table", 85 "inline-table", 86 "table-row-group", )"
    R"(87 "table-header-group", 88 "table-footer-group", 89 "table-row", 90 "table-column-group", )"
    R"(91 "table-column", 92 "table-cell", 93 "table-caption", 94 "auto", 95 "crosshair", 96 )"
    R"("default", 97 "pointer", 98 "move", 99 "e-resize", 100 "ne-resize", 101 "nw-resize", 102 )"
    R"("n-resize", 103 "se-resize", 104 "sw-resize", 105 "s-resize", 106 "w-resize", 107 "text", )"
    R"(108 "wait", 109 "help", 110 "ltr", 111 "rtl", 112 "capitalize", 113 "uppercase", 114 )"
    R"("lowercase", 115 "visible", 116 "collapse", 117 "above", 118 "absolute", 119 "always", 120 )"
    R"("avoid", 121 "below", 122 "bidi-override", 123 "blink", 124 "both", 125 "caption", 126 )"
    R"("close-quote", 127 "condensed", 128 "crop", 129 "cross", 130 "embed", 131 "expanded", 132 )"
    R"("extra-condensed", 133 "extra-expanded", 134 "fixed", 135 "hand", 136 "hide", 137 )"
    R"("higher", 138 "icon", 139 "invert", 140 "landscape", 141 "level", 142 "line-through", 143 )"
    R"("loud", 144 "lower", 145 "menu", 146 "message-box", 147 "mix", 148 "narrower", 149 )"
    R"("no-close-quote", 150 "no-open-quote", 151 "nowrap", 152 "open-quote", 153 "overline", 154 )"
    R"("portrait", 155 "pre", 156 "relative", 157 "scroll", 158 "semi-condensed", 159 )"
    R"("semi-expanded", 160 "separate", 161 "show", 162 "small-caption", 163 "static", 164 )"
    R"("static-position", 165 "status-bar", 166 "thick", 167 "thin", 168 "ultra-condensed", 169 )"
    R"("ultra-expanded", 170 "underline", 171 "wider", 172 "-konq-normal", 173 )"
    R"("-konq-around-floats". )";

// Collects each match of an id, a space and a quoted name, and skips whatever lies between
// matches, such as commas and the final full stop. A row that is badly formed is dropped without
// an error, which is why the two EveryNameHasItsId and EveryKeywordHasItsId tests check the row
// count first.
std::vector<std::pair<int, std::string>> parseList(const char* list) {
  std::vector<std::pair<int, std::string>> rows;
  // The regex iterator keeps iterators into this string and a pointer to the regex below, so both
  // must be named objects that outlive the loop.
  const std::string text(list);
  // The pattern itself ends in a parenthesis followed by a quote, which would close a plain raw
  // literal too early; the "re" delimiter prevents that.
  const std::regex row(R"re((\d+) "([^"]+)")re");
  for (std::sregex_iterator it(text.begin(), text.end(), row), end; it != end; ++it)
    rows.emplace_back(std::stoi((*it)[1]), (*it)[2]);
  return rows;
}

// Goes from name to id, from id back to name, and from the upper-case name to the same id.
TEST(PropertyRegistry, EveryNameHasItsId) {
  const auto rows = parseList(kPropertyList);
  ASSERT_EQ(rows.size(), 103u);
  for (const auto& [id, name] : rows) {
    // propertyIdOf() gives 0 for an unknown name as well, so for "background", whose id is 0, this
    // line alone could not tell a hit from a miss. findPropertyId() gives a negative number for a
    // miss and settles it.
    EXPECT_EQ(propertyIdOf(name), id) << name;
    EXPECT_EQ(findPropertyId(name), id) << name;
    // Must stop the test on null, since the next line builds a std::string from the pointer.
    ASSERT_NE(propertyNameOf(static_cast<PropertyId>(id)), nullptr) << id;
    EXPECT_EQ(std::string(propertyNameOf(static_cast<PropertyId>(id))), name);
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    EXPECT_EQ(findPropertyId(upper), id) << upper;
  }
}

// The eight-byte lower-casing must agree with the one-byte rule for every
// byte in every lane, whatever its neighbours hold.
TEST(AsciiLowerWord, AgreesWithAsciiLowerInEveryLane) {
  for (unsigned lane = 0; lane < 8; ++lane) {
    for (unsigned c = 0; c < 256; ++c) {
      // The neighbours are all zero bits, all one bits, or 'A' and 'Z', the two ends of the range
      // that changes. A carry or borrow leaking from one lane into the next would show up against
      // one of these.
      for (const uint64_t fill : {0x0000000000000000ull, 0xFFFFFFFFFFFFFFFFull,
                                  0x4141414141414141ull, 0x5A5A5A5A5A5A5A5Aull}) {
        // Clears the lane in the fill and puts c there; lane 0 is the lowest byte. With fill 0,
        // lane 2 and c = 0x5A the word is 0x5A0000, and the expected result is 0x7A0000.
        const uint64_t word = (fill & ~(0xFFull << (8 * lane))) | (uint64_t{c} << (8 * lane));
        uint64_t expected = 0;
        // Each byte is widened to 64 bits before it is shifted back, because lanes 4 to 7 need
        // shifts of 32 and more, too wide for an int.
        for (unsigned k = 0; k < 8; ++k)
          expected |= uint64_t{asciiLower(static_cast<unsigned char>(word >> (8 * k)))} << (8 * k);
        ASSERT_EQ(asciiLowerWord(word), expected) << "byte " << c << " in lane " << lane;
      }
    }
  }
}

// Calls f(changed, k, sameInAnyCase) for texts that differ from text in the
// one byte at k: its other letter case (sameInAnyCase is true for a letter),
// its top bit flipped and the next byte value.
template <typename F>
void forEachOneByteChange(const std::string& text, F f) {
  for (size_t k = 0; k < text.size(); ++k) {
    const auto c = static_cast<unsigned char>(text[k]);
    // Only lower-case letters count as letters, so the text passed in must be lower case, as the
    // names in both lists are.
    const bool letter = c >= 'a' && c <= 'z';
    // For 'a' (0x61) these are 'A' (0x41), 0xE1 and 'b'. For '-' (0x2D) the first is 0x0D: a
    // lookup that ignored case by masking bit 0x20 everywhere would wrongly accept it.
    for (const unsigned char other : {static_cast<unsigned char>(c ^ 0x20),
                                      static_cast<unsigned char>(c ^ 0x80),
                                      static_cast<unsigned char>(c + 1)}) {
      std::string changed = text;
      changed[k] = static_cast<char>(other);
      f(changed, k, letter && other == (c ^ 0x20));
    }
  }
}

// A lookup compares the text a word at a time; changing any one byte of a
// name must lose it, except a letter changing its case.
TEST(PropertyRegistry, EveryByteOfANameCounts) {
  for (const auto& [id, name] : parseList(kPropertyList)) {
    forEachOneByteChange(name, [&, id = id](const std::string& changed, size_t k, bool same) {
      // Compares with this id instead of asking for a miss, so a change that happens to spell
      // another property is allowed. For "color", "Color" must still give 32 and "bolor" must not.
      EXPECT_EQ(findPropertyId(changed) == id, same) << name << " at " << k;
    });
    // The changes above keep the length, so these two cover a text one byte too long and one that
    // lacks its first byte.
    EXPECT_LT(findPropertyId(name + "-"), 0) << name;
    EXPECT_LT(findPropertyId(name.substr(1)), 0) << name;
  }
}

TEST(PropertyRegistry, LookupEdges) {
  struct Case {
    const char* name;
    PropertyId id;       // propertyIdOf
    bool isProperty;     // isPropertyName
  };
  // An id of 0 is ambiguous, so the last column tells "background" from texts that are no
  // property. Spaces are not trimmed, and a prefix ("to") or an extension of a name does not
  // match. "text-decoration-colorx" has 22 bytes, one more than the longest names in the list.
  const Case cases[] = {
      {"color", 32, true},        {"COLOR", 32, true},      {"Color", 32, true},
      {" color", 0, false},       {"color ", 0, false},     {"colour", 0, false},
      {"background", 0, true},    {"background-color", 2, true},
      {"z-index", 102, true},     {"", 0, false},           {"to", 0, false},
      {"top", 94, true},          {"text-decoration-colorx", 0, false},
      {"col\xc3\xb6r", 0, false},  {"-color", 0, false},     {"--bs-blue", 0, false},
      {"-webkit-color", 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(propertyIdOf(std::string_view(c.name)), c.id) << c.name;
    EXPECT_EQ(isPropertyName(c.name), c.isProperty) << c.name;
  }
  // A null pointer counts as an unknown name and gives 0.
  EXPECT_EQ(propertyIdOf(static_cast<const char*>(nullptr)), 0);
  EXPECT_EQ(std::string(propertyNameOf(100)), "width");
  // The first id past the end and the first below the start both give null.
  EXPECT_EQ(propertyNameOf(103), nullptr);
  EXPECT_EQ(propertyNameOf(-1), nullptr);
}

// The round trip for keywords, from text to id and back, over ids 1 to 173.
TEST(ValueRegistry, EveryKeywordHasItsId) {
  const auto rows = parseList(kKeywordList);
  ASSERT_EQ(rows.size(), 173u);
  for (const auto& [id, keyword] : rows) {
    EXPECT_EQ(valueIdOf(keyword), id) << keyword;
    ASSERT_NE(valueNameOf(static_cast<ValueId>(id)), nullptr) << id;
    EXPECT_EQ(std::string(valueNameOf(static_cast<ValueId>(id))), keyword);
  }
}

// Both lookups of a keyword go to the same slot of one table: the exact one
// must lose the keyword at any changed byte, a letter's case included; the
// one that ignores case only at a byte other than a letter's other case.
TEST(ValueRegistry, EveryByteOfAKeywordCounts) {
  for (const auto& [id, keyword] : parseList(kKeywordList)) {
    std::string upper = keyword;
    for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    EXPECT_EQ(valueIdOfAnyCase(upper), id) << upper;
    // "BOLD" must miss in the exact lookup, but a keyword without letters, such as "700", is its
    // own upper-case form and must still be found.
    EXPECT_EQ(valueIdOf(upper) == id, upper == keyword) << upper;
    forEachOneByteChange(keyword, [&, id = id](const std::string& changed, size_t k, bool same) {
      // Checks for a different id, not for 0: raising the first byte of "100" (29) gives "200", a
      // keyword of its own with id 30.
      EXPECT_NE(valueIdOf(changed), id) << keyword << " at " << k;
      EXPECT_EQ(valueIdOfAnyCase(changed) == id, same) << keyword << " at " << k;
    });
  }
}

TEST(ValueRegistry, LookupIsExactAndCaseSensitive) {
  struct Case {
    const char* text;
    ValueId id;
  };
  // Quotes and spaces belong to the text and are not stripped, so "'bold'" is no keyword. "no" is
  // only the start of "none" and other keywords, and "-konq-around-floats" carries the last id,
  // 173.
  const Case cases[] = {{"none", 2},   {"None", 0},  {"NONE", 0},   {"", 0},
                        {"700", 35},   {"bold", 25}, {"Bold", 0},   {" bold", 0},
                        {"bold ", 0},  {"'bold'", 0}, {"-konq-around-floats", 173},
                        {"-konq-around-floatsx", 0}, {"no", 0}};
  for (const Case& c : cases) EXPECT_EQ(valueIdOf(std::string_view(c.text)), c.id) << c.text;
  EXPECT_EQ(valueIdOf(static_cast<const char*>(nullptr)), 0);
  // Unlike property id 0, value id 0 has no name; 174 is the first id past the end.
  EXPECT_EQ(valueNameOf(0), nullptr);
  EXPECT_EQ(valueNameOf(174), nullptr);
}

}  // namespace
}  // namespace cssfilter::css

/*
 * Translates between CSS keyword texts and their numeric ids, in both directions, from a single
 * table of rows. Two further tables are derived from it at compile time: one finds a row by text,
 * the other finds a text by id. Going from text to id passes a length check, then the row lookup,
 * then the id in that row; going back is a plain array access. Static assertions check the rows,
 * so a bad edit stops the build. An unknown text gives 0, which no keyword has, and an id out of
 * range gives null.
 */
#include "css/value_registry.h"

#include "css/keyword_table.h"

#include <algorithm>
#include <array>

namespace cssfilter::css {
namespace {

// One row: a keyword in lower case and its id. The texts are string literals, so pointers and
// views to them stay valid for the whole run of the program.
struct ValueEntry {
  const char* text;
  ValueId id;
};

// Sorted by keyword text (byte order), so a misplaced or repeated row shows.
constexpr std::array<ValueEntry, kValueCount> kValuesByText = {{
    {"-konq-around-floats", 173},
    {"-konq-center", 55},
    {"-konq-normal", 172},
    {"100", 29},
    {"200", 30},
    {"300", 31},
    {"400", 32},
    {"500", 33},
    {"600", 34},
    {"700", 35},
    {"800", 36},
    {"900", 37},
    {"above", 117},
    {"absolute", 118},
    {"always", 119},
    {"armenian", 71},
    {"auto", 94},
    {"avoid", 120},
    {"baseline", 43},
    {"below", 121},
    {"bidi-override", 122},
    {"blink", 123},
    {"block", 79},
    {"bold", 25},
    {"bolder", 26},
    {"both", 124},
    {"bottom", 49},
    {"capitalize", 112},
    {"caption", 125},
    {"center", 53},
    {"circle", 59},
    {"cjk-ideographic", 73},
    {"close-quote", 126},
    {"collapse", 116},
    {"compact", 82},
    {"condensed", 127},
    {"crop", 128},
    {"cross", 129},
    {"crosshair", 95},
    {"dashed", 5},
    {"decimal", 61},
    {"decimal-leading-zero", 62},
    {"default", 96},
    {"disc", 58},
    {"dotted", 4},
    {"double", 7},
    {"e-resize", 99},
    {"embed", 130},
    {"expanded", 131},
    {"extra-condensed", 132},
    {"extra-expanded", 133},
    {"fixed", 134},
    {"georgian", 72},
    {"groove", 8},
    {"hand", 135},
    {"hebrew", 70},
    {"help", 109},
    {"hidden", 3},
    {"hide", 136},
    {"higher", 137},
    {"hiragana", 74},
    {"hiragana-iroha", 76},
    {"icon", 138},
    {"inherit", 1},
    {"inline", 78},
    {"inline-table", 85},
    {"inset", 10},
    {"inside", 57},
    {"invert", 139},
    {"italic", 21},
    {"justify", 54},
    {"katakana", 75},
    {"katakana-iroha", 77},
    {"landscape", 140},
    {"large", 16},
    {"larger", 20},
    {"left", 51},
    {"level", 141},
    {"light", 28},
    {"lighter", 27},
    {"line-through", 142},
    {"list-item", 80},
    {"loud", 143},
    {"lower", 144},
    {"lower-alpha", 66},
    {"lower-greek", 65},
    {"lower-latin", 67},
    {"lower-roman", 63},
    {"lowercase", 114},
    {"ltr", 110},
    {"marker", 83},
    {"medium", 15},
    {"menu", 145},
    {"message-box", 146},
    {"middle", 48},
    {"mix", 147},
    {"move", 98},
    {"n-resize", 102},
    {"narrower", 148},
    {"ne-resize", 100},
    {"no-close-quote", 149},
    {"no-open-quote", 150},
    {"no-repeat", 42},
    {"none", 2},
    {"normal", 24},
    {"nowrap", 151},
    {"nw-resize", 101},
    {"oblique", 22},
    {"open-quote", 152},
    {"outset", 11},
    {"outside", 56},
    {"overline", 153},
    {"pointer", 97},
    {"portrait", 154},
    {"pre", 155},
    {"relative", 156},
    {"repeat", 39},
    {"repeat-x", 40},
    {"repeat-y", 41},
    {"ridge", 9},
    {"right", 52},
    {"rtl", 111},
    {"run-in", 81},
    {"s-resize", 105},
    {"scroll", 157},
    {"se-resize", 103},
    {"semi-condensed", 158},
    {"semi-expanded", 159},
    {"separate", 160},
    {"show", 161},
    {"small", 14},
    {"small-caps", 23},
    {"small-caption", 162},
    {"smaller", 19},
    {"solid", 6},
    {"square", 60},
    {"static", 163},
    {"static-position", 164},
    {"status-bar", 165},
    {"sub", 44},
    {"super", 45},
    {"sw-resize", 104},
    {"table", 84},
    {"table-caption", 93},
    {"table-cell", 92},
    {"table-column", 91},
    {"table-column-group", 90},
    {"table-footer-group", 88},
    {"table-header-group", 87},
    {"table-row", 89},
    {"table-row-group", 86},
    {"text", 107},
    {"text-bottom", 50},
    {"text-top", 47},
    {"thick", 166},
    {"thin", 167},
    {"top", 46},
    {"transparent", 38},
    {"ultra-condensed", 168},
    {"ultra-expanded", 169},
    {"underline", 170},
    {"upper-alpha", 68},
    {"upper-latin", 69},
    {"upper-roman", 64},
    {"uppercase", 113},
    {"visible", 115},
    {"w-resize", 106},
    {"wait", 108},
    {"wider", 171},
    {"x-large", 17},
    {"x-small", 13},
    {"xx-large", 18},
    {"xx-small", 12},}};

// Length bounds of the table's texts, in bytes: "top" and "100" have 3, "decimal-leading-zero" has
// 20. The lookups turn away anything outside them, so a new row that is shorter or longer must
// move the bound too, or its keyword would never be found.
constexpr size_t kShortestKeyword = 3;
constexpr size_t kLongestKeyword = 20;

constexpr bool keywordsSorted() {
  for (int i = 1; i < kValueCount; ++i) {
    // Compared as string_view, because comparing the const char* members would order addresses,
    // not texts. Using >= refuses equal neighbours as well, so a keyword can't appear twice. The
    // hyphen sorts before letters, which is why "lower-roman" stands before "lowercase".
    if (std::string_view(kValuesByText[i - 1].text) >= std::string_view(kValuesByText[i].text))
      return false;
  }
  return true;
}
static_assert(keywordsSorted(), "keywords must be sorted by text");

// Id-indexed view of the same table, built at compile time.
constexpr std::array<const char*, kValueCount + 1> makeNamesById() {
  // Starts with every slot null. Slot 0 stays so, as ids begin at 1; the extra element lets an id
  // be used directly as the index.
  std::array<const char*, kValueCount + 1> names{};
  // The row {"solid", 6} puts "solid" in slot 6. An id beyond the array would be an access out of
  // bounds, which a constant expression does not allow, so it fails to compile.
  for (const ValueEntry& e : kValuesByText) names[static_cast<size_t>(e.id)] = e.text;
  return names;
}
constexpr std::array<const char*, kValueCount + 1> kNamesById = makeNamesById();

// There are as many rows as ids, so if no slot from 1 up is null, each id is used exactly once.
// Two rows sharing an id would leave some other id unnamed, and that is caught here too.
constexpr bool everyIdNamed() {
  for (int i = 1; i <= kValueCount; ++i) {
    if (kNamesById[i] == nullptr) return false;
  }
  return true;
}
static_assert(everyIdNamed(), "value ids must run from 1 to 173 without gaps");

// Keeps the row order of kValuesByText, which the lookups depend on: they use the row found
// through these texts to read the id from that table.
constexpr std::array<std::string_view, kValueCount> keywordTexts() {
  std::array<std::string_view, kValueCount> texts{};
  for (size_t i = 0; i < texts.size(); ++i) texts[i] = kValuesByText[i].text;
  return texts;
}

// Looked up byte for byte (valueIdOf) or without regard to ASCII letter
// case (valueIdOfAnyCase, which finds the lower-cased text's row because
// every keyword is in lower case, as the table holds them); the row
// indexes kValuesByText.
constexpr KeywordTable<kValueCount, 2048> kValueTable(keywordTexts());

}  // namespace

ValueId valueIdOf(std::string_view text) {
  // Empty and overlong texts end here, before the table is consulted.
  if (text.size() < kShortestKeyword || text.size() > kLongestKeyword) return 0;
  const int16_t row = kValueTable.findExact(text);
  // The row is a position in text order, not the id: "100" is in row 3, counted from 0, and has id
  // 29. A negative row means no match and must be tested before the cast to size_t, which would
  // turn it into a huge index.
  return row < 0 ? 0 : kValuesByText[static_cast<size_t>(row)].id;
}

// Differs from valueIdOf only in the lookup it calls: "Bold" gives 25 here and 0 there. Spaces are
// not trimmed by either, so " bold" gives 0.
ValueId valueIdOfAnyCase(std::string_view text) {
  if (text.size() < kShortestKeyword || text.size() > kLongestKeyword) return 0;
  const int16_t row = kValueTable.find(text);
  return row < 0 ? 0 : kValuesByText[static_cast<size_t>(row)].id;
}

ValueId valueIdOf(const char* text) {
  // Null counts as an unknown keyword. It has to be caught before the string_view is made, which
  // reads up to the terminating NUL.
  if (text == nullptr) return 0;
  return valueIdOf(std::string_view(text));
}

const char* valueNameOf(ValueId id) {
  // The 0 that a failed lookup returns lands here and gives null, so callers passing an id
  // straight on must be ready for that. For any id in range the name is non-null, as
  // everyIdNamed() has checked, and the caller must not free it.
  if (id < 1 || id > kValueCount) return nullptr;
  return kNamesById[static_cast<size_t>(id)];
}

}  // namespace cssfilter::css

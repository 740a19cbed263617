/*
 * Turns a colour name into its "#rrggbb" text in two steps. A name table fixed at compile time
 * gives the row number, and that number indexes a vector of texts filled at run time, because the
 * system colours have to be asked from the platform. Both sides depend on one shared row order,
 * the keywords first and the system names after them. The lookups return pointers into the vector,
 * which stays unchanged once it is built, so callers may keep them while the library's statics
 * live.
 */
#include "values/color_names.h"

#include <array>
#include <cstdint>
#include <cstdio>

#include "css/keyword_table.h"
#include "platform/platform.h"
#include "values/color.h"

namespace cssfilter::values {
namespace {

// A colour whose text is fixed in the source. Names that mean the same colour, such as "aqua" and
// "cyan", each have a row of their own, so no lookup has to follow an alias.
struct KeywordRow {
  // Must be lower case: colorNameText compares its argument exactly with this spelling.
  const char* name;
  // Copied unchanged into the table. parseColor passes it on to hashColor, which tells the forms
  // apart by length, so the seven characters of "#rrggbb" matter.
  const char* text;
};

// The colour keywords of CSS.  Two rows keep the values that documents
// written for this filter have always received: "mediumpurple" is #9370d8
// and "palevioletred" #d87093, where the colour standard has #9370db and
// #db7093.
constexpr std::array<KeywordRow, 147> kKeywordRows = {{
    {"aliceblue", "#f0f8ff"},
    {"antiquewhite", "#faebd7"},
    {"aqua", "#00ffff"},
    {"aquamarine", "#7fffd4"},
    {"azure", "#f0ffff"},
    {"beige", "#f5f5dc"},
    {"bisque", "#ffe4c4"},
    {"black", "#000000"},
    {"blanchedalmond", "#ffebcd"},
    {"blue", "#0000ff"},
    {"blueviolet", "#8a2be2"},
    {"brown", "#a52a2a"},
    {"burlywood", "#deb887"},
    {"cadetblue", "#5f9ea0"},
    {"chartreuse", "#7fff00"},
    {"chocolate", "#d2691e"},
    {"coral", "#ff7f50"},
    {"cornflowerblue", "#6495ed"},
    {"cornsilk", "#fff8dc"},
    {"crimson", "#dc143c"},
    {"cyan", "#00ffff"},
    {"darkblue", "#00008b"},
    {"darkcyan", "#008b8b"},
    {"darkgoldenrod", "#b8860b"},
    {"darkgray", "#a9a9a9"},
    {"darkgrey", "#a9a9a9"},
    {"darkgreen", "#006400"},
    {"darkkhaki", "#bdb76b"},
    {"darkmagenta", "#8b008b"},
    {"darkolivegreen", "#556b2f"},
    {"darkorange", "#ff8c00"},
    {"darkorchid", "#9932cc"},
    {"darkred", "#8b0000"},
    {"darksalmon", "#e9967a"},
    {"darkseagreen", "#8fbc8f"},
    {"darkslateblue", "#483d8b"},
    {"darkslategray", "#2f4f4f"},
    {"darkslategrey", "#2f4f4f"},
    {"darkturquoise", "#00ced1"},
    {"darkviolet", "#9400d3"},
    {"deeppink", "#ff1493"},
    {"deepskyblue", "#00bfff"},
    {"dimgray", "#696969"},
    {"dimgrey", "#696969"},
    {"dodgerblue", "#1e90ff"},
    {"firebrick", "#b22222"},
    {"floralwhite", "#fffaf0"},
    {"forestgreen", "#228b22"},
    {"fuchsia", "#ff00ff"},
    {"gainsboro", "#dcdcdc"},
    {"ghostwhite", "#f8f8ff"},
    {"gold", "#ffd700"},
    {"goldenrod", "#daa520"},
    {"gray", "#808080"},
    {"grey", "#808080"},
    {"green", "#008000"},
    {"greenyellow", "#adff2f"},
    {"honeydew", "#f0fff0"},
    {"hotpink", "#ff69b4"},
    {"indianred", "#cd5c5c"},
    {"indigo", "#4b0082"},
    {"ivory", "#fffff0"},
    {"khaki", "#f0e68c"},
    {"lavender", "#e6e6fa"},
    {"lavenderblush", "#fff0f5"},
    {"lawngreen", "#7cfc00"},
    {"lemonchiffon", "#fffacd"},
    {"lightblue", "#add8e6"},
    {"lightcoral", "#f08080"},
    {"lightcyan", "#e0ffff"},
    {"lightgoldenrodyellow", "#fafad2"},
    {"lightgray", "#d3d3d3"},
    {"lightgrey", "#d3d3d3"},
    {"lightgreen", "#90ee90"},
    {"lightpink", "#ffb6c1"},
    {"lightsalmon", "#ffa07a"},
    {"lightseagreen", "#20b2aa"},
    {"lightskyblue", "#87cefa"},
    {"lightslategray", "#778899"},
    {"lightslategrey", "#778899"},
    {"lightsteelblue", "#b0c4de"},
    {"lightyellow", "#ffffe0"},
    {"lime", "#00ff00"},
    {"limegreen", "#32cd32"},
    {"linen", "#faf0e6"},
    {"magenta", "#ff00ff"},
    {"maroon", "#800000"},
    {"mediumaquamarine", "#66cdaa"},
    {"mediumblue", "#0000cd"},
    {"mediumorchid", "#ba55d3"},
    {"mediumpurple", "#9370d8"},
    {"mediumseagreen", "#3cb371"},
    {"mediumslateblue", "#7b68ee"},
    {"mediumspringgreen", "#00fa9a"},
    {"mediumturquoise", "#48d1cc"},
    {"mediumvioletred", "#c71585"},
    {"midnightblue", "#191970"},
    {"mintcream", "#f5fffa"},
    {"mistyrose", "#ffe4e1"},
    {"moccasin", "#ffe4b5"},
    {"navajowhite", "#ffdead"},
    {"navy", "#000080"},
    {"oldlace", "#fdf5e6"},
    {"olive", "#808000"},
    {"olivedrab", "#6b8e23"},
    {"orange", "#ffa500"},
    {"orangered", "#ff4500"},
    {"orchid", "#da70d6"},
    {"palegoldenrod", "#eee8aa"},
    {"palegreen", "#98fb98"},
    {"paleturquoise", "#afeeee"},
    {"palevioletred", "#d87093"},
    {"papayawhip", "#ffefd5"},
    {"peachpuff", "#ffdab9"},
    {"peru", "#cd853f"},
    {"pink", "#ffc0cb"},
    {"plum", "#dda0dd"},
    {"powderblue", "#b0e0e6"},
    {"purple", "#800080"},
    {"red", "#ff0000"},
    {"rosybrown", "#bc8f8f"},
    {"royalblue", "#4169e1"},
    {"saddlebrown", "#8b4513"},
    {"salmon", "#fa8072"},
    {"sandybrown", "#f4a460"},
    {"seagreen", "#2e8b57"},
    {"seashell", "#fff5ee"},
    {"sienna", "#a0522d"},
    {"silver", "#c0c0c0"},
    {"skyblue", "#87ceeb"},
    {"slateblue", "#6a5acd"},
    {"slategray", "#708090"},
    {"slategrey", "#708090"},
    {"snow", "#fffafa"},
    {"springgreen", "#00ff7f"},
    {"steelblue", "#4682b4"},
    {"tan", "#d2b48c"},
    {"teal", "#008080"},
    {"thistle", "#d8bfd8"},
    {"tomato", "#ff6347"},
    {"turquoise", "#40e0d0"},
    {"violet", "#ee82ee"},
    {"wheat", "#f5deb3"},
    {"white", "#ffffff"},
    {"whitesmoke", "#f5f5f5"},
    {"yellow", "#ffff00"},
    {"yellowgreen", "#9acd32"},
}};

// A colour known only at run time, so the row holds what to ask for and not a text. Two names may
// share an index, as "buttonface" and "threedface" share 15; each still gets its own row and its
// own copy of the text.
struct SystemRow {
  const char* name;
  int index;  // GetSysColor index
};

// The system colour names.  "greytext" is spelled with an e; buttonshadow
// and inactivecaptiontext have no row.
constexpr std::array<SystemRow, 26> kSystemRows = {{
    {"activeborder", 10},
    {"activecaption", 2},
    {"appworkspace", 12},
    {"background", 1},
    {"buttonface", 15},
    {"buttonhighlight", 20},
    {"buttontext", 18},
    {"captiontext", 9},
    {"greytext", 17},
    {"highlight", 13},
    {"highlighttext", 14},
    {"inactiveborder", 11},
    {"inactivecaption", 3},
    {"infobackground", 24},
    {"infotext", 23},
    {"menu", 4},
    {"menutext", 7},
    {"scrollbar", 0},
    {"threeddarkshadow", 21},
    {"threedface", 15},
    {"threedhighlight", 20},
    {"threedlightshadow", 22},
    {"threedshadow", 16},
    {"window", 5},
    {"windowframe", 6},
    {"windowtext", 8},
}};

// 147 + 26 = 173 rows, numbered 0 to 172, which fits the int16_t that the lookups receive from
// find.
constexpr size_t kRowCount = kKeywordRows.size() + kSystemRows.size();

// Lays out the names in row order at compile time: keywords take rows 0 to 146 and system names
// 147 to 172, so "activeborder" is row 147. buildColorNames has to walk the two arrays in the same
// order, or a lookup would return the text of another name. The views refer to string literals, so
// they never dangle.
constexpr std::array<std::string_view, kRowCount> rowNames() {
  std::array<std::string_view, kRowCount> names{};
  size_t i = 0;
  for (const KeywordRow& row : kKeywordRows) names[i++] = row.name;
  for (const SystemRow& row : kSystemRows) names[i++] = row.name;
  return names;
}

// Every name is lower case, so a lookup that folds ASCII case finds what
// lower-casing the text and comparing exactly would find, without a copy.
constexpr css::KeywordTable<kRowCount, 4096> kNameTable(rowNames());

// Pins the ends of the numbering: the first keyword is 0, the last 146, and the last system name
// 147 + 26 - 1 = 172. "YellowGreen" also proves that case is folded, and "transparent" that a name
// without a row gives a negative number. Adding a row means changing these numbers and the array
// sizes.
static_assert(kNameTable.find("aliceblue") == 0 && kNameTable.find("YellowGreen") == 146 &&
              kNameTable.find("windowtext") == 172 && kNameTable.find("transparent") < 0);

// "#rrggbb" of a COLORREF (red in the low byte).
std::string colorText(uint32_t colorRef) {
  // Exactly enough for "#", six digits and the terminating null.
  char buffer[8];
  // Masking each channel to a byte keeps %02x at two digits, so the text always fits. Red is
  // printed first although it is the low byte: 0x00c08040 gives red 40, green 80 and blue c0,
  // hence "#4080c0", which hexColor turns back into the same number.
  std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", colorRef & 0xffu,
                (colorRef >> 8) & 0xffu, (colorRef >> 16) & 0xffu);
  return buffer;
}

// Fills the rows in the order of rowNames, so that position i here belongs to the name numbered i
// there. The strings are copies owned by the vector.
std::vector<ColorName> buildColorNames() {
  std::vector<ColorName> rows;
  rows.reserve(kRowCount);
  for (const KeywordRow& row : kKeywordRows) rows.push_back({row.name, row.text});
  for (const SystemRow& row : kSystemRows) {
    // The platform is asked once per row, during the build; a system colour changed later does not
    // reach the table.
    rows.push_back({row.name, colorText(platform::sysColor(row.index))});
  }
  return rows;
}

// Builds the table while the library loads, so that the system colours are
// those of load time and no call pays for the build.
[[maybe_unused]] const std::vector<ColorName>& kBuiltAtLoad = colorNames();

}  // namespace

// The local static makes the order of initialization harmless: whichever caller comes first,
// kBuiltAtLoad or an initializer elsewhere, triggers the build. The row arrays are constexpr and
// therefore complete even then.
const std::vector<ColorName>& colorNames() {
  static const std::vector<ColorName> table = buildColorNames();
  return table;
}

// Folds case through kNameTable, so "Red" and "red" both give the text "#ff0000". The text is not
// trimmed here; isColor and parseColor cut white space at the end before they call.
const std::string* findColorName(std::string_view name) {
  int16_t row = kNameTable.find(name);
  // Row 0 is a real colour, "aliceblue", so only a negative number means that the name is unknown.
  if (row < 0) return nullptr;
  return &colorNames()[static_cast<size_t>(row)].text;
}

// The strict counterpart of findColorName: it uses the same case-folding table and then rejects
// any spelling that is not already lower case.
const std::string* colorNameText(std::string_view lowerCaseName) {
  int16_t row = kNameTable.find(lowerCaseName);
  if (row < 0) return nullptr;
  const ColorName& entry = colorNames()[static_cast<size_t>(row)];
  // For "Red" the table finds the row of "red", but the exact comparison fails and the result is
  // null.
  return entry.name == lowerCaseName ? &entry.text : nullptr;
}

}  // namespace cssfilter::values

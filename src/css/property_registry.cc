/*
 * Maps CSS property names to small integer ids and back, over one constant table whose row number
 * is the id. Compile-time checks hold the table to the rules the lookups lean on: ids equal rows,
 * names strictly ascend and names begin with a lower-case letter. A name goes through cheap
 * rejections in findPropertyId and then a hash lookup built from the same rows; the other name
 * queries are built on that one function. The way back, from id to entry or name, is a bounds
 * check and an array index. Adding a property in its alphabetical place shifts every later id, so
 * the count and the prop constants in the header must move with it.
 */
#include "css/property_registry.h"

#include "css/keyword_table.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace cssfilter::css {
namespace {

// One row per property, in id order (ids follow the alphabet).
constexpr std::array<PropertyEntry, kPropertyCount> kProperties = {{
    {"background", 0, "", false},
    {"background-attachment", 1, "scroll", false},
    {"background-color", 2, "transparent", false},
    {"background-image", 3, "", false},
    {"background-position", 4, "", false},
    {"background-repeat", 5, "repeat", false},
    {"border", 6, "", false},
    {"border-bottom", 7, "", false},
    {"border-bottom-color", 8, "", false},
    {"border-bottom-style", 9, "", false},
    {"border-bottom-width", 10, "medium", false},
    {"border-collapse", 11, "collapse", true},
    {"border-color", 12, "", false},
    {"border-left", 13, "", false},
    {"border-left-color", 14, "", false},
    {"border-left-style", 15, "", false},
    {"border-left-width", 16, "medium", false},
    {"border-right", 17, "", false},
    {"border-right-color", 18, "", false},
    {"border-right-style", 19, "", false},
    {"border-right-width", 20, "medium", false},
    {"border-spacing", 21, "0", true},
    {"border-style", 22, "", false},
    {"border-top", 23, "", false},
    {"border-top-color", 24, "", false},
    {"border-top-style", 25, "", false},
    {"border-top-width", 26, "medium", false},
    {"border-width", 27, "", false},
    {"bottom", 28, "auto", false},
    {"caption-side", 29, "top", true},
    {"clear", 30, "", false},
    {"clip", 31, "auto", false},
    {"color", 32, "", true},
    {"content", 33, "", false},
    {"counter-increment", 34, "", false},
    {"counter-reset", 35, "", false},
    {"cursor", 36, "auto", true},
    {"direction", 37, "ltr", true},
    {"display", 38, "inline", false},
    {"empty-cells", 39, "show", true},
    {"float", 40, "", false},
    {"font", 41, "", true},
    {"font-family", 42, "", true},
    {"font-size", 43, "medium", true},
    {"font-size-adjust", 44, "", true},
    {"font-stretch", 45, "normal", true},
    {"font-style", 46, "normal", true},
    {"font-variant", 47, "normal", true},
    {"font-weight", 48, "normal", true},
    {"height", 49, "auto", false},
    {"left", 50, "auto", false},
    {"letter-spacing", 51, "normal", true},
    {"line-height", 52, "normal", true},
    {"list-style", 53, "", true},
    {"list-style-image", 54, "", true},
    {"list-style-position", 55, "outside", true},
    {"list-style-type", 56, "disc", true},
    {"margin", 57, "", false},
    {"margin-bottom", 58, "0", false},
    {"margin-left", 59, "0", false},
    {"margin-right", 60, "0", false},
    {"margin-top", 61, "0", false},
    {"marker-offset", 62, "auto", false},
    {"max-height", 63, "", false},
    {"max-width", 64, "", false},
    {"min-height", 65, "0", false},
    {"min-width", 66, "", false},
    {"opacity", 67, "1.0", false},
    {"orphans", 68, "2", true},
    {"outline", 69, "", false},
    {"outline-color", 70, "invert", false},
    {"outline-style", 71, "", false},
    {"outline-width", 72, "medium", false},
    {"overflow", 73, "visible", false},
    {"padding", 74, "", false},
    {"padding-bottom", 75, "0", false},
    {"padding-left", 76, "0", false},
    {"padding-right", 77, "0", false},
    {"padding-top", 78, "0", false},
    {"page", 79, "auto", true},
    {"page-break-after", 80, "auto", false},
    {"page-break-before", 81, "auto", false},
    {"page-break-inside", 82, "auto", false},
    {"position", 83, "static", false},
    {"quotes", 84, "", true},
    {"right", 85, "auto", false},
    {"size", 86, "auto", false},
    {"table-layout", 87, "auto", false},
    {"text-align", 88, "left", true},
    {"text-decoration", 89, "", false},
    {"text-decoration-color", 90, "", false},
    {"text-indent", 91, "0", true},
    {"text-shadow", 92, "", false},
    {"text-transform", 93, "", true},
    {"top", 94, "auto", false},
    {"unicode-bidi", 95, "normal", false},
    {"vertical-align", 96, "baseline", false},
    {"visibility", 97, "inherit", false},
    {"white-space", 98, "normal", true},
    {"widows", 99, "2", true},
    {"width", 100, "auto", false},
    {"word-spacing", 101, "normal", true},
    {"z-index", 102, "auto", false},}};

// Lengths of the shortest and longest names in the table: "top" has 3 characters,
// "background-attachment" and "text-decoration-color" have 21. A new name outside this range needs
// the bounds widened, or findPropertyId turns it away before the lookup.
constexpr size_t kShortestName = 3;
constexpr size_t kLongestName = 21;

// Also catches a table with fewer rows than kPropertyCount: the missing rows are zero-filled, so
// their id 0 does not match their row.
constexpr bool idsFollowTable() {
  for (int i = 0; i < kPropertyCount; ++i) {
    if (kProperties[i].id != i) return false;
  }
  return true;
}
static_assert(idsFollowTable(), "property ids must equal their row");

constexpr bool namesSorted() {
  for (int i = 1; i < kPropertyCount; ++i) {
    // The comparison is strict, so a duplicate name fails too. A name sorts before its own
    // extensions, as "border" does before "border-bottom".
    if (std::string_view(kProperties[i - 1].name) >= std::string_view(kProperties[i].name))
      return false;
  }
  return true;
}
static_assert(namesSorted(), "property names must be in alphabetical order");

constexpr bool namesStartWithALetter() {
  for (const PropertyEntry& e : kProperties) {
    if (e.name[0] < 'a' || e.name[0] > 'z') return false;
  }
  return true;
}
static_assert(namesStartWithALetter(), "findPropertyId turns away names that start with \"-\"");

// Copies the names in row order, which makes the row that the keyword table reports usable as a
// property id. The views point at string literals, so they stay valid for the whole run.
constexpr std::array<std::string_view, kPropertyCount> propertyNames() {
  std::array<std::string_view, kPropertyCount> names{};
  for (size_t i = 0; i < names.size(); ++i) names[i] = kProperties[i].name;
  return names;
}

// Looked up without regard to ASCII letter case, as tolower does in the C
// locale; the row is the id.
constexpr KeywordTable<kPropertyCount, 1024> kPropertyTable(propertyNames());

// Covers a match in upper case, the last and first rows, and a leading space, which is not trimmed
// and so misses.
static_assert(kPropertyTable.find("COLOR") == 32 && kPropertyTable.find("z-index") == 102 &&
              kPropertyTable.find("background") == 0 && kPropertyTable.find(" color") < 0);

}  // namespace

PropertyId findPropertyId(std::string_view name) {
  // Must come before front() below, which is undefined on an empty view.
  if (name.size() < kShortestName || name.size() > kLongestName) return -1;
  // Every property name starts with a letter.  Real style sheets are full
  // of names that start with "-" (custom properties, vendor prefixes); they
  // end here instead of in a hash probe.
  if (name.front() == '-') return -1;
  return kPropertyTable.find(name);
}

// Tests for >= 0 because 0 is a real id, that of "background".
bool isPropertyName(std::string_view name) { return findPropertyId(name) >= 0; }

PropertyId propertyIdOf(std::string_view name) {
  PropertyId id = findPropertyId(name);
  // Folds a miss into 0: "colour" gives 0 here, just as "background" does, while findPropertyId
  // gives -1 for it.
  return id < 0 ? 0 : id;
}

PropertyId propertyIdOf(const char* name) {
  // Building a string_view from a null pointer is undefined, so null is answered first.
  if (name == nullptr) return 0;
  // The explicit string_view picks the other overload; passing name itself would call this
  // function again without end.
  return propertyIdOf(std::string_view(name));
}

const PropertyEntry* propertyEntry(PropertyId id) {
  // PropertyId is signed: without the test for negatives, the -1 of a failed lookup would turn
  // into a huge index in the cast below. Ids 0 to 102 pass.
  if (id < 0 || id >= kPropertyCount) return nullptr;
  return &kProperties[static_cast<size_t>(id)];
}

// The text is a null-terminated literal in lower case, whatever case the name was looked up in:
// "COLOR" gives 32, and 32 gives "color".
const char* propertyNameOf(PropertyId id) {
  const PropertyEntry* e = propertyEntry(id);
  return e == nullptr ? nullptr : e->name;
}

}  // namespace cssfilter::css

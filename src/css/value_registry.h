// The fixed registry of CSS keyword values.
//
// Every keyword the filter knows has a ValueId from 1 to 173; 0 means "not a
// keyword".  Ids group related keywords (border styles 2 to 11, absolute font
// sizes 12 to 18, weights "100".."900" as 29 to 37, list markers 58 to 77,
// display types 78 to 93, cursors 94 to 109) and do not follow the alphabet.
#ifndef CSSFILTER_CSS_VALUE_REGISTRY_H_
#define CSSFILTER_CSS_VALUE_REGISTRY_H_

#include <cstdint>
#include <string_view>

namespace cssfilter::css {

using ValueId = int16_t;

// Ids start at 1, so this is the last valid id and not one past it: a loop over the keywords runs
// from 1 to 173 inclusive, and an array indexed by id needs 174 places. Property ids differ, as
// they start at 0 and stop below kPropertyCount.
inline constexpr int kValueCount = 173;

// Gives the id of a keyword, or 0.  The comparison is exact and case
// sensitive ("Bold" is 0, "bold" is 25); nothing is trimmed or unquoted.
ValueId valueIdOf(const char* text);
// Takes text that has no terminator, such as one word inside a longer value. A plain string
// literal picks the const char* form instead, because that needs no class conversion.
ValueId valueIdOf(std::string_view text);
// The same with ASCII letters in any case ("Bold" is 25 too): the id that
// valueIdOf gives the lower-cased text, without a lower-cased copy.
ValueId valueIdOfAnyCase(std::string_view text);

// The keyword text of an id, or null.
const char* valueNameOf(ValueId id);

namespace val {
inline constexpr ValueId kInherit = 1;
// Opens the border style run, 2 to 11, but the word belongs to other properties too: the exporter
// writes "none" for text-decoration. An id therefore identifies the word, not the property it was
// used with.
inline constexpr ValueId kNone = 2;
inline constexpr ValueId kHidden = 3;
inline constexpr ValueId kDotted = 4;
inline constexpr ValueId kDashed = 5;
inline constexpr ValueId kSolid = 6;
inline constexpr ValueId kDouble = 7;
inline constexpr ValueId kGroove = 8;
inline constexpr ValueId kRidge = 9;
inline constexpr ValueId kInset = 10;
inline constexpr ValueId kOutset = 11;
// The seven absolute sizes run upwards from 12 to 18, so a larger id in this run is a larger size.
// kSmaller and kLarger follow directly but are relative, so a range test for absolute sizes must
// stop at 18.
inline constexpr ValueId kXxSmall = 12;
inline constexpr ValueId kXSmall = 13;
inline constexpr ValueId kSmall = 14;
inline constexpr ValueId kMedium = 15;
inline constexpr ValueId kLarge = 16;
inline constexpr ValueId kXLarge = 17;
inline constexpr ValueId kXxLarge = 18;
inline constexpr ValueId kSmaller = 19;
inline constexpr ValueId kLarger = 20;
inline constexpr ValueId kItalic = 21;
inline constexpr ValueId kOblique = 22;
inline constexpr ValueId kSmallCaps = 23;
// Shared by several properties; the exporter writes it for both font-weight and font-style.
inline constexpr ValueId kNormal = 24;
inline constexpr ValueId kBold = 25;
inline constexpr ValueId kBolder = 26;
inline constexpr ValueId kLighter = 27;
inline constexpr ValueId kLight = 28;
// In this run the id is 28 plus the weight divided by 100: "400" gives 28 + 4 = 32 and "700" gives
// 35. Inserting an id inside the run would break that relation.
inline constexpr ValueId k100 = 29;
inline constexpr ValueId k200 = 30;
inline constexpr ValueId k300 = 31;
inline constexpr ValueId k400 = 32;
inline constexpr ValueId k500 = 33;
inline constexpr ValueId k600 = 34;
inline constexpr ValueId k700 = 35;
inline constexpr ValueId k800 = 36;
inline constexpr ValueId k900 = 37;
inline constexpr ValueId kTransparent = 38;
inline constexpr ValueId kRepeat = 39;
inline constexpr ValueId kRepeatX = 40;
inline constexpr ValueId kRepeatY = 41;
inline constexpr ValueId kNoRepeat = 42;
// The vertical-align keywords are the unbroken run from here to kTextBottom, 43 to 50.
inline constexpr ValueId kBaseline = 43;
inline constexpr ValueId kSub = 44;
inline constexpr ValueId kSuper = 45;
inline constexpr ValueId kTop = 46;
inline constexpr ValueId kTextTop = 47;
inline constexpr ValueId kMiddle = 48;
inline constexpr ValueId kBottom = 49;
inline constexpr ValueId kTextBottom = 50;
// The four words the exporter writes for text-align are 51 to 54; kKonqCenter at 55 lies just
// outside that run.
inline constexpr ValueId kLeft = 51;
inline constexpr ValueId kRight = 52;
inline constexpr ValueId kCenter = 53;
inline constexpr ValueId kJustify = 54;
inline constexpr ValueId kKonqCenter = 55;
inline constexpr ValueId kOutside = 56;
inline constexpr ValueId kInside = 57;
inline constexpr ValueId kDisc = 58;
inline constexpr ValueId kCircle = 59;
inline constexpr ValueId kSquare = 60;
inline constexpr ValueId kDecimal = 61;
inline constexpr ValueId kDecimalLeadingZero = 62;
inline constexpr ValueId kLowerRoman = 63;
inline constexpr ValueId kUpperRoman = 64;
inline constexpr ValueId kLowerGreek = 65;
// CSS gives lower-alpha and lower-latin the same meaning, yet they have separate ids, 66 and 67.
// Code that compares markers by id must accept both; the same holds for kUpperAlpha and
// kUpperLatin.
inline constexpr ValueId kLowerAlpha = 66;
inline constexpr ValueId kLowerLatin = 67;
inline constexpr ValueId kUpperAlpha = 68;
inline constexpr ValueId kUpperLatin = 69;
inline constexpr ValueId kHebrew = 70;
inline constexpr ValueId kArmenian = 71;
inline constexpr ValueId kGeorgian = 72;
inline constexpr ValueId kCjkIdeographic = 73;
inline constexpr ValueId kHiragana = 74;
inline constexpr ValueId kKatakana = 75;
inline constexpr ValueId kHiraganaIroha = 76;
inline constexpr ValueId kKatakanaIroha = 77;
// The display run is 78 to 93, but "display: none" uses kNone (2), so a range test alone misses
// it.
inline constexpr ValueId kInline = 78;
inline constexpr ValueId kBlock = 79;
inline constexpr ValueId kListItem = 80;
inline constexpr ValueId kRunIn = 81;
inline constexpr ValueId kCompact = 82;
inline constexpr ValueId kMarker = 83;
inline constexpr ValueId kTable = 84;
inline constexpr ValueId kInlineTable = 85;
inline constexpr ValueId kTableRowGroup = 86;
inline constexpr ValueId kTableHeaderGroup = 87;
inline constexpr ValueId kTableFooterGroup = 88;
inline constexpr ValueId kTableRow = 89;
inline constexpr ValueId kTableColumnGroup = 90;
inline constexpr ValueId kTableColumn = 91;
inline constexpr ValueId kTableCell = 92;
inline constexpr ValueId kTableCaption = 93;
// First of the cursor run, though CSS also uses the word for widths and margins. kHand (135) is a
// cursor word outside the run.
inline constexpr ValueId kAuto = 94;
inline constexpr ValueId kCrosshair = 95;
inline constexpr ValueId kDefault = 96;
inline constexpr ValueId kPointer = 97;
inline constexpr ValueId kMove = 98;
inline constexpr ValueId kEResize = 99;
// The eight resize cursors fill 99 to 106, but not in compass order, so a direction can't be
// computed from the id.
inline constexpr ValueId kNeResize = 100;
inline constexpr ValueId kNwResize = 101;
inline constexpr ValueId kNResize = 102;
inline constexpr ValueId kSeResize = 103;
inline constexpr ValueId kSwResize = 104;
inline constexpr ValueId kSResize = 105;
inline constexpr ValueId kWResize = 106;
inline constexpr ValueId kText = 107;
inline constexpr ValueId kWait = 108;
inline constexpr ValueId kHelp = 109;
inline constexpr ValueId kLtr = 110;
inline constexpr ValueId kRtl = 111;
inline constexpr ValueId kCapitalize = 112;
inline constexpr ValueId kUppercase = 113;
inline constexpr ValueId kLowercase = 114;
inline constexpr ValueId kVisible = 115;
inline constexpr ValueId kCollapse = 116;
// From here to kWider (171) the constants are in alphabetical order, so neighbours are usually
// unrelated and a range test has no meaning.
inline constexpr ValueId kAbove = 117;
inline constexpr ValueId kAbsolute = 118;
inline constexpr ValueId kAlways = 119;
inline constexpr ValueId kAvoid = 120;
inline constexpr ValueId kBelow = 121;
inline constexpr ValueId kBidiOverride = 122;
inline constexpr ValueId kBlink = 123;
inline constexpr ValueId kBoth = 124;
inline constexpr ValueId kCaption = 125;
inline constexpr ValueId kCloseQuote = 126;
// The font-stretch words are scattered, for example 127, 131 and 168, so comparing ids doesn't
// compare widths.
inline constexpr ValueId kCondensed = 127;
inline constexpr ValueId kCrop = 128;
inline constexpr ValueId kCross = 129;
inline constexpr ValueId kEmbed = 130;
inline constexpr ValueId kExpanded = 131;
inline constexpr ValueId kExtraCondensed = 132;
inline constexpr ValueId kExtraExpanded = 133;
inline constexpr ValueId kFixed = 134;
inline constexpr ValueId kHand = 135;
inline constexpr ValueId kHide = 136;
inline constexpr ValueId kHigher = 137;
inline constexpr ValueId kIcon = 138;
inline constexpr ValueId kInvert = 139;
inline constexpr ValueId kLandscape = 140;
inline constexpr ValueId kLevel = 141;
// The exporter can join this with "underline" in one text-decoration value. The lookup matches
// whole text, so each word has to be looked up separately.
inline constexpr ValueId kLineThrough = 142;
inline constexpr ValueId kLoud = 143;
inline constexpr ValueId kLower = 144;
inline constexpr ValueId kMenu = 145;
inline constexpr ValueId kMessageBox = 146;
inline constexpr ValueId kMix = 147;
inline constexpr ValueId kNarrower = 148;
inline constexpr ValueId kNoCloseQuote = 149;
inline constexpr ValueId kNoOpenQuote = 150;
inline constexpr ValueId kNowrap = 151;
inline constexpr ValueId kOpenQuote = 152;
inline constexpr ValueId kOverline = 153;
inline constexpr ValueId kPortrait = 154;
inline constexpr ValueId kPre = 155;
inline constexpr ValueId kRelative = 156;
inline constexpr ValueId kScroll = 157;
inline constexpr ValueId kSemiCondensed = 158;
inline constexpr ValueId kSemiExpanded = 159;
inline constexpr ValueId kSeparate = 160;
inline constexpr ValueId kShow = 161;
inline constexpr ValueId kSmallCaption = 162;
inline constexpr ValueId kStatic = 163;
inline constexpr ValueId kStaticPosition = 164;
inline constexpr ValueId kStatusBar = 165;
// Border widths don't sort by id: thick is 166, thin is 167 and medium is 15.
inline constexpr ValueId kThick = 166;
inline constexpr ValueId kThin = 167;
inline constexpr ValueId kUltraCondensed = 168;
inline constexpr ValueId kUltraExpanded = 169;
inline constexpr ValueId kUnderline = 170;
inline constexpr ValueId kWider = 171;
inline constexpr ValueId kKonqNormal = 172;
// The highest id, equal to kValueCount. A keyword added behind it takes 174, and kValueCount must
// rise with it.
inline constexpr ValueId kKonqAroundFloats = 173;}  // namespace val

}  // namespace cssfilter::css

#endif  // CSSFILTER_CSS_VALUE_REGISTRY_H_

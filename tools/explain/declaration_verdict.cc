/*
 * Gives one declaration its verdict from what the splitter and the dispatcher made of it.
 * judgeDeclaration tests in a fixed order, no pair, unknown property, nothing yielded, then
 * expanded or kept, and returns at the first that fits. Tests and lookups use the 8-bit text as it
 * stands; utf8() converts it where it enters the report. The verdicts kReplaced, kNoEffect and
 * kInDroppedBlock are not given here: they depend on other declarations or on the block, and
 * explainSheet sets them afterwards.
 */
#include "explain/declaration_verdict.h"

#include <algorithm>

#include "blocks/text_forms.h"
#include "import/ansi_text.h"
#include "values/dispatch.h"

namespace cssfilter::explain {
namespace {

// An id without a name is shown by its number, such as "property 12".
std::string propertyName(css::PropertyId id) {
  const char* name = css::propertyNameOf(id);
  return name ? name : "property " + std::to_string(id);
}

}  // namespace

std::string utf8(std::string_view ansi) {
  std::string wide;
  // Text that cannot be converted is returned byte for byte rather than lost.
  if (!import::ansiToUtf16LeBytes(ansi, wide)) return std::string(ansi);
  // wide holds bytes, two to a UTF-16 unit, hence the halved size.
  return tools::utf16ToUtf8(reinterpret_cast<const uint8_t*>(wide.data()), wide.size() / 2);
}

// Joins spaces only; tabs and line breaks stay.
std::string collapsed(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out.push_back(c);
  }
  return out;
}

std::string longhandsText(const std::vector<Longhand>& longhands) {
  struct Group {
    std::string before, after, value;
    std::vector<std::string> sides;
  };
  // A vector searched in order rather than a map, so that the groups come out in the order their
  // first longhand appeared.
  std::vector<Group> groups;
  for (const Longhand& l : longhands) {
    const std::string name = propertyName(l.id);
    Group g{name, "", utf8(l.value), {}};
    for (const char* side : {"top", "right", "bottom", "left"}) {
      const std::string word = std::string("-") + side;
      const size_t at = name.find(word);
      // The side must end the name or be followed by "-", so a longer word that merely begins with
      // it does not match. "border-top-width" splits into "border-", "top" and "-width";
      // "margin-left" into "margin-", "left" and nothing.
      if (at != std::string::npos && (at + word.size() == name.size() || name[at + word.size()] == '-')) {
        g = Group{name.substr(0, at + 1), name.substr(at + word.size()), utf8(l.value), {side}};
        break;
      }
    }
    // Longhands without a side are not merged, even when equal; sides merge only if the name
    // around them and the value agree.
    auto same = std::find_if(groups.begin(), groups.end(), [&](const Group& o) {
      return !g.sides.empty() && !o.sides.empty() && o.before == g.before && o.after == g.after &&
             o.value == g.value;
    });
    if (same != groups.end()) {
      same->sides.push_back(g.sides.front());
    } else {
      groups.push_back(std::move(g));
    }
  }
  std::string out;
  for (const Group& g : groups) {
    if (!out.empty()) out += ", ";
    std::string sides;
    for (const std::string& side : g.sides) sides += (sides.empty() ? "" : "/") + side;
    out += g.before + sides + g.after + " " + g.value;
  }
  return out;
}

namespace {


std::string longhandText(const Longhand& l) { return propertyName(l.id) + " " + utf8(l.value); }

// What the splitter removed from text to give name and value: the bytes of
// text that are not the pair's, read in order, less the ":" and the white
// space a declaration is written with.
void splitterRemoved(const SourceDeclaration& d, DeclarationReport& out) {
  // kept is what the pair holds, without the colon, and k is how much of it the text has matched.
  // With the text "color: red !important" and the value "red important", only the "!" finds no
  // match and ends up in removed.
  const std::string kept = d.name + d.value;
  std::string removed;
  size_t k = 0;
  bool colonSeen = false;
  for (const char c : d.text) {
    // A space in the pair may stand for a tab in the text, so a tab is not reported as removed.
    if (k < kept.size() && (kept[k] == c || (kept[k] == ' ' && (c == ' ' || c == '\t')))) {
      ++k;
      continue;
    }
    if (c == ':' && !colonSeen) {
      colonSeen = true;
      continue;
    }
    if (c == ' ' || c == '\t') continue;
    // Each character is listed once, however often it was taken out.
    if (removed.find(c) == std::string::npos) removed.push_back(c);
  }
  const std::string beforeColon = d.text.substr(0, d.text.find(':'));
  std::string trimmedName = beforeColon;
  while (!trimmedName.empty() && trimmedName.back() == ' ') trimmedName.pop_back();
  // The loop skips white space, so a space lost from inside a name shows only in this comparison:
  // "co lor" against "color" sets readAs while removed stays empty.
  if (!removed.empty() || trimmedName != d.name) {
    std::string value = d.value;
    while (!value.empty() && value.back() == ' ') value.pop_back();
    out.readAs = utf8(d.name + ": " + value);
    out.removed = utf8(removed);
  }
}

// What a value is written with that no part of the filter reads.
std::string valueHint(const std::string& value) {
  // The hints start with a space because they are appended straight to a sentence. A value with
  // both var() and calc() gets the first hint only.
  if (value.find("var(") != std::string::npos) return " (CSS variables, var(), are not read)";
  if (value.find("calc(") != std::string::npos) return " (calc() is not computed)";
  return {};
}

bool hasImportantWord(const SourceDeclaration& d) {
  std::string value = d.value;
  while (!value.empty() && value.back() == ' ') value.pop_back();
  // The "!" is looked for in the text and the word at the end of the value. The size test keeps
  // size() - 9 from wrapping below zero.
  return d.text.find('!') != std::string::npos && value.size() >= 9 &&
         value.compare(value.size() - 9, 9, "important") == 0;
}

}  // namespace

// The verdict the dispatcher alone gives a declaration, whatever style it
// belongs to.
void judgeDeclaration(const SourceDeclaration& d, const CustomProperties& custom,
                      DeclarationReport& out) {
  // Set before the first return, so that a report of any verdict can show the declaration.
  out.text = utf8(collapsed(d.text));
  out.yielded = d.yielded;
  if (!d.paired) {
    out.verdict = Verdict::kNotADeclaration;
    out.reason = d.text.find(':') == std::string::npos
                     ? "not a declaration: no \":\" between a property name and a value"
                     : "not a declaration: the filter found no name or no value around the \":\"";
    return;
  }
  // Runs before the property lookup, since removed characters may be why the name is unknown.
  splitterRemoved(d, out);
  const css::PropertyId id = css::findPropertyId(d.name);
  if (id < 0) {
    out.verdict = Verdict::kUnknownProperty;
    const std::string hint = propertyHint(d.name);
    // A lone "-" is left out by the size test and gets the ordinary sentence.
    if (d.name.rfind("--", 0) == 0 || (d.name.size() > 1 && d.name[0] == '-')) {
      out.reason = hint;  // custom or vendor-prefixed: the hint says it all
    } else {
      out.reason = "not one of the " + std::to_string(css::kPropertyCount) + " properties the filter knows";
      if (!hint.empty()) out.reason += "; " + hint;
    }
    return;
  }
  out.property = propertyName(id);
  const bool shorthand = isShorthand(id);
  if (d.yielded.empty()) {
    for (const std::string& w : workingAlternatives(d.name, d.value, custom)) out.wouldWork.push_back(utf8(w));
    std::string value = d.value;
    while (!value.empty() && value.back() == ' ') value.pop_back();
    // Tested ahead of the shorthand and plain cases, so a refused shorthand with "!important" is
    // explained by that word.
    if (hasImportantWord(d)) {
      out.verdict = Verdict::kImportant;
      out.reason = "\"!important\" is not understood: the value reads \"" + utf8(value) + "\", which " +
                   out.property + " does not accept, so the whole declaration is dropped";
    } else if (shorthand) {
      out.verdict = Verdict::kShorthandDropped;
      out.reason = "no part of the value was accepted (each is checked by the longhand it would "
                   "set)" + valueHint(value);
      // Nothing was accepted, so the whole value is listed, word by word.
      for (const auto w : values::splitWords(d.value)) {
        if (!w.empty()) out.droppedParts.push_back(utf8(w));
      }
    } else {
      out.verdict = Verdict::kRefused;
      out.reason = "\"" + utf8(value) + "\" refused" + valueHint(value) + "; " + out.property +
                   " accepts " + acceptedValues(id);
    }
    return;
  }
  bool other = false;
  // Finds a longhand other than the property as written. A single longhand with the property's own
  // id counts as kept, anything more as expanded.
  for (const Longhand& l : d.yielded) other = other || l.id != id;
  if (shorthand || other || d.yielded.size() > 1) {
    out.verdict = Verdict::kExpanded;
    out.reason = "into " + longhandsText(d.yielded);
  } else {
    out.verdict = Verdict::kKept;
    // yielded[0] exists: the empty case returned above.
    out.reason = "as " + longhandText(d.yielded[0]);
  }
  for (const std::string& w : droppedWords(d.name, d.value, d.yielded)) out.droppedParts.push_back(utf8(w));
}

namespace {

struct VerdictName {
  Verdict verdict;
  const char* key;
  const char* label;
};
// Looked up by verdict, so the order is free except for the first row, which nameOf falls back on.
// A verdict added without a row here would be shown as "kept".
constexpr VerdictName kVerdictNames[] = {
    {Verdict::kKept, "kept", "kept"},
    {Verdict::kExpanded, "expanded", "expanded"},
    {Verdict::kReplaced, "replaced", "replaced"},
    {Verdict::kNoEffect, "no_effect", "no effect"},
    {Verdict::kUnknownProperty, "unknown_property", "dropped (unknown property)"},
    {Verdict::kImportant, "important", "dropped (!important)"},
    {Verdict::kRefused, "value_refused", "dropped (value refused)"},
    {Verdict::kShorthandDropped, "shorthand_dropped", "dropped (shorthand)"},
    {Verdict::kNotADeclaration, "not_a_declaration", "ignored"},
    {Verdict::kInDroppedBlock, "in_dropped_block", "dropped with its block"},
};

const VerdictName& nameOf(Verdict v) {
  for (const VerdictName& n : kVerdictNames) {
    if (n.verdict == v) return n;
  }
  return kVerdictNames[0];
}

}  // namespace

const char* verdictKey(Verdict v) { return nameOf(v).key; }
const char* verdictLabel(Verdict v) { return nameOf(v).label; }

// Replaced and ineffective declarations count as dropped too; the summary in explainSheet is built
// on this.
bool isDropped(Verdict v) {
  return v != Verdict::kKept && v != Verdict::kExpanded;
}

}  // namespace cssfilter::explain

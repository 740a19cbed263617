#include "explain/value_advice.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "cli/edit_distance.h"
#include "css/value_registry.h"
#include "values/color.h"
#include "values/dispatch.h"
#include "values/length.h"

namespace cssfilter::explain {
namespace {

bool sameLonghands(const std::vector<Longhand>& a, const std::vector<Longhand>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Longhand& x, const Longhand& y) {
    return x.id == y.id && x.value == y.value;
  });
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}


// Sample values of the forms a validity test may take, each with the words
// that describe the form.
struct Form {
  std::string_view sample;
  std::string_view words;
};
constexpr std::array<Form, 7> kForms = {{
    {"12pt", "a length with a unit (12pt, 16px, 1.5em, 50%)"},
    {"#336699", "a colour (#RRGGBB, #RGB or a colour name)"},
    {"-3", "a whole number"},
    {"3", "a number of digits"},
    {"0.5", "a number"},
    {"Any Text 1", "any value"},
    {"x", "any value"},
}};

}  // namespace

std::vector<Longhand> dispatchPair(std::string_view name, std::string_view value) {
  css::DeclarationList list;
  values::dispatchDeclaration(list, name, value);
  std::vector<Longhand> out;
  for (const auto& d : list) out.push_back({d->id(), std::string(d->value())});
  return out;
}

std::string acceptedValues(css::PropertyId id) {
  static std::map<css::PropertyId, std::string> cache;
  if (auto it = cache.find(id); it != cache.end()) return it->second;

  std::vector<std::string> parts;
  bool anyValue = false;
  for (const Form& form : kForms) {
    if (!values::isValidValue(id, form.sample)) continue;
    if (form.words == "any value") {
      anyValue = true;
      break;
    }
    if (std::find(parts.begin(), parts.end(), form.words) == parts.end())
      parts.emplace_back(form.words);
  }
  const bool colours = values::isValidValue(id, "#336699");
  const bool lengths = values::isValidValue(id, "12pt");
  std::string text;
  if (anyValue) {
    text = "any value";
  } else {
    // "-3" passes both the whole-number and the digits test only when the
    // property takes whole numbers; keep the wider words.
    std::vector<std::string> keywords;
    for (css::ValueId v = 1; v <= css::kValueCount; ++v) {
      const char* keyword = css::valueNameOf(v);
      if (keyword == nullptr) continue;
      if (!values::isValidValue(id, keyword)) continue;
      // Keywords the forms above already take ("100" as a number, "menu"
      // as a system colour name) are not listed again.
      const bool inForm = (keyword[0] >= '0' && keyword[0] <= '9' && !parts.empty()) ||
                          (colours && values::isColor(keyword)) ||
                          (lengths && values::isLength(keyword));
      if (!inForm) keywords.emplace_back(keyword);
    }
    for (size_t i = 0; i < parts.size(); ++i) text += (i ? ", or " : "") + parts[i];
    if (!keywords.empty()) {
      if (!text.empty()) text += ", or ";
      text += keywords.size() == 1 ? "the keyword " : "one of the keywords ";
      for (size_t i = 0; i < keywords.size(); ++i) text += (i ? " " : "") + keywords[i];
    }
    if (text.empty()) text = "no value at all (the word processor has no place for it)";
  }
  cache.emplace(id, text);
  return text;
}

bool isShorthand(css::PropertyId id) {
  static std::map<css::PropertyId, bool> cache;
  if (auto it = cache.find(id); it != cache.end()) return it->second;
  const char* name = css::propertyNameOf(id);
  bool shorthand = false;
  if (name != nullptr) {
    for (std::string_view probe : {"1pt", "solid", "#336699", "12pt Arial", "disc", "underline"}) {
      for (const Longhand& l : dispatchPair(name, probe)) {
        if (l.id != id) shorthand = true;
      }
    }
  }
  cache.emplace(id, shorthand);
  return shorthand;
}

std::string propertyHint(std::string_view name) {
  const std::string lowered = lower(name);
  if (lowered.rfind("--", 0) == 0)
    return "a custom property: the filter reads none (a var() that uses it is explained where it stands)";
  if (lowered.size() > 1 && lowered[0] == '-') {
    const size_t dash = lowered.find('-', 1);
    if (dash != std::string::npos && css::findPropertyId(lowered.substr(dash + 1)) >= 0)
      return "vendor-prefixed, not read; " + lowered.substr(dash + 1) + " is, without the prefix";
    return "vendor-prefixed properties are not read";
  }
  std::string best;
  size_t bestDistance = 3;
  for (css::PropertyId id = 0; id < css::kPropertyCount; ++id) {
    const char* candidate = css::propertyNameOf(id);
    if (candidate == nullptr) continue;
    const size_t d = cli::editDistance(lowered, candidate);
    if (d < bestDistance) {
      bestDistance = d;
      best = candidate;
    }
  }
  if (!best.empty()) return "did you mean " + best + "?";
  return {};
}

namespace {

// value with every var(--name) or var(--name, fallback) written out with
// the custom property's value, or its fallback; unknown names stay.
std::string withVariablesResolved(std::string value, const CustomProperties& custom) {
  size_t from = 0;
  while ((from = value.find("var(", from)) != std::string::npos) {
    // The matching ")", nested parentheses counted.
    size_t depth = 0;
    size_t close = std::string::npos;
    for (size_t i = from + 3; i < value.size(); ++i) {
      if (value[i] == '(') ++depth;
      if (value[i] == ')' && --depth == 0) {
        close = i;
        break;
      }
    }
    if (close == std::string::npos) break;
    std::string inside = value.substr(from + 4, close - from - 4);
    const size_t comma = inside.find(',');
    std::string name = inside.substr(0, comma);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    std::string replacement;
    if (const auto it = custom.find(name); it != custom.end()) {
      replacement = it->second;
    } else if (comma != std::string::npos) {
      replacement = inside.substr(comma + 1);
      while (!replacement.empty() && replacement.front() == ' ') replacement.erase(0, 1);
    } else {
      from = close + 1;
      continue;
    }
    value.replace(from, close + 1 - from, replacement);
    from += replacement.size();
  }
  return value;
}

bool isBareNumber(const std::string& word, double& number) {
  if (word.empty()) return false;
  char* end = nullptr;
  number = std::strtod(word.c_str(), &end);
  return end == word.c_str() + word.size();
}

// Each word of value with the unit it lacks or the unit the filter knows:
// a bare 0 gets "pt" (a length needs a unit), "rem" becomes "em".
std::string withUnitsFixed(const std::string& value) {
  std::string out;
  size_t start = 0;
  while (start <= value.size()) {
    size_t end = value.find(' ', start);
    if (end == std::string::npos) end = value.size();
    std::string word = value.substr(start, end - start);
    double number = 0;
    if (isBareNumber(word, number) && number == 0) word += "pt";
    if (word.size() > 3 && word.compare(word.size() - 3, 3, "rem") == 0 &&
        isBareNumber(word.substr(0, word.size() - 3), number))
      word = word.substr(0, word.size() - 3) + "em";
    out += (start ? " " : "") + word;
    start = end + 1;
  }
  return out;
}

}  // namespace

std::vector<std::string> workingAlternatives(std::string_view name, std::string_view value,
                                             const CustomProperties& custom) {
  const std::vector<Longhand> kept = dispatchPair(name, value);
  std::string text(value);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  // "!important" reaches the dispatcher as a word "important".
  constexpr std::string_view kImportant = " important";
  if (text.size() > kImportant.size() &&
      text.compare(text.size() - kImportant.size(), kImportant.size(), kImportant) == 0) {
    text.resize(text.size() - kImportant.size());
    while (!text.empty() && text.back() == ' ') text.pop_back();
  }
  std::vector<std::string> candidates = {text};
  const std::string fixed = withUnitsFixed(withVariablesResolved(text, custom));
  candidates.push_back(fixed);
  // A bare number other than 0 where a length is wanted (a line height, as
  // a rule): as a percentage, or in em.
  double number = 0;
  if (isBareNumber(fixed, number) && number != 0) {
    char percent[32];
    std::snprintf(percent, sizeof percent, "%g%%", number * 100);
    candidates.emplace_back(percent);
    candidates.push_back(fixed + "em");
  }
  candidates.push_back(lower(fixed));

  std::vector<std::string> out;
  for (const std::string& c : candidates) {
    if (c.empty() || c == value) continue;
    const std::string shown = std::string(name) + ": " + c;
    if (std::find(out.begin(), out.end(), shown) != out.end()) continue;
    if (dispatchPair(name, c).size() > kept.size()) out.push_back(shown);
    if (out.size() == 2) break;
  }
  return out;
}

std::vector<std::string> droppedWords(std::string_view name, std::string_view value,
                                      const std::vector<Longhand>& yielded) {
  const std::vector<std::string_view> words = values::splitWords(value);
  std::vector<std::string> dropped;
  // Each word costs a dispatch of the whole value: past a few dozen words
  // (a long font list, say) the answer is not worth a cost that grows with
  // the square of the value.
  constexpr size_t kMostWordsTried = 32;
  if (words.size() < 2 || words.size() > kMostWordsTried) return dropped;
  for (const std::string_view word : words) {
    if (word.empty()) continue;
    const size_t at = static_cast<size_t>(word.data() - value.data());
    // A word no handler takes, in the same place, so that the others keep
    // their positions.
    std::string variant(value.substr(0, at));
    variant += "\x7f";
    variant += value.substr(at + word.size());
    if (sameLonghands(dispatchPair(name, variant), yielded)) dropped.emplace_back(word);
  }
  return dropped;
}

}  // namespace cssfilter::explain

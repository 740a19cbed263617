// The text form: a summary, then one block per rule with its declarations
// and the reasons aligned in a second column.
#include <algorithm>
#include <vector>
#include <unordered_map>

#include "blocks/decoder.h"
#include "explain/report.h"

namespace cssfilter::explain {
namespace {

// A declaration of 33 characters already puts its reason below, because line() wants at least two
// spaces between the columns: 32 characters are padded by two, 33 are not padded at all.
constexpr size_t kTextColumn = 34;  // declarations longer than this put the reason below

// Text already at or over width comes back uncut, so callers that need a gap must check the length
// first, as line() does.
std::string pad(std::string text, size_t width) {
  // Width in characters, not bytes: UTF-8 continuation bytes take no room.
  size_t shown = 0;
  // A UTF-8 continuation byte has the bits 10xxxxxx, so masking with 0xC0 gives 0x80; each other
  // byte adds one. "é" is two bytes and counts as 1.
  for (const char c : text) shown += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  if (shown < width) text.append(width - shown, ' ');
  return text;
}

// Must count the way pad() does: line() picks its layout with this width and then pads with the
// other, and a difference would push reasons out of their column.
size_t shownWidth(const std::string& text) {
  size_t shown = 0;
  for (const char c : text) shown += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return shown;
}

constexpr size_t kLineWidth = 110;  // the reasons are wrapped to this width

// text cut at spaces into lines of at most width characters.
std::vector<std::string> wrapped(const std::string& text, size_t width) {
  std::vector<std::string> lines;
  std::string current;
  size_t start = 0;
  // With <= an empty text still passes through once; after the last word start becomes size + 1
  // and the loop ends.
  while (start <= text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    // The extra 1 is the space that would join the word to the line. At an indent of 4 the width
    // is 110 - 4 - 34 = 72, so 66 characters plus a word of 5 still fit, and a word of 6 starts a
    // new line.
    if (!current.empty() && shownWidth(current) + 1 + shownWidth(word) > width) {
      lines.push_back(current);
      current = word;
    } else {
      current += (current.empty() ? "" : " ") + word;
    }
    start = end + 1;
  }
  if (!current.empty() || lines.empty()) lines.push_back(current);
  return lines;
}

// Starts in the same column as the reasons line() writes at this indent, so a note reads as a
// continuation of the reason above it.
void note(std::string& out, const std::string& text, size_t indent) {
  const std::string margin(indent + kTextColumn, ' ');
  for (const std::string& l : wrapped(text, kLineWidth - indent - kTextColumn)) out += margin + l + "\n";
}

void line(std::string& out, const std::string& left, const std::string& right, size_t indent) {
  const std::string margin(indent, ' ');
  const std::vector<std::string> lines = wrapped(right, kLineWidth - indent - kTextColumn);
  if (shownWidth(left) + 1 >= kTextColumn) {
    out += margin + left + "\n";
    for (const std::string& l : lines) out += margin + std::string(kTextColumn, ' ') + l + "\n";
    return;
  }
  out += margin + pad(left, kTextColumn) + lines.front() + "\n";
  for (size_t i = 1; i < lines.size(); ++i) out += margin + std::string(kTextColumn, ' ') + lines[i] + "\n";
}

std::string list(const std::vector<std::string>& items, const char* separator = ", ") {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) out += (i ? separator : "") + items[i];
  return out;
}

// ownLine is the line of the rule being printed; it is left out so that the merge remark names
// only the other rules that share the record.
std::string styleLine(const StyleReport& style, size_t ownLine) {
  std::string text = "record \"" + style.name + "\": ";
  if (style.record) {
    if (style.record->styleType == 0) text += std::string(tools::styleTypeName(0)) + ": ";
    text += style.typeReason;
  } else {
    text += style.noRecordReason.empty() ? "no record" : style.noRecordReason;
  }
  std::vector<std::string> others;
  for (const size_t l : style.lines) {
    if (l != ownLine) others.push_back(std::to_string(l));
  }
  if (!others.empty())
    text += (others.size() == 1 ? "; merged with the rule at line " : "; merged with the rules at lines ") +
            list(others);
  if (!style.exportRefusal.empty())
    text += "; export refuses this name: it holds \"" + style.exportRefusal + "\"";
  return text;
}

}  // namespace

std::string renderText(const Explanation& ex) {
  std::string out;
  const Summary& s = ex.summary;
  out += "cssfilter explain: " + ex.source + "\n\n";
  out += "summary\n";
  line(out, "rules", std::to_string(s.rules) + " (and " + std::to_string(s.droppedBlocks) +
                         " at-rules and blocks dropped)", 2);
  // The second figure is derived, so the two add up to the total: 10 declarations with 7 kept give
  // 3 without effect.
  line(out, "declarations", std::to_string(s.declarations) + ": " + std::to_string(s.kept) +
                                " kept, " + std::to_string(s.declarations - s.kept) +
                                " without effect on a record", 2);
  // Copied into a vector to be ordered by count, largest first; the stable sort leaves equal
  // counts in the order s.dropped gives them.
  std::vector<std::pair<std::string, size_t>> dropped(s.dropped.begin(), s.dropped.end());
  std::stable_sort(dropped.begin(), dropped.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  for (const auto& [key, n] : dropped) {
    std::string label = key;
    std::replace(label.begin(), label.end(), '_', ' ');
    line(out, "  " + label, std::to_string(n), 2);
  }
  std::string types;
  for (const auto& [type, n] : s.recordsByType) {
    if (!types.empty()) types += ", ";
    types += std::to_string(n) + " " + tools::styleTypeName(type) + " (type " +
             std::to_string(type) + ")";
  }
  line(out, "records", std::to_string(s.records) + (types.empty() ? "" : ": " + types), 2);
  if (ex.importStatus != 0)
    line(out, "import", "refused with status " + std::to_string(ex.importStatus) +
                            " (no rule, or text that is not a style sheet)", 2);
  // A terminal shows the first few; the rule blocks name every one.
  constexpr size_t kNamesShown = 8;
  // The min keeps the end iterator inside the list when there are fewer than 8 names. With 11
  // names, 8 are listed and " and 3 more" follows.
  std::vector<std::string> refused(s.exportRefuses.begin(),
                                   s.exportRefuses.begin() +
                                       static_cast<ptrdiff_t>(std::min(kNamesShown, s.exportRefuses.size())));
  std::string refusedText = s.exportRefuses.empty() ? std::string("none") : list(refused);
  if (s.exportRefuses.size() > kNamesShown)
    refusedText += " and " + std::to_string(s.exportRefuses.size() - kNamesShown) + " more";
  line(out, "names export refuses", refusedText, 2);

  // Holds pointers into ex.styles, which outlives the map. If a name occurs twice, emplace keeps
  // the first report.
  std::unordered_map<std::string, const StyleReport*> styles;
  for (const StyleReport& st : ex.styles) styles.emplace(st.name, &st);

  for (const RuleReport& rule : ex.rules) {
    out += "\nline " + std::to_string(rule.line) + "  " + (rule.prelude.empty() ? "(no selector)" : rule.prelude) + "\n";
    for (const std::string& l : wrapped(rule.note, kLineWidth - 2)) {
      // An empty note still wraps to one empty line, which would print as a stray blank line under
      // the heading.
      if (!l.empty()) out += "  " + l + "\n";
    }
    for (const std::string& name : rule.styles) {
      const auto it = styles.find(name);
      if (it == styles.end()) continue;
      // The 5 is the width of "  -> "; later lines get five spaces instead, so the text stays
      // aligned behind the arrow.
      const std::vector<std::string> lines = wrapped(styleLine(*it->second, rule.line), kLineWidth - 5);
      for (size_t i = 0; i < lines.size(); ++i) out += (i ? "     " : "  -> ") + lines[i] + "\n";
    }
    for (const DeclarationReport& d : rule.declarations) {
      const std::string label = verdictLabel(d.verdict);
      line(out, d.text, label + ": " + d.reason, 4);
      if (!d.readAs.empty()) {
        std::string read = "the filter read \"" + d.readAs + "\"";
        if (!d.removed.empty()) read += " (removed: " + d.removed + ")";
        note(out, read, 4);
      }
      // Parts are listed just for a declaration that otherwise took effect; where the whole of it
      // was dropped, the verdict already covers them.
      if (!d.droppedParts.empty() && !isDropped(d.verdict))
        note(out, "dropped parts: " + list(d.droppedParts, " "), 4);
      // Joined with "; " because an alternative is a whole declaration whose value may hold commas
      // of its own.
      if (!d.wouldWork.empty()) note(out, "would work: " + list(d.wouldWork, "; "), 4);
      for (const StyleVerdict& v : d.perStyle) {
        note(out, "for " + v.style + ": " + verdictLabel(v.verdict) +
                      (v.detail.empty() ? "" : ", " + v.detail), 4);
      }
    }
  }
  return out;
}

}  // namespace cssfilter::explain

#include "explain/explanation.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "blocks/decoder.h"
#include "blocks/document_pack.h"
#include "blocks/text_forms.h"
#include "cli/global_block.h"
#include "cssfilter/cssfilter.h"
#include "export/style_export.h"
#include "explain/value_advice.h"
#include "format/byte_io.h"
#include "format/record_block_layout.h"
#include "import/ansi_text.h"
#include "values/dispatch.h"

namespace cssfilter::explain {
namespace {

namespace rb = format::record_block;

// The record block the filter's import makes of an 8-bit text, through the
// shared library as a host calls it.
std::vector<uint8_t> importText(std::string_view text, uint16_t& status) {
  std::string terminated(text);
  terminated.push_back('\0');
  cli::GlobalBlock records;
  status = VQ_Import(nullptr, nullptr, terminated.data(), records.receive(), nullptr, nullptr);
  if (status != CSSFILTER_STATUS_OK || !records) return {};
  return records.read(records.size());
}

// Whether export refuses the record on its own: packed alone into a
// document and exported as a host would.
bool exportRefuses(const std::vector<uint8_t>& block, const tools::Record& record) {
  std::vector<uint8_t> single(rb::kHeaderLength);
  single.insert(single.end(), block.begin() + static_cast<ptrdiff_t>(record.offset),
                block.begin() + static_cast<ptrdiff_t>(record.offset + record.length));
  format::ByteWriter header(single.data(), single.size());
  header.putU32(rb::kTotalSize, static_cast<uint32_t>(single.size()));
  header.putU32(rb::kHeaderSize, rb::kHeaderLength);
  header.putU32(rb::kRecordCount, 1);
  const std::vector<uint8_t> document = tools::packDocument(single, tools::PackOptions{});
  cli::GlobalBlock input = cli::GlobalBlock::copyOf(document);
  cli::GlobalBlock css;
  uint32_t count = 0;
  const uint16_t status =
      VQ_Export(input.get(), INVALID_HANDLE_VALUE, css.receive(), nullptr, &count);
  return status == CSSFILTER_STATUS_BAD_NAME;
}

// 8-bit text of the ANSI code page as UTF-8, converted as the importer
// converts record names.
std::string utf8(std::string_view ansi) {
  std::string wide;
  if (!import::ansiToUtf16LeBytes(ansi, wide)) return std::string(ansi);
  return tools::utf16ToUtf8(reinterpret_cast<const uint8_t*>(wide.data()), wide.size() / 2);
}

std::string propertyName(css::PropertyId id) {
  const char* name = css::propertyNameOf(id);
  return name ? name : "property " + std::to_string(id);
}

std::string longhandText(const Longhand& l) { return propertyName(l.id) + " " + utf8(l.value); }

// The longhands as a person reads them: the sides of one box property with
// the same value named once ("border-top/bottom/right/left-width 1px").
std::string longhandsText(const std::vector<Longhand>& longhands) {
  struct Group {
    std::string before, after, value;
    std::vector<std::string> sides;
  };
  std::vector<Group> groups;
  for (const Longhand& l : longhands) {
    const std::string name = propertyName(l.id);
    Group g{name, "", utf8(l.value), {}};
    for (const char* side : {"top", "right", "bottom", "left"}) {
      const std::string word = std::string("-") + side;
      const size_t at = name.find(word);
      if (at != std::string::npos && (at + word.size() == name.size() || name[at + word.size()] == '-')) {
        g = Group{name.substr(0, at + 1), name.substr(at + word.size()), utf8(l.value), {side}};
        break;
      }
    }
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

// What the splitter removed from text to give name and value: the bytes of
// text that are not the pair's, read in order, less the ":" and the white
// space a declaration is written with.
void splitterRemoved(const SourceDeclaration& d, DeclarationReport& out) {
  const std::string kept = d.name + d.value;
  std::string removed;
  size_t k = 0;
  bool colonSeen = false;
  for (const char c : d.text) {
    if (k < kept.size() && (kept[k] == c || (kept[k] == ' ' && (c == ' ' || c == '\t')))) {
      ++k;
      continue;
    }
    if (c == ':' && !colonSeen) {
      colonSeen = true;
      continue;
    }
    if (c == ' ' || c == '\t') continue;
    if (removed.find(c) == std::string::npos) removed.push_back(c);
  }
  const std::string beforeColon = d.text.substr(0, d.text.find(':'));
  std::string trimmedName = beforeColon;
  while (!trimmedName.empty() && trimmedName.back() == ' ') trimmedName.pop_back();
  if (!removed.empty() || trimmedName != d.name) {
    std::string value = d.value;
    while (!value.empty() && value.back() == ' ') value.pop_back();
    out.readAs = utf8(d.name + ": " + value);
    out.removed = utf8(removed);
  }
}

// What a value is written with that no part of the filter reads.
std::string valueHint(const std::string& value) {
  if (value.find("var(") != std::string::npos) return " (CSS variables, var(), are not read)";
  if (value.find("calc(") != std::string::npos) return " (calc() is not computed)";
  return {};
}

// Runs of spaces as one, for showing a piece.
std::string collapsed(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out.push_back(c);
  }
  return out;
}

// An at-rule's prelude without what the reader left in front of its "@".
std::string_view atRuleName(std::string_view prelude) {
  const size_t at = prelude.find('@');
  return at == std::string_view::npos ? prelude : prelude.substr(at);
}

bool hasImportantWord(const SourceDeclaration& d) {
  std::string value = d.value;
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return d.text.find('!') != std::string::npos && value.size() >= 9 &&
         value.compare(value.size() - 9, 9, "important") == 0;
}

// The verdict the dispatcher alone gives a declaration, whatever style it
// belongs to.
void judgeDeclaration(const SourceDeclaration& d, const CustomProperties& custom,
                      DeclarationReport& out) {
  out.text = utf8(collapsed(d.text));
  out.yielded = d.yielded;
  if (!d.paired) {
    out.verdict = Verdict::kNotADeclaration;
    out.reason = d.text.find(':') == std::string::npos
                     ? "not a declaration: no \":\" between a property name and a value"
                     : "not a declaration: the filter found no name or no value around the \":\"";
    return;
  }
  splitterRemoved(d, out);
  const css::PropertyId id = css::findPropertyId(d.name);
  if (id < 0) {
    out.verdict = Verdict::kUnknownProperty;
    const std::string hint = propertyHint(d.name);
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
    out.wouldWork = workingAlternatives(d.name, d.value, custom);
    std::string value = d.value;
    while (!value.empty() && value.back() == ' ') value.pop_back();
    if (hasImportantWord(d)) {
      out.verdict = Verdict::kImportant;
      out.reason = "\"!important\" is not understood: the value reads \"" + utf8(value) + "\", which " +
                   out.property + " does not accept, so the whole declaration is dropped";
    } else if (shorthand) {
      out.verdict = Verdict::kShorthandDropped;
      out.reason = "no part of the value was accepted (each is checked by the longhand it would "
                   "set)" + valueHint(value);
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
  for (const Longhand& l : d.yielded) other = other || l.id != id;
  if (shorthand || other || d.yielded.size() > 1) {
    out.verdict = Verdict::kExpanded;
    out.reason = "into " + longhandsText(d.yielded);
  } else {
    out.verdict = Verdict::kKept;
    out.reason = "as " + longhandText(d.yielded[0]);
  }
  for (const std::string& w : droppedWords(d.name, d.value, d.yielded)) out.droppedParts.push_back(utf8(w));
}

// One rule's declaration as one style sees it.
struct StyleDeclaration {
  size_t rule;
  size_t declaration;
};

std::string variantText(const std::vector<const SourceDeclaration*>& declarations, size_t skip) {
  std::string text = "x{";
  for (size_t i = 0; i < declarations.size(); ++i) {
    if (i == skip) continue;
    text += declarations[i]->name;
    text += ':';
    text += declarations[i]->value;
    text += ';';
  }
  text += '}';
  return text;
}

}  // namespace

namespace {

struct VerdictName {
  Verdict verdict;
  const char* key;
  const char* label;
};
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

bool isDropped(Verdict v) {
  return v != Verdict::kKept && v != Verdict::kExpanded;
}

Explanation explainSheet(std::string_view text, const std::string& source) {
  Explanation ex;
  ex.source = source;
  ex.recordBlock = importText(text, ex.importStatus);
  tools::DecodedBlock decoded;
  if (!ex.recordBlock.empty()) decoded = tools::decodeRecordBlock(ex.recordBlock);
  std::unordered_map<std::string, size_t> recordByName;
  for (size_t i = 0; i < decoded.records.size(); ++i) recordByName.emplace(decoded.records[i].name, i);

  const SheetWalk walk = walkSheet(text);
  // The first value of every custom property, for what would work in
  // place of var().
  CustomProperties custom;
  for (const SheetBlock& block : walk.blocks) {
    for (const SourceDeclaration& d : block.declarations) {
      if (!d.paired || d.name.rfind("--", 0) != 0) continue;
      std::string value = d.value;
      while (!value.empty() && value.back() == ' ') value.pop_back();
      custom.emplace(d.name, value);
    }
  }

  // The rules of every style name, in rule order, and the names in the
  // order they first appear.
  std::vector<std::string> names;
  std::unordered_map<std::string, std::vector<size_t>> rulesOf;
  for (size_t b = 0; b < walk.blocks.size(); ++b) {
    const SheetBlock& block = walk.blocks[b];
    RuleReport rule;
    rule.kind = block.kind;
    rule.line = block.line;
    rule.prelude = utf8(block.prelude);
    rule.insideAtRule = utf8(atRuleName(block.insideAtRule));
    switch (block.kind) {
      case BlockKind::kRule:
        if (!block.insideAtRule.empty())
          rule.note = "read as an ordinary rule: it stands inside \"" + rule.insideAtRule +
                      "\", and the filter knows no nested blocks";
        if (!block.selectors.empty() && block.selectors.front().rfind('}', 0) == 0)
          rule.note += std::string(rule.note.empty() ? "" : "; ") +
                       "the \"}\" that closes a block above stays in front of the first selector and "
                       "becomes part of its name";
        break;
      case BlockKind::kNoRule:
        rule.note = block.selectors.empty() && block.prelude.empty()
                        ? "dropped: a block without a selector"
                        : "dropped: an empty block makes no rule";
        break;
      case BlockKind::kAtRuleBlock:
        rule.note = "at-rule dropped with its block";
        if (block.nested)
          rule.note += " up to the first \"}\", inside its first rule; the rules after that "
                       "\"}\" are read as ordinary rules";
        break;
      case BlockKind::kAtRuleStatement:
        rule.note = "at-rule dropped";
        break;
      case BlockKind::kUnfinished:
        rule.note = "dropped: the text ends before this rule's block";
        break;
    }
    for (const std::string& s : block.selectors) rule.styles.push_back(utf8(s));
    for (const SourceDeclaration& d : block.declarations) {
      DeclarationReport report;
      judgeDeclaration(d, custom, report);
      if (block.kind != BlockKind::kRule && report.verdict != Verdict::kNotADeclaration) {
        report.verdict = Verdict::kInDroppedBlock;
        report.reason = block.kind == BlockKind::kAtRuleBlock ? "the at-rule's block is dropped"
                                                              : "the block is dropped";
        report.readAs.clear();
        report.removed.clear();
        report.wouldWork.clear();
        report.droppedParts.clear();
      }
      rule.declarations.push_back(std::move(report));
    }
    if (block.kind == BlockKind::kRule) {
      for (const std::string& s : block.selectors) {
        auto& rules = rulesOf[s];
        if (rules.empty()) names.push_back(s);
        // A rule that lists a name twice applies to it once.
        if (rules.empty() || rules.back() != b) rules.push_back(b);
      }
    }
    ex.rules.push_back(std::move(rule));
  }

  // Each style: what its declarations do to its record.
  for (const std::string& name : names) {
    const std::vector<size_t>& rules = rulesOf[name];
    std::vector<StyleDeclaration> where;
    std::vector<const SourceDeclaration*> decls;
    for (const size_t r : rules) {
      const auto& list = walk.blocks[r].declarations;
      for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].yielded.empty()) continue;
        where.push_back({r, i});
        decls.push_back(&list[i]);
      }
    }
    StyleReport style;
    style.name = utf8(name);
    for (const size_t r : rules) {
      style.lines.push_back(walk.blocks[r].line);
      style.rules.push_back(r);
    }

    // Which later declaration replaces each longhand.
    std::vector<std::vector<size_t>> replacers(decls.size());
    std::unordered_map<css::PropertyId, size_t> nextOf;
    for (size_t i = decls.size(); i-- > 0;) {
      std::vector<size_t>& by = replacers[i];
      for (const Longhand& l : decls[i]->yielded) {
        const auto it = nextOf.find(l.id);
        by.push_back(it == nextOf.end() ? SIZE_MAX : it->second);
      }
      for (const Longhand& l : decls[i]->yielded) nextOf[l.id] = i;
    }
    const auto describe = [&](size_t i) {
      return "line " + std::to_string(walk.blocks[where[i].rule].line) + " (" +
             utf8(collapsed(decls[i]->text)) + ")";
    };

    uint16_t status = 0;
    // A style without declarations has no variant to import.
    const std::vector<uint8_t> base =
        decls.empty() ? std::vector<uint8_t>() : importText(variantText(decls, SIZE_MAX), status);
    uint16_t baseType = 0;
    if (!base.empty()) {
      const tools::DecodedBlock variant = tools::decodeRecordBlock(base);
      if (!variant.records.empty()) baseType = variant.records.front().styleType;
    }
    std::string winningDisplay;
    // The (id, value) pairs of the declarations before the current one.
    std::unordered_set<std::string> seen;
    for (size_t i = 0; i < decls.size(); ++i) {
      for (const Longhand& l : decls[i]->yielded) {
        if (l.id == css::prop::kDisplay) winningDisplay = l.value;
      }
      StyleVerdict v;
      v.style = style.name;
      const std::vector<size_t>& by = replacers[i];
      const bool allReplaced =
          std::all_of(by.begin(), by.end(), [](size_t j) { return j != SIZE_MAX; });
      std::vector<size_t> distinct;
      for (const size_t j : by) {
        if (j != SIZE_MAX && std::find(distinct.begin(), distinct.end(), j) == distinct.end())
          distinct.push_back(j);
      }
      DeclarationReport& report = ex.rules[where[i].rule].declarations[where[i].declaration];
      v.verdict = report.verdict;
      if (allReplaced) {
        v.verdict = Verdict::kReplaced;
        v.detail = "by ";
        for (size_t k = 0; k < distinct.size(); ++k) v.detail += (k ? " and " : "") + describe(distinct[k]);
      } else {
        const std::vector<uint8_t> without = importText(variantText(decls, i), status);
        if (without == base) {
          v.verdict = Verdict::kNoEffect;
          v.detail = "accepted (" + longhandsText(decls[i]->yielded) +
                     "), but the record is the same without it";
          // The usual cause: an earlier declaration of the style gives the
          // same values.
          bool repeated = !decls[i]->yielded.empty();
          for (const Longhand& l : decls[i]->yielded)
            repeated = repeated && seen.count(std::to_string(l.id) + ":" + l.value) != 0;
          if (repeated) {
            v.detail += " (an earlier declaration of the style gives the same value)";
          } else if (baseType == 0) {
            v.detail += " (the record is of type 0, whose fields are not written)";
          }        } else if (!distinct.empty()) {
          v.detail = "in part replaced by ";
          for (size_t k = 0; k < distinct.size(); ++k) v.detail += (k ? " and " : "") + describe(distinct[k]);
        }
      }
      report.perStyle.push_back(std::move(v));
      for (const Longhand& l : decls[i]->yielded) seen.insert(std::to_string(l.id) + ":" + l.value);
    }

    if (const auto it = recordByName.find(style.name); it != recordByName.end()) {
      style.record = decoded.records[it->second];
      const tools::Record& record = *style.record;
      const std::string type = tools::styleTypeName(record.styleType);
      std::string display;
      for (const tools::Attribute& a : record.attributes) {
        if (a.key == "display") display = a.text;
      }
      if (record.styleType == 0) {
        style.typeReason = decls.empty()
                               ? "no declaration of this style was kept, so its record is empty"
                               : "display: " + utf8(winningDisplay) +
                                     " makes it neither a paragraph nor a character style; no "
                                     "other field is written";
      } else if (!winningDisplay.empty()) {
        style.typeReason = type + " (display: " + utf8(winningDisplay) + ")";
      } else if (!display.empty()) {
        style.typeReason = type + " (a border or padding makes it a table cell: " + display + ")";
      } else {
        style.typeReason = type + " (no display value)";
      }
      if (exportRefuses(ex.recordBlock, record)) {
        const size_t at = name.find_first_of(exporter::kUnusableNameChars);
        style.exportRefusal = at == std::string::npos ? std::string("?") : std::string(1, name[at]);
        ex.summary.exportRefuses.push_back(style.name);
      }
    } else if (ex.importStatus == 0) {
      style.noRecordReason = "the import made no record of this name (it cannot be converted to a "
                             "record name, or another name converts to the same one)";
    }
    ex.styles.push_back(std::move(style));
  }

  // The verdict of each declaration is its first style's; the others are
  // kept only where they differ.
  for (RuleReport& rule : ex.rules) {
    for (DeclarationReport& d : rule.declarations) {
      if (d.perStyle.empty()) continue;
      const Verdict own = d.verdict;
      d.verdict = d.perStyle.front().verdict;
      const std::string& detail = d.perStyle.front().detail;
      if (d.verdict != own) {
        d.reason = detail;
      } else if (!detail.empty()) {
        d.reason += "; " + detail;
      }
      const bool same = std::all_of(d.perStyle.begin(), d.perStyle.end(), [&](const StyleVerdict& v) {
        return v.verdict == d.perStyle.front().verdict && v.detail == d.perStyle.front().detail;
      });
      if (same) d.perStyle.clear();
    }
  }

  Summary& s = ex.summary;
  for (const RuleReport& rule : ex.rules) {
    if (rule.kind == BlockKind::kRule) {
      ++s.rules;
    } else {
      ++s.droppedBlocks;
    }
    for (const DeclarationReport& d : rule.declarations) {
      ++s.declarations;
      if (isDropped(d.verdict)) {
        ++s.dropped[verdictKey(d.verdict)];
      } else {
        ++s.kept;
      }
    }
  }
  s.records = decoded.records.size();
  for (const tools::Record& r : decoded.records)
    ++s.recordsByType[r.styleType];
  return ex;
}

}  // namespace cssfilter::explain

/*
 * Explains a sheet by experiment: it imports the whole text for the real records, then imports
 * small one-rule sheets to see which declarations change a style's record. Rules are judged first,
 * each declaration by itself. Then each style collects its declarations across the rules and adds
 * its own verdict to their reports. A last pass folds these into one verdict for each declaration,
 * and the summary counts the result. The steps must keep this order, since each reads what the one
 * before wrote into ex.rules.
 */
#include "explain/explanation.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "blocks/decoder.h"
#include "export/style_export.h"
#include "explain/declaration_verdict.h"
#include "explain/filter_calls.h"
#include "explain/value_advice.h"

namespace cssfilter::explain {
namespace {

// An at-rule's prelude without what the reader left in front of its "@".
std::string_view atRuleName(std::string_view prelude) {
  // "} @media print" becomes "@media print"; a prelude without "@" is returned whole.
  const size_t at = prelude.find('@');
  return at == std::string_view::npos ? prelude : prelude.substr(at);
}

// One rule's declaration as one style sees it.
struct StyleDeclaration {
  // Index into walk.blocks and equally into ex.rules, which gets one report for each block in the
  // same order.
  size_t rule;
  size_t declaration;
};

// Writes the declarations as a single rule, without the one at skip; SIZE_MAX leaves none out.
// With color:red and margin:1px, skip 0 gives "x{margin:1px;}". The selector is the same each
// time, so two variants' blocks can differ only through their declarations.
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

Explanation explainSheet(std::string_view text, const std::string& source) {
  Explanation ex;
  ex.source = source;
  ex.recordBlock = importText(text, ex.importStatus);
  tools::DecodedBlock decoded;
  // Without a block decoded stays empty: no style finds a record, and the summary counts none.
  if (!ex.recordBlock.empty()) decoded = tools::decodeRecordBlock(ex.recordBlock);
  std::unordered_map<std::string, size_t> recordByName;
  // emplace keeps the first record if a name comes twice.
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
      // emplace leaves an existing entry alone, which is what makes the first value count.
      custom.emplace(d.name, value);
    }
  }

  // The rules of every style name, in rule order, and the names in the
  // order they first appear.
  std::vector<std::string> names;
  // The map has no order of its own; names keeps the order in which the styles are reported.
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
        // With neither selector nor prelude the missing selector is the cause; otherwise it is the
        // empty block.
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
      // Judged first, then overruled: a declaration that would be fine elsewhere is lost with its
      // block. A piece that is no declaration keeps its verdict, as that is true wherever it
      // stands.
      if (block.kind != BlockKind::kRule && report.verdict != Verdict::kNotADeclaration) {
        report.verdict = Verdict::kInDroppedBlock;
        report.reason = block.kind == BlockKind::kAtRuleBlock ? "the at-rule's block is dropped"
                                                              : "the block is dropped";
        // Details and advice about the value are cleared, since the value is not why the
        // declaration was lost.
        report.readAs.clear();
        report.removed.clear();
        report.wouldWork.clear();
        report.droppedParts.clear();
      }
      rule.declarations.push_back(std::move(report));
    }
    // Names from other kinds of block are not collected, so their declarations get no per-style
    // verdict below.
    if (block.kind == BlockKind::kRule) {
      for (const std::string& s : block.selectors) {
        auto& rules = rulesOf[s];
        // operator[] has just made an empty list for a name not met before, so empty means new.
        if (rules.empty()) names.push_back(s);
        // A rule that lists a name twice applies to it once.
        if (rules.empty() || rules.back() != b) rules.push_back(b);
      }
    }
    // Pushed for dropped blocks too; skipping one would shift the indexes that where uses.
    ex.rules.push_back(std::move(rule));
  }

  // Each style: what its declarations do to its record.
  for (const std::string& name : names) {
    const std::vector<size_t>& rules = rulesOf[name];
    // where and decls run in parallel: entry i of one gives the position of entry i of the other.
    // The pointers lead into walk, which stays unchanged.
    std::vector<StyleDeclaration> where;
    std::vector<const SourceDeclaration*> decls;
    for (const size_t r : rules) {
      const auto& list = walk.blocks[r].declarations;
      for (size_t i = 0; i < list.size(); ++i) {
        // A declaration that yielded nothing cannot change the record; it keeps the verdict
        // judgeDeclaration gave it.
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
    // Walking backwards, nextOf holds the nearest later declaration of each longhand. With color
    // set by declarations 0, 1 and 2, number 0 is replaced by 1, not by 2, and number 2 gets
    // SIZE_MAX for none.
    std::unordered_map<css::PropertyId, size_t> nextOf;
    for (size_t i = decls.size(); i-- > 0;) {
      std::vector<size_t>& by = replacers[i];
      for (const Longhand& l : decls[i]->yielded) {
        const auto it = nextOf.find(l.id);
        by.push_back(it == nextOf.end() ? SIZE_MAX : it->second);
      }
      // A separate loop after the lookups, so a declaration that yields the same longhand twice
      // does not become its own replacer.
      for (const Longhand& l : decls[i]->yielded) nextOf[l.id] = i;
    }
    const auto describe = [&](size_t i) {
      return "line " + std::to_string(walk.blocks[where[i].rule].line) + " (" +
             utf8(collapsed(decls[i]->text)) + ")";
    };

    // For the variant imports only, so that they leave ex.importStatus as the whole sheet's import
    // set it.
    uint16_t status = 0;
    // A style without declarations has no variant to import.
    const std::vector<uint8_t> base =
        decls.empty() ? std::vector<uint8_t>() : importText(variantText(decls, SIZE_MAX), status);
    // Stays 0 when the import gives no record.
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
        // The last display wins; the type reasons after the loop read the final value.
        if (l.id == css::prop::kDisplay) winningDisplay = l.value;
      }
      StyleVerdict v;
      v.style = style.name;
      const std::vector<size_t>& by = replacers[i];
      // by is not empty here, since declarations without longhands were left out above, so all_of
      // cannot be true for want of entries.
      const bool allReplaced =
          std::all_of(by.begin(), by.end(), [](size_t j) { return j != SIZE_MAX; });
      std::vector<size_t> distinct;
      for (const size_t j : by) {
        // One later declaration may replace several longhands, as a repeated shorthand does; it is
        // named once.
        if (j != SIZE_MAX && std::find(distinct.begin(), distinct.end(), j) == distinct.end())
          distinct.push_back(j);
      }
      DeclarationReport& report = ex.rules[where[i].rule].declarations[where[i].declaration];
      // Starts from the verdict of the declaration by itself, which stands unless a test below
      // overrules it.
      v.verdict = report.verdict;
      if (allReplaced) {
        v.verdict = Verdict::kReplaced;
        v.detail = "by ";
        for (size_t k = 0; k < distinct.size(); ++k) v.detail += (k ? " and " : "") + describe(distinct[k]);
      } else {
        // Asks the filter itself: the style is imported again without this declaration, and an
        // identical block means it contributed nothing. This costs one import for each declaration
        // not wholly replaced.
        const std::vector<uint8_t> without = importText(variantText(decls, i), status);
        if (without == base) {
          v.verdict = Verdict::kNoEffect;
          v.detail = "accepted (" + longhandsText(decls[i]->yielded) +
                     "), but the record is the same without it";
          // The usual cause: an earlier declaration of the style gives the
          // same values.
          bool repeated = !decls[i]->yielded.empty();
          // Holds only if each longhand was given before with the very same value; one new value
          // is enough to rule it out.
          for (const Longhand& l : decls[i]->yielded)
            repeated = repeated && seen.count(std::to_string(l.id) + ":" + l.value) != 0;
          if (repeated) {
            v.detail += " (an earlier declaration of the style gives the same value)";
          } else if (baseType == 0) {
            v.detail += " (the record is of type 0, whose fields are not written)";
          }        } else if (!distinct.empty()) {
          // Some longhands survive, so the verdict stays and only the detail names what took the
          // others.
          v.detail = "in part replaced by ";
          for (size_t k = 0; k < distinct.size(); ++k) v.detail += (k ? " and " : "") + describe(distinct[k]);
        }
      }
      report.perStyle.push_back(std::move(v));
      // Added after the test, so a declaration is not taken for its own repetition. The key joins
      // id and value, as in "12:red".
      for (const Longhand& l : decls[i]->yielded) seen.insert(std::to_string(l.id) + ":" + l.value);
    }

    // Looked up by the UTF-8 name, while the search for unusable characters further down uses the
    // 8-bit name.
    if (const auto it = recordByName.find(style.name); it != recordByName.end()) {
      style.record = decoded.records[it->second];
      const tools::Record& record = *style.record;
      const std::string type = tools::styleTypeName(record.styleType);
      std::string display;
      for (const tools::Attribute& a : record.attributes) {
        if (a.key == "display") display = a.text;
      }
      // Type 0 has two causes: without declarations the record is empty, otherwise the display
      // value is named as the reason.
      if (record.styleType == 0) {
        style.typeReason = decls.empty()
                               ? "no declaration of this style was kept, so its record is empty"
                               : "display: " + utf8(winningDisplay) +
                                     " makes it neither a paragraph nor a character style; no "
                                     "other field is written";
      } else if (!winningDisplay.empty()) {
        style.typeReason = type + " (display: " + utf8(winningDisplay) + ")";
      } else if (!display.empty()) {
        // The record has a display though no declaration gave one, so it is explained by a border
        // or padding.
        style.typeReason = type + " (a border or padding makes it a table cell: " + display + ")";
      } else {
        style.typeReason = type + " (no display value)";
      }
      if (exportRefuses(ex.recordBlock, record)) {
        const size_t at = name.find_first_of(exporter::kUnusableNameChars);
        // "?" stands in when the export refuses the style but its name holds none of the listed
        // characters.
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
      // Saved before it is overwritten, to tell whether the style changed the verdict.
      const Verdict own = d.verdict;
      d.verdict = d.perStyle.front().verdict;
      const std::string& detail = d.perStyle.front().detail;
      if (d.verdict != own) {
        // With a new verdict the old reason, such as "as color red", no longer explains it and is
        // replaced; with the same verdict the detail is added to it.
        d.reason = detail;
      } else if (!detail.empty()) {
        d.reason += "; " + detail;
      }
      const bool same = std::all_of(d.perStyle.begin(), d.perStyle.end(), [&](const StyleVerdict& v) {
        return v.verdict == d.perStyle.front().verdict && v.detail == d.perStyle.front().detail;
      });
      // Must come last: detail refers into perStyle, and clearing the list ends its life.
      if (same) d.perStyle.clear();
    }
  }

  Summary& s = ex.summary;
  for (const RuleReport& rule : ex.rules) {
    if (rule.kind == BlockKind::kRule) {
      ++s.rules;
    } else {
      // Includes at-rule statements and unfinished rules, not just blocks.
      ++s.droppedBlocks;
    }
    for (const DeclarationReport& d : rule.declarations) {
      // Each piece counts here, even one that is no declaration, and then goes to kept or to one
      // entry of dropped, so these add up to declarations.
      ++s.declarations;
      if (isDropped(d.verdict)) {
        ++s.dropped[verdictKey(d.verdict)];
      } else {
        ++s.kept;
      }
    }
  }
  // Taken from the whole sheet's import, so this may differ from the number of styles when a name
  // got no record.
  s.records = decoded.records.size();
  for (const tools::Record& r : decoded.records)
    ++s.recordsByType[r.styleType];
  return ex;
}

}  // namespace cssfilter::explain

// What the filter does with every rule and declaration of a style sheet,
// and why, in one model that the text, JSON and HTML reports are written
// from.
//
// The reasons come from the filter itself: the walk (sheet_walk.h) runs
// the library's reader, splitter and dispatcher; the records come from the
// real import of the whole text; whether an accepted declaration changes
// its record is decided by importing the style's declarations once with
// and once without it.
#ifndef CSSFILTER_TOOLS_EXPLAIN_EXPLANATION_H_
#define CSSFILTER_TOOLS_EXPLAIN_EXPLANATION_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "blocks/decoded.h"
#include "explain/sheet_walk.h"

namespace cssfilter::explain {

enum class Verdict {
  kKept,              // kept as it stands
  kExpanded,          // a shorthand, expanded into longhands
  kReplaced,          // every longhand replaced by a later declaration of the style
  kNoEffect,          // accepted, but the record is the same without it
  kUnknownProperty,   // the name is not a property the filter knows
  kImportant,         // "!important" made the value unacceptable
  kRefused,           // the property's validation refused the value
  kShorthandDropped,  // a shorthand of which no part was accepted
  kNotADeclaration,   // no name, no ":" or no value
  kInDroppedBlock,    // the block itself is dropped (at-rule, no selector)
};

// The stable JSON key of a verdict ("kept", "unknown_property", ...).
const char* verdictKey(Verdict v);
// What the text and the page call it ("kept", "dropped (!important)").
const char* verdictLabel(Verdict v);
// True for the verdicts of declarations that reach no record.
bool isDropped(Verdict v);

// What one style (record name) makes of one declaration.
struct StyleVerdict {
  std::string style;  // UTF-8
  Verdict verdict = Verdict::kKept;
  std::string detail;  // e.g. "replaced by line 12: color: blue"
};

struct DeclarationReport {
  std::string text;      // UTF-8, as the reader collected it
  std::string readAs;    // "name: value" as the filter saw it, when the splitter removed something
  std::string removed;   // the characters the splitter removed
  std::string property;  // registry name, empty when unknown
  std::vector<Longhand> yielded;
  Verdict verdict = Verdict::kKept;  // for the rule's first style
  std::string reason;                // why, in words
  std::vector<std::string> droppedParts;  // shorthand words without effect
  std::vector<std::string> wouldWork;     // alternatives the filter keeps
  std::vector<StyleVerdict> perStyle;     // when the styles of the rule differ
};

struct RuleReport {
  BlockKind kind = BlockKind::kRule;
  size_t line = 0;
  std::string prelude;  // UTF-8
  std::string note;     // why a block is dropped, or where it stands
  std::string insideAtRule;
  std::vector<std::string> styles;  // UTF-8 record names
  std::vector<DeclarationReport> declarations;
};

struct StyleReport {
  std::string name;  // UTF-8
  std::optional<tools::Record> record;  // the real import's record
  std::string typeReason;               // why this style type
  std::vector<size_t> lines;            // lines of the rules merged into it
  std::vector<size_t> rules;            // the same rules, as indices into Explanation::rules
  std::string exportRefusal;            // the character export refuses, or empty
  std::string noRecordReason;
};

struct Summary {
  size_t rules = 0;
  size_t droppedBlocks = 0;
  size_t declarations = 0;
  size_t kept = 0;
  std::map<std::string, size_t> dropped;        // by verdict key
  std::map<uint16_t, size_t> recordsByType;     // by style type
  size_t records = 0;
  std::vector<std::string> exportRefuses;       // names
};

struct Explanation {
  std::string source;  // the file's name as shown
  Summary summary;
  std::vector<RuleReport> rules;
  std::vector<StyleReport> styles;  // in the order of the records
  uint16_t importStatus = 0;         // of the real import of the whole text
  std::vector<uint8_t> recordBlock;  // the real import's block
};

// Explains text, the 8-bit text the filter parses, by walking it with the
// filter's own parts and importing it (and variants of its styles) through
// the shared library, as a host does.
Explanation explainSheet(std::string_view text, const std::string& source);

}  // namespace cssfilter::explain

#endif  // CSSFILTER_TOOLS_EXPLAIN_EXPLANATION_H_

// What the filter reads in a style sheet, piece by piece, with where each
// piece stands: the walk drives the library's own reader, selector list
// builder, declaration splitter and dispatcher over the text, one chunk and
// one declaration at a time, and keeps what each of them made of it.
#ifndef CSSFILTER_TOOLS_EXPLAIN_SHEET_WALK_H_
#define CSSFILTER_TOOLS_EXPLAIN_SHEET_WALK_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "css/property_registry.h"

namespace cssfilter::explain {

// One declaration the dispatcher appended: a longhand and its value as the
// style stores it.
struct Longhand {
  css::PropertyId id = 0;
  std::string value;
};

// One piece of a block between two ";" (or the block's ends), as the reader
// collected it: comments, tabs and line breaks are already gone.
struct SourceDeclaration {
  std::string text;       // the piece, spaces trimmed at both ends
  bool paired = false;    // the splitter made a name and value pair of it
  std::string name;       // the pair as the filter saw it
  std::string value;
  std::vector<Longhand> yielded;  // what the dispatcher made of the pair
};

enum class BlockKind {
  kRule,              // selectors and a block: a rule of the style sheet
  kNoRule,            // a block after an empty prelude, or an empty block: no rule
  kAtRuleBlock,       // an at-rule's prelude and the block the reader gave it
  kAtRuleStatement,   // an at-rule ended by ";" ("@import ...;")
  kUnfinished,        // a prelude the text ends in, without its block
};

struct SheetBlock {
  BlockKind kind = BlockKind::kRule;
  size_t line = 0;             // 1-based line where the prelude starts
  std::string prelude;         // as collected, spaces trimmed
  std::vector<std::string> selectors;  // selector texts, the records' names
  std::vector<SourceDeclaration> declarations;
  // The at-rule (its prelude) inside whose block, as the author nested it,
  // this piece stands; empty at the top level.  The filter knows no
  // nesting: such a rule is read as an ordinary rule.
  std::string insideAtRule;
  // An at-rule block that, as the author wrote it, holds rules of its own:
  // the reader ends it at the first "}", inside the first of them.
  bool nested = false;
};

struct SheetWalk {
  std::vector<SheetBlock> blocks;
  bool refused = false;  // empty text, or text that looks like HTML
};

// Walks text, the 8-bit text the importer parses (up to its first NUL).
SheetWalk walkSheet(std::string_view text);

}  // namespace cssfilter::explain

#endif  // CSSFILTER_TOOLS_EXPLAIN_SHEET_WALK_H_

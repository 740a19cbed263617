#include "css/parser.h"

#include <algorithm>

#include "css/byte_simd.h"
#include "css/char_class.h"
#include "css/css_reader.h"
#include "css/selector_list_builder.h"
#include "css/style_factory.h"

namespace cssfilter::css {
namespace {

// The numbers of "{" and "," bytes in text, sixteen at a time where the
// vector helpers exist: a pass over the whole text before the parse must
// cost little next to it.
struct ByteCounts {
  size_t blockOpenings = 0;
  size_t commas = 0;
};
ByteCounts countBlockOpeningsAndCommas(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  ByteCounts counts;
#if defined(CSSFILTER_CSS_SSE2)
  const size_t blocks = text.size() / 16;
  simd::countEqual(p, blocks, '{', ',', counts.blockOpenings, counts.commas);
  p += 16 * blocks;
#endif
  for (; p != end; ++p) {
    counts.blockOpenings += *p == '{' ? 1 : 0;
    counts.commas += *p == ',' ? 1 : 0;
  }
  return counts;
}

// Hands the pairs of the block opened at the reader's cursor to sink and
// ends the block; true when the block is not empty (it holds a byte other
// than a control character).  Each byte of a block is read once: the
// splitter cuts the pairs in the text itself and finds the block's end on
// the way.  Only where it meets something the reader skips does the reader
// collect the rest of the block, from the start of the pair in progress, for
// the splitter to cut; the pairs before that were complete and handed on.
bool splitBlock(CssReader& reader, DeclarationSplitter& splitter, DeclarationList& declarations,
                DeclarationSink sink) {
  const size_t start = reader.position();
  const InTextSplit inText = splitter.splitInText(reader.text(), start, declarations, sink);
  if (inText.complete) return reader.closeBlockAt(inText.end);
  reader.collectBlockFrom(inText.end);
  const std::string_view rest = reader.chunk();
  splitter.split(rest, declarations, sink);
  // A pair handed on before the rest ended at a ";", which the collected
  // block would hold.
  return inText.end > start || !rest.empty();
}

}  // namespace

std::string_view withoutLeftoverBraces(std::string_view prelude) {
  size_t at = 0;
  while (at < prelude.size() && isCssSpace(static_cast<unsigned char>(prelude[at]))) ++at;
  if (at == prelude.size() || prelude[at] != '}') return prelude;
  while (at < prelude.size() &&
         (prelude[at] == '}' || isCssSpace(static_cast<unsigned char>(prelude[at]))))
    ++at;
  return prelude.substr(at);
}

int parseStyleSheet(std::string_view text, Stylesheet& sheet, DeclarationSink sink) {
  if (text.empty() || CssReader::looksLikeHtml(text)) return -1;

  const StyleFactory& factory = StyleFactory::instance();
  CssReader reader(text);
  SelectorListBuilder selectorBuilder;
  DeclarationSplitter splitter;

  // The pending results of the current rule.  "No list" (a prelude or block
  // that was empty) differs from an empty list: only two lists make a rule.
  // Both lists, and so every rule, selector and declaration made from them,
  // live in the style sheet's arena.
  SelectorList selectors(sheet.arena());
  DeclarationList declarations(sheet.arena());
  bool haveSelectors = false;

  // Every rule opens a block, so the text's "{" bytes bound its rules, and
  // with its "," bytes its selectors: room for that many spares the rule
  // tables and the list of a rule's selectors their step-by-step growth,
  // whose old copies would stay in the arena to the end of the call.  A
  // "{" or "," elsewhere (comments, strings, values) is counted too; the
  // bounds are capped by the smallest text a rule or a selector can take
  // ("a{b:c}", "a,"), and only the rule tables and the slots of the name
  // index are written before use, so that a text full of either byte does
  // not take more than a fraction of its length.
  constexpr size_t kFewestBytesPerRule = 6;
  constexpr size_t kFewestBytesPerSelector = 2;
  constexpr size_t kMostRulesReserved = size_t{1} << 20;  // and names
  const ByteCounts counts = countBlockOpeningsAndCommas(text);
  const size_t rules =
      std::min({counts.blockOpenings, text.size() / kFewestBytesPerRule + 1, kMostRulesReserved});
  const size_t names = std::min({rules + counts.commas,
                                 text.size() / kFewestBytesPerSelector + 1, kMostRulesReserved});
  // The slot table of the name index is written when it is made, so it is
  // sized for fewer names than the bound: a "," more than a rule's first
  // selector, and selectors in a list take a dozen bytes or more each,
  // where a "," in a value may stand every other byte.  A table that is
  // not much larger than the names also keeps its probes within the
  // processor's nearest cache.
  constexpr size_t kBytesPerListedSelectorGuess = 16;
  const size_t likelyNames =
      rules + std::min(counts.commas, text.size() / kBytesPerListedSelectorGuess);
  sheet.reserve(sheet.rules().size() + rules, sheet.nameCount() + names,
                sheet.nameCount() + likelyNames);
  selectors.reserve(names);

  reader.setState(LexerState::kBetweenRules);
  do {
    reader.nextChunk();
    switch (reader.state()) {
      case LexerState::kSelectors:
        selectors.clear();
        haveSelectors = selectorBuilder.build(withoutLeftoverBraces(reader.chunk()), selectors);
        [[fallthrough]];
      case LexerState::kAtRule: {
        // The prelude ended at "{": the block follows.
        if (!reader.openBlock()) break;
        declarations.clear();
        const bool haveDeclarations = splitBlock(reader, splitter, declarations, sink);
        // The rule takes the elements into a block of exactly their
        // size; the lists keep their capacity for the next rule, except a
        // long selector list, whose storage the rule takes as it is: the
        // next list gets as much room again.
        if (haveSelectors && haveDeclarations) {
          const size_t listed = selectors.size();
          sheet.addRule(factory.createRule(&selectors, &declarations));
          if (selectors.capacity() == 0) selectors.reserve(listed);
        }
        selectors.clear();
        declarations.clear();
        haveSelectors = false;
        reader.setState(LexerState::kBetweenRules);
        break;
      }
      case LexerState::kBetweenRules:
      case LexerState::kBlockEnd:
        break;
    }
  } while (!reader.atEnd());
  return 0;
}

}  // namespace cssfilter::css

#include "explain/sheet_walk.h"

#include <algorithm>

#include "css/css_reader.h"
#include "css/declaration_splitter.h"
#include "css/parser.h"
#include "css/selector_list_builder.h"
#include "values/dispatch.h"

namespace cssfilter::explain {
namespace {

std::string trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

// Counts lines as the walk moves forward through the text.
class LineCounter {
 public:
  explicit LineCounter(std::string_view text) : text_(text) {}
  // The line of the first byte at or after pos that is not white space.
  size_t lineAt(size_t pos) {
    while (pos < text_.size() && (text_[pos] == ' ' || text_[pos] == '\t' ||
                                  text_[pos] == '\r' || text_[pos] == '\n'))
      ++pos;
    pos = std::min(pos, text_.size());
    if (pos < counted_) return line_;
    line_ += static_cast<size_t>(std::count(text_.begin() + static_cast<ptrdiff_t>(counted_),
                                            text_.begin() + static_cast<ptrdiff_t>(pos), '\n'));
    counted_ = pos;
    return line_;
  }

 private:
  std::string_view text_;
  size_t counted_ = 0;
  size_t line_ = 1;
};

// Cuts a collected block into its pieces and runs each through the
// splitter and the dispatcher on its own.  A ";" always ends a pair and
// nothing else does (the splitter starts afresh after it), so the pieces
// give the very pairs the whole block gives, each with its own source.
void readDeclarations(std::string_view block, css::DeclarationSplitter& splitter,
                      std::vector<SourceDeclaration>& out) {
  size_t start = 0;
  while (start <= block.size()) {
    size_t end = block.find(';', start);
    if (end == std::string_view::npos) end = block.size();
    const std::string_view piece = block.substr(start, end - start);
    if (!trimmed(piece).empty()) {
      SourceDeclaration decl;
      decl.text = trimmed(piece);
      css::DeclarationList scratch;
      auto record = [&decl](css::DeclarationList& list, std::string_view name,
                            std::string_view value) {
        decl.paired = true;
        decl.name = std::string(name);
        decl.value = std::string(value);
        values::dispatchDeclaration(list, name, value);
      };
      splitter.split(piece, scratch, css::DeclarationSink(record));
      for (const auto& d : scratch) decl.yielded.push_back({d->id(), std::string(d->value())});
      out.push_back(std::move(decl));
    }
    if (end == block.size()) break;
    start = end + 1;
  }
}

}  // namespace

SheetWalk walkSheet(std::string_view text) {
  SheetWalk walk;
  if (text.empty() || css::CssReader::looksLikeHtml(text)) {
    walk.refused = true;
    return walk;
  }
  css::CssReader reader(text);
  css::SelectorListBuilder selectorBuilder;
  css::DeclarationSplitter splitter;
  LineCounter lines(text);
  // The at-rules whose blocks the author opened and has not closed yet.
  std::vector<std::string> openAtRules;

  reader.setState(css::LexerState::kBetweenRules);
  while (!reader.atEnd()) {
    const size_t start = reader.position();
    reader.nextChunk();
    const std::string_view chunk = reader.chunk();
    // Every "}" in front of a prelude closes, for the author, an at-rule
    // block opened earlier.  Counted in the text, whatever the reader keeps
    // of it in the chunk.
    const size_t closing = static_cast<size_t>(
        std::count(text.begin() + static_cast<ptrdiff_t>(start),
                   text.begin() + static_cast<ptrdiff_t>(reader.position()), '}'));
    for (size_t i = 0; i < closing && !openAtRules.empty(); ++i) openAtRules.pop_back();

    SheetBlock block;
    block.line = lines.lineAt(start);
    block.prelude = trimmed(chunk);
    if (!openAtRules.empty()) block.insideAtRule = openAtRules.back();
    const css::LexerState state = reader.state();
    if (state == css::LexerState::kBetweenRules) {
      // An at-rule statement (the reader is past its ";", and past a "}"
      // right after it), or a prelude the text ends in.
      const size_t end = reader.position();
      const bool statement = end > start && (text[end - 1] == ';' || text[end - 1] == '}');
      if (statement && chunk.find('@') != std::string_view::npos) {
        block.kind = BlockKind::kAtRuleStatement;
        walk.blocks.push_back(std::move(block));
      } else if (!statement && block.prelude.find_first_not_of("} ") != std::string::npos) {
        block.kind = BlockKind::kUnfinished;
        walk.blocks.push_back(std::move(block));
      }
      continue;
    }
    if (state != css::LexerState::kSelectors && state != css::LexerState::kAtRule) continue;
    const bool atRule = state == css::LexerState::kAtRule;
    bool haveSelectors = false;
    if (!atRule) {
      css::SelectorList selectors;
      haveSelectors = selectorBuilder.build(css::withoutLeftoverBraces(chunk), selectors);
      for (const auto& s : selectors) {
        if (s) block.selectors.emplace_back(s->selectorText());
      }
    }
    const std::string prelude = block.prelude;
    if (reader.atEnd()) {
      block.kind = BlockKind::kUnfinished;
      walk.blocks.push_back(std::move(block));
      break;
    }
    reader.nextChunk();
    if (reader.state() != css::LexerState::kBlockEnd) {
      block.kind = BlockKind::kUnfinished;
      walk.blocks.push_back(std::move(block));
      break;
    }
    const std::string_view content = reader.chunk();
    readDeclarations(content, splitter, block.declarations);
    if (atRule) {
      block.kind = BlockKind::kAtRuleBlock;
      // The reader ends the block at its first "}": where the block holds
      // rules of its own, the at-rule stays open for the author.
      block.nested = content.find('{') != std::string_view::npos;
      if (block.nested) openAtRules.push_back(prelude);
    } else {
      block.kind = haveSelectors && !content.empty() ? BlockKind::kRule : BlockKind::kNoRule;
    }
    walk.blocks.push_back(std::move(block));
    reader.setState(css::LexerState::kBetweenRules);
  }
  return walk;
}

}  // namespace cssfilter::explain

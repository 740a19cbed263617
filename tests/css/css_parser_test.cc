// The parser through its declaration sink: which (name, value) pairs reach
// the dispatcher and which rules, with which selectors, reach the sheet.
#include "css/parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "css/css_reader.h"
#include "css/declaration_splitter.h"
#include "css/property_registry.h"
#include "css/selector_list_builder.h"
#include "support/corpus_sheets.h"

namespace cssfilter::css {
namespace {

using Strings = std::vector<std::string>;

// Records every pair as "name=value" and appends one declaration per pair, so
// a rule's declaration count shows what the dispatcher was given for it.
struct Recorder {
  Strings pairs;
  void operator()(DeclarationList& list, std::string_view name, std::string_view value) {
    pairs.push_back(std::string(name) + "=" + std::string(value));
    list.push_back(propertyIdOf(name), value);
  }
};

// A rule as "[sel][sel]:count".
Strings describeRules(const Stylesheet& sheet) {
  Strings rules;
  for (const auto& rule : sheet.rules()) {
    std::string text;
    for (const auto& selector : rule->selectors()) text.append("[").append(selector->selectorText()).append("]");
    rules.push_back(text + ":" + std::to_string(rule->declarations().size()));
  }
  return rules;
}

struct ParseCase {
  const char* name;
  std::string css;
  Strings rules;
  Strings pairs;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTest, BuildsRulesAndHandsPairs) {
  const ParseCase& c = GetParam();
  Stylesheet sheet;
  Recorder recorder;
  ASSERT_EQ(parseStyleSheet(c.css, sheet, DeclarationSink(recorder)), 0);
  EXPECT_EQ(describeRules(sheet), c.rules) << "css: " << c.css;
  EXPECT_EQ(recorder.pairs, c.pairs) << "css: " << c.css;
}

const ParseCase kParseCases[] = {
    // Selector lists.
    {"SelectorList", "h1, h2 { font-size: 12pt; color: blue; }", {"[h1][h2]:2"},
     {"font-size=12pt", "color=blue"}},
    {"EmptyPieceSkipped", "p,,q { a: b }", {"[p][q]:1"}, {"a=b "}},
    {"OneBytePieceKept", "p, { a: b }", {"[p][ ]:1"}, {"a=b "}},
    {"BlankPieceBecomesEmptyName", "p,  {a:b}", {"[p][]:1"}, {"a=b"}},
    {"WhiteSpaceRunsCollapse", "  div   p  ,x{a:b}", {"[div p][x]:1"}, {"a=b"}},
    {"CombinatorsLoseTheirSpaces", "div > p, a + b { x: y }", {"[div>p][a+b]:1"}, {"x=y "}},
    {"CombinatorSpaceRuns", "div  >  p,a+  +b{x:y}", {"[div>p][a++b]:1"}, {"x=y"}},
    {"LetterCaseKept", "P { COLOR: Red }", {"[P]:1"}, {"COLOR=Red "}},
    {"LongPieces",
     ".a-very-long-class-name.other,#an-identifier-long-enough ,  div  >  p.something-long{a:b}",
     {"[.a-very-long-class-name.other][#an-identifier-long-enough][div>p.something-long]:1"},
     {"a=b"}},
    // The at-rule's closing "}" begins the next prelude but names nothing.
    {"LeftoverBraceDropped", "@media print { p { color: red } } h1 { color: blue }",
     {"[h1]:1"}, {"pcolor=red ", "color=blue "}},
    {"BraceAfterTextKept", "p } q { a: b }", {"[p } q]:1"}, {"a=b "}},
    // Values reach the dispatcher with the splitter's dropped bytes gone.
    {"TrailingSpaceKept", "p { color: red }", {"[p]:1"}, {"color=red "}},
    {"EmptyPairSkipped", "p { a: b; ; c: d }", {"[p]:2"}, {"a=b", "c=d "}},
    {"FurtherColonsDropped", "p { a:b:c }", {"[p]:1"}, {"a=bc "}},
    {"NegativeNumber", "p { x: -1.5em }", {"[p]:1"}, {"x=-1.5em "}},
    {"ApostrophesKept", "p { font-family: Arial, 'Times New Roman' }", {"[p]:1"},
     {"font-family=Arial, 'Times New Roman' "}},
    {"DoubleQuotesKept", "p { font-family: \"A B\" }", {"[p]:1"}, {"font-family=\"A B\" "}},
    {"SemicolonInQuotesEndsPair", "p { content: 'a;b' }", {"[p]:1"}, {"content='a"}},
    {"SemicolonInDoubleQuotes", "p { content: \"a;b\"; x: y }", {"[p]:2"},
     {"content=\"a", "x=y "}},
    {"EqualsDropped", "p { filter: alpha(opacity=50) }", {"[p]:1"},
     {"filter=alpha(opacity50) "}},
    {"ColonInUrlDropped", "p { background: url(c:/pics/a.png) }", {"[p]:1"},
     {"background=url(c/pics/a.png) "}},
    {"BangDropped", "p { color: red !important }", {"[p]:1"}, {"color=red important "}},
    {"SpaceInNameDropped", "p { font size: 1pt }", {"[p]:1"}, {"fontsize=1pt "}},
    {"UnderscoreDropped", "p { _color: red }", {"[p]:1"}, {"color=red "}},
    {"StarInNameKept", "p { *zoom: 1 }", {"[p]:1"}, {"*zoom=1 "}},
    {"HighBytesKept", "p { co\xe9lor: r\xe9" "d }", {"[p]:1"}, {"co\xe9lor=r\xe9" "d "}},
    {"SpacesNotCollapsed", "p { margin: 1px  2px }", {"[p]:1"}, {"margin=1px  2px "}},
    {"TabsVanish", "p {\ta:\tb\t}", {"[p]:1"}, {"a=b"}},
    {"NameWithoutValue", "p { a: ; b: c }", {"[p]:1"}, {"b=c "}},
    {"ValueWithoutName", "p { : x; !: y }", {"[p]:0"}, {}},
    // Which blocks make rules.
    {"NoSelectors", "{ color: red }", {}, {"color=red "}},
    {"EmptyBlock", "p { }", {}, {}},
    {"BlockWithoutPairs", "p { ; }", {"[p]:0"}, {}},
    {"BlockWithoutColon", "p { foo }", {"[p]:0"}, {}},
    {"AtRuleBlockCutThenDropped", "@font-face { font-family: x }", {}, {"font-family=x "}},
    {"AtRuleStatementSkipped", "@import url(x.css); p { color: red }", {"[p]:1"},
     {"color=red "}},
    {"PreludeDroppedAtSemicolon", "p; q { a: b }", {"[q]:1"}, {"a=b "}},
    {"TextEndsAfterOpenBrace", "p {", {}, {}},
    {"TextEndsInBlock", "p { color: red", {"[p]:1"}, {"color=red"}},
    {"TextEndsInPrelude", "p { a: b } q", {"[p]:1"}, {"a=b "}},
    {"RulesInSourceOrder", "b{x:1}a{x:2}b{x:3}", {"[b]:1", "[a]:1", "[b]:1"},
     {"x=1", "x=2", "x=3"}},
    {"CommentedOutRule", "/* p { a: b } */ q { c: d }", {"[q]:1"}, {"c=d "}},
    {"OnlyWhiteSpace", " \n ", {}, {}},
    {"LeadingSpaceBeforeHtml", " <html>", {}, {}},
};

INSTANTIATE_TEST_SUITE_P(Parser, ParseTest, ::testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ParseStyleSheet, RefusesEmptyAndHtmlText) {
  for (const char* css : {"", "<html><style>p{a:b}</style>", "<!DOCTYPE html>", "<HTML>"}) {
    Stylesheet sheet;
    Recorder recorder;
    EXPECT_EQ(parseStyleSheet(css, sheet, DeclarationSink(recorder)), -1) << css;
    EXPECT_TRUE(sheet.isEmpty());
    EXPECT_TRUE(recorder.pairs.empty());
  }
}

TEST(ParseStyleSheet, ClassifiesSelectorsByForm) {
  Stylesheet sheet;
  Recorder recorder;
  ASSERT_EQ(parseStyleSheet("p, *, p.note, .note, #x, p#x, a.b.c, p#x.y, *.x, div>p {a:b}",
                            sheet, DeclarationSink(recorder)),
            0);
  ASSERT_EQ(sheet.rules().size(), 1u);
  struct Expected {
    const char* text;
    SelectorKind kind;
  };
  const Expected expected[] = {
      {"p", SelectorKind::kSimple},   {"*", SelectorKind::kWildcard},
      {"p.note", SelectorKind::kDot}, {".note", SelectorKind::kDot},
      {"#x", SelectorKind::kHash},    {"p#x", SelectorKind::kHash},
      {"a.b.c", SelectorKind::kDot},  {"p#x.y", SelectorKind::kDot},
      {"*.x", SelectorKind::kDot},    {"div>p", SelectorKind::kSimple},
  };
  const auto& selectors = sheet.rules()[0]->selectors();
  ASSERT_EQ(selectors.size(), std::size(expected));
  for (size_t i = 0; i < selectors.size(); ++i) {
    EXPECT_EQ(selectors[i]->selectorText(), expected[i].text);
    EXPECT_EQ(selectors[i]->kind(), expected[i].kind) << expected[i].text;
  }
}

TEST(ParseStyleSheet, ParsesOnManyThreadsAtOnce) {
  // Each thread parses its own text; shared reader state would mix chunks
  // of different texts into the rules.
  constexpr int kThreads = 8;
  std::vector<std::string> texts;
  for (int t = 0; t < kThreads; ++t) {
    std::string css;
    for (int r = 0; r < 2000; ++r)
      css += "s" + std::to_string(t) + "r" + std::to_string(r) + " { x: v" + std::to_string(t) +
             "; }\n";
    texts.push_back(std::move(css));
  }
  std::vector<int> ok(kThreads, 0);  // not vector<bool>: its bits share words
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      Stylesheet sheet;
      Recorder recorder;
      bool good = parseStyleSheet(texts[t], sheet, DeclarationSink(recorder)) == 0 &&
                  sheet.rules().size() == 2000 && recorder.pairs.size() == 2000;
      for (int r = 0; good && r < 2000; ++r) {
        good = sheet.rules()[r]->selectors()[0]->selectorText() ==
                   "s" + std::to_string(t) + "r" + std::to_string(r) &&
               recorder.pairs[r] == "x=v" + std::to_string(t);
      }
      ok[t] = good ? 1 : 0;
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_TRUE(ok[t]) << "thread " << t;
}

// The selector list rules taken literally, one byte per step: controls
// dropped, cut at ",", empty pieces skipped, a piece of two or more bytes
// trimmed, its space runs collapsed and the spaces beside ">" and "+"
// removed; the kind from "*", then ".", then "#".
std::vector<std::pair<std::string, SelectorKind>> referenceSelectors(std::string_view prelude) {
  std::string text;
  for (const char c : prelude) {
    if (static_cast<unsigned char>(c) >= 32 && c != 127) text.push_back(c);
  }
  std::vector<std::pair<std::string, SelectorKind>> result;
  size_t start = 0;
  for (;;) {
    const size_t comma = std::min(text.find(',', start), text.size());
    std::string piece = text.substr(start, comma - start);
    if (piece.size() >= 2) {
      while (!piece.empty() && piece.front() == ' ') piece.erase(0, 1);
      while (!piece.empty() && piece.back() == ' ') piece.pop_back();
      std::string collapsed;
      for (const char c : piece) {
        if (c == ' ' && !collapsed.empty() && collapsed.back() == ' ') continue;
        collapsed.push_back(c);
      }
      piece.clear();
      for (size_t i = 0; i < collapsed.size(); ++i) {
        const bool besideCombinator =
            (i > 0 && (collapsed[i - 1] == '>' || collapsed[i - 1] == '+')) ||
            (i + 1 < collapsed.size() && (collapsed[i + 1] == '>' || collapsed[i + 1] == '+'));
        if (collapsed[i] == ' ' && besideCombinator) continue;
        piece.push_back(collapsed[i]);
      }
    }
    if (!(comma - start == 0)) {
      SelectorKind kind = SelectorKind::kSimple;
      if (piece == "*")
        kind = SelectorKind::kWildcard;
      else if (piece.find('.') != std::string::npos)
        kind = SelectorKind::kDot;
      else if (piece.find('#') != std::string::npos)
        kind = SelectorKind::kHash;
      result.emplace_back(piece, kind);
    }
    if (comma >= text.size()) break;
    start = comma + 1;
  }
  return result;
}

TEST(SelectorListBuilder, AgreesWithByteByByteRulesOnRandomPreludes) {
  // Lengths across several 16- and 64-byte steps, marks at every position,
  // and now and then a control byte that sends the whole prelude the slow
  // way.
  std::mt19937 random(7);
  const std::string alphabet = "ab,,..##   >+*\t";
  SelectorListBuilder builder;
  for (int round = 0; round < 4000; ++round) {
    std::string prelude(1 + random() % 200, 'a');
    for (char& c : prelude) c = alphabet[random() % (round % 3 == 0 ? alphabet.size() : 13)];
    // Some preludes are one long piece, over 64 bytes now and then.
    if (round % 4 == 1) std::replace(prelude.begin(), prelude.end(), ',', 'b');
    const auto expected = referenceSelectors(prelude);
    // The text ends where the prelude ends: a read past it is a fault that
    // AddressSanitizer sees.
    const std::unique_ptr<char[]> exact(new char[prelude.size()]);
    std::memcpy(exact.get(), prelude.data(), prelude.size());
    SelectorList list;
    ASSERT_TRUE(builder.build(std::string_view(exact.get(), prelude.size()), list));
    ASSERT_EQ(list.size(), expected.size()) << "[" << prelude << "]";
    for (size_t i = 0; i < list.size(); ++i) {
      ASSERT_EQ(list[i]->selectorText(), expected[i].first) << "[" << prelude << "] " << i;
      ASSERT_EQ(list[i]->kind(), expected[i].second) << "[" << prelude << "] " << i;
      // The element part ends at the first "." of a DotSelector, at the
      // first "#" of a HashSelector.
      const std::string& text = expected[i].first;
      const size_t split = expected[i].second == SelectorKind::kDot    ? text.find('.')
                           : expected[i].second == SelectorKind::kHash ? text.find('#')
                                                                       : text.size();
      ASSERT_EQ(static_cast<const SimpleSelector&>(*list[i]).name(), text.substr(0, split))
          << "[" << prelude << "] " << i;
    }
  }
}

// The splitting rules taken literally, one byte per step: bytes 128 to 255
// count as letters.
Strings referenceSplit(std::string_view block) {
  auto alnum = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           static_cast<unsigned char>(c) >= 0x80;
  };
  Strings pairs;
  std::string name, value;
  bool colon = false;
  for (size_t i = 0; i < block.size(); ++i) {
    const char c = block[i];
    if (c == ':') colon = true;
    if (!colon && (alnum(c) || c == '-' || c == '*')) {
      name += c;
    } else if (colon) {
      if (alnum(c) || std::string_view("#.-(),\"'%/").find(c) != std::string_view::npos)
        value += c;
      else if ((c == ' ' || (c >= 9 && c <= 13)) && !value.empty())
        value += ' ';
    }
    if (c == ';' || i + 1 == block.size()) {
      colon = false;
      if (!name.empty() && !value.empty()) pairs.push_back(name + "=" + value);
      name.clear();
      value.clear();
    }
  }
  return pairs;
}

TEST(DeclarationSplitter, AgreesWithByteByByteRulesOnRandomBlocks) {
  const std::string alphabet = "a-*:; \t#.()/!_=\xe9\x80\xa0\xff\"'%Z9";
  std::mt19937 rng(7);
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<size_t> length(1, 70);
  DeclarationSplitter splitter;
  for (int round = 0; round < 20000; ++round) {
    std::string block(length(rng), ' ');
    for (char& c : block) c = alphabet[pick(rng)];
    Recorder recorder;
    DeclarationList list;
    splitter.split(block, list, DeclarationSink(recorder));
    ASSERT_EQ(recorder.pairs, referenceSplit(block)) << "block: " << block;
  }
}

// The vector loads near the end of a block must stay inside it, and in the
// text near the end of the text: each text here fills an allocation of
// exactly its size (AddressSanitizer reports a byte read past it), with a
// pair ending at its last byte.
TEST(DeclarationSplitter, ReadsNothingPastTheEnd) {
  const std::string pattern = "color:#336699;  margin-top: 12px 1em;x:y";
  DeclarationSplitter splitter;
  for (size_t n = 1; n <= pattern.size(); ++n) {
    const std::string_view text(pattern.data() + pattern.size() - n, n);
    std::unique_ptr<char[]> exact(new char[n]);
    std::memcpy(exact.get(), text.data(), n);
    const std::string_view block(exact.get(), n);
    Recorder filtered;
    DeclarationList list;
    splitter.split(block, list, DeclarationSink(filtered));
    EXPECT_EQ(filtered.pairs, referenceSplit(text)) << text;
    Recorder inText;
    const InTextSplit result = splitter.splitInText(block, 0, list, DeclarationSink(inText));
    EXPECT_TRUE(result.complete) << text;
    EXPECT_EQ(result.end, n) << text;
    EXPECT_EQ(inText.pairs, referenceSplit(text)) << text;
  }
}

// A block split in the text ends at its "}" or the text's end, or stops at
// the pair in progress where it may hold a comment or marker.
struct InTextCase {
  const char* name;
  std::string text;  // the block's content starts after the first "{"
  Strings pairs;
  bool complete;
  size_t end;
};

void PrintTo(const InTextCase& c, std::ostream* os) { *os << c.name; }

class InTextSplitTest : public ::testing::TestWithParam<InTextCase> {};

TEST_P(InTextSplitTest, EndsAtTheBraceOrStopsAtTheSkip) {
  const InTextCase& c = GetParam();
  DeclarationSplitter splitter;
  Recorder recorder;
  DeclarationList list;
  const InTextSplit result =
      splitter.splitInText(c.text, c.text.find('{') + 1, list, DeclarationSink(recorder));
  EXPECT_EQ(recorder.pairs, c.pairs);
  EXPECT_EQ(result.complete, c.complete);
  EXPECT_EQ(result.end, c.end);
}

// "x" repeated: long enough runs to put what follows at every lane of a
// 16-byte load.
std::string xs(size_t n) { return std::string(n, 'x'); }

const InTextCase kInTextCases[] = {
    {"EndsAtBrace", "p{a:b;c:d}x:y", {"a=b", "c=d"}, true, 9},
    {"TextEndsInBlock", "p{a:b;c:d", {"a=b", "c=d"}, true, 9},
    {"EmptyBlock", "p{}", {}, true, 2},
    {"NothingAfterBrace", "p{", {}, true, 2},
    {"BraceInsideQuotes", "p{a:'x}y';c:d}", {"a='x"}, true, 6},
    {"ControlsLeftOut", "p{\ta\n:\x01" "b\tc\x7f;\r\n d :e}", {"a=bc", "d=e"}, true, 19},
    {"LongValueEndsAtBrace", "p{a:" + xs(40) + "}", {"a=" + xs(40)}, true, 44},
    {"CommentAfterPair", "p{a:b;/*x*/c:d}", {"a=b"}, false, 6},
    {"CommentInName", "p{a:b;c/*x*/d:e}", {"a=b"}, false, 6},
    {"CommentInValue", "p{a:b/*x*/c}", {}, false, 2},
    {"CommentAtStart", "p{/*x*/a:b}", {}, false, 2},
    {"MarkerOpenInValue", "p{a:b;c:d<!--e}", {"a=b"}, false, 6},
    {"BangAfterLessThan", "p{a:b<!x}", {}, false, 2},
    {"MarkerCloseInName", "p{a:b;c-->:d}", {"a=b"}, false, 6},
    {"MarkerCloseAfterLongValue", "p{a:b;c:" + xs(14) + "-->;d:e}", {"a=b"}, false, 6},
    {"MarkerCloseAfterLongName", "p{a:b;" + xs(14) + "-->:c}", {"a=b"}, false, 6},
    {"CommentAfterLongValue", "p{a:" + xs(15) + "/*x*/;b:c}", {}, false, 2},
    // Alone these bytes start nothing the reader skips.
    {"LoneSlashAndStar", "p{a:b/c *d;e/f:g}", {"a=b/c d", "ef=g"}, true, 16},
    {"LoneMarkerBytes", "p{a:b<c>d-e->f}", {"a=bcd-e-f"}, true, 14},
    {"SlashAtTextEnd", "p{a:b;/", {"a=b"}, true, 7},
    {"LessThanAtTextEnd", "p{a:b<", {"a=b"}, true, 6},
    // Pairs with room for whole windows after them, and what a pair cut from
    // a window's bit masks could get wrong.
    {"PlainPairs", "p{color:red;margin:0 1px;x:y}" + xs(40), {"color=red", "margin=0 1px", "x=y"},
     true, 28},
    {"DroppedByteInValue", "p{color:red !important;a:b}" + xs(40),
     {"color=red important", "a=b"}, true, 26},
    {"ColonInValue", "p{a:b:c;d:url(c:/x);e:f}" + xs(40), {"a=bc", "d=url(c/x)", "e=f"}, true, 23},
    {"HighBytes", "p{co\xe9lor:r\xe9" "d;\xff:\x80}" + xs(40), {"co\xe9lor=r\xe9" "d", "\xff=\x80"},
     true, 16},
    {"Quotes", "p{font-family:\"A B\",'C';x:'y}'}" + xs(40), {"font-family=\"A B\",'C'", "x='y"},
     true, 28},
    {"WhiteSpaceRuns", "p{  a:  b  c  ;\n  d : e ;\t}" + xs(40), {"a=b  c  ", "d=e "}, true, 26},
    {"SpaceBeforeBrace", "p{a:b }" + xs(40), {"a=b "}, true, 6},
    {"SpaceInName", "p{a b:c;d_e:f;g!:h}" + xs(40), {"ab=c", "de=f", "g=h"}, true, 18},
    {"StarInNameAndValue", "p{*zoom:1;a:b*c;d:e}" + xs(40), {"*zoom=1", "a=bc", "d=e"}, true, 19},
    {"EmptyNameOrValue", "p{:a;b:;;c:d;e: ;f}" + xs(40), {"c=d"}, true, 18},
    {"ControlInValue", "p{a:b\tc;d:e\n;f\r:g}" + xs(40), {"a=bc", "d=e", "f=g"}, true, 17},
    {"LongValueBetweenShortOnes", "p{a:b;c:" + xs(40) + ";d:e}" + xs(40),
     {"a=b", "c=" + xs(40), "d=e"}, true, 52},
    {"LongNameBetweenShortOnes", "p{a:b;" + xs(40) + ":c;d:e}" + xs(40),
     {"a=b", xs(40) + "=c", "d=e"}, true, 52},
    {"TextEndsInLongBlock", "p{" + xs(20) + ":" + xs(20) + ";a:b", {xs(20) + "=" + xs(20), "a=b"},
     true, 47},
    {"CommentAfterPlainPairs", "p{a:b;c:d;/*x*/e:f}" + xs(40), {"a=b", "c=d"}, false, 10},
    {"CommentInPlainValue", "p{a:b;c:d/*x*/e;f:g}" + xs(40), {"a=b"}, false, 6},
    {"MarkerOpenAfterPlainPair", "p{a:b;c:d<!--;e:f}" + xs(40), {"a=b"}, false, 6},
    {"MarkerCloseInPlainName", "p{a:b;c-->:d;e:f}" + xs(40), {"a=b"}, false, 6},
    // "*" is a name byte, so an unclosed comment may look like a plain pair.
    {"UnclosedCommentBeforePlainPair", "p{a:b;/*c:d;e:f}" + xs(40), {"a=b"}, false, 6},
};

INSTANTIATE_TEST_SUITE_P(Splitter, InTextSplitTest, ::testing::ValuesIn(kInTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The parse taken the plain way, to compare the parser with: the reader
// collects every block into a chunk (its rules pinned by the reader's own
// tests) and the splitter cuts that; a rule for each block after a selector
// prelude when both were non-empty.
struct PlainParse {
  Strings rules;
  Strings pairs;
};

PlainParse parseByCollecting(std::string_view text) {
  PlainParse out;
  if (text.empty() || CssReader::looksLikeHtml(text)) return out;
  CssReader reader(text);
  SelectorListBuilder builder;
  DeclarationSplitter splitter;
  Recorder recorder;
  SelectorList selectors;
  bool haveSelectors = false;
  reader.setState(LexerState::kBetweenRules);
  do {
    reader.nextChunk();
    if (reader.state() == LexerState::kSelectors) {
      // "}" characters at the prelude's start, with the white space around
      // them, are not part of it.
      std::string_view prelude = reader.chunk();
      const size_t first = prelude.find_first_not_of(" \t\n\v\f\r");
      if (first != std::string_view::npos && prelude[first] == '}')
        prelude.remove_prefix(std::min(prelude.size(), prelude.find_first_not_of("} \t\n\v\f\r")));
      selectors.clear();
      haveSelectors = builder.build(prelude, selectors);
    } else if (reader.state() == LexerState::kBlockEnd) {
      DeclarationList list;
      splitter.split(reader.chunk(), list, DeclarationSink(recorder));
      if (haveSelectors && !reader.chunk().empty()) {
        std::string rule;
        for (const auto& selector : selectors)
          rule.append("[").append(selector->selectorText()).append("]");
        out.rules.push_back(rule + ":" + std::to_string(list.size()));
      }
      haveSelectors = false;
      reader.setState(LexerState::kBetweenRules);
    }
  } while (!reader.atEnd());
  out.pairs = std::move(recorder.pairs);
  return out;
}

void expectParsedAsCollected(const std::string& text) {
  Stylesheet sheet;
  Recorder recorder;
  parseStyleSheet(text, sheet, DeclarationSink(recorder));
  const PlainParse expected = parseByCollecting(text);
  ASSERT_EQ(describeRules(sheet), expected.rules) << "text: " << text;
  ASSERT_EQ(recorder.pairs, expected.pairs) << "text: " << text;
}

// The parser splits blocks in the text and collects only the rest of a
// block that holds a comment or marker: the pairs, each handed on once, and
// the rules must come out as if every block had been collected.
TEST(InTextBlocks, ParseLikeCollectedBlocksOnRandomText) {
  const std::string alphabet = "a-*:;{} \t\n\r\x01\x7f#./!<>e9'\",@\xe9";
  std::mt19937 rng(11);
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  // Long enough texts for the vector runs, not only the byte loops.
  std::uniform_int_distribution<size_t> length(1, 200);
  for (int round = 0; round < 20000; ++round) {
    std::string text(length(rng), ' ');
    for (char& c : text) c = alphabet[pick(rng)];
    expectParsedAsCollected(text);
  }
  // Pairs far longer than the splitter's buffers start out.
  expectParsedAsCollected("p{" + xs(300) + ":" + xs(5000) + " y;z:" + xs(70000) + "}");
  // Plain declarations, long runs, and comments and markers at and around
  // every lane of a load.
  for (size_t k = 0; k < 20; ++k) {
    for (const char* skip : {"/*c*/", "<!--", "-->", "<!", "/", "-"}) {
      expectParsedAsCollected("p {\n  color: red;\n\tmargin:\t0 1px\r\n}\nq{\n}\n.a{b:" + xs(k) +
                              skip + "d;e:f}r{" + xs(k) + skip + ":g;h:i}");
    }
  }
}

// Sheets of realistic pairs: plain ones, and ones a splitter taking plain
// pairs a faster way must give to its byte walk (a dropped byte, a second
// ":", quotes, bytes 128 to 255, tabs and line breaks, "*" in a name, long
// pairs, comments and markers), with white space of every length before
// and after, so that pairs start and end at every lane of a load.
TEST(InTextBlocks, ParseLikeCollectedBlocksOnRandomSheets) {
  const std::vector<std::string> names = {
      "color", "font-size", "-webkit-box-sizing", "--bs-blue", "*zoom", "_height",
      "a b", "co\xe9lor", "margin-top", "x", "", "/*n*/x", "/*open", "y-->", "<!--z"};
  const std::vector<std::string> values = {
      "red", "0 1px", "#0d6efd", "url(c:/x.png)", "red !important", "'a b'", "\"x;y\"",
      "1px  2px  ", "a/*c*/b", "x-->", "<!y", "r\xe9" "d", xs(20), xs(40), "", " ", "a\tb",
      "rgba(0,0,0,.5)", "calc(100% - 2rem)", "a:b", "1*2", "a<b", "c>d", "'x}y'"};
  const std::vector<std::string> colons = {":", ": ", " : ", "::", ":\n  ", ""};
  const std::vector<std::string> ends = {";", "; ", ";\n  ", ";;", " ;", ""};
  std::mt19937 rng(5);
  auto pick = [&rng](const std::vector<std::string>& from) { return from[rng() % from.size()]; };
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const size_t rules = 1 + rng() % 4;
    for (size_t r = 0; r < rules; ++r) {
      text += std::string(rng() % 17, ' ') + "p" + std::string(rng() % 3, ' ') + "{";
      const size_t pairs = rng() % 6;
      for (size_t k = 0; k < pairs; ++k) {
        text += std::string(rng() % 18, k % 2 == 0 ? ' ' : '\n');
        text += pick(names) + pick(colons) + pick(values);
        if (k + 1 < pairs) text += pick(ends);
      }
      if (r + 1 < rules || rng() % 2 == 0) text += std::string(rng() % 3, ' ') + "}";
    }
    expectParsedAsCollected(text);
  }
}

TEST(InTextBlocks, ParseLikeCollectedBlocksOnCorpus) {
  const auto sheets = cssfilter::testing::readCorpusSheets(CSSFILTER_CORPUS_DIR);
  if (sheets.empty()) GTEST_SKIP() << "no style sheets at " << CSSFILTER_CORPUS_DIR;
  for (const auto& sheet : sheets) {
    SCOPED_TRACE(sheet.name);
    expectParsedAsCollected(sheet.text);
  }
}

}  // namespace
}  // namespace cssfilter::css

// The lexer chunk by chunk: which prelude and block texts it cuts, and the
// state it leaves after each.
#include "css/css_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/corpus_sheets.h"

namespace cssfilter::css {
namespace {

// One chunk as "<state>:<text>"; a run of chunks is what a parser would see.
std::vector<std::string> readAll(std::string_view text) {
  CssReader reader(text);
  std::vector<std::string> chunks;
  reader.setState(LexerState::kBetweenRules);
  do {
    reader.nextChunk();
    chunks.push_back(std::to_string(static_cast<int>(reader.state())) + ":" +
                     std::string(reader.chunk()));
    if (reader.state() == LexerState::kBlockEnd) reader.setState(LexerState::kBetweenRules);
  } while (!reader.atEnd());
  return chunks;
}

using Chunks = std::vector<std::string>;

struct ChunkCase {
  const char* name;
  std::string text;
  Chunks expected;
};

void PrintTo(const ChunkCase& c, std::ostream* os) { *os << c.name; }

class ChunkTest : public ::testing::TestWithParam<ChunkCase> {};

TEST_P(ChunkTest, CutsTextIntoChunks) {
  EXPECT_EQ(readAll(GetParam().text), GetParam().expected) << "text: " << GetParam().text;
}

const ChunkCase kChunkCases[] = {
    {"SimpleRule", "p { color: red }", {"2:p ", "4:color: red "}},
    {"NoSpaces", "p{a:b}q{c:d}", {"2:p", "4:a:b", "2:q", "4:c:d"}},
    // Comments leave nothing behind, also inside a word.
    {"CommentInPrelude", "p /* a { b } */ { color: red }", {"2:p  ", "4:color: red "}},
    {"CommentJoinsWord", "p/*x*/q{}", {"2:pq", "4:"}},
    {"CommentsInARow", "/*a*//*b*/p{/*c*//*d*/x:y}", {"2:p", "4:x:y"}},
    // "/*/" does not close the comment it opens.
    {"SlashStarSlash", "/*/ p { a: b } */ q { c: d }", {"2: q ", "4:c: d "}},
    {"UnclosedCommentAfterRule", "p { a: b } /* open", {"2:p ", "4:a: b ", "1:"}},
    {"UnclosedCommentInBlock", "p { a: b /* open", {"2:p ", "4:a: b "}},
    {"CommentInsideQuotes", "p{content:\"a/*x*/b\"}", {"2:p", "4:content:\"ab\""}},
    // HTML markers; a marker in the last four bytes is ordinary text.
    {"HtmlMarkers", "<!-- p { color: red } -->", {"2: p ", "4:color: red ", "1:-->"}},
    {"MarkerCloseMidPrelude", "a-->b{c}", {"2:ab", "4:c"}},
    {"MarkerOpenInBlock", "p{a<!--b}", {"2:p", "4:ab"}},
    {"MarkerInLastFourBytes", "p{}<!--", {"2:p", "4:", "1:<!--"}},
    // The byte right after a marker is taken as it stands, even a comment
    // opener; only at the start of a chunk is a second skip made.
    {"CommentAfterMarkerMidPrelude", "a<!--/*x*/b{c}", {"2:a/*x*/b", "4:c"}},
    {"CommentAfterMarkerAtChunkStart", "<!--/*x*/b{c}", {"2:b", "4:c"}},
    {"MarkerPairIsSkipped", "a<!---->b{c}", {"2:ab", "4:c"}},
    // At-rules.
    {"AtRuleStatement", "@import url(x.css); p { color: red }",
     {"1:@import url(x.css)", "2:p ", "4:color: red "}},
    {"AtRuleStatementEatsBrace", "@charset \"x\";}p{a:b}", {"1:@charset \"x\"", "2:p", "4:a:b"}},
    {"AtRuleBlockEndsAtFirstBrace", "@media print { p { color: red } } h1 { color: blue }",
     {"6:@media print ", "4:p { color: red ", "2:} h1 ", "4:color: blue "}},
    {"AtSignAnywhereInPrelude", "a@b{c:d}", {"6:a@b", "4:c:d"}},
    {"AtRuleCutOffByEnd", "@import x", {"6:@import x"}},
    // Stray ";" and unbalanced braces.
    {"SemicolonDropsPrelude", "p; q { color: red }", {"2: q ", "4:color: red "}},
    {"EmptyPrelude", "{ color: red }", {"2:", "4:color: red "}},
    {"StrayCloseBrace", "} p{a:b}", {"2:} p", "4:a:b"}},
    {"TextEndsInBlock", "p { color: red", {"2:p ", "4:color: red"}},
    {"TextEndsAfterOpenBrace", "p {", {"2:p "}},
    {"TextEndsInPrelude", "p { a: b } q", {"2:p ", "4:a: b ", "1:q"}},
    {"QuotesMeanNothing", "p{content:'}'}", {"2:p", "4:content:'", "1:'}"}},
    // Control characters vanish, spaces stay, bytes above 127 are kept.
    {"TabInBlock", "p {a:\tb}", {"2:p ", "4:a:b"}},
    {"LineBreaks", "h1,\r\nh2\n{\n  a: b;\n}\n", {"2:h1,h2", "4:a: b;", "1:"}},
    {"ControlBytes", std::string("p\x01q\x7f{a\x1f" "b:c}"), {"2:pq", "4:ab:c"}},
    {"HighBytes", "p\xe9{a:\xff}", {"2:p\xe9", "4:a:\xff"}},
    {"OnlyWhiteSpace", "  \n\t ", {"1:"}},
};

INSTANTIATE_TEST_SUITE_P(Lexer, ChunkTest, ::testing::ValuesIn(kChunkCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LooksLikeHtml, TestsOnlyTheVeryFirstBytes) {
  struct Case {
    const char* text;
    bool html;
  };
  const Case cases[] = {
      {"<HTML><body>", true},   {"<!DOCTYPE html>", true}, {"<html", true},
      {"<HtMl>", true},         {"<!doctype", true},       {" <html>", false},
      {"<htm", false},          {"<!doctyp", false},       {"p { }", false},
      {"<!-- p {} -->", false}, {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(CssReader::looksLikeHtml(c.text), c.html) << c.text;
}

TEST(CssReader, NeverMovesPastTheEnd) {
  // Every look-ahead near the end: partial comment openers and markers.
  for (const char* text : {"/", "/*", "/**", "<!-", "<!--", "--", "-->", "p{/", "p{<!-", "a{b}-"}) {
    CssReader reader(text);
    reader.setState(LexerState::kBetweenRules);
    for (int i = 0; i < 4 && !reader.atEnd(); ++i) {
      reader.nextChunk();
      if (reader.state() == LexerState::kBlockEnd) reader.setState(LexerState::kBetweenRules);
    }
    EXPECT_TRUE(reader.atEnd()) << text;
    EXPECT_EQ(reader.position(), std::string_view(text).size()) << text;
  }
}

// The lexer's rules taken literally, one byte per step with no run copying:
// the fast reader must cut every text into the same chunks.
class ReferenceReader {
 public:
  explicit ReferenceReader(std::string_view text) : t_(text) {}
  bool atEnd() const { return p_ >= t_.size(); }
  int state = 1;
  std::string chunk;

  void skip() {
    while (t_.size() - p_ >= 2 && t_[p_] == '/' && t_[p_ + 1] == '*') {
      size_t q = p_ + 2;
      while (q + 1 < t_.size() && !(t_[q] == '*' && t_[q + 1] == '/')) ++q;
      p_ = q + 1 < t_.size() ? q + 2 : t_.size();
    }
    if (t_.size() - p_ >= 5) {
      if (t_.substr(p_, 4) == "<!--") p_ += 4;
      if (t_.size() - p_ >= 3 && t_.substr(p_, 3) == "-->") p_ += 3;
    }
  }
  static bool control(char c) { return static_cast<unsigned char>(c) < 32 || c == 127; }
  static bool space(char c) { return c == ' ' || (c >= 9 && c <= 13); }

  void next() {
    chunk.clear();
    while (!atEnd() && space(t_[p_])) ++p_;
    while (!atEnd()) {
      skip();
      if (state == 1) {
        chunk.clear();
        while (!atEnd() && t_[p_] != '{' && t_[p_] != ';') {
          skip();
          if (!atEnd() && t_[p_] != '{' && t_[p_] != ';') {
            if (t_[p_] == '@') state = 6;
            if (!control(t_[p_])) chunk += t_[p_];
            ++p_;
          }
        }
        if (atEnd()) return;
        if (state == 6 && t_[p_] == ';') {
          ++p_;
          state = 1;
          if (!atEnd() && t_[p_] == '}') ++p_;
          return;
        }
        if (t_[p_] == '{') {
          state = chunk.find('@') != std::string::npos ? 6 : 2;
          ++p_;
          return;
        }
        ++p_;
        continue;
      }
      chunk.clear();
      while (!atEnd() && t_[p_] != '}') {
        skip();
        if (atEnd() || t_[p_] == '}') break;
        if (!control(t_[p_])) chunk += t_[p_];
        ++p_;
      }
      state = 4;
      if (!atEnd()) ++p_;
      return;
    }
  }

 private:
  std::string_view t_;
  size_t p_ = 0;
};

std::vector<std::string> referenceReadAll(std::string_view text) {
  ReferenceReader reader(text);
  std::vector<std::string> chunks;
  do {
    reader.next();
    chunks.push_back(std::to_string(reader.state) + ":" + reader.chunk);
    if (reader.state == 4) reader.state = 1;
  } while (!reader.atEnd());
  return chunks;
}

TEST(CssReader, AgreesWithByteByByteRulesOnRandomText) {
  // An alphabet dense in the bytes that matter, so that comments, markers,
  // at-rules and braces meet each other and the end of the text often.
  const std::string alphabet = "/*<!->{};@ \t\na:,\x7f\xe9";
  std::mt19937 rng(20261222);
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<size_t> length(1, 40);
  for (int round = 0; round < 20000; ++round) {
    std::string text(length(rng), ' ');
    for (char& c : text) c = alphabet[pick(rng)];
    ASSERT_EQ(readAll(text), referenceReadAll(text)) << "text: " << text;
  }
}

TEST(CssReader, AgreesWithByteByByteRulesOnCorpus) {
  const auto sheets = cssfilter::testing::readCorpusSheets(CSSFILTER_CORPUS_DIR);
  if (sheets.empty()) GTEST_SKIP() << "no style sheets at " << CSSFILTER_CORPUS_DIR;
  for (const auto& sheet : sheets)
    EXPECT_EQ(readAll(sheet.text), referenceReadAll(sheet.text)) << sheet.name;
}

}  // namespace
}  // namespace cssfilter::css

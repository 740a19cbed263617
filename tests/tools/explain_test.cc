// End-to-end tests of "cssfilter explain": the built tool on small sheets,
// one per thing it explains, on every sheet of the shared corpus, and its
// HTML page in a headless browser.  The expectations name the verdicts and
// the words a reader looks for, not the filter's rules, which the tool
// takes from the library.
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <unistd.h>
#endif

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/corpus_sheets.h"
#include "tool_runner.h"

namespace cssfilter::testing {
namespace {

using nlohmann::json;

// The sheet goes in on standard input, which the argument "-" names. ASSERT macros need a function
// returning void, so the checks here are EXPECT: after a failed one the parse still runs, and
// output that is not JSON makes it throw, which GoogleTest reports as a failure of the calling
// test.
json explainJson(const std::string& css) {
  const ScratchDir dir;
  // -q: the note on how a text of code page bytes was read is not the
  // explanation; nothing else may go to standard error.
  const ToolResult r = runTool({"explain", "--json", "-q", "-"}, dir.path(), css);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err, "");
  return json::parse(r.out);
}

// Runs without -q, so notes may reach standard error; its content is shown with a wrong exit code
// but not tested.
std::string explainText(const std::string& css) {
  const ScratchDir dir;
  const ToolResult r = runTool({"explain", "-"}, dir.path(), css);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return r.out;
}

// The line of text that shows a declaration: it starts with the
// declaration (indented) and carries the verdict.
std::string textLineOf(const std::string& text, const std::string& declaration) {
  // The first line that starts with the text wins, so two declarations with the same spelling in
  // one sheet could not be told apart. With no newline after the match, the huge length is cut at
  // the end of the text.
  const size_t at = text.find("    " + declaration);
  // An empty line makes the caller's search for the label fail, since no label in the table is
  // empty.
  if (at == std::string::npos) return {};
  return text.substr(at, text.find('\n', at) - at);
}

// One row of the table. Both indexes count from 0: { 0, 2 } in the repeated value row means the
// third declaration of the first rule, spelled "color:red" where the first one is "color: red".
struct Case {
  const char* what;
  const char* css;
  size_t rule;         // index in "rules"
  size_t declaration;  // index in the rule's "declarations"
  const char* verdict;
  const char* reasonHas;  // words the reason must hold ("" for none)
  const char* label;      // what the text form shows on the declaration's line
};

// A row's "what" also becomes its test name, so it must stay unique after the characters other
// than letters and digits have turned into underscores.
const Case kCases[] = {
    {"kept", "p { color: red }", 0, 0, "kept", "color red", "kept"},
    {"expanded", "p { margin: 1pt 2pt }", 0, 0, "expanded", "margin-right/left 2pt", "expanded"},
    {"replaced", "p { color: red }\np { color: blue }", 0, 0, "replaced", "line 2 (color: blue)",
     "replaced"},
    {"no effect on a type 0 record", "div { display: none; color: red }", 0, 1, "no_effect",
     "the same without it", "no effect"},
    {"no effect of a repeated value", "p { color: red; margin-left: 1pt; color:red }", 0, 2,
     "no_effect", "earlier declaration", "no effect"},
    {"unknown property", "p { colour: red }", 0, 0, "unknown_property", "did you mean color",
     "unknown property"},
    {"custom property", "p { --gap: 1pt }", 0, 0, "unknown_property", "custom property",
     "unknown property"},
    {"vendor prefix", "p { -webkit-text-align: left }", 0, 0, "unknown_property", "text-align",
     "unknown property"},
    {"value refused", "p { width: auto }", 0, 0, "value_refused", "width accepts a length",
     "value refused"},
    {"keywords accepted", "p { text-align: middle }", 0, 0, "value_refused", "center",
     "value refused"},
    {"css variable", "p { color: var(--c) }", 0, 0, "value_refused", "var()", "value refused"},
    {"shorthand dropped", "p { margin: auto }", 0, 0, "shorthand_dropped", "no part", "shorthand"},
    {"important", "p { color: red !important }", 0, 0, "important", "red important", "!important"},
    {"not a declaration", "p { color red; margin-left: 1pt }", 0, 0, "not_a_declaration", "\":\"",
     "ignored"},
    {"in an at-rule block", "@font-face { font-family: x }", 0, 0, "in_dropped_block", "at-rule",
     "dropped with its block"},
    {"in a block without a selector", "{ color: red }\np { color: blue }", 0, 0, "in_dropped_block",
     "block is dropped", "dropped with its block"},
};

class ExplainReason : public ::testing::TestWithParam<Case> {};

// Runs the tool twice on the same sheet, once per output form. The declaration's text from the
// JSON is the key that finds its line in the text form, so both forms have to spell the
// declaration alike.
TEST_P(ExplainReason, JsonAndTextSayTheSame) {
  const Case& c = GetParam();
  const json j = explainJson(c.css);
  // The index into a const json array is not checked by operator[], so a short list has to end the
  // test here. The declaration index goes through at(), which throws instead.
  ASSERT_GT(j["rules"].size(), c.rule);
  const json& decl = j["rules"][c.rule]["declarations"].at(c.declaration);
  EXPECT_EQ(decl["verdict"], c.verdict) << decl.dump(2);
  EXPECT_NE(decl["reason"].get<std::string>().find(c.reasonHas), std::string::npos) << decl.dump(2);

  const std::string text = explainText(c.css);
  const std::string line = textLineOf(text, decl["text"].get<std::string>());
  EXPECT_NE(line.find(c.label), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Cases, ExplainReason, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                           std::string name = info.param.what;
                           for (char& ch : name) {
                             // GoogleTest takes letters, digits and underscores in a parameter
                             // name: "in an at-rule block" becomes in_an_at_rule_block. The cast
                             // is needed because isalnum is undefined for a negative char.
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

TEST(Explain, ImportantSaysWhatWouldWork) {
  // The declaration is copied out of the temporary document; a plain reference into it would
  // dangle after this statement.
  const json decl = explainJson("p { color: red !important }")["rules"][0]["declarations"][0];
  // Just the "!" goes, and the word "important" stays behind as part of the value: "red
  // !important" is read as "red important".
  EXPECT_EQ(decl["read_as"], "color: red important");
  EXPECT_EQ(decl["removed"], "!");
  EXPECT_EQ(decl["would_work"], json::array({"color: red"}));
}

// Compares the first suggestion with a fixed spelling. The rows cover a missing unit (0 to 0pt), a
// converted number (1.5 to 150%), a replaced unit (2rem to 2em), a variable defined in the sheet
// and the fallback of an undefined one.
TEST(Explain, WhatWouldWorkIsWhatTheFilterKeeps) {
  struct Case {
    const char* css;
    const char* first;  // the first alternative
  } cases[] = {
      {"p { margin-left: 0 }", "margin-left: 0pt"},
      {"p { margin: 0 auto }", "margin: 0pt auto"},
      {"p { line-height: 1.5 }", "line-height: 150%"},
      {"p { padding-left: 2rem }", "padding-left: 2em"},
      {":root { --c: #336699 }\np { color: var(--c) }", "color: #336699"},
      {"p { color: var(--none, red) }", "color: red"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.css);
    const json rules = explainJson(c.css)["rules"];
    // The last rule is the one under test: in the sheet with :root, rule 0 defines the variable
    // and rule 1 uses it.
    const json decl = rules[rules.size() - 1]["declarations"][0];
    // Which of the three verdicts applies depends on the row, and this test accepts each of them.
    EXPECT_TRUE(decl["verdict"] == "value_refused" || decl["verdict"] == "shorthand_dropped" ||
                decl["verdict"] == "expanded")
        << decl.dump(2);
    // Guards the index 0 below. As an ASSERT inside the loop it ends the whole test, so later rows
    // do not run after such a failure.
    ASSERT_FALSE(decl["would_work"].empty()) << decl.dump(2);
    EXPECT_EQ(decl["would_work"][0], c.first);
  }
}

TEST(Explain, SplitterRemovalsShowTheValueAsRead) {
  const json decl =
      explainJson("p { background: url(c:/x.png) red }")["rules"][0]["declarations"][0];
  EXPECT_EQ(decl["read_as"], "background: url(c/x.png) red");
  EXPECT_EQ(decl["removed"], ":");
  EXPECT_EQ(decl["verdict"], "expanded");
  // A dropped part is spelled as read, without the colon that was removed, and not as it stands in
  // the sheet.
  EXPECT_EQ(decl["dropped_parts"], json::array({"url(c/x.png)"}));
}

TEST(Explain, ShorthandPartsThatAreDropped) {
  const json decl =
      explainJson("p { font: bold 12pt Arial, serif }")["rules"][0]["declarations"][0];
  EXPECT_EQ(decl["verdict"], "expanded");
  // Of the two families in the list, "Arial, serif", the second is reported as dropped while the
  // shorthand as a whole still counts as expanded.
  EXPECT_EQ(decl["dropped_parts"], json::array({"serif"}));
  const json longhands = decl["longhands"];
  // Has to stop the test on a shorter list, because index 2 is used next.
  ASSERT_EQ(longhands.size(), 3u);
  EXPECT_EQ(longhands[2]["property"], "font-family");
}

TEST(Explain, RecordsTheirTypeAndMerges) {
  const json j = explainJson(
      "p { color: red }\n"
      "span { display: inline }\n"
      "div { display: none }\n"
      "p { margin-left: 1pt }\n");
  const json& styles = j["styles"];
  ASSERT_EQ(styles.size(), 3u);
  EXPECT_EQ(styles[0]["name"], "p");
  EXPECT_EQ(styles[0]["rule_lines"], json::array({1, 4}));
  EXPECT_EQ(styles[1]["style_type"], 2);
  EXPECT_NE(styles[1]["type_reason"].get<std::string>().find("display: inline"), std::string::npos);
  EXPECT_EQ(styles[2]["style_type"], 0);
  EXPECT_NE(styles[2]["type_reason"].get<std::string>().find("display: none"), std::string::npos);
  EXPECT_EQ(j["summary"]["records"], 3);
  // Object keys in JSON are strings, hence "0" and not 0. The library turns a braced list of pairs
  // that start with a string into an object, here one record each for div (0), p (1) and span (2).
  EXPECT_EQ(j["summary"]["records_by_type"], json({{"0", 1}, {"1", 1}, {"2", 1}}));
}

TEST(Explain, EachStyleOfARuleGetsItsOwnVerdictWhereTheyDiffer) {
  const json j = explainJson("h1, h2 { color: red; margin-left: 1pt }\nh2 { color: blue }");
  const json& decls = j["rules"][0]["declarations"];
  EXPECT_EQ(decls[0]["verdict"], "kept");
  ASSERT_EQ(decls[0]["per_style"].size(), 2u);
  EXPECT_EQ(decls[0]["per_style"][1]["style"], "h2");
  EXPECT_EQ(decls[0]["per_style"][1]["verdict"], "replaced");
  EXPECT_NE(decls[0]["per_style"][1]["detail"].get<std::string>().find("line 2"), std::string::npos);
  // Nothing replaces margin-left in either style, so there is no difference to list and the array
  // is empty.
  EXPECT_TRUE(decls[1]["per_style"].empty());
}

TEST(Explain, NamesExportRefuses) {
  const json j = explainJson("#x { color: red } p.y { color: red }");
  // The field holds the character that export objects to, and null for a name it accepts; the
  // summary collects the full names instead.
  EXPECT_EQ(j["styles"][0]["export_refuses"], "#");
  EXPECT_TRUE(j["styles"][1]["export_refuses"].is_null());
  EXPECT_EQ(j["summary"]["export_refuses"], json::array({"#x"}));
  EXPECT_NE(explainText("#x { color: red }").find("export refuses this name"), std::string::npos);
}

TEST(Explain, AtRulesAndTheRulesInsideThem) {
  const json j = explainJson(
      "@import url(x.css);\n"
      "@media print { p { color: red } h1 { color: blue } }\n"
      "@keyframes f { from { opacity: 0 } to { opacity: 1 } }\n");
  const json& rules = j["rules"];
  // Five entries are the least that the sheet must give, and the fixed indexes below reach up to
  // 2.
  ASSERT_GE(rules.size(), 5u);
  EXPECT_EQ(rules[0]["kind"], "at_rule_statement");
  EXPECT_EQ(rules[1]["kind"], "at_rule_block");
  EXPECT_NE(rules[1]["note"].get<std::string>().find("ordinary rules"), std::string::npos);
  EXPECT_EQ(rules[2]["kind"], "rule");
  // The entry after the @media block is h1 and not p: the first rule inside the braces gets no
  // entry of its own between them.
  EXPECT_EQ(rules[2]["styles"], json::array({"h1"}));
  EXPECT_EQ(rules[2]["inside_at_rule"], "@media print");
  // The place of "to" in the list is left open, so the loop searches for it. Without the flag the
  // test would pass when no such rule was there.
  bool sawTo = false;
  for (const json& r : rules) {
    if (r["styles"] == json::array({"to"})) {
      sawTo = true;
      EXPECT_EQ(r["inside_at_rule"], "@keyframes f");
      EXPECT_NE(r["note"].get<std::string>().find("ordinary rule"), std::string::npos);
    }
  }
  EXPECT_TRUE(sawTo) << rules.dump(2);
}

TEST(Explain, SummaryCountsEveryDeclarationOnce) {
  const json s = explainJson("p { color: red; colour: red; width: auto; margin: 1pt }")["summary"];
  EXPECT_EQ(s["declarations"], 4);
  // A shorthand counts as kept too: color and margin make 2, colour and width are dropped for a
  // different reason each, and 2 + 1 + 1 gives the 4 declarations.
  EXPECT_EQ(s["kept"], 2);
  EXPECT_EQ(s["dropped"], json({{"unknown_property", 1}, {"value_refused", 1}}));
  const std::string text = explainText("p { color: red; colour: red }");
  EXPECT_LT(text.find("summary"), text.find("line 1"));
}

TEST(Explain, BytesOfTheCodePageComeOutAsUtf8) {
  // The byte E9 alone is not valid UTF-8; in code page 1252 it is an e with an acute accent, which
  // the output must hold as the two bytes C3 A9.
  const json j = explainJson("p\xe9 { font-family: 'Caf\xe9', serif; color: #336699 }");
  EXPECT_EQ(j["styles"][0]["name"], "p\u00e9");
  EXPECT_EQ(j["rules"][0]["declarations"][0]["text"], "font-family: 'Caf\u00e9', serif");
}

// A sheet saved as UTF-8 is read as import reads it (handed over as UTF-16),
// so the names are those of the records, not its bytes taken as 1252.  A
// leftover "}" after an at-rule names no style, as in the filter.
TEST(Explain, ReadsTheTextAsImportDoes) {
  const std::string utf8 = "@media print { p { color: red } } \xc3\xa9t\xc3\xa9 { font-family: 'S\xc3\xbc\xc3\x9f' }";
  const json j = explainJson(utf8);
  // The p inside @media is dropped with the block, so the style after it is the only one.
  ASSERT_EQ(j["styles"].size(), 1u) << j.dump(2);
  EXPECT_EQ(j["styles"][0]["name"], "\u00e9t\u00e9");
  // The temporary ScratchDir lives until the end of the full expression, so the working directory
  // is still there while the tool runs.
  const json ansi = json::parse(
      runTool({"explain", "--json", "-q", "--encoding", "ansi", "-"}, ScratchDir().path(), utf8).out);
  // With the encoding forced, each byte is a character of its own: C3 A9, one letter in UTF-8,
  // comes out as U+00C3 U+00A9.
  EXPECT_EQ(ansi["styles"][0]["name"], "\u00c3\u00a9t\u00c3\u00a9");
}

TEST(Explain, AMissingFileFails) {
  const ScratchDir dir;
  // Calls runTool directly because the two helpers expect exit code 0.
  const ToolResult r = runTool({"explain", "missing.css"}, dir.path());
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(r.out, "");
}

// ---- Every sheet of the corpus ------------------------------------------------

TEST(ExplainCorpus, CountsAgreeWithImport) {
  // The environment variable takes precedence over the directory compiled into the test.
  const char* dirOverride = std::getenv("CSSFILTER_CORPUS_DIR");
  const auto sheets = readCorpusSheets(dirOverride ? dirOverride : CSSFILTER_CORPUS_DIR);
  // Skipping shows that nothing was checked; an empty loop would count as a pass.
  if (sheets.empty()) GTEST_SKIP() << "corpus absent: " << CSSFILTER_CORPUS_DIR;
  for (const auto& sheet : sheets) {
    SCOPED_TRACE(sheet.name);
    const ScratchDir dir;
    dir.write("s.css", sheet.text);
    const ToolResult ex = runTool({"explain", "--json", "s.css"}, dir.path());
    ASSERT_EQ(ex.exitCode, 0) << ex.err;
    const ToolResult im = runTool({"import", "--json", "s.css"}, dir.path());
    ASSERT_EQ(im.exitCode, 0) << im.err;
    const json e = json::parse(ex.out);
    const json i = json::parse(im.out);

    std::map<std::string, size_t> byType;
    // Types are counted from what import wrote, with string keys to match the JSON object. A type
    // without records gets no key, so the summary must leave it out as well for the comparison to
    // hold.
    for (const json& r : i["records"]) ++byType[std::to_string(r["style_type"].get<int>())];
    EXPECT_EQ(e["summary"]["records"], i["records"].size());
    EXPECT_EQ(e["summary"]["records_by_type"], json(byType));

    // Every record is explained, under its own name and type.
    size_t explained = 0;
    for (const json& s : e["styles"]) {
      // A null record marks a style that gave none, so there is nothing in the import output to
      // compare it with.
      if (s["record"].is_null()) continue;
      // Record numbers count from 1: record 1 is index 0. A number past the end makes at() throw.
      const json& r = i["records"].at(s["record"].get<size_t>() - 1);
      EXPECT_EQ(s["name"], r["name"]);
      EXPECT_EQ(s["style_type"], r["style_type"]);
      ++explained;
    }
    EXPECT_EQ(explained, i["records"].size());

    // Kept and dropped declarations must add up to the total, so a declaration that is missed or
    // counted twice in the summary shows up here.
    size_t dropped = 0;
    for (const auto& [key, n] : e["summary"]["dropped"].items()) dropped += n.get<size_t>();
    EXPECT_EQ(e["summary"]["kept"].get<size_t>() + dropped, e["summary"]["declarations"]);
  }
}

// ---- The HTML page in a headless browser ----------------------------------------

#if defined(_WIN32)
// The page is the same bytes on both systems; the browser that checks it is
// Debian's, in the Linux build.
TEST(ExplainPage, SamplesShowTheirRecordsInABrowser) { GTEST_SKIP() << "no browser here"; }
#else
// Gives the first of the two paths that may be executed, or an empty string, on which the test
// skips itself.
std::string findChromium() {
  for (const char* path : {"/usr/bin/chromium", "/usr/bin/chromium-browser"}) {
    if (::access(path, X_OK) == 0) return path;
  }
  return {};
}

// Records the computed style of every sample paragraph in the page, which
// only this test adds: the page itself has no script.
constexpr const char* kProbe = R"(<script>
const out = [];
for (const p of document.querySelectorAll('p.sample')) {
  const cs = getComputedStyle(p);
  out.push({record: Number(p.closest('section').dataset.record), fontSize: cs.fontSize,
            fontWeight: cs.fontWeight, color: cs.color, marginLeft: cs.marginLeft,
            borderTopWidth: cs.borderTopWidth, fontStyle: cs.fontStyle});
}
const pre = document.createElement('pre');
pre.id = 'computed';
pre.textContent = JSON.stringify(out);
document.body.appendChild(pre);
</script>)";

// The conversion stops at the first character that is not part of the number, so "48px" gives 48.
// A value without a leading number, such as "auto", throws.
double px(const json& value) { return std::stod(value.get<std::string>()); }

// Expects "#rrggbb" and builds the form that getComputedStyle returns, spaces included. Offsets 1,
// 3 and 5 skip the "#": "#336699" becomes "rgb(51, 102, 153)".
std::string rgb(const std::string& hex) {
  const auto c = [&](size_t at) { return std::to_string(std::stoi(hex.substr(at, 2), nullptr, 16)); };
  return "rgb(" + c(1) + ", " + c(3) + ", " + c(5) + ")";
}

// Null stands for a property the record does not set, and the caller then skips that check. The
// group itself must be present, since operator[] on a const json cannot add it. The pointer is
// valid as long as the record is.
const json* field(const json& record, const char* group, const char* key) {
  return record[group].contains(key) ? &record[group][key] : nullptr;
}

// Writes the page, adds the probe to a copy, lets the browser run it and dump the resulting
// document, then compares the computed styles with the records that import gives for the same
// sheet.
TEST(ExplainPage, SamplesShowTheirRecordsInABrowser) {
  const std::string chromium = findChromium();
  if (chromium.empty()) GTEST_SKIP() << "chromium absent";
  const ScratchDir dir;
  dir.write("s.css",
            "p.a { font: bold 14pt Arial; color: #336699; margin-left: 36pt }\n"
            "h1 { font-size: 20pt; font-weight: 400; color: red; border: 2pt solid; display: block }\n"
            "em { display: inline; font-style: italic; color: #008000 }\n"
            "td { border: 3px solid; font-size: 9pt }\n"
            "x { colour: red }\n");
  const ToolResult page = runTool({"explain", "--html", "-o", "page.html", "s.css"}, dir.path());
  ASSERT_EQ(page.exitCode, 0) << page.err;
  const std::vector<uint8_t> pageBytes = dir.read("page.html");
  std::string html(pageBytes.begin(), pageBytes.end());
  // Both searches must come before the probe is inserted, because the probe is itself a script.
  ASSERT_EQ(html.find("<script"), std::string::npos) << "the page needs no script";
  ASSERT_EQ(html.find("http"), std::string::npos) << "the page loads nothing";
  // Placed before the last closing body tag, the script runs once the sample paragraphs above it
  // exist.
  html.insert(html.rfind("</body>"), kProbe);
  dir.write("probe.html", html);

  // A profile of its own keeps the run apart from a user's browser settings and goes away with the
  // scratch directory.
  const std::string profile = dir.file("profile");
  std::string command = chromium +
                        " --headless --disable-gpu --no-first-run --disable-background-networking"
                        " --disable-component-update --disable-sync --enable-logging=stderr --v=0"
                        " --user-data-dir=" +
                        profile;
  // Chromium refuses to start as root with its sandbox on, as happens in many containers.
  if (::geteuid() == 0) command += " --no-sandbox";
  // The dump is the document after the script has run, so it holds the added pre element. The log
  // goes to a separate file and is searched below.
  command += " --dump-dom file://" + dir.file("probe.html") + " >" + dir.file("dom.html") +
             " 2>" + dir.file("chromium.log");
  ASSERT_EQ(std::system(command.c_str()), 0) << "chromium failed";
  const auto domBytes = dir.read("dom.html");
  const std::string dom(domBytes.begin(), domBytes.end());
  const size_t open = dom.find("<pre id=\"computed\">");
  ASSERT_NE(open, std::string::npos) << dom;
  const size_t start = open + std::string("<pre id=\"computed\">").size();
  std::string text = dom.substr(start, dom.find("</pre>", start) - start);
  // The dump is HTML, in which an ampersand in text is written as an entity; the JSON needs the
  // plain character back.
  for (size_t at; (at = text.find("&amp;")) != std::string::npos;) text.replace(at, 5, "&");
  const json computed = json::parse(text);
  // Loaded without errors: nothing reported on the console (the probe
  // itself writes nothing there).
  const auto logBytes = dir.read("chromium.log");
  const std::string log(logBytes.begin(), logBytes.end());
  EXPECT_EQ(log.find(":CONSOLE"), std::string::npos) << log;

  const ToolResult imported = runTool({"import", "--json", "s.css"}, dir.path());
  ASSERT_EQ(imported.exitCode, 0);
  const json records = json::parse(imported.out)["records"];
  // Every paragraph and character style has its sample.
  size_t shown = 0;
  // Adds 1 for a record whose type is not 0, as records of type 0 get no sample.
  for (const json& r : records) shown += r["style_type"] != 0;
  ASSERT_EQ(computed.size(), shown);

  for (const json& c : computed) {
    // The page numbers its records from 1, like the JSON form.
    const json& r = records.at(c["record"].get<size_t>() - 1);
    SCOPED_TRACE(r["name"].get<std::string>());
    // A CSS point is 4/3 of a pixel (96 to 72 per inch): 36pt is 48px, and 14pt is about 18.67px,
    // hence the tolerance.
    if (const json* size = field(r, "character", "font_size"))
      EXPECT_NEAR(px(c["fontSize"]), (*size)["pt"].get<double>() * 4 / 3, 0.01);
    // The computed weight is a number in a string, "700" for bold, so the record's number is
    // turned into text.
    if (const json* weight = field(r, "character", "font_weight"))
      EXPECT_EQ(c["fontWeight"], std::to_string(weight->get<int>()));
    // A text color that is not a string has no hex form to convert and is passed over.
    if (const json* color = field(r, "character", "text_color"); color && color->is_string())
      EXPECT_EQ(c["color"], rgb(color->get<std::string>()));
    if (const json* italic = field(r, "character", "italic"))
      EXPECT_EQ(c["fontStyle"], italic->get<bool>() ? "italic" : "normal");
    if (const json* indent = field(r, "paragraph", "left_indent"))
      EXPECT_NEAR(px(c["marginLeft"]), (*indent)["pt"].get<double>() * 4 / 3, 0.01);
    // Browsers draw borders in whole device pixels.
    if (const json* width = field(r, "paragraph", "border_width"))
      EXPECT_NEAR(px(c["borderTopWidth"]), (*width)["pt"].get<double>() * 4 / 3, 1.0);
  }
}
#endif  // _WIN32

}  // namespace
}  // namespace cssfilter::testing

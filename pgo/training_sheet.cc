/*
 * Builds a pseudo-random CSS text from a seed. One Draw object is passed by reference through the
 * whole run: trainingSheet picks the kind of each top-level block, rule writes a selector list and
 * a declaration block, and selector and compound assemble names from the constant tables. Each
 * helper appends to the same output string. Every draw advances the shared generator, so adding,
 * removing or reordering one, or resizing a table, changes the text from that point on.
 */
#include "training_sheet.h"

#include <array>
#include <random>
#include <string_view>

namespace cssfilter::training {
namespace {

// The choices are drawn with the generator's raw output modulo a count:
// the standard distributions may differ between library versions, and the
// text must not.
class Draw {
 public:
  // A multiplicative generator started at 0 would stay at 0, so 0 becomes 1; seeds 0 and 1
  // therefore give the same sheet.
  explicit Draw(uint32_t seed) : engine_(seed == 0 ? 1 : seed) {}
  // n must not be 0. With seed 1 the first raw output is 48271, so below(100) gives 71 and
  // chance(70) would be false.
  size_t below(size_t n) { return static_cast<size_t>(engine_()) % n; }
  bool chance(unsigned percent) { return below(100) < percent; }
  template <typename T, size_t N>
  const T& from(const std::array<T, N>& items) {
    return items[below(N)];
  }

 private:
  std::minstd_rand engine_;
};

constexpr std::array<std::string_view, 24> kElements = {
    "a",  "abbr", "article", "b",     "body",  "button", "code",  "div",
    "em", "h1",   "h2",      "h3",    "img",   "input",  "label", "li",
    "ol", "p",    "pre",     "small", "span",  "table",  "td",    "ul"};

constexpr std::array<std::string_view, 24> kWords = {
    "btn",    "card",  "nav",    "item",  "link",   "menu",    "grid",  "cell",
    "header", "title", "active", "large", "small",  "primary", "muted", "group",
    "form",   "input", "modal",  "body",  "footer", "badge",   "alert", "toggle"};

constexpr std::array<std::string_view, 10> kPseudo = {
    ":hover",  ":focus",       ":active",   ":first-child", ":last-child",
    ":before", "::after",      ":disabled", ":not(.show)",  ":nth-child(2n+1)"};

constexpr std::array<std::string_view, 6> kAttributes = {
    "[type=\"text\"]", "[disabled]", "[aria-expanded=\"true\"]",
    "[dir=rtl]",       "[hidden]",   "[data-toggle]"};

// The plain space is listed twice so that descendant chains come up in two draws of five.
constexpr std::array<std::string_view, 5> kCombinators = {" ", " ", " > ", " + ", " ~ "};

// Properties with values of the forms the frameworks use, each drawn as a
// whole declaration.
constexpr std::array<std::string_view, 72> kDeclarations = {
    "color: #212529",
    "color: #fff",
    "color: rgba(0, 0, 0, 0.5)",
    "color: inherit",
    "color: red",
    "color: var(--bs-link-color)",
    "background-color: transparent",
    "background-color: #f8f9fa",
    "background-color: rgb(13, 110, 253)",
    "background: #fff url(\"data:image/svg+xml,%3csvg%3e\") no-repeat right 0.75rem center",
    "background-image: linear-gradient(180deg, rgba(255, 255, 255, 0.15), rgba(255, 255, 255, 0))",
    "margin: 0",
    "margin: 0 auto",
    "margin-top: 0",
    "margin-bottom: 1rem",
    "margin-left: -0.5rem",
    "margin: 0.25rem 0.5rem 0 1em",
    "padding: 0",
    "padding: 0.375rem 0.75rem",
    "padding-left: 2rem",
    "padding-top: 5px",
    "font-size: 1rem",
    "font-size: 80%",
    "font-size: 14px",
    "font-size: 1.25em",
    "font-weight: 700",
    "font-weight: bold",
    "font-weight: 400",
    "font-style: italic",
    "font-family: \"Helvetica Neue\", Helvetica, Arial, sans-serif",
    "font-family: monospace, monospace",
    "font: inherit",
    "font: italic bold 12px/30px Georgia, serif",
    "line-height: 1.5",
    "line-height: 0",
    "line-height: 24px",
    "text-align: center",
    "text-align: left",
    "text-decoration: none",
    "text-decoration: underline dotted",
    "text-transform: uppercase",
    "text-indent: 2em",
    "vertical-align: middle",
    "vertical-align: baseline",
    "white-space: nowrap",
    "letter-spacing: 0.05em",
    "border: 0",
    "border: 1px solid #dee2e6",
    "border: 1px solid transparent",
    "border-top: 2px dashed red",
    "border-bottom: 1px solid rgba(0, 0, 0, 0.125)",
    "border-color: #86b7fe",
    "border-width: 1px 0 0",
    "border-style: solid",
    "border-radius: 0.25rem",
    "border-left-width: 3pt",
    "display: block",
    "display: none",
    "display: flex",
    "display: inline-block",
    "position: relative",
    "position: absolute",
    "top: 0",
    "left: 50%",
    "width: 100%",
    "height: auto",
    "max-width: 540px",
    "z-index: 1050",
    "opacity: 0.65",
    "-webkit-appearance: none",
    "transition: color 0.15s ease-in-out, background-color 0.15s ease-in-out",
    "--bs-gutter-x: 1.5rem"};

// One element name, or a class of one or two words such as ".btn" or ".nav-link". The attribute
// test goes before the pseudo part because nothing of that kind may follow a pseudo-element such
// as "::after".
void compound(Draw& draw, std::string& out) {
  if (draw.chance(25)) {
    out += draw.from(kElements);
  } else {
    out += '.';
    out += draw.from(kWords);
    if (draw.chance(60)) {
      out += '-';
      out += draw.from(kWords);
    }
  }
  if (draw.chance(12)) out += draw.from(kAttributes);
  if (draw.chance(20)) out += draw.from(kPseudo);
}

// Either a lone id, or a chain of one to three compounds: the loop count is drawn once, and each
// pass adds a combinator together with its right-hand side, so no chain ends in a combinator.
void selector(Draw& draw, std::string& out) {
  if (draw.chance(3)) {
    out += '#';
    out += draw.from(kWords);
    return;
  }
  compound(draw, out);
  for (size_t parts = draw.below(3); parts > 0; --parts) {
    out += draw.from(kCombinators);
    compound(draw, out);
  }
}

void rule(Draw& draw, Layout layout, std::string_view indent, std::string& out) {
  const bool minified = layout == Layout::kMinified;
  // Usually one selector; otherwise 2 to 4, or in a tenth of those cases 2 to 13.
  const size_t selectors = draw.chance(70) ? 1 : 2 + draw.below(draw.chance(10) ? 12 : 3);
  out += indent;
  for (size_t i = 0; i < selectors; ++i) {
    // The line-break choice is drawn only for the indented layout, so one seed yields different
    // rules in the two layouts, not the same sheet written two ways.
    if (i != 0) out += minified ? "," : (draw.chance(50) ? ",\n" : ", ");
    selector(draw, out);
  }
  out += minified ? "{" : " {\n";
  const size_t declarations = 1 + draw.below(draw.chance(15) ? 12 : 4);
  for (size_t i = 0; i < declarations; ++i) {
    if (!minified) {
      out += indent;
      out += "  ";
    }
    std::string_view declaration = draw.from(kDeclarations);
    if (minified) {
      // "color: red" as a minifier writes it: "color:red".
      const size_t colon = declaration.find(": ");
      out += declaration.substr(0, colon + 1);
      declaration = declaration.substr(colon + 2);
    }
    out += declaration;
    if (draw.chance(3)) out += minified ? "!important" : " !important";
    // The minified layout leaves out the semicolon after the last declaration, as "}" already ends
    // it.
    if (!minified || i + 1 < declarations) out += ';';
    if (!minified) out += '\n';
  }
  out += indent;
  out += minified ? "}" : "}\n";
}

}  // namespace

// With rules at 0 or below, the result is just the opening comment.
std::string trainingSheet(uint32_t seed, int rules, Layout layout) {
  Draw draw(seed);
  const bool minified = layout == Layout::kMinified;
  std::string out;
  out += "/*! training sheet | generated */\n";
  for (int i = 0; i < rules; ++i) {
    if (!minified && draw.chance(4)) out += "/* A section of the sheet. */\n";
    if (draw.chance(4)) {
      out += minified ? "@media (min-width:768px){" : "@media (min-width: 768px) {\n";
      // A media block holds one to four rules but uses up a single step of the outer count.
      for (size_t inner = 1 + draw.below(4); inner > 0; --inner)
        rule(draw, layout, minified ? "" : "  ", out);
      // Closes the media block; the inner rules have already written their own braces.
      out += minified ? "}" : "}\n";
    } else if (draw.chance(1)) {
      out += minified ? "@keyframes fade{from{opacity:0}to{opacity:1}}"
                      : "@keyframes fade {\n  from {\n    opacity: 0;\n  }\n  to {\n"
                        "    opacity: 1;\n  }\n}\n";
    } else {
      rule(draw, layout, "", out);
    }
    if (!minified) out += '\n';
  }
  return out;
}

}  // namespace cssfilter::training

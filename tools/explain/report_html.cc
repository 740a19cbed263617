// The HTML form: one self-contained page (no script, no network) with, for
// every style, a sample paragraph drawn from the record's own fields as the
// word processor shows them, beside the CSS that made it and what was
// dropped.  The fields are read from the decoded record (tools/blocks), so
// the page shows what the record holds, not what the CSS asked for.
#include <cstdio>
#include <unordered_map>

#include "blocks/decoder.h"
#include "explain/report.h"

namespace cssfilter::explain {
namespace {

using nlohmann::json;

// Both kinds of quote are replaced too, so the result fits element text as well as a quoted
// attribute value. Apply it once per string: a second pass would turn "&lt;" into "&amp;lt;".
std::string escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

// %g drops trailing zeros, so 12.0 gives "12pt" and 10.5 gives "10.5pt".
std::string points(double pt) {
  char text[32];
  std::snprintf(text, sizeof text, "%gpt", pt);
  return text;
}

// Returns the first field with this key, or null when the record does not hold it. The pointer
// leads into the vector, so it is valid only as long as the record is left unchanged.
const json* fieldValue(const std::vector<tools::Field>& fields, std::string_view key) {
  for (const tools::Field& f : fields) {
    if (f.key == key) return &f.value;
  }
  return nullptr;
}

// A face name as a CSS string: quotes and backslashes escaped.
std::string cssString(std::string_view text) {
  // A backslash needs escaping as much as the quote does: at the end of a name it would otherwise
  // swallow the closing quote. A face called A'B becomes 'A\'B'.
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out + "'";
}

// The inline style of a sample paragraph: every field the record holds, in
// the terms the word processor shows it in.
std::string sampleStyle(const tools::Record& r) {
  // A field that is absent or of another JSON type adds nothing, which leaves the p.sample
  // defaults of kPageStyle in force. The result is plain CSS, not yet escaped for HTML.
  std::string css;
  const auto add = [&css](const std::string& property, const std::string& value) {
    css += property + ": " + value + "; ";
  };
  const auto& ch = r.character;
  const auto& pa = r.paragraph;
  if (const json* v = fieldValue(ch, "face_name"); v && v->is_string() && !v->get<std::string>().empty())
    add("font-family", cssString(v->get<std::string>()));
  // contains() is false for a value that is not an object, so this one test covers both a missing
  // "pt" and a value of another form.
  if (const json* v = fieldValue(ch, "font_size"); v && v->contains("pt"))
    add("font-size", points((*v)["pt"].get<double>()));
  if (const json* v = fieldValue(ch, "font_weight"); v && v->is_number())
    add("font-weight", std::to_string(v->get<int>()));
  if (const json* v = fieldValue(ch, "italic"); v && v->is_boolean())
    add("font-style", v->get<bool>() ? "italic" : "normal");
  // Underline and line-through share one property, and a second declaration would override the
  // first, so they are gathered before being added. Each word brings a leading space; substr(1)
  // cuts the first, giving "underline line-through" when both are set.
  std::string decoration;
  if (const json* v = fieldValue(ch, "underline"); v && v->is_boolean() && v->get<bool>())
    decoration += " underline";
  if (const json* v = fieldValue(ch, "line_through"); v && v->is_boolean() && v->get<bool>())
    decoration += " line-through";
  if (!decoration.empty()) add("text-decoration-line", decoration.substr(1));
  if (const json* v = fieldValue(ch, "text_color"); v && v->is_string()) add("color", v->get<std::string>());
  if (const json* v = fieldValue(ch, "background_color"); v && v->is_string())
    add("background-color", v->get<std::string>());

  if (const json* v = fieldValue(pa, "alignment"); v && v->is_string()) add("text-align", v->get<std::string>());
  // Lengths are read from the "pt" member; a paragraph field without it leaves the property out.
  const auto length = [&](const char* key, const char* property) {
    if (const json* v = fieldValue(pa, key); v && v->contains("pt")) add(property, points((*v)["pt"].get<double>()));
  };
  length("left_indent", "margin-left");
  length("right_indent", "margin-right");
  length("first_line_indent", "text-indent");
  length("space_before", "margin-top");
  length("space_after", "margin-bottom");
  // Proportional spacing is written as a percentage and exact spacing in points; an object with
  // neither member leaves the line height at normal.
  if (const json* v = fieldValue(pa, "line_spacing"); v && v->is_object()) {
    if (v->contains("percent")) add("line-height", std::to_string((*v)["percent"].get<int>()) + "%");
    if (v->contains("exact")) add("line-height", points((*v)["exact"]["pt"].get<double>()));
  }
  if (const json* v = fieldValue(pa, "border"); v && v->is_object()) {
    // A border without a stored width is drawn 1pt wide. Line kinds other than "double" are shown
    // as solid.
    double width = 1;
    if (const json* w = fieldValue(pa, "border_width"); w && w->contains("pt")) width = (*w)["pt"].get<double>();
    const std::string line = (*v)["line"].get<std::string>() == "double" ? "double" : "solid";
    for (const auto& side : (*v)["sides"]) add("border-" + side.get<std::string>(), points(width) + " " + line);
    // The distance is looked up only when there is a border, and becomes the same padding on all
    // four sides, including those without a line.
    if (const json* d = fieldValue(pa, "border_distance"); d && d->contains("pt"))
      add("padding", points((*d)["pt"].get<double>()));
  } else {
    // A table-like style draws the borders of its box frame.
    for (const tools::Attribute& a : r.attributes) {
      // Attributes without a box frame have no widths to draw. If several have one, the later
      // declarations win for the sides they share, as usual in CSS.
      if (!a.hasBoxFrame) continue;
      if (const json* w = fieldValue(a.boxFrame, "border_width"); w && w->is_object()) {
        for (const char* side : {"left", "top", "right", "bottom"}) {
          // Widths are divided by 20 to get points, so 15 is drawn as 0.75pt. A width of zero adds
          // no declaration, and the side stays without a border.
          if (w->contains(side) && (*w)[side].get<int>() > 0)
            add(std::string("border-") + side, points((*w)[side].get<int>() / 20.0) + " solid");
        }
      }
    }
  }
  // The numbering name is matched against the kinds listed here. With another name the marker
  // stays empty and the sample remains an ordinary paragraph.
  if (const json* v = fieldValue(pa, "numbering"); v && v->is_object() && (*v)["name"].is_string()) {
    const std::string name = (*v)["name"].get<std::string>();
    std::string marker;
    if (name == "bullet") {
      marker = "disc";
      // A named bullet replaces the default disc; its name is used directly as the CSS marker
      // keyword.
      if (const json* b = fieldValue(pa, "bullet"); b && (*b)["name"].is_string()) marker = (*b)["name"].get<std::string>();
    } else if (name == "decimal") {
      marker = "decimal";
    } else if (name == "lower-case letters") {
      marker = "lower-alpha";
    } else if (name == "upper-case letters") {
      marker = "upper-alpha";
    } else if (name == "upper-case roman") {
      marker = "upper-roman";
    } else if (name == "lower-case roman") {
      marker = "lower-roman";
    }
    if (!marker.empty()) {
      // list-style has an effect only on a list item, so the display type must change with it.
      // "inside" places the marker in the paragraph's own text flow, where the indents apply to
      // it.
      add("display", "list-item");
      add("list-style", marker + " inside");
    }
  }
  return css;
}

// The p.sample rule resets face, size, weight, colour, margins and line height to fixed values.
// The inline style from sampleStyle overrides them, so a difference from these defaults comes from
// a field of the record.
constexpr const char* kPageStyle = R"(
body { font-family: sans-serif; margin: 2em; color: #222; background: #fff; }
h1 { font-size: 1.5em; }
table.summary td { padding: 0.1em 1em 0.1em 0; vertical-align: top; }
section.style { border-top: 1px solid #ccc; padding: 0.5em 0 1em 0; }
section.style h2 { font-size: 1.1em; font-family: monospace; margin: 0.3em 0; }
section.style h2 .type { font-family: sans-serif; font-weight: normal; color: #666; font-size: 0.85em; }
div.row { display: flex; gap: 2em; align-items: flex-start; }
div.page { flex: 1 1 50%; background: #fdfdf8; border: 1px solid #ddd; padding: 1em; overflow: hidden; }
div.page p.sample { margin: 0; font-family: 'Times New Roman', serif; font-size: 12pt; font-weight: 400;
                    color: #000; line-height: normal; }
div.css { flex: 1 1 50%; font-size: 0.85em; }
div.css pre { margin: 0 0 0.3em 0; white-space: pre-wrap; }
.kept { color: #05612a; }
.dropped { color: #9a1b1b; }
.why { color: #555; font-family: sans-serif; }
ul.other { font-size: 0.85em; }
)";

// This text goes into the page without passing through escaped(), so it must stay free of "<" and
// "&".
constexpr const char* kSampleText =
    "The quick brown fox jumps over the lazy dog. Pack my box with five dozen liquor jugs, and "
    "see how the style sets this paragraph's face, size, colour, indents and spacing.";

}  // namespace

// Builds the page in one string from top to bottom: summary table, one section per visible style,
// then the list of the others. Text taken from the explanation passes through escaped() on its way
// in.
std::string renderHtml(const Explanation& ex) {
  std::string out;
  out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  out += "<title>cssfilter explain: " + escaped(ex.source) + "</title>\n";
  out += "<style>" + std::string(kPageStyle) + "</style>\n</head>\n<body>\n";
  out += "<h1>What the word processor makes of " + escaped(ex.source) + "</h1>\n";

  const Summary& s = ex.summary;
  out += "<table class=\"summary\">\n";
  out += "<tr><td>rules</td><td>" + std::to_string(s.rules) + " (and " + std::to_string(s.droppedBlocks) +
         " at-rules and blocks dropped)</td></tr>\n";
  out += "<tr><td>declarations</td><td>" + std::to_string(s.declarations) + ": " + std::to_string(s.kept) +
         " kept";
  for (const auto& [key, n] : s.dropped) {
    // The counts are stored under the JSON keys; underscores become spaces here, so
    // "unknown_property" reads "unknown property".
    std::string label = key;
    for (char& c : label) c = c == '_' ? ' ' : c;
    out += ", " + std::to_string(n) + " " + escaped(label);
  }
  out += "</td></tr>\n<tr><td>records</td><td>" + std::to_string(s.records);
  for (const auto& [type, n] : s.recordsByType)
    out += ", " + std::to_string(n) + " " + escaped(tools::styleTypeName(type));
  out += "</td></tr>\n<tr><td>names export refuses</td><td>";
  for (size_t i = 0; i < s.exportRefuses.size(); ++i) out += (i ? ", " : "") + escaped(s.exportRefuses[i]);
  if (s.exportRefuses.empty()) out += "none";
  out += "</td></tr>\n</table>\n";

  // Entries for styles without a section are collected during the loop, since their list is
  // printed after the last section.
  std::string others;
  for (const StyleReport& style : ex.styles) {
    // A style has no sample when it got no record or when its record has style type 0. The first
    // case is explained by noRecordReason, the second by typeReason.
    if (!style.record || style.record->styleType == 0) {
      others += "<li><code>" + escaped(style.name) + "</code>: " +
                escaped(style.record ? style.typeReason : style.noRecordReason) + "</li>\n";
      continue;
    }
    const tools::Record& r = *style.record;
    out += "<section class=\"style\" data-record=\"" + std::to_string(r.index) + "\">\n";
    out += "<h2>" + escaped(style.name) + " <span class=\"type\">" + escaped(style.typeReason);
    if (!style.exportRefusal.empty())
      out += "; export refuses this name (it holds " + escaped(style.exportRefusal) + ")";
    // Escaping matters here because the style sits in a double-quoted attribute; the browser turns
    // &#39; back into a quote before it reads the CSS.
    out += "</span></h2>\n<div class=\"row\">\n<div class=\"page\"><p class=\"sample\" style=\"" +
           escaped(sampleStyle(r)) + "\">" + kSampleText + "</p></div>\n<div class=\"css\">\n";
    // The indices point into ex.rules, so a rule that names several styles is printed again in the
    // section of each.
    for (const size_t index : style.rules) {
      const RuleReport& rule = ex.rules[index];
      out += "<pre>line " + std::to_string(rule.line) + ": " + escaped(rule.prelude) + " {\n";
      for (const DeclarationReport& d : rule.declarations) {
        // The declaration's own verdict belongs to the rule's first style. Where the styles
        // differ, the entry under this style's name takes its place, together with its detail.
        Verdict v = d.verdict;
        std::string detail;
        for (const StyleVerdict& sv : d.perStyle) {
          if (sv.style == style.name) {
            v = sv.verdict;
            detail = sv.detail;
          }
        }
        out += std::string("  <span class=\"") + (isDropped(v) ? "dropped" : "kept") + "\">" +
               escaped(d.text) + ";</span>";
        if (isDropped(v)) {
          // The general reason stands in when the style has no detail of its own.
          out += " <span class=\"why\">" + escaped(verdictLabel(v)) + ": " +
                 escaped(detail.empty() ? d.reason : detail);
          for (const std::string& w : d.wouldWork) out += "; would work: " + escaped(w);
          out += "</span>";
        }
        out += "\n";
      }
      out += "}</pre>\n";
    }
    out += "</div>\n</div>\n</section>\n";
  }
  if (!others.empty()) {
    out += "<h2>Styles the word processor does not show</h2>\n<ul class=\"other\">\n" + others + "</ul>\n";
  }
  out += "</body>\n</html>\n";
  return out;
}

}  // namespace cssfilter::explain

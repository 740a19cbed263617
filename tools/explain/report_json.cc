// The JSON form: the same model with stable keys (docs/cli.md).
#include "blocks/decoder.h"
#include "explain/declaration_verdict.h"
#include "explain/report.h"

namespace cssfilter::explain {
namespace {

using nlohmann::json;

// The keys are spelled out so that renaming an enumerator does not alter the output. The final
// return is reached only by a value outside the enumeration.
const char* kindKey(BlockKind k) {
  switch (k) {
    case BlockKind::kRule: return "rule";
    case BlockKind::kNoRule: return "dropped_block";
    case BlockKind::kAtRuleBlock: return "at_rule_block";
    case BlockKind::kAtRuleStatement: return "at_rule_statement";
    case BlockKind::kUnfinished: return "unfinished";
  }
  return "?";
}

// Turns an empty string into null, so a reader of the JSON can test for absence. Fields written
// without it, such as "reason", stay strings even when empty.
json orNull(const std::string& s) { return s.empty() ? json(nullptr) : json(s); }

}  // namespace

json renderJson(const Explanation& ex) {
  const Summary& s = ex.summary;
  // Object keys must be strings in JSON, so the numeric types are converted one by one: type 1
  // becomes "1". Starting from an explicit object gives {} rather than null when there are no
  // records.
  json types = json::object();
  for (const auto& [type, n] : s.recordsByType) types[std::to_string(type)] = n;
  json summary = {{"rules", s.rules},
                  {"dropped_blocks", s.droppedBlocks},
                  {"declarations", s.declarations},
                  {"kept", s.kept},
                  {"dropped", s.dropped},
                  {"records", s.records},
                  {"records_by_type", types},
                  {"export_refuses", s.exportRefuses}};

  // An explicit array makes an empty list come out as [] instead of null; the nested lists below
  // start the same way.
  json rules = json::array();
  for (const RuleReport& rule : ex.rules) {
    json decls = json::array();
    for (const DeclarationReport& d : rule.declarations) {
      json longhands = json::array();
      for (const Longhand& l : d.yielded) {
        // The lookup can yield null, which becomes an empty string here because a JSON string
        // cannot be built from a null pointer.
        const char* name = css::propertyNameOf(l.id);
        longhands.push_back({{"property", name ? name : ""}, {"value", utf8(l.value)}});
      }
      json perStyle = json::array();
      // An empty list means that "verdict" and "reason" hold for all styles of the rule.
      for (const StyleVerdict& v : d.perStyle)
        perStyle.push_back({{"style", v.style}, {"verdict", verdictKey(v.verdict)}, {"detail", v.detail}});
      decls.push_back({{"text", d.text},
                       {"read_as", orNull(d.readAs)},
                       {"removed", orNull(d.removed)},
                       {"property", orNull(d.property)},
                       {"verdict", verdictKey(d.verdict)},
                       {"reason", d.reason},
                       {"longhands", longhands},
                       {"dropped_parts", d.droppedParts},
                       {"would_work", d.wouldWork},
                       {"per_style", perStyle}});
    }
    rules.push_back({{"line", rule.line},
                     {"kind", kindKey(rule.kind)},
                     {"prelude", rule.prelude},
                     {"note", orNull(rule.note)},
                     {"inside_at_rule", orNull(rule.insideAtRule)},
                     {"styles", rule.styles},
                     {"declarations", decls}});
  }

  json styles = json::array();
  for (const StyleReport& st : ex.styles) {
    // Without a record, the index, type and type name are null, which keeps them distinct from a
    // real index or type of 0. Both branches are wrapped in json because the conditional operator
    // needs a common type.
    json style = {{"name", st.name},
                  {"record", st.record ? json(st.record->index) : json(nullptr)},
                  {"style_type", st.record ? json(st.record->styleType) : json(nullptr)},
                  {"style_type_name",
                   st.record ? json(tools::styleTypeName(st.record->styleType)) : json(nullptr)},
                  {"type_reason", orNull(st.typeReason)},
                  {"rule_lines", st.lines},
                  {"export_refuses", orNull(st.exportRefusal)},
                  {"no_record_reason", orNull(st.noRecordReason)}};
    styles.push_back(std::move(style));
  }
  return {{"source", ex.source},
          {"import_status", ex.importStatus},
          {"summary", summary},
          {"rules", rules},
          {"styles", styles}};
}

}  // namespace cssfilter::explain

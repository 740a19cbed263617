// The expected CSS text of a rule, in the layout the host receives:
//
//   selector {CR LF TAB decl; CR LF TAB decl; CR LF } CR LF
//
// Each declaration is given as "property: value" (font-family with its
// apostrophes).
#ifndef CSSFILTER_TESTS_EXPORT_CSS_TEXT_H_
#define CSSFILTER_TESTS_EXPORT_CSS_TEXT_H_

#include <string>
#include <vector>

namespace cssfilter::testing {

inline std::string cssRule(const std::string& selector, const std::vector<std::string>& decls) {
  std::string text = selector + " {";
  for (const std::string& d : decls) text += "\r\n\t" + d + ";";
  return text + "\r\n}\r\n";
}

}  // namespace cssfilter::testing

#endif  // CSSFILTER_TESTS_EXPORT_CSS_TEXT_H_

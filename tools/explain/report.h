// The three forms of an explanation: text for a terminal, JSON with stable
// keys, and a self-contained HTML page.
#ifndef CSSFILTER_TOOLS_EXPLAIN_REPORT_H_
#define CSSFILTER_TOOLS_EXPLAIN_REPORT_H_

#include <string>

#include <nlohmann/json.hpp>

#include "explain/explanation.h"

namespace cssfilter::explain {

std::string renderText(const Explanation& ex);
nlohmann::json renderJson(const Explanation& ex);
std::string renderHtml(const Explanation& ex);

}  // namespace cssfilter::explain

#endif  // CSSFILTER_TOOLS_EXPLAIN_REPORT_H_

#include "explain/report.h"
namespace cssfilter::explain {
std::string renderHtml(const Explanation&) { return "<!DOCTYPE html><html></html>\n"; }
}

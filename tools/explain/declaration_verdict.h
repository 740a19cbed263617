// What the dispatcher alone makes of one declaration, whatever style it
// belongs to, and the words that show it.
#ifndef CSSFILTER_TOOLS_EXPLAIN_DECLARATION_VERDICT_H_
#define CSSFILTER_TOOLS_EXPLAIN_DECLARATION_VERDICT_H_

#include <string>
#include <string_view>
#include <vector>

#include "explain/explanation.h"
#include "explain/sheet_walk.h"
#include "explain/value_advice.h"

namespace cssfilter::explain {

// 8-bit text of the ANSI code page as UTF-8, converted as the importer
// converts record names.
std::string utf8(std::string_view ansi);
// Runs of spaces as one, for showing a piece.
std::string collapsed(std::string_view text);
// The longhands as a person reads them: the sides of one box property with
// the same value named once ("border-top/bottom/right/left-width 1px").
std::string longhandsText(const std::vector<Longhand>& longhands);

// Fills out with the declaration's text, what the splitter removed, and
// the verdict and reason the dispatcher's result gives; custom holds the
// sheet's custom properties for what would work in place of var().
void judgeDeclaration(const SourceDeclaration& d, const CustomProperties& custom,
                      DeclarationReport& out);

}  // namespace cssfilter::explain

#endif  // CSSFILTER_TOOLS_EXPLAIN_DECLARATION_VERDICT_H_

// Cutting a block's text into property-name and value pairs.
//
// The splitter knows no CSS grammar; it keeps the bytes a name or value may
// hold and drops the rest:
//   - before the first ":", letters, digits, "-" and "*" form the name;
//     everything else (white space, "_", "!") is dropped;
//   - after it, letters, digits and # . - ( ) , " ' % / form the value; each
//     white-space byte becomes one space once the value has begun (so runs
//     and trailing spaces stay); everything else, further ":" included, is
//     dropped;
//   - bytes 128 to 255 (the code page's letters and signs) count as letters
//     in both;
//   - a ";" (quoted or not) or the end of the block ends the pair, which is
//     handed on only when both name and value are non-empty.
// So "a:b:c " gives ("a", "bc "), "red !important" gives "red important",
// "url(c:/x.png)" gives "url(c/x.png)".
#ifndef CSSFILTER_CSS_DECLARATION_SPLITTER_H_
#define CSSFILTER_CSS_DECLARATION_SPLITTER_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

#include "css/declaration.h"

namespace cssfilter::css {

// A non-owning reference to whatever receives the pairs of a block: the
// declaration dispatcher in the library, a recorder in tests.  The callable
// must outlive the sink.  Name and value views are valid only during the call.
class DeclarationSink {
 public:
  template <typename F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, DeclarationSink> &&
             std::is_invocable_v<F&, DeclarationList&, std::string_view, std::string_view>)
  DeclarationSink(F& f)  // NOLINT: implicit on purpose, like a function pointer
      : context_(static_cast<void*>(&f)), call_([](void* c, DeclarationList& list,
                                                   std::string_view name,
                                                   std::string_view value) {
          (*static_cast<F*>(c))(list, name, value);
        }) {}

  void operator()(DeclarationList& list, std::string_view name, std::string_view value) const {
    call_(context_, list, name, value);
  }

 private:
  void* context_;
  void (*call_)(void*, DeclarationList&, std::string_view, std::string_view);
};

// Where splitInText() stopped.
struct InTextSplit {
  // complete: the position of the block's "}", or the text's size where the
  // text ends first.  Otherwise: where the pair in progress starts, for the
  // caller to go on from.
  size_t end;
  bool complete;
};

class DeclarationSplitter {
 public:
  // Hands every complete pair of block, in order, to sink together with
  // list.  The splitter's buffers are reused from call to call.
  void split(std::string_view block, DeclarationList& list, DeclarationSink sink);

  // The same for the block whose content starts at text[start], read in the
  // text itself, so that its bytes need not be found and collected first:
  // the block ends at the first "}" at or after start, or at the end of the
  // text, and control characters are left out, as the reader's collected
  // chunk would not hold them (tabs and line breaks do not count as white
  // space).  Needs start <= text.size(); reads nothing outside text.
  //
  // Where the block may hold something the reader skips ("/*", "<!" or
  // "-->") the split stops short: every pair before the one in progress has
  // then been handed on, none after, and end tells where the pair in
  // progress starts.  The rest of the block, collected by the reader from
  // there and given to split(), yields the pairs the whole collected block
  // would have yielded after those.
  InTextSplit splitInText(std::string_view text, size_t start, DeclarationList& list,
                          DeclarationSink sink);

 private:
  template <bool kInText>
  InTextSplit splitFrom(const char* b, size_t start, size_t n, DeclarationList& list,
                        DeclarationSink sink);

  std::string name_;
  std::string value_;
};

}  // namespace cssfilter::css

#endif  // CSSFILTER_CSS_DECLARATION_SPLITTER_H_

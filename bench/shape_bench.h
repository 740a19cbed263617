// The text shapes that stress the importer's cost, shared by the shape
// benchmarks and the memory measurement: each is a function of its size
// that writes one CSS text (the same shapes as scripts/generate_shapes.py).
#ifndef CSSFILTER_BENCH_SHAPE_BENCH_H_
#define CSSFILTER_BENCH_SHAPE_BENCH_H_

#include <cstdio>
#include <string>
#include <string_view>

namespace cssfilter::bench {

// ".s0,...,.s(n-1)".
inline std::string selectorList(int n) {
  std::string list;
  for (int i = 0; i < n; ++i) {
    if (i != 0) list += ',';
    list += ".s" + std::to_string(i);
  }
  return list;
}

inline std::string repeated(std::string_view text, int n) {
  std::string out;
  out.reserve(text.size() * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

// One list of n selectors sharing one block of n copies of declaration.
inline std::string sharedList(std::string_view declaration, int n) {
  return selectorList(n) + "{" + repeated(declaration, n) + "}\n";
}

// Two shared lists over the same names with a rule of every second name's
// own between them, so that those names merge three rules.
inline std::string mergedList(int n) {
  std::string css = selectorList(n) + "{" + repeated("border:1pt solid red;margin:2pt;", n / 2) + "}\n";
  for (int i = 0; i < n; i += 2) {
    css += ".s" + std::to_string(i) + "{border-left:" + std::to_string(i % 7) +
           "px double;margin-top:1em;padding:" + std::to_string(i % 5) + "pt}\n";
  }
  return css + selectorList(n) + "{" + repeated("border-top-color:blue;padding-left:3pt;", n / 2) +
         "}\n";
}

// One selector, one block of n copies of declaration.
inline std::string denseBlock(std::string_view declaration, int n) {
  return "p{" + repeated(declaration, n) + "}\n";
}

// n rules of one selector and one colour each: many records from little text.
inline std::string records(int n) {
  std::string css;
  char colour[8];
  for (int i = 0; i < n; ++i) {
    std::snprintf(colour, sizeof colour, "%06x", i & 0xFFFFFF);
    css += ".r" + std::to_string(i) + "{color:#" + colour + "}\n";
  }
  return css;
}

// One name in n rules of a few declarations each.
inline std::string repeatedName(int n) {
  std::string css;
  for (int i = 0; i < n; ++i) {
    css += "p{margin-left:" + std::to_string(i % 50) + "pt;color:#" + std::to_string(100000 + i) +
           ";font:bold " + std::to_string(8 + i % 20) + "pt Arial}\n";
  }
  return css;
}

}  // namespace cssfilter::bench

#endif  // CSSFILTER_BENCH_SHAPE_BENCH_H_

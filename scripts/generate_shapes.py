#!/usr/bin/env python3
"""Writes CSS sheets of the shapes that stress the importer's cost.

    generate_shapes.py OUTDIR [--scale N]

  list_color_S.css   one list of S selectors sharing a block of S "color:red;"
  list_border_S.css  the same with "border:1pt solid red;"
  list_merged_S.css  two such lists over the same names, with a rule of
                     each name's own between them (merged per name)
  records_S.css      S rules of one selector each (many records, little text)
  dense_border.css   one selector, one block of many border shorthands
  repeated_name.css  one name in S rules, each with a few declarations
  nested_media.css   @media and @keyframes blocks around ordinary rules
  high_bytes.css     names and values with bytes 128 to 255

The sizes are small enough for a byte comparison of two builds to run in
seconds; --scale multiplies them for benchmarks and memory measurements.
"""
import os
import sys


def write(path, text):
    with open(path, "wb") as f:
        f.write(text.encode("latin-1"))


def selector_list(s):
    return ",".join(".s%d" % i for i in range(s))


def main():
    out = sys.argv[1]
    scale = int(sys.argv[sys.argv.index("--scale") + 1]) if "--scale" in sys.argv else 1
    os.makedirs(out, exist_ok=True)
    for s in (100 * scale, 1000 * scale):
        write(os.path.join(out, "list_color_%d.css" % s),
              selector_list(s) + "{" + "color:red;" * s + "}\n")
        write(os.path.join(out, "list_border_%d.css" % s),
              selector_list(s) + "{" + "border:1pt solid red;" * s + "}\n")
        write(os.path.join(out, "list_merged_%d.css" % s),
              selector_list(s) + "{" + "border:1pt solid red;margin:2pt;" * (s // 2) + "}\n" +
              "".join(".s%d{border-left:%dpx double;margin-top:1em;padding:%dpt}\n" % (i, i % 7, i % 5)
                      for i in range(0, s, 2)) +
              selector_list(s) + "{" + "border-top-color:blue;padding-left:3pt;" * (s // 2) + "}\n")
    n = 5000 * scale
    write(os.path.join(out, "records_%d.css" % n),
          "".join(".r%d{color:#%06x}\n" % (i, i) for i in range(n)))
    write(os.path.join(out, "dense_border.css"),
          "p{" + "border:1pt solid red;" * (20000 * scale) + "}\n")
    write(os.path.join(out, "repeated_name.css"),
          "".join("p{margin-left:%dpt;color:#%06x;font:bold %dpt Arial}\n" % (i % 50, i, 8 + i % 20)
                  for i in range(2000 * scale)))
    write(os.path.join(out, "nested_media.css"),
          "@media print { p { color: red } h2 { margin: 0 } } h1 { color: blue }\n"
          "@keyframes spin { from { margin-left: 0 } to { margin-left: 10pt } } em { font-style: italic }\n"
          "p { color: red } } q { color: blue }\n"
          "@media screen { @media (min-width: 1px) { div { display: block } } } li { display: list-item }\n")
    write(os.path.join(out, "high_bytes.css"),
          'p { font-family: "S\xfc\xdf Sans", serif; color: r\xe9d }\n'
          "\xe9t\xe9 { font-family: Caf\xe9 }\n"
          "h1 { border-top-width: medium; border-top-style: solid; display: block }\n")


if __name__ == "__main__":
    main()

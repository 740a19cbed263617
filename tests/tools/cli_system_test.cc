// End-to-end tests of what the tool asks of the system: paths as users of
// the system type them, standard streams that carry bytes unchanged, and
// output files that are replaced whole.  The same cases and expectations on
// every system; on Windows they show that paths with drive letters,
// backslashes and non-ASCII names, binary standard streams and MoveFileExW
// behave as the POSIX calls do.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <cstdint>
#include <filesystem>
#include <cstdio>
#include <string>
#include <vector>

#include "support/host_platform.h"
#include "tool_runner.h"

namespace cssfilter::testing {
namespace {

using Bytes = std::vector<uint8_t>;

class CliSystemTest : public ::testing::Test {
 protected:
  ToolResult run(const std::vector<std::string>& args, const std::string& input = "") {
    return runTool(args, dir_.path(), input);
  }
  // A document block made by the tool from `css`.
  void makeDocument(const std::string& css, const std::string& name) {
    dir_.write("doc.css", css);
    ASSERT_EQ(run({"import", "doc.css", "-o", "doc.bin"}).exitCode, 0);
    ASSERT_EQ(run({"pack", "doc.bin", "-o", name}).exitCode, 0);
  }
  ScratchDir dir_;
};

const std::string kSep(1, kPathSeparator);

TEST_F(CliSystemTest, PathsWithDirectoriesSpacesAndNonAsciiNames) {
  const std::string sub = "sub dir";
  dir_.makeDirectory(sub);
  dir_.write(sub + kSep + "fa\xC3\xA7" "ade.css", "p { color: red }");
  const std::string records = sub + kSep + "r\xC3\xA9sum\xC3\xA9.bin";

  const ToolResult imported = run({"import", sub + kSep + "fa\xC3\xA7" "ade.css", "-o", records});
  ASSERT_EQ(imported.exitCode, 0) << imported.err;
  EXPECT_EQ(dir_.entries(sub),
            (std::vector<std::string>{"fa\xC3\xA7" "ade.css", "r\xC3\xA9sum\xC3\xA9.bin"}));
  // Absolute paths: on Windows with a drive letter.
  const ToolResult packed = run({"pack", dir_.file(records), "-o", dir_.file("d.bin")});
  ASSERT_EQ(packed.exitCode, 0) << packed.err;
  const ToolResult exported = run({"export", dir_.file("d.bin")});
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  EXPECT_NE(exported.out.find("\tcolor: #FF0000;\r\n}\r\n"), std::string::npos) << exported.out;

  // Paths that start with / are paths on Windows too (from the root of the
  // current drive), not options.
  const struct {
    std::vector<std::string> args;
    int exitCode;
    std::string message;
  } failures[] = {
      {{"import", sub + kSep + "\xC3\xB1" ".css"}, 3,
       "cannot open " + sub + kSep + "\xC3\xB1" ".css: No such file or directory"},
      {{"import", "/no-such-dir/p.css"}, 3,
       "cannot open /no-such-dir/p.css: No such file or directory"},
      {{"pack", records, "-o", "/no-such-dir/d.bin"}, 4, "cannot create /no-such-dir/d.bin: "},
  };
  for (const auto& f : failures) {
    const ToolResult r = run(f.args);
    EXPECT_EQ(r.exitCode, f.exitCode) << f.args[1] << ": " << r.err;
    EXPECT_EQ(r.err.rfind("cssfilter: " + f.message, 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line, ending in LF: " << r.err;
  }
}

// CR LF, LF and Ctrl-Z (the end of a text-mode input on Windows) pass
// through standard input and output untouched.  The colour #0A0D1A puts
// the bytes 0A 0D 1A into the record block.
TEST_F(CliSystemTest, StandardStreamsCarryBytesUnchanged) {
  const std::string css = "p {\r\n color: #0A0D1A }\n/* \x1A */\r\nh1 { color: blue }";
  dir_.write("p.css", css);
  ASSERT_EQ(run({"import", "p.css", "-o", "r.bin"}).exitCode, 0);
  const Bytes records = dir_.read("r.bin");
  ASSERT_GE(records.size(), 12u);
  EXPECT_EQ(records[8], 2) << "two records: the input went past the Ctrl-Z";

  const ToolResult piped = run({"import", "-", "-o", "-"}, css);
  ASSERT_EQ(piped.exitCode, 0) << piped.err;
  EXPECT_EQ(Bytes(piped.out.begin(), piped.out.end()), records);

  const ToolResult roundtrip = run({"roundtrip", "-"}, css);
  ASSERT_EQ(roundtrip.exitCode, 0) << roundtrip.err;
  EXPECT_EQ(roundtrip.out, run({"roundtrip", "p.css"}).out);
  EXPECT_NE(roundtrip.out.find("\tcolor: #0A0D1A;\r\n}\r\nh1 {\r\n"), std::string::npos)
      << roundtrip.out;
  EXPECT_EQ(roundtrip.out.find("\r\r"), std::string::npos);
}

// A longer old file leaves no tail behind the new text.
TEST_F(CliSystemTest, OutputReplacesAnExistingFileWhole) {
  makeDocument("h1 { font-size: 14pt }", "d.bin");
  dir_.write("out.css", std::string(10000, 'x'));
  const ToolResult r = run({"export", "d.bin", "-o", "out.css"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Bytes written = dir_.read("out.css");
  EXPECT_EQ(std::string(written.begin(), written.end()), run({"export", "d.bin"}).out);

  dir_.write("r.bin", std::string(5000, 'x'));
  ASSERT_EQ(run({"import", "doc.css", "-o", "r.bin"}).exitCode, 0);
  EXPECT_EQ(dir_.read("r.bin"), dir_.read("doc.bin"));
  EXPECT_EQ(dir_.entries(), (std::vector<std::string>{"d.bin", "doc.bin", "doc.css", "out.css",
                                                      "r.bin"}));
}

// An output that names a directory is refused before any temporary file is
// made.
TEST_F(CliSystemTest, AnOutputThatCannotTakeAFileLeavesNothingBehind) {
  makeDocument("h1 { font-size: 14pt }", "d.bin");
  dir_.makeDirectory("sub");
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"export", "d.bin", "-o", "sub"}, "cssfilter: cannot write sub: Is a directory\n"},
      {{"pack", "doc.bin", "-o", "sub"}, "cssfilter: cannot write sub: Is a directory\n"},
      {{"export", "d.bin", "-o", "sub" + kSep},
       "cssfilter: cannot write sub" + kSep + ": not a file name\n"},
  };
  for (const auto& c : cases) {
    const ToolResult r = run(c.args);
    EXPECT_EQ(r.exitCode, 4) << c.args.back();
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
  EXPECT_EQ(dir_.entries(), (std::vector<std::string>{"d.bin", "doc.bin", "doc.css", "sub"}));
  EXPECT_TRUE(dir_.entries("sub").empty());
}

// A device is written where it is, never replaced by a regular file: the
// null device takes every output, and nothing is left beside it.
TEST_F(CliSystemTest, OutputOntoTheNullDeviceWritesInPlace) {
#ifdef _WIN32
  const std::string null = "NUL";
#else
  const std::string null = "/dev/null";
#endif
  makeDocument("h1 { font-size: 14pt }", "d.bin");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"export", "d.bin", "-o", null},
        {"import", "doc.css", "-o", null},
        {"pack", "doc.bin", "-o", null},
        {"roundtrip", "doc.css", "-o", null}}) {
    const ToolResult r = run(args);
    EXPECT_EQ(r.exitCode, 0) << args[0] << ": " << r.err;
    EXPECT_NE(r.err.find(" written to " + null), std::string::npos) << args[0] << ": " << r.err;
  }
  EXPECT_EQ(dir_.entries(), (std::vector<std::string>{"d.bin", "doc.bin", "doc.css"}));
}

#ifdef _WIN32
// The file an output replaces passes on its attributes, as it passes on its
// mode on POSIX systems.
TEST_F(CliSystemTest, AReplacedFileKeepsItsAttributes) {
  dir_.write("doc.css", "h1 { font-size: 14pt }");
  dir_.write("r.bin", "old");
  const std::filesystem::path path(
      std::u8string(reinterpret_cast<const char8_t*>(dir_.file("r.bin").c_str())));
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN));
  const ToolResult r = run({"import", "doc.css", "-o", "r.bin"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  EXPECT_NE(attributes & FILE_ATTRIBUTE_HIDDEN, 0u) << attributes;
  ASSERT_EQ(run({"import", "doc.css", "-o", "fresh.bin"}).exitCode, 0);
  EXPECT_EQ(dir_.read("r.bin"), dir_.read("fresh.bin"));
  EXPECT_EQ(dir_.entries(), (std::vector<std::string>{"doc.css", "fresh.bin", "r.bin"}));
}
#endif

// The filter reads the system colours when it loads: in the tool they are
// the system's (Wine's own scheme under Wine, the platform layer's standard
// one on Linux), the same that the test reads.
TEST_F(CliSystemTest, SystemColourNamesGiveTheSystemsColours) {
  const uint32_t face = systemColor(15);  // COLOR_BTNFACE
  char rgb[8];
  char colorref[16];
  std::snprintf(rgb, sizeof rgb, "#%02X%02X%02X", static_cast<unsigned>(face & 0xFF),
                static_cast<unsigned>((face >> 8) & 0xFF), static_cast<unsigned>((face >> 16) & 0xFF));
  std::snprintf(colorref, sizeof colorref, "0x%08X", static_cast<unsigned>(face));
  const std::string css = "p { color: buttonface }";
  const ToolResult imported = run({"import", "-"}, css);
  ASSERT_EQ(imported.exitCode, 0) << imported.err;
  EXPECT_NE(imported.out.find(std::string("text colour: ") + rgb + " (" + colorref + ")\n"),
            std::string::npos)
      << imported.out;
  const ToolResult roundtrip = run({"roundtrip", "-"}, css);
  ASSERT_EQ(roundtrip.exitCode, 0) << roundtrip.err;
  EXPECT_NE(roundtrip.out.find(std::string("\tcolor: ") + rgb + ";\r\n"), std::string::npos)
      << roundtrip.out;
}

}  // namespace
}  // namespace cssfilter::testing

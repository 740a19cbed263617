// A host that loads cssfilter.dll at run time, as the word processor does:
// by name and by ordinal, then one call through each entry point.
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

namespace {

using GetFilterInfoFn = void (*)(void*);
using ImportFn = uint16_t (*)(void*, void*, const void*, HGLOBAL*, void*, void*);
using ExportFn = uint16_t (*)(HGLOBAL, HANDLE, HGLOBAL*, const void*, uint32_t*);

// GetProcAddress gives every entry the same type; the detour through
// void (*)() is the cast that compilers accept without a warning.
template <typename Fn>
Fn entry(FARPROC p) {
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(p));
}

// A crash inside the DLL must fail the test run, not end in a debugger
// that reports success.
LONG WINAPI exitOnCrash(EXCEPTION_POINTERS*) {
  std::_Exit(3);
}
const auto gInstallFilter = SetUnhandledExceptionFilter(exitOnCrash);

class Dll : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryA("cssfilter.dll");
    ASSERT_NE(module_, nullptr) << "LoadLibraryA failed: " << GetLastError();
  }
  void TearDown() override {
    if (module_ != nullptr) FreeLibrary(module_);
  }

  FARPROC byName(const char* name) const { return GetProcAddress(module_, name); }
  FARPROC byOrdinal(unsigned ordinal) const {
    return GetProcAddress(module_, MAKEINTRESOURCEA(ordinal));
  }

  HMODULE module_ = nullptr;
};

TEST_F(Dll, OrdinalsNameTheEntryPoints) {
  struct Case {
    const char* name;
    unsigned ordinal;
  };
  const Case cases[] = {{"VQ_Import", 5}, {"VQ_Export", 6}, {"GetFilterInfo", 7}};
  for (const Case& c : cases) {
    FARPROC named = byName(c.name);
    ASSERT_NE(named, nullptr) << c.name;
    EXPECT_EQ(byOrdinal(c.ordinal), named) << c.name;
  }
  EXPECT_EQ(byOrdinal(4), nullptr);
  EXPECT_EQ(byOrdinal(8), nullptr);
  EXPECT_EQ(byName("_VQ_Import@24"), nullptr);
}

TEST_F(Dll, GetFilterInfoByOrdinalFillsTheDescriptor) {
  auto getFilterInfo = entry<GetFilterInfoFn>(byOrdinal(7));
  ASSERT_NE(getFilterInfo, nullptr);
  unsigned char info[64];
  std::memset(info, 0xEE, sizeof info);
  info[0] = 24;
  info[1] = info[2] = info[3] = 0;
  getFilterInfo(info);
  const unsigned char expected[24] = {24, 0, 0, 0, 0x84, 0x03, 0, 0, 0xD0, 0x07, 0, 0,
                                      1,  0, 0, 0, 0,    0,    0, 0, 0,    0,    47, 0};
  EXPECT_EQ(std::memcmp(info, expected, sizeof expected), 0);
  EXPECT_EQ(info[24], 0xEE);  // nothing beyond the size the host gave
}

TEST_F(Dll, ImportAndExportExchangeGlobalBlocks) {
  auto import = entry<ImportFn>(byOrdinal(5));
  auto exportCss = entry<ExportFn>(byOrdinal(6));
  ASSERT_NE(import, nullptr);
  ASSERT_NE(exportCss, nullptr);

  HGLOBAL records = nullptr;
  ASSERT_EQ(import(nullptr, nullptr, "h1 { color: red }", &records, nullptr, nullptr), 0);
  ASSERT_NE(records, nullptr);
  EXPECT_GT(GlobalSize(records), 12u);  // the block header and one record
  EXPECT_EQ(GlobalFree(records), nullptr);

  // No document block: status 1, the result and the count untouched.
  HGLOBAL result = reinterpret_cast<HGLOBAL>(uintptr_t{0x5A5A});
  uint32_t count = 77;
  EXPECT_EQ(exportCss(nullptr, INVALID_HANDLE_VALUE, &result, nullptr, &count), 1);
  EXPECT_EQ(result, reinterpret_cast<HGLOBAL>(uintptr_t{0x5A5A}));
  EXPECT_EQ(count, 77u);
}

TEST_F(Dll, ThreadCursorIsRestoredAfterACall) {
  auto import = entry<ImportFn>(byOrdinal(5));
  HCURSOR before = GetCursor();
  HGLOBAL records = nullptr;
  import(nullptr, nullptr, "", &records, nullptr, nullptr);
  EXPECT_EQ(GetCursor(), before);
  if (records != nullptr) GlobalFree(records);
}

}  // namespace

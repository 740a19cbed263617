// The version resource of cssfilter.dll, read the way an installer or a
// host's about box reads it: GetFileVersionInfoW and VerQueryValueW on the
// file that LoadLibrary found.  The numbers and texts come from the one
// project version, as cssfilter/version.h does.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cssfilter/version.h"

namespace {

std::wstring widen(const char* text) { return std::wstring(text, text + std::char_traits<char>::length(text)); }

class VersionResource : public ::testing::Test {
 protected:
  void SetUp() override {
    HMODULE module = LoadLibraryA("cssfilter.dll");
    ASSERT_NE(module, nullptr) << "LoadLibraryA failed: " << GetLastError();
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
    FreeLibrary(module);
    ASSERT_GT(length, 0u);
    ASSERT_LT(length, static_cast<DWORD>(MAX_PATH));

    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    ASSERT_GT(size, 0u) << "no version resource: " << GetLastError();
    data_.resize(size);
    ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, data_.data()));
  }

  // A string of the US English, Unicode table; empty when absent.
  std::wstring text(const wchar_t* name) {
    const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    void* value = nullptr;
    UINT units = 0;
    if (!VerQueryValueW(data_.data(), key.c_str(), &value, &units) || units == 0) return {};
    return std::wstring(static_cast<const wchar_t*>(value));
  }

  std::vector<unsigned char> data_;
};

TEST_F(VersionResource, FixedPartCarriesTheProjectVersion) {
  void* value = nullptr;
  UINT size = 0;
  ASSERT_TRUE(VerQueryValueW(data_.data(), L"\\", &value, &size));
  ASSERT_EQ(size, sizeof(VS_FIXEDFILEINFO));
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  const DWORD high = MAKELONG(CSSFILTER_VERSION_MINOR, CSSFILTER_VERSION_MAJOR);
  const DWORD low = MAKELONG(0, CSSFILTER_VERSION_PATCH);
  EXPECT_EQ(fixed->dwFileVersionMS, high);
  EXPECT_EQ(fixed->dwFileVersionLS, low);
  EXPECT_EQ(fixed->dwProductVersionMS, high);
  EXPECT_EQ(fixed->dwProductVersionLS, low);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
}

TEST_F(VersionResource, StringsNameTheFileAndItsVersion) {
  const std::wstring version = widen(CSSFILTER_VERSION_STRING);
  EXPECT_EQ(text(L"FileVersion"), version);
  EXPECT_EQ(text(L"ProductVersion"), version);
  EXPECT_EQ(text(L"OriginalFilename"), L"cssfilter.dll");
  EXPECT_NE(text(L"FileDescription"), L"");
}

}  // namespace

// The shared library exports the three entry points and nothing else; the
// platform library exports the Windows-named services and its two display
// controls and nothing else (no test hook).
//
// The dynamic symbol table is read straight from the ELF file, so the test
// needs no outside tool: every symbol defined in the library (not merely
// referenced) and visible to other modules counts.  The libraries are those
// of the build tree, or the files that CSSFILTER_LIBRARY_FILE and
// CSSFILTER_PLATFORM_LIBRARY_FILE name (the install test points them at the
// installed libraries).
#include <gtest/gtest.h>

#include <elf.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<char> readFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

template <class T>
bool readAt(const std::vector<char>& file, size_t offset, T* out) {
  if (offset > file.size() || sizeof(T) > file.size() - offset) return false;
  std::memcpy(out, file.data() + offset, sizeof(T));
  return true;
}

// Defined global and weak symbols of the dynamic symbol table.
std::set<std::string> exportedSymbols(const std::vector<char>& file) {
  std::set<std::string> names;
  Elf64_Ehdr header;
  if (!readAt(file, 0, &header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
      header.e_ident[EI_CLASS] != ELFCLASS64) {
    ADD_FAILURE() << "not a 64-bit ELF file";
    return names;
  }
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  for (size_t i = 0; i < sections.size(); ++i) {
    if (!readAt(file, header.e_shoff + i * header.e_shentsize, &sections[i])) {
      ADD_FAILURE() << "section header " << i << " outside the file";
      return names;
    }
  }
  for (const Elf64_Shdr& table : sections) {
    if (table.sh_type != SHT_DYNSYM || table.sh_link >= sections.size()) continue;
    const Elf64_Shdr& strings = sections[table.sh_link];
    for (size_t at = 0; at + sizeof(Elf64_Sym) <= table.sh_size; at += sizeof(Elf64_Sym)) {
      Elf64_Sym symbol;
      if (!readAt(file, table.sh_offset + at, &symbol)) break;
      const unsigned binding = ELF64_ST_BIND(symbol.st_info);
      if (symbol.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK)) continue;
      if (ELF64_ST_VISIBILITY(symbol.st_other) != STV_DEFAULT) continue;
      if (symbol.st_name >= strings.sh_size) continue;
      const char* name = file.data() + strings.sh_offset + symbol.st_name;
      names.insert(std::string(name, strnlen(name, strings.sh_size - symbol.st_name)));
    }
  }
  return names;
}

// The file named by the environment variable, or the built one.
std::string libraryFile(const char* variable, const char* built) {
  const char* given = std::getenv(variable);
  return given != nullptr && *given != '\0' ? given : built;
}

TEST(ExportedSymbols, ExactlyTheThreeEntryPoints) {
  const std::string path = libraryFile("CSSFILTER_LIBRARY_FILE", CSSFILTER_LIBRARY_FILE);
  std::vector<char> file = readFile(path.c_str());
  ASSERT_FALSE(file.empty()) << path;
  // Symbol versions of an anonymous version script carry no node name, so
  // plain names are expected.
  EXPECT_EQ(exportedSymbols(file),
            (std::set<std::string>{"GetFilterInfo", "VQ_Export", "VQ_Import"}));
}

TEST(ExportedSymbols, PlatformLibraryOffersTheServicesAndTheControlsOnly) {
  const std::string path =
      libraryFile("CSSFILTER_PLATFORM_LIBRARY_FILE", CSSFILTER_PLATFORM_LIBRARY_FILE);
  std::vector<char> file = readFile(path.c_str());
  ASSERT_FALSE(file.empty()) << path;
  EXPECT_EQ(exportedSymbols(file),
            (std::set<std::string>{
                // global memory
                "GlobalAlloc", "GlobalReAlloc", "GlobalLock", "GlobalUnlock", "GlobalSize",
                "GlobalFree",
                // file output
                "WriteFile", "SetEndOfFile",
                // pointer probes
                "IsBadReadPtr", "IsBadWritePtr", "IsBadStringPtrA",
                // text
                "MultiByteToWideChar", "WideCharToMultiByte", "lstrlenW", "lstrcmpA",
                // user interface, and GetCursor for hosts that check the cursor
                "LoadCursorA", "SetCursor", "GetCursor", "GetSysColor", "GetDC", "ReleaseDC",
                "GetDeviceCaps",
                // the display controls
                "cssfilter_platform_set_screen_dpi", "cssfilter_platform_set_sys_color"}));
}

}  // namespace

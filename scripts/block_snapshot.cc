// Records what a build of the filter makes of a set of inputs, so that two
// builds can be compared byte for byte.
//
//   block_snapshot LIBDIR OUTDIR FILE...
//
// LIBDIR holds libcssfilter.so and libcssfilter_platform.so (a build tree's
// or an installed prefix's lib directory).  A FILE whose name ends in
// ".doc.bin", or that lies in a directory named "export", is a document
// block and goes through VQ_Export in block mode; every other FILE is CSS
// text (8-bit or UTF-16 with a mark) and goes through VQ_Import.  For each
// input OUTDIR gets one file named after it: the 16-bit status, then the
// bytes of the block the call returned.
//
// The libraries are loaded by path, so one compiled snapshot program serves
// both builds of a comparison.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using AllocFn = void* (*)(unsigned, size_t);
using LockFn = void* (*)(void*);
using UnlockFn = int (*)(void*);
using SizeFn = size_t (*)(void*);
using FreeFn = void* (*)(void*);
using ImportFn = uint16_t (*)(void*, void*, const void*, void**, void*, void*);
using ExportFn = uint16_t (*)(void*, void*, void**, const void*, uint32_t*);

template <typename F>
F symbol(void* lib, const char* name) {
  void* p = dlsym(lib, name);
  if (!p) {
    std::fprintf(stderr, "block_snapshot: %s not found\n", name);
    std::exit(2);
  }
  return reinterpret_cast<F>(p);
}

std::vector<char> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool isDocument(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  return path.parent_path().filename() == "export" ||
         (name.size() > 8 && name.compare(name.size() - 8, 8, ".doc.bin") == 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: block_snapshot LIBDIR OUTDIR FILE...\n");
    return 2;
  }
  const std::filesystem::path libdir = argv[1], outdir = argv[2];
  void* platform = dlopen((libdir / "libcssfilter_platform.so").c_str(), RTLD_NOW | RTLD_GLOBAL);
  void* filter = platform ? dlopen((libdir / "libcssfilter.so").c_str(), RTLD_NOW) : nullptr;
  if (!filter) {
    std::fprintf(stderr, "block_snapshot: %s\n", dlerror());
    return 2;
  }
  auto globalAlloc = symbol<AllocFn>(platform, "GlobalAlloc");
  auto globalLock = symbol<LockFn>(platform, "GlobalLock");
  auto globalUnlock = symbol<UnlockFn>(platform, "GlobalUnlock");
  auto globalSize = symbol<SizeFn>(platform, "GlobalSize");
  auto globalFree = symbol<FreeFn>(platform, "GlobalFree");
  auto vqImport = symbol<ImportFn>(filter, "VQ_Import");
  auto vqExport = symbol<ExportFn>(filter, "VQ_Export");

  std::filesystem::create_directories(outdir);
  for (int i = 3; i < argc; ++i) {
    const std::filesystem::path input = argv[i];
    std::vector<char> bytes = readFile(input);
    void* result = nullptr;
    uint16_t status;
    if (isDocument(input)) {
      void* doc = globalAlloc(0x42, bytes.size());
      if (void* p = doc ? globalLock(doc) : nullptr) {
        std::memcpy(p, bytes.data(), bytes.size());
        globalUnlock(doc);
      }
      uint32_t count = 0;
      status = vqExport(doc, nullptr, &result, nullptr, &count);
      globalFree(doc);
    } else {
      bytes.push_back('\0');
      bytes.push_back('\0');
      status = vqImport(nullptr, nullptr, bytes.data(), &result, nullptr, nullptr);
    }
    std::ofstream out(outdir / (input.parent_path().filename().string() + "__" +
                                input.filename().string()),
                      std::ios::binary);
    out.put(static_cast<char>(status & 0xFF)).put(static_cast<char>(status >> 8));
    if (result) {
      if (const char* p = static_cast<const char*>(globalLock(result))) {
        out.write(p, static_cast<std::streamsize>(globalSize(result)));
        globalUnlock(result);
      }
      globalFree(result);
    }
  }
  return 0;
}

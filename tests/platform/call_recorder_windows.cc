// The DLL's import address table holds one slot per imported service; the
// recorder swaps the slots of the services it knows for wrappers that note
// the call and go on to the service, once, before the first recording.
// The wrappers note nothing while no recording runs.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/call_recorder.h"
#include "platform/testing/call_log.h"

namespace cssfilter::testing {
namespace {

// Tested by line() on each wrapped call. It is a plain bool, so starting, stopping and the wrapped
// calls belong on one thread.
bool gRecording = false;
// The one log that the wrappers share, built on first use. It outlives a stop, so its text can
// still be read.
CallLog& record() {
  static CallLog log;
  return log;
}

// Makes an all-ones size read the same in 32-bit and 64-bit builds: 0xFFFFFFFF in a 32-bit build
// becomes UINT64_MAX, while 100 stays 100.
uint64_t sizeArgument(SIZE_T value) { return value == SIZE_MAX ? UINT64_MAX : value; }

// decltype takes the signature and calling convention from the Windows header. The pointer stays
// null until wrapImports fills it, so a wrapper must not run before its slot is swapped.
#define CSSFILTER_REAL(name) decltype(&::name) real##name = nullptr

CSSFILTER_REAL(GlobalAlloc);
CSSFILTER_REAL(GlobalReAlloc);
CSSFILTER_REAL(GlobalLock);
CSSFILTER_REAL(GlobalUnlock);
CSSFILTER_REAL(GlobalSize);
CSSFILTER_REAL(GlobalFree);
CSSFILTER_REAL(WriteFile);
CSSFILTER_REAL(SetEndOfFile);
CSSFILTER_REAL(IsBadReadPtr);
CSSFILTER_REAL(IsBadWritePtr);
CSSFILTER_REAL(IsBadStringPtrA);
CSSFILTER_REAL(MultiByteToWideChar);
CSSFILTER_REAL(WideCharToMultiByte);
CSSFILTER_REAL(lstrlenW);
CSSFILTER_REAL(lstrcmpA);
CSSFILTER_REAL(LoadCursorA);
CSSFILTER_REAL(SetCursor);
CSSFILTER_REAL(GetSysColor);
CSSFILTER_REAL(GetDC);
CSSFILTER_REAL(ReleaseDC);
CSSFILTER_REAL(GetDeviceCaps);

// Null while nothing is recorded, which makes the wrapper skip its logging and just pass the call
// on.
CallLog* line(const char* name) { return gRecording ? &record().call(name) : nullptr; }

HGLOBAL WINAPI hookGlobalAlloc(UINT flags, SIZE_T bytes) {
  // Unlike in the other wrappers, the service runs first, because the entry includes the block it
  // returns.
  HGLOBAL block = realGlobalAlloc(flags, bytes);
  if (CallLog* log = line("GlobalAlloc")) log->hex(flags).number(sizeArgument(bytes)).result(block).end();
  return block;
}
HGLOBAL WINAPI hookGlobalReAlloc(HGLOBAL block, SIZE_T bytes, UINT flags) {
  // Written before the service runs, so the entry shows the request only; a failure or the
  // returned handle does not appear in it.
  if (CallLog* log = line("GlobalReAlloc")) log->handle(block).number(sizeArgument(bytes)).hex(flags).end();
  return realGlobalReAlloc(block, bytes, flags);
}
LPVOID WINAPI hookGlobalLock(HGLOBAL block) {
  if (CallLog* log = line("GlobalLock")) log->handle(block).end();
  return realGlobalLock(block);
}
BOOL WINAPI hookGlobalUnlock(HGLOBAL block) {
  if (CallLog* log = line("GlobalUnlock")) log->handle(block).end();
  return realGlobalUnlock(block);
}
SIZE_T WINAPI hookGlobalSize(HGLOBAL block) {
  if (CallLog* log = line("GlobalSize")) log->handle(block).end();
  return realGlobalSize(block);
}
HGLOBAL WINAPI hookGlobalFree(HGLOBAL block) {
  if (CallLog* log = line("GlobalFree")) log->handle(block).end();
  return realGlobalFree(block);
}
BOOL WINAPI hookWriteFile(HANDLE file, LPCVOID data, DWORD bytes, LPDWORD written,
                          LPOVERLAPPED overlapped) {
  // Only the byte count is noted. The file handle and the buffer address can differ from run to
  // run and would make records impossible to compare.
  if (CallLog* log = line("WriteFile")) log->number(bytes).end();
  return realWriteFile(file, data, bytes, written, overlapped);
}
BOOL WINAPI hookSetEndOfFile(HANDLE file) {
  if (CallLog* log = line("SetEndOfFile")) log->end();
  return realSetEndOfFile(file);
}
BOOL WINAPI hookIsBadReadPtr(const VOID* p, UINT_PTR bytes) {
  if (CallLog* log = line("IsBadReadPtr")) log->number(sizeArgument(bytes)).end();
  return realIsBadReadPtr(p, bytes);
}
BOOL WINAPI hookIsBadWritePtr(LPVOID p, UINT_PTR bytes) {
  if (CallLog* log = line("IsBadWritePtr")) log->number(sizeArgument(bytes)).end();
  return realIsBadWritePtr(p, bytes);
}
BOOL WINAPI hookIsBadStringPtrA(LPCSTR p, UINT_PTR maxBytes) {
  if (CallLog* log = line("IsBadStringPtrA")) log->number(sizeArgument(maxBytes)).end();
  return realIsBadStringPtrA(p, maxBytes);
}
int WINAPI hookMultiByteToWideChar(UINT codePage, DWORD flags, LPCCH text, int length, LPWSTR out,
                                   int capacity) {
  // Length and capacity are logged as signed numbers, since a length of -1 stands for terminated
  // text; a capacity of 0 asks for the needed size.
  if (CallLog* log = line("MultiByteToWideChar"))
    log->number(codePage).hex(flags).signedNumber(length).signedNumber(capacity).end();
  return realMultiByteToWideChar(codePage, flags, text, length, out, capacity);
}
int WINAPI hookWideCharToMultiByte(UINT codePage, DWORD flags, LPCWCH text, int length, LPSTR out,
                                   int capacity, LPCCH defaultChar, LPBOOL usedDefaultChar) {
  if (CallLog* log = line("WideCharToMultiByte"))
    log->number(codePage).hex(flags).signedNumber(length).signedNumber(capacity).end();
  return realWideCharToMultiByte(codePage, flags, text, length, out, capacity, defaultChar,
                                 usedDefaultChar);
}
int WINAPI hooklstrlenW(LPCWSTR text) {
  if (CallLog* log = line("lstrlenW")) log->end();
  return reallstrlenW(text);
}
int WINAPI hooklstrcmpA(LPCSTR a, LPCSTR b) {
  if (CallLog* log = line("lstrcmpA")) log->end();
  return reallstrcmpA(a, b);
}
HCURSOR WINAPI hookLoadCursorA(HINSTANCE instance, LPCSTR name) {
  // A predefined cursor is an integer carried in the pointer, such as 32512 for IDC_ARROW, so it
  // is logged as a number and never read as text.
  if (CallLog* log = line("LoadCursorA")) log->number(reinterpret_cast<uintptr_t>(name)).end();
  return realLoadCursorA(instance, name);
}
HCURSOR WINAPI hookSetCursor(HCURSOR cursor) {
  if (CallLog* log = line("SetCursor")) log->end();
  return realSetCursor(cursor);
}
DWORD WINAPI hookGetSysColor(int index) {
  if (CallLog* log = line("GetSysColor")) log->signedNumber(index).end();
  return realGetSysColor(index);
}
HDC WINAPI hookGetDC(HWND window) {
  if (CallLog* log = line("GetDC")) log->end();
  return realGetDC(window);
}
int WINAPI hookReleaseDC(HWND window, HDC dc) {
  if (CallLog* log = line("ReleaseDC")) log->end();
  return realReleaseDC(window, dc);
}
int WINAPI hookGetDeviceCaps(HDC dc, int index) {
  if (CallLog* log = line("GetDeviceCaps")) log->signedNumber(index).end();
  return realGetDeviceCaps(dc, index);
}

// Ties an imported name to its wrapper and to the place where the service's own address is kept.
struct Wrapper {
  const char* name;
  // Points at the real... variable, not at the service; wrapImports stores the slot's old value
  // through it.
  void** real;
  void* hook;
};

// A new service needs a CSSFILTER_REAL line, a hook function and an entry in kWrappers. The casts
// drop the types, so the compiler does not check that the hook's signature matches the service.
#define CSSFILTER_WRAPPER(name) \
  Wrapper { #name, reinterpret_cast<void**>(&real##name), reinterpret_cast<void*>(&hook##name) }

const Wrapper kWrappers[] = {
    CSSFILTER_WRAPPER(GlobalAlloc),         CSSFILTER_WRAPPER(GlobalReAlloc),
    CSSFILTER_WRAPPER(GlobalLock),          CSSFILTER_WRAPPER(GlobalUnlock),
    CSSFILTER_WRAPPER(GlobalSize),          CSSFILTER_WRAPPER(GlobalFree),
    CSSFILTER_WRAPPER(WriteFile),           CSSFILTER_WRAPPER(SetEndOfFile),
    CSSFILTER_WRAPPER(IsBadReadPtr),        CSSFILTER_WRAPPER(IsBadWritePtr),
    CSSFILTER_WRAPPER(IsBadStringPtrA),     CSSFILTER_WRAPPER(MultiByteToWideChar),
    CSSFILTER_WRAPPER(WideCharToMultiByte), CSSFILTER_WRAPPER(lstrlenW),
    CSSFILTER_WRAPPER(lstrcmpA),            CSSFILTER_WRAPPER(LoadCursorA),
    CSSFILTER_WRAPPER(SetCursor),           CSSFILTER_WRAPPER(GetSysColor),
    CSSFILTER_WRAPPER(GetDC),               CSSFILTER_WRAPPER(ReleaseDC),
    CSSFILTER_WRAPPER(GetDeviceCaps),
};

// Never returns; wrapImports relies on that, since it uses the checked values right afterwards.
[[noreturn]] void give_up(const char* why) {
  std::fprintf(stderr, "call recorder: %s\n", why);
  std::abort();
}

// Points the import slots of cssfilter.dll for the known services at the
// wrappers, keeping what they held.
void wrapImports() {
  // This only looks the module up and does not load it, so the DLL must already be in the process.
  // Its base address is what the offsets in the headers are added to.
  auto* const base = reinterpret_cast<BYTE*>(GetModuleHandleA("cssfilter.dll"));
  if (base == nullptr) give_up("cssfilter.dll is not loaded");
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.VirtualAddress == 0) give_up("the DLL imports nothing");
  // The descriptor array carries no count; an entry whose Name is zero ends it.
  for (auto* module = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       module->Name != 0; ++module) {
    // The loader overwrites the FirstThunk array with addresses, so the names can only be read
    // from this second array.
    if (module->OriginalFirstThunk == 0) give_up("an import without its name table");
    const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + module->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk);
    // The two arrays run in parallel: the name at index 3 belongs to the slot at index 3, so both
    // pointers must advance together, also on continue.
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      // An import by ordinal has no name to compare, so its slot stays as it is.
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      for (const Wrapper& wrapper : kWrappers) {
        if (std::strcmp(reinterpret_cast<const char*>(byName->Name), wrapper.name) != 0) continue;
        DWORD protection = 0;
        // The page with the slots may be read-only once the DLL is loaded, and writing to it would
        // then fault.
        if (!VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE,
                            &protection))
          give_up("the import table cannot be written");
        *wrapper.real = reinterpret_cast<void*>(slots->u1.Function);
        // The old address has to be saved before this store. The other way round, the wrapper
        // would find itself in its real pointer and recurse without end.
        slots->u1.Function = reinterpret_cast<ULONG_PTR>(wrapper.hook);
        // Puts the former protection back. The call needs a valid pointer for the old value, so
        // the same variable serves again.
        VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, protection, &protection);
      }
    }
  }
}

}  // namespace

void startRecordingCalls() {
  // The static initializer runs once per process. A second pass would read the wrappers out of the
  // slots and save them as the real services, so that each would call itself.
  static const bool wrapped = (wrapImports(), true);
  (void)wrapped;
  // Emptied before the flag goes up, so the record holds only calls made after this start.
  record().clear();
  gRecording = true;
}

std::string stopRecordingCalls() {
  // The wrappers stay in the slots and merely pass calls on from here; the text remains until the
  // next start clears it.
  gRecording = false;
  return record().text();
}

}  // namespace cssfilter::testing

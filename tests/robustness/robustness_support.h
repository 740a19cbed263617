// Shared pieces of the robustness suites: the style sheets they run, byte
// access for corrupting blocks, and a thin view of the platform layer's test
// hooks (failing the Nth call of a service, call counters, live and locked
// block counts).
#ifndef CSSFILTER_TESTS_ROBUSTNESS_ROBUSTNESS_SUPPORT_H_
#define CSSFILTER_TESTS_ROBUSTNESS_ROBUSTNESS_SUPPORT_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace robust {

// ---- Style sheets ---------------------------------------------------------------

// A bundled sheet of a few dozen rules that touches most converters.
std::string smallSheet();
// `rules` rules of distinct selectors, each with a border (so every record
// carries a box frame) and a few character properties: enough records to
// pass several staging batches.
std::string generatedSheet(int rules);
// A real-world sheet from the shared corpus, or nothing when the corpus is
// not on this machine.
std::optional<std::string> corpusSheet(const std::string& fileName);
// The file names of the corpus's sheets (none when it is absent), largest
// first, and the sheets themselves in the same order.
std::vector<std::string> corpusSheetNames();
std::vector<std::string> corpusSheets();

// ---- Bytes --------------------------------------------------------------------------

uint32_t u32At(const std::vector<uint8_t>& b, size_t offset);
void putU32(std::vector<uint8_t>& b, size_t offset, uint32_t v);

// ---- Platform test hooks -----------------------------------------------------

// The services a fault can be injected into.
enum class Service { kAlloc, kReAlloc, kLock, kWrite, kSetEndOfFile };
const char* nameOf(Service s);

// Global memory blocks currently allocated, and of those the locked ones.
size_t liveBlocks();
size_t lockedBlocks();

// Counts calls of every service from now on.
void resetCalls();
// Calls of `s` since the last resetCalls().
unsigned calls(Service s);

// The n-th call (1-based, counted from this moment) of `s` fails the way
// the service reports failure; every other call behaves normally.
void failNth(Service s, unsigned n);
// Removes every pending fault.
void clearFaults();

}  // namespace robust

#endif  // CSSFILTER_TESTS_ROBUSTNESS_ROBUSTNESS_SUPPORT_H_

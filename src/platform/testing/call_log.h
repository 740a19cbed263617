// A record of the system services a filter call makes, one line per call:
// the service's name, then its arguments that do not depend on where
// things lie in memory, then "->" and the result where that is a block
// handle.  Block handles are named h1, h2, ... in the order in which the
// record first meets them, so that the records of two systems compare.
// Sizes of SIZE_MAX read "max".
//
// Used by the test hooks on Linux and by the import table wrappers of the
// Windows tests alike.  Not thread-safe: one recording thread at a time.
#ifndef CSSFILTER_PLATFORM_TESTING_CALL_LOG_H_
#define CSSFILTER_PLATFORM_TESTING_CALL_LOG_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cssfilter::testing {

class CallLog {
 public:
  void clear() {
    text_.clear();
    handles_.clear();
  }
  const std::string& text() const { return text_; }

  // Starts a line for the service name.
  CallLog& call(std::string_view name) {
    text_.append(name);
    return *this;
  }
  CallLog& number(uint64_t value) {
    text_ += ' ';
    text_ += value == UINT64_MAX ? std::string("max") : std::to_string(value);
    return *this;
  }
  CallLog& signedNumber(int64_t value) {
    text_ += ' ';
    text_ += std::to_string(value);
    return *this;
  }
  CallLog& hex(uint64_t value) {
    static const char kDigits[] = "0123456789abcdef";
    std::string digits;
    do {
      digits.insert(digits.begin(), kDigits[value & 15]);
      value >>= 4;
    } while (value != 0);
    text_ += " 0x" + digits;
    return *this;
  }
  CallLog& handle(const void* value) {
    text_ += ' ';
    text_ += nameOf(value);
    return *this;
  }
  CallLog& result(const void* value) {
    text_ += " ->";
    return handle(value);
  }
  void end() { text_ += '\n'; }

 private:
  std::string nameOf(const void* value) {
    if (value == nullptr) return "null";
    for (const auto& [known, name] : handles_)
      if (known == value) return name;
    handles_.emplace_back(value, "h" + std::to_string(handles_.size() + 1));
    return handles_.back().second;
  }

  std::string text_;
  std::vector<std::pair<const void*, std::string>> handles_;
};

}  // namespace cssfilter::testing

#endif  // CSSFILTER_PLATFORM_TESTING_CALL_LOG_H_

// A declaration value being put together by the exporter, kept on the
// stack: every style writes several lengths and colours, and building each
// of them as a string of its own would cost allocations and copies for
// every style of a large document.
//
// The capacity holds the longest value the exporter builds, four lengths
// in their longest general form with units and the spaces between them.
// An append that would not fit is a defect of ours and raises
// Status::kRefused instead of writing past the buffer.
#ifndef CSSFILTER_EXPORT_VALUE_TEXT_H_
#define CSSFILTER_EXPORT_VALUE_TEXT_H_

#include <cstddef>
#include <cstring>
#include <string_view>

#include "filter/status.h"

namespace cssfilter::exporter {

class ValueText {
 public:
  static constexpr size_t kCapacity = 96;

  ValueText() = default;
  ValueText(const ValueText&) = delete;
  ValueText& operator=(const ValueText&) = delete;

  ValueText& operator<<(std::string_view text) {
    std::memcpy(reserve(text.size()), text.data(), text.size());
    length_ += text.size();
    return *this;
  }
  ValueText& operator<<(char c) {
    *reserve(1) = c;
    ++length_;
    return *this;
  }

  // Room for count more characters at the end; the caller writes them and
  // then commits how many it wrote (at most count).
  char* reserve(size_t count) {
    if (count > kCapacity - length_) raiseStatus(Status::kRefused);
    return text_ + length_;
  }
  void commit(char* end) { length_ = static_cast<size_t>(end - text_); }

  std::string_view view() const { return std::string_view(text_, length_); }

 private:
  char text_[kCapacity];
  size_t length_ = 0;
};

}  // namespace cssfilter::exporter

#endif  // CSSFILTER_EXPORT_VALUE_TEXT_H_

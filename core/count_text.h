// A count as the caption shows it: decimal digits, a leading "-" when negative, no grouping, no
// leading zeros, whatever the locale.
#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <string_view>

namespace countdown {

class CountText {
 public:
  explicit CountText(std::int64_t count) {
    size_ = static_cast<std::size_t>(
        std::to_chars(text_.data(), text_.data() + text_.size(), count).ptr - text_.data());
  }
  std::string_view View() const { return {text_.data(), size_}; }

 private:
  std::array<char, 24> text_{};  // the longest 64-bit count is 20 characters
  std::size_t size_ = 0;
};

}  // namespace countdown

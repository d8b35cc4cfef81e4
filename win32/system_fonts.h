// The fonts and sizes Windows gives a window at a resolution.
#pragma once

#include <windows.h>

#include <utility>

namespace countdown::win32 {

// The desktop's caption font and message font at `dpi`.
LOGFONTW CaptionFont(UINT dpi);
LOGFONTW MessageFont(UINT dpi);

// A font Windows made, deleted with its owner.
class Font {
 public:
  Font() = default;
  explicit Font(const LOGFONTW& description) : font_(CreateFontIndirectW(&description)) {}
  ~Font() {
    if (font_ != nullptr) DeleteObject(font_);
  }
  Font(Font&& other) noexcept : font_(other.font_) { other.font_ = nullptr; }
  Font& operator=(Font&& other) noexcept {
    std::swap(font_, other.font_);
    return *this;
  }
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  HFONT Handle() const { return font_; }

 private:
  HFONT font_ = nullptr;
};

}  // namespace countdown::win32

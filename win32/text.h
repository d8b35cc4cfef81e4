// Text between the core's UTF-8 and Windows' UTF-16.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace countdown::win32 {

inline std::wstring Utf16(std::string_view text) {
  // Returns early on empty input, since a zero length makes the conversion call fail.
  if (text.empty()) return {};
  // A first pass with no buffer only measures; for example, the three UTF-8 bytes of a euro sign
  // measure one UTF-16 unit.
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  // The second pass fills the sized string in place. With an explicit input length, no terminator
  // is counted.
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

inline std::string Utf8(std::wstring_view text) {
  if (text.empty()) return {};
  // Uses the same measure-then-fill passes in the other direction.
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), size,
                      nullptr, nullptr);
  return narrow;
}

}  // namespace countdown::win32

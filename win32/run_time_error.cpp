// Run-time errors on Windows: a message box, under which no window shows a count, then the end.
#include "core/run_time_error.h"

#include <windows.h>

#include <exception>
#include <string>

#include "win32/text.h"

namespace countdown::runtime {

void ShowRunTimeError(std::string_view message) noexcept {
  // The last count grows wrong while the box waits: no window shows it any longer.
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM) -> BOOL {
        SetWindowTextW(window, L"");
        return TRUE;
      },
      0);
  try {
    const std::wstring text = L"Run-time error:\n\n" + win32::Utf16(message);
    MessageBoxW(nullptr, text.c_str(), L"Countdown 3000", MB_OK | MB_ICONERROR | MB_TASKMODAL);
  } catch (const std::exception&) {
    MessageBoxW(nullptr, L"Run-time error", L"Countdown 3000", MB_OK | MB_ICONERROR);
  }
  PostQuitMessage(kRunTimeErrorExitStatus);
}

}  // namespace countdown::runtime

// Countdown 3000 on Windows: how long until 1 January 3000, in the caption of a tiny window.
#include <windows.h>

#include <commctrl.h>

#include <optional>

#include "core/local_clock.h"
#include "core/run_time_error.h"
#include "win32/fmain.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  // The combo box of the current style (common controls 6, which the manifest asks for).
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  std::optional<fMain> window;
  countdown::runtime::RunHandler([&] {
    window.emplace(instance, countdown::runtime::LocalNow);
    window->Form_Load();
  });
  if (countdown::runtime::Stopped()) return countdown::runtime::kRunTimeErrorExitStatus;
  ShowWindow(window->Window(), show);

  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

// Drives countdown3000.exe as a user would and reads it back: where it opens and how large, the
// count in its caption for every unit picked from the keyboard, its lower edge dragged to both
// limits, a side edge that does not size, a caption drag, the close button, the version record.
//
//   countdown3000_test <program> <dpi> <minutes east of UTC> <left,top,width,collapsed,expanded>
//                      <photograph.bmp>
//
// One line a check, then "N passed, N failed"; the exit status is 0 where none failed. The lines
// "photograph <active or inactive> <path> <count>" name the window photographed and the count it
// showed then.
#include <windows.h>

#include <oleacc.h>

#include <cstdio>
#include <cwchar>
#include <optional>
#include <string>

#include "oracle.h"
#include "user.h"

namespace {

int passed = 0;
int failed = 0;
int skipped = 0;

void Check(bool ok, const char* what, const std::wstring& detail = {}) {
  (ok ? passed : failed)++;
  std::printf("%s - %s%s%ls\n", ok ? "ok" : "not ok", what, detail.empty() ? "" : ": ",
              detail.c_str());
  std::fflush(stdout);
}

std::wstring Describe(const RECT& r) {
  wchar_t text[80];
  std::swprintf(text, 80, L"(%ld, %ld) %ld x %ld", r.left, r.top, r.right - r.left,
                r.bottom - r.top);
  return text;
}

std::int64_t UtcNow() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  const auto ticks = (static_cast<std::int64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  return (ticks - 116444736000000000) / 10000000;  // from 1601 in 100 ns to 1970 in seconds
}

std::int64_t offsetMinutes = 0;

// Whether `window` shows the count in the unit at `row` for a moment while it was read.
bool ShowsCount(HWND window, int row) {
  const std::int64_t before = UtcNow();
  const std::wstring text = user::TextOf(window);
  const std::int64_t after = UtcNow();
  for (std::int64_t t = before; t <= after; ++t) {
    if (text == std::to_wstring(oracle::Count(row, oracle::At(t, offsetMinutes)))) return true;
  }
  return false;
}

// The window photographed with the count it shows, the same before and after: a line
// "photograph <kind> <path> <count>".
bool Photograph(HWND window, const std::wstring& path, const wchar_t* kind) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const std::wstring before = user::TextOf(window);
    if (user::Photograph(user::RectOf(window), path) && before == user::TextOf(window)) {
      std::printf("photograph %ls %ls %ls\n", kind, path.c_str(), before.c_str());
      return true;
    }
  }
  return false;
}

HWND FindWindowOf(DWORD process) {
  struct Search {
    DWORD process;
    HWND found;
  } search{process, nullptr};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        wchar_t name[32]{};
        GetClassNameW(window, name, 32);
        if (owner != s->process || !IsWindowVisible(window) ||
            std::wcscmp(name, L"Countdown3000") != 0) {
          return TRUE;
        }
        s->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The name a screen reader gives `control`; empty where the system has no accessible object for
// it (Wine's oleacc has none for a combo box).
std::optional<std::wstring> AccessibleName(HWND control) {
  IAccessible* accessible = nullptr;
  if (const HRESULT result =
          AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                     reinterpret_cast<void**>(&accessible));
      FAILED(result)) {
    if (result == E_NOINTERFACE || result == E_NOTIMPL) return {};
    return L"(no accessible object: " + std::to_wstring(result) + L")";
  }
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  std::wstring result = L"(no name)";
  if (SUCCEEDED(accessible->get_accName(self, &name)) && name != nullptr) result = name;
  SysFreeString(name);
  accessible->Release();
  return result;
}

std::wstring VersionValue(const std::wstring& program, const wchar_t* path) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &ignored);
  std::wstring record(size / sizeof(wchar_t) + 1, L'\0');
  void* value = nullptr;
  UINT length = 0;
  if (size == 0 || !GetFileVersionInfoW(program.c_str(), 0, size, record.data()) ||
      !VerQueryValueW(record.data(), path, &value, &length)) {
    return L"(none)";
  }
  if (std::wcsncmp(path, L"\\StringFileInfo", 15) == 0) return static_cast<wchar_t*>(value);
  const auto* words = static_cast<const WORD*>(value);
  if (path == std::wstring(L"\\")) {
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    return std::to_wstring(HIWORD(fixed->dwFileVersionMS)) + L"." +
           std::to_wstring(LOWORD(fixed->dwFileVersionMS)) + L"." +
           std::to_wstring(HIWORD(fixed->dwFileVersionLS)) + L"." +
           std::to_wstring(LOWORD(fixed->dwFileVersionLS));
  }
  return std::to_wstring(words[0]) + L"," + std::to_wstring(words[1]);
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
  if (argc != 6) {
    std::fprintf(stderr,
                 "usage: countdown3000_test <program> <dpi> <minutes east of UTC> "
                 "<left,top,width,collapsed,expanded> <photograph.bmp>\n");
    return 2;
  }
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const std::wstring program = argv[1];
  const double dpi = std::wcstod(argv[2], nullptr);
  offsetMinutes = std::wcstoll(argv[3], nullptr, 10);
  long left = 0, top = 0, width = 0, collapsed = 0, expanded = 0;
  std::swscanf(argv[4], L"%ld,%ld,%ld,%ld,%ld", &left, &top, &width, &collapsed, &expanded);
  const auto pixels = [dpi](double twips) { return static_cast<long>(twips * dpi / 1440 + 0.5); };

  Check(VersionValue(program, L"\\") == L"1.0.0.3" &&
            VersionValue(program, L"\\VarFileInfo\\Translation") == L"1041,1200" &&
            VersionValue(program, L"\\StringFileInfo\\041104B0\\FileVersion") == L"1.00.0003" &&
            VersionValue(program, L"\\StringFileInfo\\041104B0\\ProductVersion") == L"1.00.0003",
        "version record: 1.00.0003, Japanese, Unicode");

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  std::wstring commandLine = L"\"" + program + L"\"";
  if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &started)) {
    Check(false, "the program starts");
    std::printf("%d passed, %d failed, %d skipped\n", passed, failed, skipped);
    return 1;
  }
  WaitForInputIdle(started.hProcess, 10000);
  HWND window = nullptr;
  user::WaitFor([&] { return (window = FindWindowOf(started.dwProcessId)) != nullptr; });
  Check(window != nullptr, "its window opens");
  if (window == nullptr) {
    TerminateProcess(started.hProcess, 1);
    std::printf("%d passed, %d failed, %d skipped\n", passed, failed, skipped);
    return 1;
  }
  const DWORD thread = GetWindowThreadProcessId(window, nullptr);
  const RECT opened{left, top, left + width, top + collapsed};
  const auto rectIs = [&](const RECT& r) { return EqualRect(&r, &opened) != FALSE; };
  Check(rectIs(user::RectOf(window)), "opens collapsed at its corner",
        Describe(user::RectOf(window)));
  const bool seconds = user::WaitFor([&] { return ShowsCount(window, 0); }, 3000);
  Check(seconds, "the caption is the seconds", user::TextOf(window));

  const HWND client = FindWindowExW(window, nullptr, L"Countdown3000.Client", nullptr);
  const HWND combo = FindWindowExW(client, nullptr, L"ComboBox", nullptr);
  if (const auto name = AccessibleName(combo)) {
    Check(*name == L"\u5358\u4F4D", "the combo box is named \u5358\u4F4D", *name);
  } else {
    ++skipped;
    std::printf("skip - the combo box's name: no accessible object for a combo box here\n");
  }

  Check(Photograph(window, argv[5], L"active"), "the caption photographed");

  // A click on the caption bar activates the window; the combo box has the keyboard.
  user::Click({left + width / 2, top + pixels(60) + 2});
  Check(user::WaitFor([&] { return GetForegroundWindow() == window; }), "a click activates it");
  const char* const units[] = {"",
                               "Down picks minutes",
                               "Down picks hours",
                               "Down picks weeks",
                               "Down picks days",
                               "Down picks months",
                               "Down picks years"};
  for (int row = 1; row <= 6; ++row) {
    user::Key(VK_DOWN);
    const bool shown = user::WaitFor([&] { return ShowsCount(window, row); }, 5000);
    Check(shown, units[row], user::TextOf(window));
  }
  user::Key(VK_HOME);
  Check(user::WaitFor([&] { return ShowsCount(window, 0); }, 5000), "Home picks seconds");
  user::Key(VK_END);
  Check(user::WaitFor([&] { return ShowsCount(window, 6); }, 5000), "End picks years");

  // The window menu, from a click on the icon, a right click on the caption bar and Alt+Space.
  const auto menuOpen = [] {
    const HWND menu = FindWindowW(L"#32768", nullptr);
    return menu != nullptr && IsWindowVisible(menu);
  };
  const POINT icon{left + pixels(60 + 30 + 120), top + pixels(60 + 285 / 2.0)};
  const POINT caption{left + width / 2, top + pixels(60) + 2};
  for (int way = 0; way < 3; ++way) {
    if (way < 2)
      user::Click(way == 0 ? icon : caption,
                  way == 0 ? DWORD{MOUSEEVENTF_LEFTDOWN} : DWORD{MOUSEEVENTF_RIGHTDOWN});
    if (way == 2) user::Chord(VK_MENU, VK_SPACE);
    Check(user::WaitFor(menuOpen, 5000), way == 0   ? "a click on the icon opens the window menu"
                                         : way == 1 ? "a right click opens the window menu"
                                                    : "Alt+Space opens the window menu");
    user::Key(VK_ESCAPE);
    user::WaitFor([&] { return !menuOpen(); }, 5000);
  }

  // Inactive, under a window of the driver's own, and active again.
  const HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE | WS_BORDER, 0, 0, 40,
                                     40, nullptr, nullptr, nullptr, nullptr);
  SetForegroundWindow(other);
  user::WaitFor([&] {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    return GetForegroundWindow() == other;
  });
  Check(Photograph(window, std::wstring(argv[5]) + L"-inactive.bmp", L"inactive"),
        "the inactive caption photographed");
  DestroyWindow(other);
  user::Click(caption);
  user::WaitFor([&] { return GetForegroundWindow() == window; });

  // The lower edge, down past the combo box and back up past the caption bar.
  const long x = left + width / 2;
  user::Drag({x, top + collapsed - 2}, {x, top + collapsed + 100}, thread, true);
  const RECT uncovered{left, top, left + width, top + expanded};
  const RECT now = user::RectOf(window);
  Check(EqualRect(&now, &uncovered) != FALSE, "the lower edge stops at the whole combo box",
        Describe(now));
  user::Drag({x, top + expanded - 2}, {x, top - 100}, thread, true);
  Check(rectIs(user::RectOf(window)), "the lower edge stops at the caption bar",
        Describe(user::RectOf(window)));

  // A side edge does not size. Home, pressed after it, shows when the drag has been taken in.
  user::Drag({left + 1, top + collapsed / 2}, {left + 41, top + collapsed / 2}, thread, false);
  user::Key(VK_HOME);
  user::WaitFor([&] { return ShowsCount(window, 0); }, 5000);
  Check(rectIs(user::RectOf(window)), "a side edge does not size", Describe(user::RectOf(window)));

  // The caption bar moves the window.
  const long y = top + pixels(60) + 2;
  user::Drag({x, y}, {x + 40, y + 30}, thread, true);
  RECT moved = opened;
  OffsetRect(&moved, 40, 30);
  const RECT afterMove = user::RectOf(window);
  Check(EqualRect(&moved, &afterMove) != FALSE, "the caption bar moves it", Describe(afterMove));

  // The close button ends the program, with status 0.
  user::Click({moved.right - pixels(60 + 30 + 120), moved.top + pixels(60 + 285 / 2.0)});
  DWORD status = STILL_ACTIVE;
  const bool ended = WaitForSingleObject(started.hProcess, 10000) == WAIT_OBJECT_0 &&
                     GetExitCodeProcess(started.hProcess, &status);
  Check(ended && status == 0, "the close button ends it with status 0",
        ended ? std::to_wstring(status) : L"still running");
  if (!ended) TerminateProcess(started.hProcess, 1);
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  std::printf("%d passed, %d failed, %d skipped\n", passed, failed, skipped);
  return failed == 0 ? 0 : 1;
}

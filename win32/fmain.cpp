#include "fmain.h"

#include <commctrl.h>

#include <chrono>
#include <stdexcept>
#include <system_error>

#include "core/count_text.h"
#include "core/local_clock.h"
#include "core/once.h"
#include "core/run_time_error.h"
#include "win32/text.h"

namespace geometry = countdown::geometry;
using countdown::Twips;
using countdown::runtime::RunHandler;

namespace {
constexpr wchar_t kWindowClass[] = L"Countdown3000";
constexpr wchar_t kClientClass[] = L"Countdown3000.Client";
// The selection field and the seven entries under it when the list drops down.
constexpr int kListedUnits = 7;

[[noreturn]] void Fail(const char* what) {
  throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), what);
}

// The client area hands its combo box's notifications to the window.
LRESULT CALLBACK ClientProcedure(HWND client, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND || message == WM_CTLCOLORLISTBOX || message == WM_CTLCOLOREDIT) {
    return SendMessageW(GetParent(client), message, wParam, lParam);
  }
  return DefWindowProcW(client, message, wParam, lParam);
}

void RegisterClasses(HINSTANCE instance, WNDPROC procedure) {
  WNDCLASSEXW window{};
  window.cbSize = sizeof window;
  window.lpfnWndProc = procedure;
  window.hInstance = instance;
  window.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window.hIcon = static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
  window.lpszClassName = kWindowClass;
  WNDCLASSEXW client = window;
  client.lpfnWndProc = ClientProcedure;
  client.hIcon = nullptr;
  client.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  client.lpszClassName = kClientClass;
  if (RegisterClassExW(&window) == 0 || RegisterClassExW(&client) == 0) {
    Fail("The window class cannot be registered");
  }
}
}  // namespace

fMain::fMain(HINSTANCE instance, Clock clock)
    : instance_(instance), clock_(std::move(clock)), caption_(instance) {
  countdown::Once([instance] { RegisterClasses(instance, Procedure); });
  // Created hidden with the client area the window is designed with, around which it draws its
  // frame, on the primary monitor and in its pixels.
  const UINT systemDpi = GetDpiForSystem();
  const Twips system(systemDpi);
  const auto createdWidth = [](const Twips& twips) {
    return twips.ToPixels(geometry::kCreatedWindow.width);
  };
  const auto createdHeight = [](const Twips& twips) {
    return twips.ToPixels(geometry::kCreatedWindow.height);
  };
  CreateWindowExW(WS_EX_APPWINDOW, kWindowClass, L"",
                  WS_POPUP | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN, 0, 0,
                  createdWidth(system), createdHeight(system), nullptr, nullptr, instance, this);
  if (window_ == nullptr) Fail("The window cannot be created");
  dpi_ = GetDpiForWindow(window_);
  if (dpi_ != systemDpi) {
    SetWindowPos(window_, nullptr, 0, 0, createdWidth(WindowTwips()), createdHeight(WindowTwips()),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The window menu: Restore, Move, Minimize and Close. The window is never maximized, and only
  // its lower edge sizes it.
  const HMENU menu = GetSystemMenu(window_, FALSE);
  DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND);
  DeleteMenu(menu, SC_SIZE, MF_BYCOMMAND);

  client_ = CreateWindowExW(WS_EX_CONTROLPARENT, kClientClass, L"",
                            WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, window_, nullptr,
                            instance, nullptr);
  // The combo box's name for a screen reader, "unit": the label before it.
  CreateWindowExW(0, L"STATIC", L"\u5358\u4F4D", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, client_,
                  nullptr, instance, nullptr);
  // A list-only combo box: the user can only pick one of the entries, never leave it empty.
  Combo = CreateWindowExW(0, WC_COMBOBOXW, L"",
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 0,
                          0, 0, client_, nullptr, instance, nullptr);
  if (client_ == nullptr || Combo == nullptr) Fail("The combo box cannot be created");
  LayOut(true);
  ArmTimer();
}

fMain::~fMain() {
  if (window_ != nullptr) DestroyWindow(window_);
}

void fMain::Form_Load() {
  Units = countdown::BuildUnits(countdown::UnitSource, [this](const countdown::UnitEntry& row) {
    const std::wstring label = countdown::win32::Utf16(row.Label);
    const LRESULT added =
        SendMessageW(Combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label.c_str()));
    if (added == CB_ERR || added == CB_ERRSPACE) throw std::runtime_error("Out of memory");
  });
  SelectPosition(0);  // raises Combo_Click, which already refreshes the caption
  loaded_ = true;
  PlaceWindow();
  RefreshCaption();
}

void fMain::Form_Resize() { ApplySizeRules(); }

void fMain::Combo_Click() { RefreshCaption(); }

void fMain::Timer_Timer() { RefreshCaption(); }

void fMain::RefreshCaption() {
  const int position = static_cast<int>(SendMessageW(Combo, CB_GETCURSEL, 0, 0));
  const countdown::LocalDateTime now = clock_();
  const countdown::UnitEntry& unit = countdown::UnitAt(Units, position);
  // The window's text is the count, which the caption bar shows (and the taskbar, Alt+Tab and
  // screen readers read); it is set only when it changes.
  const countdown::CountText text(countdown::CountToTarget(unit.Interval, now));
  if (text.View() != caption_.Title()) {
    SetWindowTextW(window_, countdown::win32::Utf16(text.View()).c_str());
  }
}

void fMain::SelectPosition(int position) {
  SendMessageW(Combo, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
  RunHandler([this] { Combo_Click(); });
}

void fMain::ArmTimer() {
  // Once a second, each tick just after the system clock's second changes, so that every unit
  // changes as the wall clock crosses its boundary. Armed again on every tick, so a clock set by
  // hand or a resume from sleep is caught up with at the next one.
  const auto wait = countdown::runtime::UntilNextSecond();
  if (SetTimer(window_, Timer, static_cast<UINT>(wait.count()), nullptr) == 0) {
    Fail("The timer cannot be started");
  }
}

// Puts the corner of the window where the corner of the window as created, centred on the
// primary monitor, would be; then collapses it to its caption bar.
void fMain::PlaceWindow() {
  const Twips twips = WindowTwips();
  MONITORINFO primary{};
  primary.cbSize = sizeof primary;
  if (!GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &primary)) {
    Fail("The screen's size cannot be read");
  }
  const RECT& screen = primary.rcMonitor;
  const geometry::Size outer = OuterSize();
  const std::int32_t left =
      geometry::CentredEdge(twips.FromPixels(screen.right - screen.left), outer.width);
  const std::int32_t top =
      geometry::CentredEdge(twips.FromPixels(screen.bottom - screen.top), outer.height);
  SetWindowPos(window_, nullptr, screen.left + twips.ToPixels(left),
               screen.top + twips.ToPixels(top), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The resize that follows narrows the window (Form_Resize).
  height_ = geometry::kMinHeight;
  SetWindowPos(window_, nullptr, 0, 0, twips.ToPixels(outer.width), twips.ToPixels(height_),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void fMain::ApplySizeRules() {
  // Until loaded the window keeps the size it was created with; minimized, Windows owns it.
  if (!loaded_ || IsIconic(window_)) return;
  height_ = geometry::RuledHeight(OuterSize(), WindowTwips());
  HoldSize();
}

void fMain::HoldSize() {
  const Twips twips = WindowTwips();
  const SIZE wanted{twips.ToPixels(geometry::kWidth), twips.ToPixels(height_)};
  RECT now{};
  GetWindowRect(window_, &now);
  if (now.right - now.left != wanted.cx || now.bottom - now.top != wanted.cy) {
    SetWindowPos(window_, nullptr, 0, 0, wanted.cx, wanted.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

geometry::Size fMain::OuterSize() const {
  RECT outer{};
  GetWindowRect(window_, &outer);
  const Twips twips = WindowTwips();
  return {twips.FromPixels(outer.right - outer.left), twips.FromPixels(outer.bottom - outer.top)};
}

void fMain::LayOut(bool fontsChanged) {
  if (client_ == nullptr) return;  // still being created
  RECT outer{};
  GetWindowRect(window_, &outer);
  caption_.Lay(dpi_, outer.right - outer.left, outer.bottom - outer.top, fontsChanged);
  const countdown::frame_layout::Rect& client = caption_.Parts().client;
  MoveWindow(client_, client.left, client.top, client.width, client.height, TRUE);

  // The combo box: its selection field kCombo's height, one pixel above the client area at
  // 96 dpi, so that its bottom edge is where the lower edge stops.
  const Twips twips = WindowTwips();
  const int field = twips.ToPixels(geometry::kCombo.height);
  if (fontsChanged) {
    comboFont_ = countdown::win32::Font(countdown::win32::MessageFont(dpi_));
    SendMessageW(Combo, WM_SETFONT, reinterpret_cast<WPARAM>(comboFont_.Handle()), TRUE);
  }
  // Its height is that of its list dropped down; the selection field's follows its font.
  const auto entry = SendMessageW(Combo, CB_GETITEMHEIGHT, 0, 0);
  MoveWindow(Combo, twips.ToPixels(geometry::kCombo.left), twips.ToPixels(geometry::kCombo.top),
             twips.ToPixels(geometry::kCombo.width),
             field + kListedUnits * static_cast<int>(entry) + 2, TRUE);
  RECT shown{};
  GetWindowRect(Combo, &shown);
  if (const int off = field - (shown.bottom - shown.top); off != 0) {
    const auto item = SendMessageW(Combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
    SendMessageW(Combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), item + off);
  }
}

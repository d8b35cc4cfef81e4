// The program's one window: its caption bar shows the count from now to the year 3000 in the unit
// picked from the combo box under it.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

#include "core/geometry.h"
#include "core/twips.h"
#include "model/interval_count.h"
#include "model/units.h"
#include "win32/caption_bar.h"
#include "win32/system_fonts.h"

class fMain {
 public:
  // Where the window reads the present moment; the program uses the system's local clock.
  using Clock = std::function<countdown::LocalDateTime()>;

  // Creates the window, hidden, with its combo box and its timer running.
  fMain(HINSTANCE instance, Clock clock);
  ~fMain();
  fMain(const fMain&) = delete;
  fMain& operator=(const fMain&) = delete;

  HWND Window() const { return window_; }

  // Event handlers, which the window's messages call through the run-time error handling.
  void Form_Load();
  void Form_Resize();
  void Combo_Click();
  void Timer_Timer();

  HWND Combo = nullptr;
  static constexpr UINT_PTR Timer = 1;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  void RefreshCaption();
  void PlaceWindow();
  void ApplySizeRules();
  // Sets the combo box's selected position, which raises Combo_Click as a user's choice does.
  void SelectPosition(int position);
  // Arms the timer for just after the system clock's next second.
  void ArmTimer();
  // The window menu (Restore, Move, Minimize, Close) at `at`, in screen pixels.
  void ShowWindowMenu(POINT at);

  // Twips in the pixels of the monitor the window is on.
  countdown::Twips WindowTwips() const { return countdown::Twips(dpi_); }
  // The window's outer size in twips: it draws its own frame, so that is its whole rectangle.
  countdown::geometry::Size OuterSize() const;
  // Sets the window kWidth wide and height_ high in the pixels of its monitor.
  void HoldSize();
  // Lays out the caption bar, the client area and the combo box at the window's size; with
  // `fontsChanged`, at the desktop's fonts as they are now.
  void LayOut(bool fontsChanged = false);

  HINSTANCE instance_;
  const Clock clock_;
  HWND window_ = nullptr;
  HWND client_ = nullptr;  // under the caption bar: holds the combo box, and cuts it off
  countdown::win32::CaptionBar caption_;
  countdown::win32::Font comboFont_;
  std::vector<countdown::UnitEntry> Units;
  UINT dpi_ = 96;
  // The size rules hold from Form_Load on; until then the window keeps the size it was created
  // with, which places it.
  bool loaded_ = false;
  // The window's height in twips, as the size rules last left it: collapsed, or as far as the
  // user has uncovered the combo box, on whichever monitor.
  float height_ = countdown::geometry::kMinHeight;
};

// What the window does with Windows' messages: its own frame and caption bar drawn and hit-tested,
// the size rules held at its monitor's resolution, and the event handlers called.
#include <windowsx.h>

#include "core/run_time_error.h"
#include "win32/fmain.h"
#include "win32/text.h"

namespace geometry = countdown::geometry;
using countdown::runtime::RunHandler;

LRESULT CALLBACK fMain::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* const self =
        static_cast<fMain*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* const self = reinterpret_cast<fMain*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->window_ = nullptr;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return self->Handle(message, wParam, lParam);
}

LRESULT fMain::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCALCSIZE:
      // No frame of Windows': the whole window is the window's to draw.
      return 0;
    case WM_NCACTIVATE:
      caption_.SetActive(wParam != FALSE);
      InvalidateRect(window_, nullptr, FALSE);
      // Windows draws no caption of its own for the window.
      return DefWindowProcW(window_, message, wParam, -1);
    case WM_NCHITTEST: {
      POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      RECT outer{};
      GetWindowRect(window_, &outer);
      point.x -= outer.left;
      point.y -= outer.top;
      // Minimized, the window has no frame to hit.
      if (IsIconic(window_)) break;
      return caption_.HitTest(point);
    }
    case WM_NCLBUTTONDOWN:
      if (wParam == HTSYSMENU) {
        // Under the icon, as Windows opens it on a caption's icon.
        const countdown::frame_layout::Rect& caption = caption_.Parts().caption;
        POINT under{caption_.Parts().icon.left, caption.Bottom()};
        ClientToScreen(window_, &under);
        ShowWindowMenu(under);
        return 0;
      }
      break;
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
      // A right click on the caption bar or the icon opens the window menu as it is let go.
      // Windows' own default would look for a caption of its own, which the window does not have.
      if (wParam == HTCAPTION || wParam == HTSYSMENU) {
        if (message == WM_NCRBUTTONUP) ShowWindowMenu({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
      }
      break;
    case WM_CONTEXTMENU: {
      // Shift+F10 and the Menu key, or a right click on the caption bar where Windows makes one of
      // it.
      POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (lParam == -1) {
        at = {caption_.Parts().icon.left, caption_.Parts().caption.Bottom()};
        ClientToScreen(window_, &at);
      } else if (const LRESULT part = SendMessageW(window_, WM_NCHITTEST, 0, lParam);
                 part != HTCAPTION && part != HTSYSMENU) {
        break;
      }
      ShowWindowMenu(at);
      return 0;
    }
    case WM_GETMINMAXINFO:
      if (loaded_) {
        // The lower edge stops at the title bar alone and at the whole combo box, in this
        // monitor's pixels; the width never changes.
        auto* const limits = reinterpret_cast<MINMAXINFO*>(lParam);
        const countdown::Twips twips = WindowTwips();
        const int width = twips.ToPixels(geometry::kWidth);
        limits->ptMinTrackSize = {width, twips.ToPixels(geometry::kMinHeight)};
        // A pixel more, which WM_SIZING takes back: Wine's sizing loop stops the lower edge a
        // pixel short of the largest size it is given.
        limits->ptMaxTrackSize = {width, twips.ToPixels(geometry::kMaxHeight) + 1};
        return 0;
      }
      break;
    case WM_SIZING: {
      // The size rules hold while the lower edge is dragged, so the window never shows another
      // size.
      auto* const proposed = reinterpret_cast<RECT*>(lParam);
      const countdown::Twips twips = WindowTwips();
      const geometry::Size outer{twips.FromPixels(proposed->right - proposed->left),
                                 twips.FromPixels(proposed->bottom - proposed->top)};
      proposed->right = proposed->left + twips.ToPixels(geometry::kWidth);
      proposed->bottom = proposed->top + twips.ToPixels(geometry::RuledHeight(outer, twips));
      return TRUE;
    }
    case WM_SIZE:
      if (wParam != SIZE_MINIMIZED) {
        LayOut();
        InvalidateRect(window_, nullptr, FALSE);
        RunHandler([this] { Form_Resize(); });
      }
      return 0;
    case WM_DPICHANGED: {
      // On a monitor of another resolution: the same size in twips, collapsed staying collapsed,
      // where Windows suggests.
      dpi_ = HIWORD(wParam);
      LayOut(true);
      const RECT* const suggested = reinterpret_cast<const RECT*>(lParam);
      const countdown::Twips twips = WindowTwips();
      SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                   twips.ToPixels(geometry::kWidth), twips.ToPixels(height_),
                   SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_SETTINGCHANGE:
    case WM_SYSCOLORCHANGE:
    case WM_THEMECHANGED:
      LayOut(true);
      InvalidateRect(window_, nullptr, FALSE);
      break;
    case WM_SETTEXT: {
      // The caption bar shows the window's text.
      const LRESULT result = DefWindowProcW(window_, message, wParam, lParam);
      const auto* const text = reinterpret_cast<const wchar_t*>(lParam);
      if (caption_.SetTitle(text != nullptr ? countdown::win32::Utf8(text) : std::string())) {
        const countdown::frame_layout::Rect& title = caption_.Parts().title;
        const RECT room{title.left, title.top, title.Right(), title.Bottom()};
        InvalidateRect(window_, &room, FALSE);
      }
      return result;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      // Drawn off screen, then shown at once.
      PAINTSTRUCT paint{};
      const HDC screen = BeginPaint(window_, &paint);
      const countdown::frame_layout::Rect& whole = caption_.Parts().lowerEdge;
      const HDC dc = CreateCompatibleDC(screen);
      const HBITMAP bitmap = CreateCompatibleBitmap(screen, whole.width, whole.Bottom());
      const HGDIOBJ old = SelectObject(dc, bitmap);
      caption_.Paint(dc);
      BitBlt(screen, 0, 0, whole.width, whole.Bottom(), dc, 0, 0, SRCCOPY);
      SelectObject(dc, old);
      DeleteObject(bitmap);
      DeleteDC(dc);
      EndPaint(window_, &paint);
      return 0;
    }
    case WM_LBUTTONDOWN:
      if (caption_.Press({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) {
        SetCapture(window_);
        InvalidateRect(window_, nullptr, FALSE);
      }
      return 0;
    case WM_MOUSEMOVE:
      if (caption_.Pressing()) {
        caption_.Drag({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        InvalidateRect(window_, nullptr, FALSE);
      }
      return 0;
    case WM_LBUTTONUP:
      if (caption_.Pressing()) {
        const bool clicked = caption_.Release({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        ReleaseCapture();
        InvalidateRect(window_, nullptr, FALSE);
        if (clicked) PostMessageW(window_, WM_CLOSE, 0, 0);
      }
      return 0;
    case WM_CAPTURECHANGED:
      if (caption_.Pressing()) {
        caption_.Release({-1, -1});
        InvalidateRect(window_, nullptr, FALSE);
      }
      return 0;
    case WM_ACTIVATE:
      // The combo box has the keyboard whenever the window is active: Up, Down, Home and End pick
      // a unit even while the window is collapsed.
      if (LOWORD(wParam) != WA_INACTIVE) SetFocus(Combo);
      return 0;
    case WM_SETFOCUS:
      SetFocus(Combo);
      return 0;
    case WM_COMMAND:
      if (reinterpret_cast<HWND>(lParam) == Combo && HIWORD(wParam) == CBN_SELCHANGE) {
        RunHandler([this] { Combo_Click(); });
      }
      return 0;
    case WM_TIMER:
      if (wParam == Timer) {
        RunHandler([this] {
          Timer_Timer();
          ArmTimer();
        });
      }
      return 0;
    case WM_DESTROY:
      KillTimer(window_, Timer);
      // After a run-time error the program ends with that error's status, already posted.
      if (!countdown::runtime::Stopped()) PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

void fMain::ShowWindowMenu(POINT at) {
  const HMENU menu = GetSystemMenu(window_, FALSE);
  const bool minimized = IsIconic(window_) != FALSE;
  const auto state = [](bool enabled) -> UINT { return enabled ? MF_ENABLED : MF_GRAYED; };
  EnableMenuItem(menu, SC_RESTORE, MF_BYCOMMAND | state(minimized));
  EnableMenuItem(menu, SC_MOVE, MF_BYCOMMAND | state(!minimized));
  EnableMenuItem(menu, SC_MINIMIZE, MF_BYCOMMAND | state(!minimized));
  const UINT flags = TPM_RETURNCMD | TPM_RIGHTBUTTON |
                     (GetSystemMetrics(SM_MENUDROPALIGNMENT) != 0 ? TPM_RIGHTALIGN : TPM_LEFTALIGN);
  const BOOL command = TrackPopupMenu(menu, flags, at.x, at.y, 0, window_, nullptr);
  if (command != 0) PostMessageW(window_, WM_SYSCOMMAND, static_cast<WPARAM>(command), 0);
}

// The window's own frame and caption bar: a raised border whose lower edge sizes the window, and
// a caption bar with the icon, the count and a close button. Windows' own caption cannot show a
// count of eleven digits in a window 1725 twips wide beside its three buttons, so the window
// draws its own, and tells Windows which part is which: Windows then moves the window by its
// caption bar (and snaps it), sizes it by its lower edge, and opens the window menu on the icon.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "core/caption_fit.h"
#include "core/frame_layout.h"
#include "win32/system_fonts.h"

namespace countdown::win32 {

class CaptionBar {
 public:
  explicit CaptionBar(HINSTANCE instance) : instance_(instance) {}
  ~CaptionBar();
  CaptionBar(const CaptionBar&) = delete;
  CaptionBar& operator=(const CaptionBar&) = delete;

  // The frame at `dpi` in a window `width` x `height` pixels; the desktop's fonts read again
  // where `fontsChanged`.
  void Lay(UINT dpi, int width, int height, bool fontsChanged = false);
  const frame_layout::Parts& Parts() const { return parts_; }
  const frame_layout::Metrics& Metrics() const { return metrics_; }

  // The count to show; false where it is what the caption bar shows already.
  bool SetTitle(std::string_view title);
  const std::string& Title() const { return title_; }
  // Highlighted while the window is active.
  void SetActive(bool active) { active_ = active; }

  // What Windows is to do with a point of the window, in window coordinates (WM_NCHITTEST).
  LRESULT HitTest(POINT point) const;

  // The close button, pressed and let go: true where a click on it is complete.
  bool Press(POINT point);
  void Drag(POINT point);
  bool Release(POINT point);
  bool Pressing() const { return closeHeld_; }

  void Paint(HDC dc) const;

 private:
  // The font of `face`: the caption font in bold, narrowed or smaller.
  Font FontOf(const caption_fit::Face& face) const;
  void Fit();

  HINSTANCE instance_;
  UINT dpi_ = 0;
  frame_layout::Metrics metrics_;
  frame_layout::Parts parts_;
  LOGFONTW captionFont_{};
  int ownPixelSize_ = 0;
  std::string title_;
  // What the font was fitted for: the title's shape and the room.
  std::string fittedShape_;
  int fittedRoom_ = -1;
  Font font_;
  HICON icon_ = nullptr;
  bool active_ = false;
  bool closeHeld_ = false;  // a press on the close button, not yet let go
  bool closeDown_ = false;  // and the pointer on it
};

}  // namespace countdown::win32

// The frame the window draws around itself, in pixels at a resolution: a sizing border on every
// side, a caption bar under the top one with the icon, the title and the close button, and the
// client area under the caption bar, where the combo box is.
#pragma once

#include "core/twips.h"

namespace countdown::frame_layout {

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  int Right() const { return left + width; }  // the first column past it
  int Bottom() const { return top + height; }
  bool Contains(int x, int y) const { return x >= left && x < Right() && y >= top && y < Bottom(); }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The frame's sizes in pixels.
struct Metrics {
  int border = 0;       // the sizing border on every side
  int caption = 0;      // the caption bar's height, under the top border
  int icon = 0;         // the icon's side
  int buttonWidth = 0;  // the close button
  int buttonHeight = 0;
  int gap = 0;  // the space around the icon, the title and the button

  friend bool operator==(const Metrics&, const Metrics&) = default;
};

// The frame's sizes at the resolution `twips` measures in.
Metrics MetricsIn(const Twips& twips);

// The frame's parts in a window `width` x `height` pixels, from its top-left corner.
struct Parts {
  Rect caption;
  Rect icon;
  Rect title;
  Rect closeButton;
  Rect lowerEdge;
  Rect client;  // 0 high while the window is collapsed to its caption bar
};
Parts PartsOf(const Metrics& metrics, int width, int height);

// What a point of the window is on. The lower edge runs the whole width, border corners included;
// the side and top borders are no part of their own.
enum class Part { None, Icon, Caption, CloseButton, LowerEdge, Client };
Part HitTest(const Parts& parts, int x, int y);

}  // namespace countdown::frame_layout

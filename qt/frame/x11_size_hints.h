// The limits the window manager is told for a window's size (WM_NORMAL_HINTS), in the X screen's
// own pixels.
#pragma once

#include <QSize>
#include <QWindow>

namespace countdown::frame::x11 {

// Keeps `window`'s size hints at `minimum` and `maximum` device pixels, with no size steps, from
// now on: the toolkit writes hints of its own as it maps the window and whenever the ratio of
// device pixels changes, with steps of whole logical pixels that at a fractional ratio reach only
// some sizes; each time, these limits are put back. Returns false off X11.
bool HoldSizeHints(WId window, QSize minimum, QSize maximum);

}  // namespace countdown::frame::x11

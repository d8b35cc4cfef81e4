// A window's place and size on the X screen, to the pixel: moves and resizes the window manager
// is asked to carry out, the window's own, and what the X server reports of them. Windows are
// named by their native id; places and sizes are the X screen's own pixels. Off X11 every call
// does nothing and answers empty.
#pragma once

#include <QObject>
#include <QPoint>
#include <QSize>
#include <QWindow>
#include <functional>
#include <optional>

namespace countdown::frame::x11 {

enum class Drag { Move, ResizeLowerEdge };

// Asks the window manager to carry out `drag` on `window` for a button that went down at
// `pressedAt` (root coordinates): the window manager anchors the drag there, so the window
// follows the pointer exactly. Empty off X11; false where the window manager does not offer
// _NET_WM_MOVERESIZE.
std::optional<bool> StartDrag(WId window, QPoint pressedAt, Drag drag);

// Asks the window manager to move `window` by the keyboard, as its own window menu's Move does.
// The window manager that does takes the keyboard for it: `ended` is called, queued on
// `context`, once it gives it back. Empty off X11; false where the window manager does not offer
// _NET_WM_MOVERESIZE.
std::optional<bool> StartKeyboardMove(WId window, QObject* context, std::function<void()> ended);

// Where `window` stands on the screen, asked of the X server.
std::optional<QPoint> Position(WId window);

// Moves `window` to `position`, or resizes it to `size`, to the pixel: the toolkit's own requests
// go through its logical coordinates, which at a fractional ratio of device pixels reach only
// some of the screen's pixels. Returns false off X11.
bool Configure(WId window, std::optional<QPoint> position, std::optional<QSize> size);

// The size X last reported for `window` (real or synthetic ConfigureNotify) since the window was
// first asked about; empty before the first report and off X11.
std::optional<QSize> ReportedSize(WId window);

// Calls `resized`, queued on `context`, each time X reports a new size for `window`.
void WatchSize(WId window, QObject* context, std::function<void()> resized);

// Tells the toolkit where `window` stands and how large it is, as the X server has it when the
// toolkit takes the news in: a synthetic ConfigureNotify sent to the window itself, as a window
// manager tells a client it has moved it, filled in as it arrives. Nothing goes to the window
// manager.
void AnnounceGeometry(WId window);

}  // namespace countdown::frame::x11

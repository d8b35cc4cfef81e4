// The frame's X11 features in a build without xcb: nothing is done, and every answer is empty.
#include "x11_image.h"
#include "x11_move_resize.h"
#include "x11_pointer.h"
#include "x11_quiet_properties.h"
#include "x11_size_hints.h"
#include "x11_window_state.h"

namespace countdown::frame::x11 {
// Without xcb there is no connection to ask: optional answers are empty, yes-or-no answers false,
// and requests do nothing.
void AskAhead() {}
std::optional<QPoint> LastPress() { return {}; }
std::optional<QPoint> LastPointer() { return {}; }
std::optional<PointerState> Pointer() { return {}; }
// Empty rather than false, so that a caller can tell a build without X11 apart from a window
// manager that lacks the request.
std::optional<bool> StartDrag(WId, QPoint, Drag) { return {}; }
std::optional<bool> StartKeyboardMove(WId, QObject*, std::function<void()>) { return {}; }
std::optional<QPoint> Position(WId) { return {}; }
bool Configure(WId, std::optional<QPoint>, std::optional<QSize>) { return false; }
std::optional<QSize> ReportedSize(WId) { return {}; }
void Flush() {}
void WatchSize(WId, QObject*, std::function<void()>) {}
void AnnounceGeometry(WId) {}
bool HoldSizeHints(WId, QSize, QSize) { return false; }
std::optional<bool> KeptAbove(WId) { return {}; }
bool SizedByWindowManager(WId) { return false; }
void KeepAbove(WId, bool) {}
bool QuietProperties(WId) { return false; }
// Format_Invalid serves as the empty answer where the return type has no empty value.
QImage::Format ImageFormat(WId) { return QImage::Format_Invalid; }
bool PutImage(WId, const QImage&, QRect) { return false; }
}  // namespace countdown::frame::x11

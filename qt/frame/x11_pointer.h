// The pointer as the X server has it, to the pixel: Qt's own positions are in logical pixels,
// rounded. Positions are in root coordinates; off X11 every answer is empty.
#pragma once

#include <QPoint>
#include <optional>

namespace countdown::frame::x11 {

// Asks the X server now what the frame will want to know of it, without waiting for the
// answers, and watches the pointer from now on (before the window's first press).
void AskAhead();

// Where the pointer's button last went down, and where the pointer last moved over the window.
std::optional<QPoint> LastPress();
std::optional<QPoint> LastPointer();

// Where the pointer is, and whether its left button is down, asked of the X server.
struct PointerState {
  QPoint position;
  bool leftButtonDown;
};
std::optional<PointerState> Pointer();

}  // namespace countdown::frame::x11

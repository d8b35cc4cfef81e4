// A press on the caption bar or the lower edge, and the drag that follows. The first movement of
// the pressed button hands the move or resize to the window manager (so that a click stays a
// click); where it declines, or says yes and then does not follow the pointer, or leaves the
// window where it was when the button is let go, the window moves or resizes itself.
#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <functional>
#include <optional>

#include "device_geometry.h"

class QWidget;

namespace countdown::frame {

class PointerDrag : public QObject {
 public:
  // How the window moves and resizes itself (device pixels), and what it does once a drag's
  // sizes may be held again.
  struct Hooks {
    std::function<void(QPoint)> moveTo;
    std::function<void(QSize)> resizeTo;
    std::function<void()> ended;
  };
  PointerDrag(QWidget& window, DeviceGeometry& geometry, Hooks hooks);

  // Any press: a drag under way ends, and a watch over an earlier one.
  void Pressed();
  // A press of the left button on the caption bar or the lower edge, at `pressedAt` (global,
  // device pixels), the window then at `startDevice`.
  void Begin(bool lowerEdge, QPoint pressedAt, QRect startDevice);
  // The pointer at `global` (device pixels), the button held, at `time` (the event's timestamp).
  void Move(QPoint global, std::uint64_t time);
  // The button let go, or a move the window manager carried out has ended.
  void End();
  bool Active() const { return drag_.has_value(); }
  // The window manager or compositor moves or resizes the window for the pointer. Some
  // (mutter) take the keyboard's focus from the window meanwhile: it is still the one in use.
  bool HeldBySystem() const { return drag_ && drag_->bySystem; }

 private:
  struct Dragging {
    bool lowerEdge;
    QPoint pressedAt;      // global, in device pixels
    QRect startGeometry;   // the window's when pressed, in logical pixels
    QRect startDevice;     // the same in device pixels
    bool started = false;  // the pointer has moved since the press
    bool bySystem = false;
    QPoint handedOverAt = {};  // global, where the window manager took over
    std::uint64_t handedOverTime = 0;
  };
  void HandOver(QPoint global, std::uint64_t time);
  void ByHand(const Dragging& drag, QPoint devicePosition);
  void WatchSystemDrag(int press, const Dragging& drag);

  QWidget& window_;
  DeviceGeometry& geometry_;
  const Hooks hooks_;
  std::optional<Dragging> drag_;
  int presses_ = 0;  // counts the presses, so that a watch over an earlier drag ends
};

}  // namespace countdown::frame

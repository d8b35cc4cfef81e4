#include "pointer_drag.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "x11_move_resize.h"
#include "x11_pointer.h"

namespace countdown::frame {
namespace {
// A window manager that carries out a move or resize holds the pointer well within this time
// (milliseconds, in event timestamps).
constexpr std::uint64_t kWindowManagerTakesHold = 250;
// How often a drag the window manager carries out is looked in on, in milliseconds.
constexpr int kWatchInterval = 50;

// Hands the drag to the window manager; false where it cannot take it. `pressedAt` is in device
// pixels.
bool StartSystemDrag(QWidget& window, QPoint pressedAt, bool move) {
  if (const auto started = x11::StartDrag(window.winId(), pressedAt,
                                          move ? x11::Drag::Move : x11::Drag::ResizeLowerEdge)) {
    return *started;
  }
  QWindow* const handle = window.windowHandle();
  if (handle == nullptr) return false;
  return move ? handle->startSystemMove() : handle->startSystemResize(Qt::BottomEdge);
}
}  // namespace

PointerDrag::PointerDrag(QWidget& window, DeviceGeometry& geometry, Hooks hooks)
    : QObject(&window), window_(window), geometry_(geometry), hooks_(std::move(hooks)) {}

void PointerDrag::Pressed() {
  End();
  ++presses_;
  geometry_.Press();
}

void PointerDrag::Begin(bool lowerEdge, QPoint pressedAt, QRect startDevice) {
  drag_ = Dragging{.lowerEdge = lowerEdge,
                   .pressedAt = pressedAt,
                   .startGeometry = window_.geometry(),
                   .startDevice = startDevice,
                   .handedOverAt = {},
                   .handedOverTime = 0};
  // A Wayland compositor's move or resize starts where the pointer is when it is asked, not
  // where it was pressed: asked at the press, it loses no step. A click stays a click there.
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    HandOver(pressedAt, 0);
  }
}

void PointerDrag::HandOver(QPoint global, std::uint64_t time) {
  drag_->started = true;
  geometry_.BeginDrag(drag_->lowerEdge, drag_->pressedAt - drag_->startDevice.topLeft());
  drag_->bySystem = StartSystemDrag(window_, drag_->pressedAt, !drag_->lowerEdge);
  drag_->handedOverAt = global;
  drag_->handedOverTime = time;
  if (drag_->bySystem) WatchSystemDrag(presses_, *drag_);
}

void PointerDrag::Move(QPoint global, std::uint64_t time) {
  if (!drag_) return;
  if (!drag_->started) {
    // The first movement of the pressed button starts the move, so that a click stays a click.
    HandOver(global, time);
    if (drag_->bySystem) return;
  }
  if (drag_->bySystem) {
    // A window manager that carries out the move takes hold of the pointer, so no movement
    // reaches the window after that (only what was on its way before). One that said yes and
    // does nothing leaves the window where it was while the pointer goes on moving over it:
    // from then on the window follows the pointer itself.
    const bool stillHere = window_.geometry() == drag_->startGeometry;
    const int travel = (global - drag_->handedOverAt).manhattanLength();
    const bool longAfter = time - drag_->handedOverTime >= kWindowManagerTakesHold;
    if (!stillHere || !longAfter ||
        travel < QApplication::startDragDistance() * window_.devicePixelRatio()) {
      return;
    }
    drag_->bySystem = false;
  }
  ByHand(*drag_, global);
}

void PointerDrag::WatchSystemDrag(int press, const Dragging& drag) {
  // A window manager that carries out a drag holds the pointer, so the window hears nothing of it
  // until the button is let go: it asks the X server. Where the window is still where it was a
  // little after the button went up, though the pointer moved, the window manager said yes and
  // did nothing (fluxbox, now and then, at a fractional ratio): the window moves or resizes
  // itself to where the pointer was let go.
  QTimer::singleShot(kWatchInterval, this, [this, press, drag] {
    if (press != presses_) return;
    const std::optional<x11::PointerState> pointer = x11::Pointer();
    if (!pointer) return;
    if (pointer->leftButtonDown) {
      WatchSystemDrag(press, drag);
      return;
    }
    End();
    QTimer::singleShot(kWindowManagerTakesHold, this, [this, press, drag, at = pointer->position] {
      const int travel = (at - drag.pressedAt).manhattanLength();
      if (press == presses_ && window_.geometry() == drag.startGeometry &&
          travel >= QApplication::startDragDistance() * window_.devicePixelRatio()) {
        ByHand(drag, at);
      }
    });
  });
}

void PointerDrag::ByHand(const Dragging& drag, QPoint devicePosition) {
  const QPoint moved = devicePosition - drag.pressedAt;
  if (drag.lowerEdge) {
    hooks_.resizeTo({drag.startDevice.width(), drag.startDevice.height() + moved.y()});
  } else {
    hooks_.moveTo(drag.startDevice.topLeft() + moved);
  }
}

void PointerDrag::End() {
  drag_.reset();
  if (!geometry_.Dragging()) return;
  // What the window asked for during the drag waited for it to end.
  geometry_.EndDrag();
  hooks_.ended();
}

}  // namespace countdown::frame

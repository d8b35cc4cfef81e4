// How the frame answers the pointer: which part of it is under the pointer, presses on the close
// button and the icon, and on the caption bar and the lower edge, which start a drag
// (pointer_drag); and the window menu's choices.
#include <QMouseEvent>

#include "framed_window.h"
#include "window_menu.h"
#include "x11_pointer.h"

namespace countdown::frame {
void FramedWindow::OpenWindowMenu() {
  // The menu opens at the icon's left edge, one pixel below the caption bar, which is the same
  // spot a left press on the icon uses; true marks it as opened from the keyboard.
  ShowWindowMenu(mapToGlobal(QPoint(IconRect().left(), CaptionRect().bottom() + 1)), true);
}

FramedWindow::Area FramedWindow::HitTest(QPoint point) const {
  const Area area = frame_layout::HitTest(Parts(), point.x(), point.y());
  // A point in the client area counts as no part of the frame, so presses there are left alone.
  return area == Area::Client ? Area::None : area;
}

void FramedWindow::mousePressEvent(QMouseEvent* event) {
  // Each press reaches the drag first, whatever the button or area.
  pointerDrag_->Pressed();
  const QPoint point = event->position().toPoint();
  const Area area = HitTest(point);
  // A right press opens the menu at the pointer, not under the icon.
  if (event->button() == Qt::RightButton && (area == Area::Caption || area == Area::Icon)) {
    ShowWindowMenu(event->globalPosition().toPoint(), false);
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  switch (area) {
    case Area::Icon:
      ShowWindowMenu(mapToGlobal(QPoint(IconRect().left(), CaptionRect().bottom() + 1)), false);
      break;
    case Area::CloseButton:
      // The button is drawn pressed, and only its rectangle is painted again.
      closeHeld_ = closeDown_ = true;
      update(CloseButtonRect());
      break;
    case Area::Caption:
    case Area::LowerEdge:
      // The X server's own press position in device pixels comes first, and Qt's converted
      // position is only the fallback.
      pointerDrag_->Begin(area == Area::LowerEdge,
                          x11::LastPress().value_or(geometry_.ToDevice(event->globalPosition())),
                          QRect(DevicePosition(), DeviceSize()));
      break;
    case Area::None:
    case Area::Client:
      break;
  }
}

void FramedWindow::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (!(event->buttons() & Qt::LeftButton)) {
    // A move or resize the window manager carried out ends without a release reaching here.
    pointerDrag_->End();
    // Without the left button down, any hold on the close button is dropped too.
    closeHeld_ = closeDown_ = false;
    const Area area = HitTest(point);
    // The cursor changes only when the hovered area changes.
    if (area != hovered_) {
      hovered_ = area;
      if (area == Area::LowerEdge) {
        setCursor(Qt::SizeVerCursor);
      } else {
        unsetCursor();
      }
    }
    return;
  }
  // While the close button is held, no drag moves; it only tracks whether the pointer is still
  // over the button.
  if (closeHeld_) {
    const bool down = CloseButtonRect().contains(point);
    if (down != closeDown_) {
      closeDown_ = down;
      update(CloseButtonRect());
    }
    return;
  }
  if (pointerDrag_->Active()) {
    pointerDrag_->Move(x11::LastPointer().value_or(geometry_.ToDevice(event->globalPosition())),
                       event->timestamp());
  }
}

void FramedWindow::mouseReleaseEvent(QMouseEvent* event) {
  pointerDrag_->End();
  // Any release ends a drag, but only a left release can act on the close button.
  if (!closeHeld_ || event->button() != Qt::LeftButton) return;
  const bool close = closeDown_;
  closeHeld_ = closeDown_ = false;
  update(CloseButtonRect());
  // The window closes only if the release lands on the button.
  if (close) this->close();
}

void FramedWindow::ShowWindowMenu(QPoint globalPosition, bool fromKeyboard) {
  switch (WindowMenu::Show(*this, globalPosition, fromKeyboard)) {
    case WindowMenu::Choice::Move:
      MoveByKeyboard();
      break;
    case WindowMenu::Choice::Minimize:
      showMinimized();
      break;
    case WindowMenu::Choice::Close:
      close();
      break;
    case WindowMenu::Choice::None:
      break;
  }
}

void FramedWindow::MoveByKeyboard() { keyboardMove_->Start(); }

}  // namespace countdown::frame

#include "keyboard_move.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "x11_move_resize.h"

namespace countdown::frame {
namespace {
// How far an arrow key moves the window, in logical pixels.
constexpr int kKeyMoveStep = 10;
}  // namespace

KeyboardMove::KeyboardMove(QWidget& window, std::function<QPoint()> position,
                           std::function<void(QPoint)> moveTo)
    : QObject(&window),
      window_(window),
      position_(std::move(position)),
      moveTo_(std::move(moveTo)) {}

void KeyboardMove::Start() {
  from_ = position_();
  qApp->installEventFilter(this);
  // A window manager that moves windows from the keyboard takes the keyboard for it, and the
  // window hears no key until it gives it back; otherwise the window moves itself.
  x11::StartKeyboardMove(window_.winId(), this, [this] { End(false); });
}

bool KeyboardMove::eventFilter(QObject* watched, QEvent* event) {
  // Moving by the arrow keys, the window has every key first.
  if (!from_) return QObject::eventFilter(watched, event);
  if (event->type() == QEvent::MouseButtonPress) End(false);
  if (event->type() != QEvent::KeyPress) return false;
  const int step = qRound(kKeyMoveStep * window_.devicePixelRatio());
  QPoint by;
  switch (static_cast<const QKeyEvent*>(event)->key()) {
    case Qt::Key_Left:
      by = {-step, 0};
      break;
    case Qt::Key_Right:
      by = {step, 0};
      break;
    case Qt::Key_Up:
      by = {0, -step};
      break;
    case Qt::Key_Down:
      by = {0, step};
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      End(false);
      return true;
    case Qt::Key_Escape:
      End(true);
      return true;
    default:  // any other key ends the move, and does what it does
      End(false);
      return false;
  }
  moveTo_(position_() + by);
  return true;
}

void KeyboardMove::End(bool back) {
  if (!from_) return;
  if (back) moveTo_(*from_);
  from_.reset();
  qApp->removeEventFilter(this);
}

}  // namespace countdown::frame

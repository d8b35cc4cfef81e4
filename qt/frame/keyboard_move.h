// The window moved from the keyboard, as the window menu's Move does: the window manager's
// keyboard move where it offers one, otherwise the arrow keys move the window, until Return or
// Escape (which puts it back where it stood) or any other key or a press.
#pragma once

#include <QObject>
#include <QPoint>
#include <functional>
#include <optional>

class QWidget;

namespace countdown::frame {

class KeyboardMove : public QObject {
 public:
  // `position` and `moveTo` read and set the window's place in device pixels.
  KeyboardMove(QWidget& window, std::function<QPoint()> position,
               std::function<void(QPoint)> moveTo);

  void Start();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void End(bool back);

  QWidget& window_;
  const std::function<QPoint()> position_;
  const std::function<void(QPoint)> moveTo_;
  std::optional<QPoint> from_;  // while moving by the arrow keys: where the window stood
};

}  // namespace countdown::frame

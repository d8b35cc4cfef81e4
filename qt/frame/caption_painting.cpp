// How the frame paints itself, and sets its title: put on screen at once where it can be.
#include <qdrawutil.h>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <utility>

#include "caption_colours.h"
#include "framed_window.h"
#include "x11_image.h"

namespace countdown::frame {

CaptionColours FramedWindow::Colours() const {
  const bool active = isActiveWindow() || pointerDrag_->HeldBySystem();
  if (!colours_ || colours_->palette != palette().cacheKey() || colours_->active != active) {
    colours_ = {palette().cacheKey(), active, CaptionColoursOf(palette(), active)};
  }
  return colours_->colours;
}

void FramedWindow::SetTitle(const QString& title) {
  if (title == windowTitle()) return;
  // The toolkit writes the title to the X server at once, and with it what was put before.
  titlePut_ = title_.Fits(title) && title_.PutOnScreen(TitleRect(), Colours(), title);
  setWindowTitle(title);
  titlePut_ = false;
}

bool FramedWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose && watched == windowHandle()) {
    // Uncovered, the window is shown from the toolkit's picture of it, which must hold the title.
    if (title_.Behind()) repaint(TitleRect());
    // Shown for the first time: the window manager has taken the window in, at the size it gave.
    if (windowHandle()->isExposed() && geometry_.Shown()) SizeChanged();
  }
  return QWidget::eventFilter(watched, event);
}

void FramedWindow::paintEvent(QPaintEvent* event) {
  if (title_.Ready()) FitCaptionFont();
  QPainter painter(this);
  const QPalette& colours = palette();
  const CaptionColours caption = Colours();
  const QRect title = TitleRect();
  // A new count the window could not put on screen itself (off X11) repaints the title alone.
  if (!title.contains(event->rect())) {
    // Exposed, activated or resized: by now the window manager has placed the window.
    if (geometry_.Placing()) {
      QMetaObject::invokeMethod(
          this, [this] { geometry_.Moved(); }, Qt::QueuedConnection);
    }
    painter.fillRect(rect(), colours.button());
    qDrawWinPanel(&painter, rect(), colours, false);
    painter.fillRect(CaptionRect(), caption.background);
    windowIcon().paint(&painter, IconRect());

    // The close button: a raised button face with a cross, sunk while it is held down.
    const QRect button = CloseButtonRect();
    qDrawWinButton(&painter, button, colours, closeDown_, &colours.button());
    const int inset = std::max(2, button.height() / 4);
    const QRect cross = button.adjusted(inset + 1, inset, -inset - 2, -inset - 1)
                            .translated(closeDown_ ? 1 : 0, closeDown_ ? 1 : 0);
    painter.setPen(colours.color(QPalette::ButtonText));
    for (const int shift : {0, 1}) {
      painter.drawLine(cross.topLeft() + QPoint(shift, 0), cross.bottomRight() + QPoint(shift, 0));
      painter.drawLine(cross.topRight() + QPoint(shift, 0), cross.bottomLeft() + QPoint(shift, 0));
    }
  }
  title_.Paint(painter, title, caption, windowTitle());
  if (event->region().contains(title)) {
    title_.Painted();
    if (!std::exchange(firstShown_, true)) {
      QMetaObject::invokeMethod(
          this, [this] { FirstShown(); }, Qt::QueuedConnection);
    }
  }
}

}  // namespace countdown::frame

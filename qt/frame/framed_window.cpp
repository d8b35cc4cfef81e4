#include "framed_window.h"

#include <QAccessible>
#include <QIcon>
#include <QResizeEvent>
#include <QShortcut>
#include <QWindow>

#include "accessible_frame.h"
#include "core/once.h"
#include "x11_pointer.h"

namespace countdown::frame {

FramedWindow::FramedWindow()
    : client_(new QWidget(this)),
      title_(*this),
      geometry_(*this),
      keyboardMove_(new KeyboardMove(
          *this, [this] { return DevicePosition(); }, [this](QPoint to) { MoveTo(to); })),
      pointerDrag_(new PointerDrag(*this, geometry_.Sizes(),
                                   {.moveTo = [this](QPoint to) { MoveTo(to); },
                                    .resizeTo = [this](QSize to) { ResizeTo(to); },
                                    .ended =
                                        [this] {
                                          update(CaptionRect());
                                          SizeChanged();
                                        }})) {
  // Assistive technology sees a frame with a caption bar, as a window manager's would be.
  Once([] { InstallAccessibility(); });
  // Where there is no session bus, the toolkit starts one in a process of its own the first time
  // it is asked whether a screen reader listens: asked then before the title's thread starts, so
  // that no process is started while it runs. Otherwise the thread starts at once.
  if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) QAccessible::isActive();
  title_.LookUpAhead();
  x11::AskAhead();  // answered while the window is built
  // No decoration from the window manager; it still places, stacks, focuses and minimizes the
  // window, and moves and resizes it when asked to.
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint);
  setMouseTracking(true);  // for the resize cursor over the lower edge
  // The keys for a window's menu, and for a program's context menu.
  for (const QKeySequence& keys :
       {QKeySequence(Qt::ALT | Qt::Key_Space), QKeySequence(Qt::SHIFT | Qt::Key_F10),
        QKeySequence(Qt::Key_Menu)}) {
    connect(new QShortcut(keys, this), &QShortcut::activated, this, &FramedWindow::OpenWindowMenu);
  }
}

void FramedWindow::SizeChanged() {
  if (geometry_.Changed()) Resized();
}

void FramedWindow::SetFrameMetrics(const frame_layout::Metrics& metrics) {
  metrics_ = metrics;
  LayOutClientArea();
  FitCaptionFont();
  update();
}

frame_layout::Parts FramedWindow::Parts() const {
  return frame_layout::PartsOf(metrics_, width(), height());
}

namespace {
QRect ToQRect(const frame_layout::Rect& rect) {
  return {rect.left, rect.top, rect.width, rect.height};
}
}  // namespace

QRect FramedWindow::CaptionRect() const { return ToQRect(Parts().caption); }
QRect FramedWindow::IconRect() const { return ToQRect(Parts().icon); }
QRect FramedWindow::CloseButtonRect() const { return ToQRect(Parts().closeButton); }
QRect FramedWindow::TitleRect() const { return ToQRect(Parts().title); }
QRect FramedWindow::LowerEdgeRect() const { return ToQRect(Parts().lowerEdge); }

void FramedWindow::LayOutClientArea() { client_->setGeometry(ToQRect(Parts().client)); }

bool FramedWindow::FitCaptionFont() {
  if (!title_.Fit(TitleRect(), windowTitle())) return false;
  update(TitleRect());
  return true;
}

bool FramedWindow::event(QEvent* event) {
  // On another screen, or at another ratio of device pixels, fonts measure differently, and the
  // window takes its size in that screen's pixels.
  if (event->type() == QEvent::ScreenChangeInternal) {
    title_.Forget();
    FitCaptionFont();
    SizeChanged();
  }
  return QWidget::event(event);
}

void FramedWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOutClientArea();
  FitCaptionFont();
  SizeChanged();
}

void FramedWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A resize made while the window was being shown, from inside the resize event Qt sends
  // then, comes with no event of its own.
  LayOutClientArea();
  windowHandle()->installEventFilter(this);  // told when the window is uncovered
  // The native window exists now and is not yet mapped.
  geometry_.Created([this] { SizeChanged(); });
  // The request to map the window goes out after this: the caption font is fitted while the
  // window manager maps the window, before it is first painted.
  QMetaObject::invokeMethod(
      this,
      [this] {
        title_.Ready();
        FitCaptionFont();
      },
      Qt::QueuedConnection);
}

void FramedWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  geometry_.Moved();
}

void FramedWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  switch (event->type()) {
    case QEvent::WindowTitleChange:
      // Put on screen already, in the font it has; a count of another length takes another
      // font, and the window repaints its title.
      if (!titlePut_ && !FitCaptionFont()) update(TitleRect());
      AnnounceTitle(this);
      break;
    case QEvent::ActivationChange:
      update(CaptionRect());
      break;
    case QEvent::FontChange:
    case QEvent::ApplicationFontChange:
      title_.Forget();
      FitCaptionFont();
      break;
    default:
      break;
  }
}

}  // namespace countdown::frame

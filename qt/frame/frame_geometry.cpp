#include "frame_geometry.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <utility>

#include "screen_twips.h"
#include "x11_move_resize.h"
#include "x11_pointer.h"
#include "x11_size_hints.h"
#include "x11_window_state.h"

namespace countdown::frame {

QPoint FrameGeometry::DevicePosition() const {
  if (window_.testAttribute(Qt::WA_WState_Created)) {
    if (const auto position = x11::Position(window_.winId())) return *position;
  }
  return ToDevice(window_.pos());
}

QSize FrameGeometry::DeviceSize() const {
  if (window_.testAttribute(Qt::WA_WState_Created)) {
    if (const auto reported = x11::ReportedSize(window_.winId())) return *reported;
  }
  // The size Qt gave the native window, which it rounds the same way.
  return window_.size() * window_.devicePixelRatio();
}

double FrameGeometry::DeviceDpi() const {
  return countdown::DeviceDpi(window_.screen(), window_.devicePixelRatio());
}

void FrameGeometry::MoveTo(QPoint devicePosition) {
  if (window_.testAttribute(Qt::WA_WState_Created) &&
      x11::Configure(window_.winId(), devicePosition, {})) {
    return;
  }
  // As near as logical pixels come; set to the pixel once the native window exists (X11), where
  // Qt's logical pixels cannot reach it. Only then: a window moved after it was created is placed
  // by some window managers as they like (weston's for X11 windows).
  const QPoint logical = ToLogical(devicePosition);
  window_.move(logical);
  parked_ = ToDevice(logical) == devicePosition ? std::nullopt : std::optional(devicePosition);
}

void FrameGeometry::ResizeTo(QSize deviceSize) {
  deviceSize = deviceSize.boundedTo(limits_.second).expandedTo(limits_.first);
  if (window_.testAttribute(Qt::WA_WState_Created) &&
      x11::Configure(window_.winId(), {}, deviceSize)) {
    return;
  }
  window_.resize((QSizeF(deviceSize) / window_.devicePixelRatio()).toSize());
}

QPoint FrameGeometry::ToDevice(QPointF global) const {
  // As near as Qt's global positions come: Qt 6.4 rounds them to logical pixels on X11.
  const QScreen* monitor = QGuiApplication::screenAt(global.toPoint());
  if (monitor == nullptr) monitor = window_.screen();
  const QPointF corner = monitor->geometry().topLeft();
  return (corner + (global - corner) * monitor->devicePixelRatio()).toPoint();
}

QPoint FrameGeometry::ToLogical(QPoint device) const {
  const QScreen* monitor = window_.screen();
  for (const QScreen* each : QGuiApplication::screens()) {
    const QRect logical = each->geometry();
    if (QRectF(logical.topLeft(), QSizeF(logical.size()) * each->devicePixelRatio())
            .contains(device)) {
      monitor = each;
      break;
    }
  }
  const QPointF corner = monitor->geometry().topLeft();
  return (corner + (QPointF(device) - corner) / monitor->devicePixelRatio()).toPoint();
}

void FrameGeometry::Hold(QSize size, QSize minimum, QSize maximum) {
  sizes_.Report(DeviceSize());
  judged_ = {DeviceSize(), DeviceDpi(), SizeIsOwn()};
  if (limits_ != std::pair{minimum, maximum}) {
    limits_ = {minimum, maximum};
    // The toolkit keeps its own resizes within its limits, and writes them in the size hints it
    // maps the window with, in logical pixels: exact device pixels where those are whole logical
    // ones. Its size steps start from the base size, the smallest.
    const auto logical = [ratio = window_.devicePixelRatio()](QSize device) {
      return (QSizeF(device) / ratio).toSize();
    };
    window_.setMinimumSize(logical(minimum));
    window_.setMaximumSize(logical(maximum));
    window_.setBaseSize(logical(minimum));
    if (window_.testAttribute(Qt::WA_WState_Created)) {
      x11::HoldSizeHints(window_.winId(), minimum, maximum);
    }
  }
  sizes_.Want(size, DeviceDpi());
  AskForWanted();
}

bool FrameGeometry::BeyondLimits(QSize size) const {
  return size.width() > limits_.second.width() || size.height() > limits_.second.height();
}

bool FrameGeometry::SizedByWindowManager() const {
  if (window_.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) {
    return true;
  }
  return BeyondLimits(DeviceSize()) && window_.testAttribute(Qt::WA_WState_Created) &&
         x11::SizedByWindowManager(window_.winId());
}

void FrameGeometry::Created(std::function<void()> sizeChanged) {
  // The window manager finds the window where it asked to be, to the pixel, with the size hints
  // the toolkit maps it with starting their steps from the smallest size (the toolkit takes a
  // base size only once the native window exists).
  x11::WatchSize(window_.winId(), &window_, std::move(sizeChanged));
  if (const std::optional<QPoint> parked = std::exchange(parked_, std::nullopt)) {
    x11::Configure(window_.winId(), *parked, {});
  }
  window_.windowHandle()->setBaseSize(window_.baseSize());
  x11::HoldSizeHints(window_.winId(), limits_.first, limits_.second);
}

bool FrameGeometry::Changed() {
  const QSize device = DeviceSize();
  sizes_.Report(device);
  // Only a size the rules would not give (maximized, full screen): one within them that the
  // window manager gives back while it still says the state holds (fluxbox) is ruled.
  if (BeyondLimits(device) && SizedByWindowManager()) {
    managersSize_ = device;
  } else if (managersSize_ != device) {
    managersSize_.reset();
  }
  // On X11, where the frame resizes the window itself, never through the toolkit.
  QWindow* const native = window_.windowHandle();
  if (native != nullptr && window_.isVisible() && x11::ReportedSize(window_.winId())) {
    const qreal ratio = window_.devicePixelRatio();
    // Told of a move to another monitor and of a new size at once, the toolkit may take the
    // size at the last monitor's ratio of device pixels: it is told again. Its widget may keep
    // a size its window no longer has (after a move between monitors under metacity): it takes
    // the window's.
    if (sizes_.ToAnnounce(QSizeF(native->size()) * ratio, ratio)) {
      x11::AnnounceGeometry(window_.winId());
    } else if (window_.size() != native->size()) {
      QResizeEvent resized(native->size(), window_.size());
      QCoreApplication::sendEvent(native, &resized);
    }
  }
  // X's report of a new size and the toolkit's own resize event for it say the same once.
  if (judged_ == std::tuple{device, DeviceDpi(), SizeIsOwn()}) {
    if (!SizedByWindowManager()) AskForWanted();
    return false;
  }
  return true;
}

void FrameGeometry::Moved() {
  // openbox tells a window it has just mapped without decoration that it stands at (0, 0), and
  // may place its frame only afterwards without a word; Qt would then open the combo box's list
  // and move the window by hand from the wrong place. The toolkit is told the true place, and
  // the window manager is not asked for anything: fluxbox, asked to move a window to where it
  // already stands while it is taking away its decoration, moves it by its title bar's height.
  // Only the window manager's placement around the map needs it: from the first press on, the
  // window's moves are the user's, and each check would cost a round trip to the X server.
  if (!sizes_.Placing() || !window_.isVisible()) return;
  if (const auto native = x11::Position(window_.winId())) {
    if (sizes_.ToAnnounce(ToLogical(*native), window_.pos())) {
      x11::AnnounceGeometry(window_.winId());
    }
  }
}

void FrameGeometry::AskForWanted() {
  const auto request = sizes_.ToAsk([this] {
    const std::optional<x11::PointerState> pointer = x11::Pointer();
    return DeviceGeometry::Whereabouts{DevicePosition(),
                                       pointer ? std::optional(pointer->position) : std::nullopt};
  });
  if (!request) return;
  if (window_.testAttribute(Qt::WA_WState_Created) &&
      x11::Configure(window_.winId(), request->position, request->size)) {
    return;
  }
  if (request->position) MoveTo(*request->position);
  ResizeTo(request->size);
}

}  // namespace countdown::frame

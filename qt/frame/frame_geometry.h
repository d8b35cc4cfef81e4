// The window's place and size, and the one place that holds them: in the device pixels of the
// monitor it is on, the mapping between those and Qt's logical pixels, the limits a drag keeps
// to, and what the window wants beside what the windowing system reports (DeviceGeometry). The
// window tells it what happened to it; it carries out moves and resizes, to the pixel on X11,
// and says when the window's size rules have something new to judge.
#pragma once

#include <QPoint>
#include <QPointF>
#include <QSize>
#include <functional>
#include <optional>
#include <tuple>
#include <utility>

#include "device_geometry.h"

class QWidget;

namespace countdown::frame {

class FrameGeometry {
 public:
  explicit FrameGeometry(QWidget& window) : window_(window) {}

  // The window's place and size in device pixels, the screen's own. Qt's geometry is in logical
  // pixels, which at a fractional ratio (1.25, 1.5, 1.75) reach only some device pixels; on X11
  // these reach every one.
  QPoint DevicePosition() const;
  QSize DeviceSize() const;
  void MoveTo(QPoint devicePosition);
  // Within the limits held.
  void ResizeTo(QSize deviceSize);
  // The resolution of the monitor the window is on, in device pixels to the inch.
  double DeviceDpi() const;
  // Between Qt's global logical pixels and the screen's device pixels: Qt keeps each screen's
  // corner where the screen has it, and measures in logical pixels from there.
  QPoint ToDevice(QPointF global) const;
  QPoint ToLogical(QPoint device) const;

  // The window is to be `size`, and a drag of its edges to keep between `minimum` and `maximum`,
  // in the device pixels of the monitor it is on; what it asks for now goes out at once.
  void Hold(QSize size, QSize minimum, QSize maximum);
  // A size given on the monitor the window is on, and not by the window manager while it owned
  // the size (maximized, full screen).
  bool SizeIsOwn() const { return sizes_.IsOwn(DeviceDpi()) && managersSize_ != DeviceSize(); }
  bool SizedByWindowManager() const;

  // The native window exists and is not yet mapped: from now on `sizeChanged` is called with
  // each size X reports, and the window stands where it was asked to, with its limits.
  void Created(std::function<void()> sizeChanged);
  // The window's size or monitor may have changed, or a drag of it has ended. True where the
  // size rules have something new to judge (a size, a monitor, or the size become the window's
  // own); otherwise what the window wants is asked for again where it is due.
  bool Changed();
  // The window manager has shown the window (see DeviceGeometry::Shown).
  bool Shown() { return sizes_.Shown(); }
  // The window has moved, or been painted, while the window manager may still be placing it.
  void Moved();
  bool Placing() const { return sizes_.Placing(); }

  // What a press and a drag of the pointer tell the sizes.
  DeviceGeometry& Sizes() { return sizes_; }

 private:
  void AskForWanted();
  bool BeyondLimits(QSize size) const;

  QWidget& window_;
  DeviceGeometry sizes_;
  std::pair<QSize, QSize> limits_;  // the smallest and largest size held, in device pixels
  // A place asked for before the native window exists, to be set to the pixel once it does.
  std::optional<QPoint> parked_;
  // The size the window manager gave while it owned the size, until another comes: leaving full
  // screen, it may say so before it gives the window its size back.
  std::optional<QSize> managersSize_;
  // The size, resolution and ownership the size rules last judged.
  std::optional<std::tuple<QSize, double, bool>> judged_;
};

}  // namespace countdown::frame

// A top-level window that draws its own frame and caption bar instead of the window manager's, so
// that it looks and measures the same under every window manager: a sizing border whose lower
// edge drags the height, and a caption bar with the window's icon, its title and a close button.
// The window's outer edges are the widget's own.
#pragma once

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "caption_colours.h"
#include "caption_title.h"
#include "core/frame_layout.h"
#include "frame_geometry.h"
#include "keyboard_move.h"
#include "pointer_drag.h"

class QPainter;

namespace countdown::frame {

class FramedWindow : public QWidget {
  Q_OBJECT

 public:
  FramedWindow();

  // The frame's sizes in the widget's pixels.
  void SetFrameMetrics(const frame_layout::Metrics& metrics);

  // Sets the window's title, which the caption bar shows. On X11 a new title that keeps the
  // caption's font (a count of the same length) is put on screen ahead of the title's message to
  // the window manager and sent in the same write, outside the toolkit's painting.
  void SetTitle(const QString& title);

  // The font the caption bar shows the title in: the desktop's title font in bold where the title
  // fits beside the icon and the close button, otherwise narrower, and only then smaller, so that
  // it is always shown whole. Digits count as the font's widest, so that a number keeps its size
  // while it changes and the font changes only with its length.
  const QFont& CaptionFont() const { return title_.Font(); }

  // The window's place and size in device pixels, the screen's own (see FrameGeometry).
  QPoint DevicePosition() const { return geometry_.DevicePosition(); }
  QSize DeviceSize() const { return geometry_.DeviceSize(); }
  void MoveTo(QPoint devicePosition) { geometry_.MoveTo(devicePosition); }
  void ResizeTo(QSize deviceSize) { geometry_.ResizeTo(deviceSize); }
  // The resolution of the monitor the window is on, in device pixels to the inch.
  double DeviceDpi() const { return geometry_.DeviceDpi(); }

  // The window is to be `size`, and a drag of its edges to keep between `minimum` and `maximum`,
  // in the device pixels of the monitor it is on. The frame makes the window manager hold that
  // (see DeviceGeometry): the window asks for it again each time its size or its monitor changes,
  // from Resized().
  void Hold(QSize size, QSize minimum, QSize maximum) { geometry_.Hold(size, minimum, maximum); }
  // Whether the size the window has is its own on this monitor, for its rules to judge: not the
  // last monitor's, nor the window manager's before it has shown the window.
  bool SizeIsOwn() const { return geometry_.SizeIsOwn(); }
  // Whether the window manager has the window minimized, maximized or full screen, and with that
  // its size: as the toolkit knows, or, where the window is larger than a drag could make it, as
  // the window manager says now (the toolkit may hear of the state only after the new size).
  bool SizedByWindowManager() const { return geometry_.SizedByWindowManager(); }

  // The window menu (Move, Minimize, Always on Top, Close, in the user's language), opened under
  // the caption bar's icon as from the keyboard (Alt+Space, Shift+F10, the Menu key): with its
  // first item highlighted.
  void OpenWindowMenu();

  // Moves the window from the keyboard, as the window menu's Move does: the window manager's
  // keyboard move where it offers one, otherwise the arrow keys move the window, until Return or
  // Escape (which puts it back where it stood) or any other key.
  void MoveByKeyboard();

  // Inside the border and under the caption bar: the window's controls go here, and are cut off
  // where the window is too low to show them.
  QWidget* ClientArea() const { return client_; }

  // The parts of the frame, in widget coordinates.
  QRect CaptionRect() const;
  QRect IconRect() const;
  QRect TitleRect() const;
  QRect CloseButtonRect() const;
  QRect LowerEdgeRect() const;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // The window's size or monitor has changed, or a drag of it has ended: the window applies its
  // size rules, and says what it wants with Hold.
  virtual void Resized() {}
  // The window is on screen with its first count: what was kept off the way there may be done
  // now. Called once.
  virtual void FirstShown() {}

 private:
  // The client area is the client widget's, so the frame hears of no point on it.
  using Area = frame_layout::Part;
  Area HitTest(QPoint point) const;
  frame_layout::Parts Parts() const;
  void ShowWindowMenu(QPoint globalPosition, bool fromKeyboard);
  // True where the font changed, and with it the whole title is to be painted again.
  bool FitCaptionFont();
  // The caption bar's colours now: from the palette, active or not.
  CaptionColours Colours() const;
  void LayOutClientArea();
  // The window's size or monitor may have changed: the size rules judge what is new.
  void SizeChanged();

  QWidget* const client_;
  frame_layout::Metrics metrics_;
  CaptionTitle title_;
  bool firstShown_ = false;
  bool titlePut_ = false;  // the title being set is on screen already
  struct ColoursFor {
    qint64 palette;  // its cache key
    bool active;
    CaptionColours colours;
  };
  mutable std::optional<ColoursFor> colours_;
  FrameGeometry geometry_;
  Area hovered_ = Area::None;
  KeyboardMove* const keyboardMove_;

  // A press on the close button: the button shows pressed while the pointer stays on it.
  bool closeHeld_ = false;
  bool closeDown_ = false;

  // A press on the caption bar or the lower edge, and the drag that follows.
  PointerDrag* const pointerDrag_;
};

}  // namespace countdown::frame

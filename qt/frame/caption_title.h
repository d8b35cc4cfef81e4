// The caption bar's title: its font fitted to the count, the count's glyphs laid out once in it,
// and (on X11) a new count put on screen without the toolkit.
#pragma once

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <optional>
#include <string>

#include "caption_colours.h"
#include "caption_font.h"

class QPainter;
class QWidget;

namespace countdown::frame {

class CaptionTitle {
 public:
  explicit CaptionTitle(QWidget& window) : window_(window) {}

  // Looks the title font's files up on a thread of their own while the window is built.
  void LookUpAhead();

  // The desktop's title font in bold where the title fits its room, otherwise narrower, and only
  // then smaller, so that it is always shown whole. Digits count as the font's widest, so that a
  // number keeps its size while it changes and the font changes only with its length.
  const QFont& Font() const { return font_; }

  // Fits the font to `title` in `room` at the window's ratio of device pixels; true where the
  // font changed, and with it the whole title is to be painted again. Nothing until Ready().
  bool Fit(QRect room, const QString& title);
  // The desktop's fonts, or the monitor, changed: the next Fit measures again.
  void Forget() {
    fittedFor_.reset();
    titleFont_.reset();
  }
  // The window is on its way to the screen, and the font may be fitted: until then what it is
  // fitted to changes several times while the window is set up, and each fit reads faces from
  // their files. True the first time.
  bool Ready();
  // Whether `title` has the shape the font was fitted for (a count of the same length).
  bool Fits(const QString& title) const;

  void Paint(QPainter& painter, QRect room, const CaptionColours& colours,
             const QString& title) const;

  // Puts `title` in `room` on screen, to go out with the X connection's next write; false where
  // it cannot (off X11, before the window is exposed).
  bool PutOnScreen(QRect room, const CaptionColours& colours, const QString& title);
  // Whether the toolkit's own picture of the window holds an older title than the screen: it
  // paints the title again before it next shows that picture.
  bool Behind() const { return behind_; }
  // The toolkit has painted the whole title: the screen shows its picture again.
  void Painted() {
    behind_ = false;
    shownTitle_.clear();
  }

 private:
  QWidget& window_;
  std::optional<QFont> titleFont_;  // the desktop's, in bold; empty when it may have changed
  FilesAhead files_;
  QFont font_;
  CountGlyphs glyphs_;  // in the font
  // What the font was fitted for: the room, the title with every digit as 0, the ratio of device
  // pixels. Empty when the desktop's fonts have changed.
  struct FittedFor {
    int room;
    std::string shape;
    qreal ratio;
    friend bool operator==(const FittedFor&, const FittedFor&) = default;
  };
  std::optional<FittedFor> fittedFor_;
  bool deferred_ = true;  // not fitted before the window is shown
  // The title as last put on screen, beside the toolkit's own picture of the window (device
  // pixels), and its text (empty once the toolkit has painted the title again).
  QImage shown_;
  QString shownTitle_;
  bool behind_ = false;
};

}  // namespace countdown::frame

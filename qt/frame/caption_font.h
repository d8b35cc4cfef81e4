// The caption bar's font, fitted to the title it shows.
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QImage>
#include <QPointF>
#include <QRawFont>
#include <QString>
#include <QVector>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "matched_face.h"

class QPainter;
class QPaintDevice;

namespace countdown::frame {

// `title` with every digit as 0: titles of the same shape take the same font, so a number keeps
// its size while it changes.
std::string ShapeOf(const QString& title);

// `font`, narrowed and then made smaller until `shape` (a text whose digits are all 0) fits in
// `room` pixels with each digit as the font's widest; `font` itself where it fits.
QFont FitToRoom(QFont font, const std::string& shape, int room, const QPaintDevice* device);

// A count's characters (digits and the minus sign) in one font, laid out once, so that a count is
// drawn without laying out text each time it changes.
class CountGlyphs {
 public:
  CountGlyphs() = default;
  // Laid out by the toolkit in `font`.
  CountGlyphs(const QFont& font, const QPaintDevice* device);
  // Read from `face` alone.
  explicit CountGlyphs(const MatchedFace& face);

  // Draws `text` with its baseline starting at `origin`, leaving out the glyphs that draw nothing
  // at `from` (from `origin`) or right of it; false, drawing nothing, where `text` has another
  // character or the font lacks one of them.
  bool Draw(QPainter& painter, QPointF origin, const QString& text,
            qreal from = -std::numeric_limits<qreal>::infinity()) const;
  // Whether the font has every digit and the minus sign.
  bool Drawable() const { return !glyph_.isEmpty(); }
  // How far `text` advances as drawn; empty where it has another character.
  std::optional<qreal> Width(const QString& text) const { return Advance(text, text.size()); }
  // Where, from the start of `text`, its characters from `index` on begin to draw: their glyphs
  // draw nothing left of it. Empty where `text` has another character before `index`.
  std::optional<qreal> InkFrom(const QString& text, qsizetype index) const;
  // From the baseline to the top and the bottom of the font's line.
  qreal Ascent() const { return ascent_; }
  qreal Descent() const { return descent_; }

 private:
  // How far `text`'s characters before `index` advance.
  std::optional<qreal> Advance(const QString& text, qsizetype index) const;

  QRawFont font_;
  qreal narrowing_ = 1;     // the part of the glyphs' own width they are drawn at
  QVector<quint32> glyph_;  // in the order of kCharacters
  QVector<qreal> advance_;  // as drawn, narrowed
  // The farthest any glyph's outline reaches left of its origin and right of it, as drawn.
  qreal inkLeft_ = 0;
  qreal inkRight_ = 0;
  qreal ascent_ = 0;
  qreal descent_ = 0;
  // The glyphs drawn at their own width, and narrower, to be put in place.
  mutable QImage narrowed_;
  mutable QImage narrow_;
};

// The desktop's title font, in bold.
QFont TitleFont();
// `font`'s own size in pixels on `device`.
qreal OwnPixelSize(const QFont& font, const QPaintDevice* device);
// `font`'s files at its own width and narrowed, matched on a thread of their own.
FilesAhead MatchAhead(const QFont& font, const QPaintDevice* device);

// The count's font and glyphs: from the faces' own files where fontconfig can match them, so that
// the count is on screen before the toolkit lists every font on the system; otherwise by the
// toolkit.
std::pair<QFont, CountGlyphs> FitCount(const QFont& font, const std::string& shape, int room,
                                       const QPaintDevice* device, FilesAhead& files);

}  // namespace countdown::frame

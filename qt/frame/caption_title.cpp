#include "caption_title.h"

#include <QPainter>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>

#include "x11_image.h"
#include "x11_quiet_properties.h"

namespace countdown::frame {
namespace {
// The device pixels wholly inside `rect` at `ratio`: what painting `rect` alone decides.
QRect DeviceInterior(QRect rect, qreal ratio) {
  const QRectF scaled(QPointF(rect.topLeft()) * ratio, QSizeF(rect.size()) * ratio);
  const QPoint topLeft(static_cast<int>(std::ceil(scaled.left())),
                       static_cast<int>(std::ceil(scaled.top())));
  const QPoint end(static_cast<int>(std::floor(scaled.right())),
                   static_cast<int>(std::floor(scaled.bottom())));
  return {topLeft, end - QPoint(1, 1)};
}

}  // namespace

void CaptionTitle::LookUpAhead() {
  titleFont_ = TitleFont();
  files_ = MatchAhead(*titleFont_, &window_);
}

bool CaptionTitle::Fit(QRect room, const QString& title) {
  if (deferred_) return false;
  FittedFor wanted{room.width(), ShapeOf(title), window_.devicePixelRatio()};
  if (fittedFor_ == wanted) return false;
  if (!titleFont_) titleFont_ = TitleFont();
  const QFont& font = *titleFont_;
  std::tie(font_, glyphs_) = FitCount(font, wanted.shape, wanted.room, &window_, files_);
  fittedFor_ = std::move(wanted);
  return true;
}

bool CaptionTitle::Ready() {
  const bool first = deferred_;
  deferred_ = false;
  return first;
}

bool CaptionTitle::Fits(const QString& title) const {
  return fittedFor_ && fittedFor_->shape == ShapeOf(title);
}

void CaptionTitle::Paint(QPainter& painter, QRect room, const CaptionColours& colours,
                         const QString& title) const {
  painter.fillRect(room, colours.background);
  painter.setPen(colours.text);
  // The font fits the title: no eliding. A count's glyphs were laid out with the font; under a
  // clip, those that draw nothing inside it are left out.
  const qreal from = painter.hasClipping() ? painter.clipBoundingRect().left() - room.left()
                                           : -std::numeric_limits<qreal>::infinity();
  const qreal height = glyphs_.Ascent() + glyphs_.Descent();
  const qreal baseline = room.top() + (room.height() - height) / 2 + glyphs_.Ascent();
  if (glyphs_.Draw(painter, QPointF(room.left(), baseline), title, from)) return;
  painter.setFont(font_);
  painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter, title);
}

bool CaptionTitle::PutOnScreen(QRect title, const CaptionColours& colours, const QString& text) {
  // Only over a title the toolkit has painted, and while the window is on screen.
  QWindow* const native = window_.windowHandle();
  if (deferred_ || native == nullptr || !native->isExposed()) return false;
  const QImage::Format format = x11::ImageFormat(window_.winId());
  if (format == QImage::Format_Invalid) return false;
  const qreal ratio = window_.devicePixelRatio();
  const QRect interior = DeviceInterior(title, ratio);
  if (interior.isEmpty()) return false;

  // The title painted as the toolkit would paint it, in the same device pixels: then only its
  // interior is sent.
  const QSize size(interior.right() + 2, interior.bottom() + 2);
  if (shown_.size() != size || shown_.format() != format || shown_.devicePixelRatio() != ratio) {
    shown_ = QImage(size, format);
    shown_.setDevicePixelRatio(ratio);
    // Points as on the window's screen, for a title drawn as text.
    shown_.setDotsPerMeterX(qRound(window_.logicalDpiX() / 0.0254));
    shown_.setDotsPerMeterY(qRound(window_.logicalDpiY() / 0.0254));
    shownTitle_.clear();
  }
  // Where the picture holds the title on screen, and of the same length, only the columns from
  // the first character that changes on are painted again and sent: painting is per pixel, so the
  // columns painted under a clip are what painting it all would make of them.
  QRect changed = interior;
  if (shownTitle_.size() == text.size()) {
    const auto first = std::mismatch(text.cbegin(), text.cend(), shownTitle_.cbegin()).first;
    if (first == text.cend()) return true;
    if (const std::optional<qreal> ink = glyphs_.InkFrom(text, first - text.cbegin())) {
      const int column = static_cast<int>(std::floor((title.left() + *ink) * ratio));
      changed.setLeft(std::max(interior.left(), column));
    }
  }
  {
    QPainter painter(&shown_);
    // Half a pixel to the left, so that rounding takes the clip's edge to the column or the one
    // before it, never after it.
    painter.setClipRect(QRectF(QPointF(changed.left() - 0.5, 0) / ratio, QSizeF(size)));
    Paint(painter, title, colours, text);
  }
  if (!x11::PutImage(window_.winId(), shown_, changed)) {
    shownTitle_.clear();
    return false;
  }
  shownTitle_ = text;
  // Neither the title's rewrite nor the window manager's answer to it wakes the program.
  x11::QuietProperties(window_.winId());
  // The toolkit's own picture of the window still holds the title it last painted.
  behind_ = true;
  return true;
}

}  // namespace countdown::frame

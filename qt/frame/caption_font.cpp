#include "caption_font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <utility>

#include "core/caption_fit.h"

namespace countdown::frame {

std::string ShapeOf(const QString& title) { return caption_fit::ShapeOf(title.toStdString()); }

namespace {
// `font` in `face`. Narrower: fontconfig picks the family's condensed face where it has one
// (DejaVu Sans Condensed, Noto Sans Condensed), and the toolkit narrows the glyphs where it has
// none.
QFont InFace(QFont font, const caption_fit::Face& face) {
  font.setStretch(face.stretch);
  if (face.pixelSize > 0) font.setPixelSize(face.pixelSize);
  return font;
}

constexpr const char16_t* kCharacters = kCountCharacters;
constexpr qsizetype kCount = kCountCharacterCount;
// How far a glyph's hinted and anti-aliased pixels may reach past its outline, in pixels of the
// font's size (at least as many device pixels).
constexpr qreal kInkMargin = 2;

// Where `c` stands in kCharacters; empty where it is none of them.
std::optional<qsizetype> IndexOf(QChar c) {
  const auto* found = std::find(kCharacters, kCharacters + kCount, c.unicode());
  if (found == kCharacters + kCount) return {};
  return found - kCharacters;
}
}  // namespace

QFont FitToRoom(QFont font, const std::string& shape, int room, const QPaintDevice* device) {
  // The fit measures each face a dozen times in a row: its metrics are looked up once.
  std::optional<std::pair<caption_fit::Face, QFontMetricsF>> metrics;
  const auto measure = [&](const caption_fit::Face& face, std::string_view text) {
    if (!metrics || metrics->first != face)
      metrics.emplace(face, QFontMetricsF(InFace(font, face), device));
    return metrics->second.horizontalAdvance(QString::fromLatin1(text.data(), std::ssize(text)));
  };
  const auto ownPixelSize = [&font] { return QFontInfo(font).pixelSize(); };
  return InFace(font, caption_fit::Fit(shape, room, ownPixelSize, measure));
}

QFont TitleFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  font.setBold(true);
  return font;
}

qreal OwnPixelSize(const QFont& font, const QPaintDevice* device) {
  // As the toolkit makes it of the font's points: to a hundredth of a pixel.
  if (font.pixelSize() > 0) return font.pixelSize();
  return std::round(font.pointSizeF() * device->logicalDpiY() / 72 * 100) / 100;
}

FilesAhead MatchAhead(const QFont& font, const QPaintDevice* device) {
  const qreal size = OwnPixelSize(font, device);
  return FilesAhead({RequestFor(font, 100, size), RequestFor(font, caption_fit::kCondensed, size)});
}

namespace {
// The fit FitToRoom makes, measured in the faces fontconfig matches and read from their files,
// without the toolkit's font database; empty where a face cannot be matched so.
std::optional<std::pair<QFont, CountGlyphs>> FitFaceToRoom(const QFont& font,
                                                           const std::string& shape, int room,
                                                           const QPaintDevice* device,
                                                           FilesAhead& files) {
  const qreal ownSize = OwnPixelSize(font, device);
  std::map<int, std::optional<FaceFile>> matched;  // for each width
  const auto fileOf = [&](int stretch) -> const std::optional<FaceFile>& {
    auto found = matched.find(stretch);
    if (found == matched.end())
      found = matched.emplace(stretch, files.File(RequestFor(font, stretch, ownSize))).first;
    return found->second;
  };
  // A face is read from its file only to be drawn, or measured at another size: each width's
  // once, made larger or smaller from there.
  std::map<int, std::optional<MatchedFace>> loaded;
  std::optional<std::pair<caption_fit::Face, MatchedFace>> sized;
  const auto faceOf = [&](const caption_fit::Face& face) -> const MatchedFace* {
    if (sized && sized->first == face) return &sized->second;
    auto found = loaded.find(face.stretch);
    if (found == loaded.end()) {
      std::optional<MatchedFace> read;
      if (const auto& file = fileOf(face.stretch))
        read = LoadFace(*file, ownSize, font.hintingPreference());
      found = loaded.emplace(face.stretch, std::move(read)).first;
    }
    if (!found->second) return nullptr;
    sized.emplace(face, *found->second);
    if (face.pixelSize > 0) sized->second.font.setPixelSize(face.pixelSize);
    return &sized->second;
  };
  bool unmatched = false;
  // At the font's own size, by the design advances where `design`: what the toolkit's own
  // measure gives where it hints glyphs lightly (as most desktops do) or not at all.
  const auto measure = [&](const caption_fit::Face& face, std::string_view text, bool design) {
    const std::optional<FaceFile>& file = fileOf(face.stretch);
    if (design && file && face.pixelSize == 0 && !file->designAdvances.empty()) {
      qreal width = 0;
      for (const char c : text) {
        const std::optional<qsizetype> i = IndexOf(QLatin1Char(c));
        width += i ? file->designAdvances[static_cast<size_t>(*i)]
                   : std::numeric_limits<qreal>::quiet_NaN();
      }
      if (!std::isnan(width)) return width * file->narrowing;
    }
    const MatchedFace* matchedFace = faceOf(face);
    if (matchedFace == nullptr) {
      unmatched = true;
      return std::numeric_limits<double>::infinity();
    }
    const QRawFont& raw = matchedFace->font;
    qreal width = 0;
    for (const QPointF advance : raw.advancesForGlyphIndexes(
             raw.glyphIndexesForString(QString::fromLatin1(text.data(), std::ssize(text))))) {
      width += advance.x();
    }
    return width * matchedFace->narrowing;
  };
  const auto byDesign = [&](const caption_fit::Face& face, std::string_view text) {
    return measure(face, text, true);
  };
  const auto asDrawn = [&](const caption_fit::Face& face, std::string_view text) {
    return measure(face, text, false);
  };
  const auto ownPixelSize = [ownSize] { return static_cast<int>(std::lround(ownSize)); };
  caption_fit::Face face = caption_fit::Fit(shape, room, ownPixelSize, byDesign);
  // Where the toolkit hints the glyphs wider than their design, the fit is made again as drawn.
  if (!unmatched && caption_fit::WidestWidth(shape, face, asDrawn) > room)
    face = caption_fit::Fit(shape, room, ownPixelSize, asDrawn);
  const MatchedFace* fitted = unmatched ? nullptr : faceOf(face);
  if (fitted == nullptr) return {};
  CountGlyphs glyphs(*fitted);
  if (!glyphs.Drawable()) return {};
  return std::pair{InFace(font, face), std::move(glyphs)};
}
}  // namespace

std::pair<QFont, CountGlyphs> FitCount(const QFont& font, const std::string& shape, int room,
                                       const QPaintDevice* device, FilesAhead& files) {
  if (auto fitted = FitFaceToRoom(font, shape, room, device, files)) return std::move(*fitted);
  QFont fitted = FitToRoom(font, shape, room, device);
  CountGlyphs glyphs(fitted, device);
  return {std::move(fitted), std::move(glyphs)};
}

CountGlyphs::CountGlyphs(const QFont& font, const QPaintDevice* device) {
  // Each character followed by the next, so that each one's advance is where the next begins.
  QTextLayout layout(QString::fromUtf16(kCharacters) + u'0', font, device);
  layout.beginLayout();
  const QTextLine line = layout.createLine();
  layout.endLayout();
  const QList<QGlyphRun> runs = layout.glyphRuns();
  if (runs.size() != 1 || runs.front().glyphIndexes().size() != kCount + 1) return;
  const QGlyphRun& run = runs.front();
  const QVector<quint32> glyphs = run.glyphIndexes();
  const QVector<QPointF> positions = run.positions();
  if (std::find(glyphs.begin(), glyphs.end(), 0U) != glyphs.end()) return;
  font_ = run.rawFont();
  for (qsizetype i = 0; i < kCount; ++i) {
    glyph_.push_back(glyphs[i]);
    advance_.push_back(positions[i + 1].x() - positions[i].x());
    const QRectF outline = font_.boundingRect(glyphs[i]);
    inkLeft_ = std::min(inkLeft_, outline.left());
    inkRight_ = std::max(inkRight_, outline.right());
  }
  ascent_ = line.ascent();
  descent_ = line.descent();
}

CountGlyphs::CountGlyphs(const MatchedFace& face) {
  const QVector<quint32> glyphs =
      face.font.glyphIndexesForString(QString::fromUtf16(kCharacters, kCount));
  if (glyphs.size() != kCount || std::find(glyphs.begin(), glyphs.end(), 0U) != glyphs.end())
    return;
  const QVector<QPointF> advances = face.font.advancesForGlyphIndexes(glyphs);
  font_ = face.font;
  narrowing_ = face.narrowing;
  for (qsizetype i = 0; i < kCount; ++i) {
    glyph_.push_back(glyphs[i]);
    advance_.push_back(advances[i].x() * narrowing_);
    const QRectF outline = font_.boundingRect(glyphs[i]);
    inkLeft_ = std::min(inkLeft_, outline.left() * narrowing_);
    inkRight_ = std::max(inkRight_, outline.right() * narrowing_);
  }
  ascent_ = font_.ascent();
  descent_ = font_.descent();
}

bool CountGlyphs::Draw(QPainter& painter, QPointF origin, const QString& text, qreal from) const {
  if (glyph_.isEmpty()) return false;
  QVector<quint32> glyphs;
  QVector<QPointF> positions;
  glyphs.reserve(text.size());
  positions.reserve(text.size());
  // Narrowed, every glyph is drawn: the picture they are drawn in is filtered as it is drawn
  // narrower, and its pixels right of `from` must not depend on `from`.
  if (narrowing_ < 1) from = -std::numeric_limits<qreal>::infinity();
  qreal x = 0;
  for (const QChar c : text) {
    const std::optional<qsizetype> i = IndexOf(c);
    if (!i) return false;
    if (x + inkRight_ + kInkMargin >= from) {
      glyphs.push_back(glyph_[*i]);
      positions.push_back({x / narrowing_, 0});  // in the glyphs' own width
    }
    x += advance_[*i];
  }
  QGlyphRun run;
  run.setRawFont(font_);
  run.setGlyphIndexes(glyphs);
  run.setPositions(positions);
  if (narrowing_ < 1) {
    // Drawn narrower directly, the glyphs would lose their hinting, and a minus sign its crisp
    // row: they are drawn at their own width into a picture whose rows are the device's, which
    // is then drawn narrower, its rows kept.
    const qreal ratio = painter.device()->devicePixelRatio();
    const qreal left = inkLeft_ / narrowing_ - kInkMargin;  // in the glyphs' own width
    const qreal right = (x + inkRight_) / narrowing_ + kInkMargin;
    const qreal top = std::floor((origin.y() - ascent_ - kInkMargin) * ratio) / ratio;
    const QSize size(
        static_cast<int>(std::ceil((right - left) * ratio)),
        static_cast<int>(std::ceil((origin.y() + descent_ + kInkMargin - top) * ratio)));
    if (narrowed_.size() != size || narrowed_.devicePixelRatio() != ratio) {
      narrowed_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
      narrowed_.setDevicePixelRatio(ratio);
    }
    narrowed_.fill(Qt::transparent);
    {
      QPainter own(&narrowed_);
      own.setPen(painter.pen());
      own.drawGlyphRun(QPointF(-left, origin.y() - top), run);
    }
    // Drawn narrower into a second picture, on the device's columns too, which is then put in
    // place as it is: the filtering then never depends on what the title is drawn on (the
    // toolkit's picture of the window, or the picture sent to the X server).
    const qreal narrowLeft = origin.x() + left * narrowing_;
    const qreal column = std::floor(narrowLeft * ratio);
    const qreal shift = narrowLeft * ratio - column;  // of a device pixel
    const QSize narrowSize(static_cast<int>(std::ceil((right - left) * narrowing_ * ratio + shift)),
                           size.height());
    if (narrow_.size() != narrowSize || narrow_.devicePixelRatio() != ratio) {
      narrow_ = QImage(narrowSize, QImage::Format_ARGB32_Premultiplied);
      narrow_.setDevicePixelRatio(ratio);
    }
    narrow_.fill(Qt::transparent);
    {
      QPainter narrower(&narrow_);
      narrower.setRenderHint(QPainter::SmoothPixmapTransform);
      narrower.drawImage(
          QRectF(shift / ratio, 0, (right - left) * narrowing_, size.height() / ratio), narrowed_);
    }
    painter.drawImage(QPointF(column / ratio, top), narrow_);
  } else {
    painter.drawGlyphRun(origin, run);
  }
  return true;
}

std::optional<qreal> CountGlyphs::Advance(const QString& text, qsizetype index) const {
  if (glyph_.isEmpty()) return {};
  qreal x = 0;
  for (const QChar c : QStringView(text).first(std::min(index, text.size()))) {
    const std::optional<qsizetype> i = IndexOf(c);
    if (!i) return {};
    x += advance_[*i];
  }
  return x;
}

std::optional<qreal> CountGlyphs::InkFrom(const QString& text, qsizetype index) const {
  const std::optional<qreal> advance = Advance(text, index);
  if (!advance) return {};
  return inkLeft_ - kInkMargin + *advance;
}

}  // namespace countdown::frame

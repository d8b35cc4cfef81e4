#include "caption_font.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QTextLayout>
#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

#include "core/caption_fit.h"

namespace countdown::frame {

std::string ShapeOf(const QString& title) { return caption_fit::ShapeOf(title.toStdString()); }

QFont FitToRoom(QFont font, const std::string& shape, int room, const QPaintDevice* device) {
  const auto inFace = [&font](const caption_fit::Face& face) {
    QFont f = font;
    // Narrower: fontconfig picks the family's condensed face where it has one (DejaVu Sans
    // Condensed, Noto Sans Condensed), and Qt narrows the glyphs where it has none.
    f.setStretch(face.stretch);
    if (face.pixelSize > 0) f.setPixelSize(face.pixelSize);
    return f;
  };
  // The fit measures each face a dozen times in a row: its metrics are looked up once.
  std::optional<std::pair<caption_fit::Face, QFontMetricsF>> metrics;
  const auto measure = [&](const caption_fit::Face& face, std::string_view text) {
    if (!metrics || metrics->first != face)
      metrics.emplace(face, QFontMetricsF(inFace(face), device));
    return metrics->second.horizontalAdvance(QString::fromLatin1(text.data(), std::ssize(text)));
  };
  const auto ownPixelSize = [&font] { return QFontInfo(font).pixelSize(); };
  return inFace(caption_fit::Fit(shape, room, ownPixelSize, measure));
}

namespace {
constexpr char16_t kCharacters[] = u"0123456789-";
constexpr qsizetype kCount = std::size(kCharacters) - 1;
// How far a glyph's hinted and anti-aliased pixels may reach past its outline, in pixels of the
// font's size (at least as many device pixels).
constexpr qreal kInkMargin = 2;

// Where `c` stands in kCharacters; empty where it is none of them.
std::optional<qsizetype> IndexOf(QChar c) {
  const auto* found =
      std::find(std::begin(kCharacters), std::begin(kCharacters) + kCount, c.unicode());
  if (found == std::begin(kCharacters) + kCount) return {};
  return found - std::begin(kCharacters);
}
}  // namespace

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

std::optional<QGlyphRun> CountGlyphs::Run(const QString& text, qreal from) const {
  if (glyph_.isEmpty()) return {};
  QVector<quint32> glyphs;
  QVector<QPointF> positions;
  glyphs.reserve(text.size());
  positions.reserve(text.size());
  qreal x = 0;
  for (const QChar c : text) {
    const std::optional<qsizetype> i = IndexOf(c);
    if (!i) return {};
    if (x + inkRight_ + kInkMargin >= from) {
      glyphs.push_back(glyph_[*i]);
      positions.push_back({x, 0});
    }
    x += advance_[*i];
  }
  QGlyphRun run;
  run.setRawFont(font_);
  run.setGlyphIndexes(glyphs);
  run.setPositions(positions);
  return run;
}

std::optional<qreal> CountGlyphs::InkFrom(const QString& text, qsizetype index) const {
  if (glyph_.isEmpty()) return {};
  qreal x = inkLeft_ - kInkMargin;
  for (const QChar c : QStringView(text).first(std::min(index, text.size()))) {
    const std::optional<qsizetype> i = IndexOf(c);
    if (!i) return {};
    x += advance_[*i];
  }
  return x;
}

}  // namespace countdown::frame

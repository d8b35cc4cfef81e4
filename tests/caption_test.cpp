// The caption's title on Qt's offscreen platform: its font fitted to the count without the
// toolkit's font database, as large as its room allows, and its colours in every palette.
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>
#include <QRegularExpression>
#include <QTest>

#include "frame/caption_colours.h"
#include "frame/caption_font.h"
#include "window/fmain.h"

#include "window_fixture.h"

// Every listing of fonts the toolkit asks fontconfig for, counted on its way there.
namespace {
int fontListings = 0;
}  // namespace
extern "C" FcFontSet* FcFontList(FcConfig* config, FcPattern* pattern, FcObjectSet* objects) {
  ++fontListings;
  using List = FcFontSet* (*)(FcConfig*, FcPattern*, FcObjectSet*);
  static const auto next = reinterpret_cast<List>(dlsym(RTLD_NEXT, "FcFontList"));
  return next(config, pattern, objects);
}

namespace {
// How many listings there were once the window had painted itself for the first time.
class ListingsAtFirstPaint : public QObject {
 public:
  std::optional<int> listings;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || listings) return false;
    watched->event(event);
    listings = fontListings;
    return true;
  }
};

// The pixels of `image` at least half way from `background` to `text`: what the eye takes for
// the text's ink.
QRect InkOf(const QImage& image, QColor background, QColor text) {
  const auto distance = [](QColor a, QColor b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
           std::abs(a.blue() - b.blue());
  };
  QRect ink;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (2 * distance(image.pixelColor(x, y), background) >= distance(text, background))
        ink |= QRect(x, y, 1, 1);
    }
  }
  return ink;
}
}  // namespace

class CaptionTest : public WindowFixture {
  Q_OBJECT

 private slots:
  void initTestCase() { speakEnglish(); }
  void init() { resetClock(); }

  // First, while no font has been looked up in this process: the first count is measured and
  // drawn from its face's file alone, and only then are the combo box's labels measured, with
  // the toolkit's font database, which lists every font on the system.
  void countDrawnWithoutListingFonts() {
    fMain window(clock());
    ListingsAtFirstPaint watch;
    window.installEventFilter(&watch);
    QVERIFY(loadAndShow(window));
    QTRY_VERIFY(watch.listings.has_value());
    QCOMPARE(*watch.listings, 0);
    QTRY_VERIFY(fontListings > 0);
  }

  void captionShowsTheCountWholeAndLarge_data() {
    QTest::addColumn<QString>("count");
    for (int digits = 1; digits <= 13; ++digits) {
      QTest::addRow("%d digits", digits) << QString(digits, QLatin1Char('8'));
    }
    QTest::newRow("a minus sign and 12 digits") << QStringLiteral("-189354801605");
  }

  void captionShowsTheCountWholeAndLarge() {
    QFETCH(QString, count);
    fMain window(clock());
    QVERIFY(loadAndShow(window));
    window.setWindowTitle(count);
    const QFont font = window.CaptionFont();
    QVERIFY(font.bold());
    // Nothing cut short: the count fits with every digit as the widest.
    const auto width = [&window, &count](const QFont& f) {
      const QFontMetricsF metrics(f, &window);
      qreal widest = 0;
      for (char digit = '0'; digit <= '9'; ++digit) {
        widest = std::max(widest, metrics.horizontalAdvance(QString(count).replace(
                                      QRegularExpression(QStringLiteral("\\d")), QChar(digit))));
      }
      return widest;
    };
    const int room = window.TitleRect().width();
    QVERIFY2(width(font) <= room, qPrintable(QString::number(width(font))));
    // As large as it can be: the title font where it fits; narrowed before it is made smaller;
    // one pixel more would not fit.
    QFont title = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    title.setBold(true);
    // Run with a title font of digits of different widths too (window_test_cantarell).
    if (const QByteArray family = qgetenv("COUNTDOWN3000_TITLE_FAMILY"); !family.isEmpty()) {
      QCOMPARE(QFontInfo(title).family(), QString::fromUtf8(family));
    }
    if (width(title) <= room) {
      QCOMPARE(font.stretch(), int(QFont::Unstretched));
      QCOMPARE(QFontInfo(font).pixelSize(), QFontInfo(title).pixelSize());
    } else if (QFontInfo(font).pixelSize() < QFontInfo(title).pixelSize()) {
      QCOMPARE(font.stretch(), int(QFont::Condensed));
      QFont larger = font;
      larger.setPixelSize(QFontInfo(font).pixelSize() + 1);
      QVERIFY(width(larger) > room);
    } else {
      QCOMPARE(font.stretch(), int(QFont::Condensed));
    }
    // Drawn as its text would be, though its glyphs were laid out ahead: pixel for pixel in the
    // title font's own width; narrowed, its ink where the text's is, to a pixel.
    const QImage drawn = window.grab(window.TitleRect()).toImage();
    const countdown::frame::CaptionColours colours =
        countdown::frame::CaptionColoursOf(window.palette(), window.isActiveWindow());
    QImage text(drawn.size(), drawn.format());
    text.fill(colours.background);
    QPainter painter(&text);
    QFont inPixels = font;  // an image's points are not the screen's
    inPixels.setPixelSize(QFontInfo(font).pixelSize());
    painter.setFont(inPixels);
    painter.setPen(colours.text);
    painter.drawText(QRectF(QPointF(), text.deviceIndependentSize()),
                     Qt::AlignLeft | Qt::AlignVCenter, count);
    painter.end();
    if (font.stretch() == QFont::Unstretched) {
      QCOMPARE(drawn, text);
    } else {
      const QRect ink = InkOf(drawn, colours.background, colours.text);
      const QRect textInk = InkOf(text, colours.background, colours.text);
      QVERIFY2(!ink.isEmpty() && std::abs(ink.top() - textInk.top()) <= 1 &&
                   std::abs(ink.bottom() - textInk.bottom()) <= 1 &&
                   std::abs(ink.left() - textInk.left()) <= 1 &&
                   std::abs(ink.right() - textInk.right()) <= 1,
               qPrintable(QStringLiteral("ink %1,%2 %3x%4, text's %5,%6 %7x%8")
                              .arg(ink.x())
                              .arg(ink.y())
                              .arg(ink.width())
                              .arg(ink.height())
                              .arg(textInk.x())
                              .arg(textInk.y())
                              .arg(textInk.width())
                              .arg(textInk.height())));
    }
  }

  // For every room a pixel wider than the last, in the title font (and Cantarell, in
  // caption_test_cantarell): the count drawn fits its room with every digit as any other, its face
  // never shrinks as the room grows, and the face the next room takes would not have fitted.
  void captionFitIsTightInEveryRoom() {
    QWidget device;
    const QFont title = countdown::frame::TitleFont();
    countdown::frame::FilesAhead none;
    for (const std::string shape : {"0000", "00000000000", "-000000000000"}) {
      const auto widest = [&shape](const countdown::frame::CountGlyphs& glyphs) {
        qreal width = 0;
        for (char digit = '0'; digit <= '9'; ++digit) {
          QString text = QString::fromStdString(shape);
          text.replace(u'0', QLatin1Char(digit));
          width = std::max(width, glyphs.Width(text).value_or(1e9));
        }
        return width;
      };
      std::optional<std::pair<QFont, qreal>> last;  // the font, and its widest count
      for (int room = 5; room <= 130; ++room) {
        const auto [font, glyphs] = countdown::frame::FitCount(title, shape, room, &device, none);
        const qreal width = widest(glyphs);
        const QString where =
            QStringLiteral("%1 in %2").arg(QString::fromStdString(shape)).arg(room);
        QVERIFY2(width <= room || font.pixelSize() == 1, qPrintable(where));  // 1: the least
        if (last && font != last->first) {
          QVERIFY2(font.pixelSize() <= 0 || font.pixelSize() > last->first.pixelSize() ||
                       font.stretch() > last->first.stretch(),
                   qPrintable(where));
          QVERIFY2(width > room - 1, qPrintable(where + QStringLiteral(": fitted a room ago")));
        }
        last = {font, width};
      }
      // Given room enough, four digits take the title font as it is.
      if (shape.size() == 4) {
        QCOMPARE(last->first.stretch(), 100);
        QCOMPARE(last->first.pointSizeF(), title.pointSizeF());
      }
    }
  }

  void captionTextReadsInEveryPalette_data() {
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<bool>("active");
    QTest::addColumn<QColor>("text");
    // Every colour the caption uses differs between the groups, by a shade the eye cannot tell:
    // one group's taken for the other's is seen.
    const auto inactive = [](QColor c) { return QColor(c.red(), c.green(), c.blue() ^ 1); };
    const auto palette = [inactive](QColor caption, QColor captionText, QColor texts,
                                    QColor bright) {
      QPalette p;
      for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        const auto shade = [&](QColor c) { return group == QPalette::Active ? c : inactive(c); };
        p.setColor(group, QPalette::Highlight,
                   group == QPalette::Active ? caption : caption.darker(130));
        p.setColor(group, QPalette::Button, shade(caption.lighter(115)));
        p.setColor(group, QPalette::HighlightedText, shade(captionText));
        p.setColor(group, QPalette::WindowText, shade(captionText));
        p.setColor(group, QPalette::Text, shade(texts));
        p.setColor(group, QPalette::ButtonText, shade(texts));
        p.setColor(group, QPalette::BrightText, shade(bright));
      }
      return p;
    };
    const QColor cream(255, 255, 200), grey(150, 150, 150), light(252, 252, 252);
    QTest::newRow("the palette's pair reads")
        << palette(QColor(0, 0, 128), cream, Qt::black, Qt::black) << true << cream;
    // Qt's own: white on its blue highlight is 3.7:1.
    QTest::newRow("another of its colours reads")
        << palette(QColor(48, 140, 198), Qt::white, Qt::black, Qt::white) << true
        << QColor(Qt::black);
    QTest::newRow("inactive, on a dark caption")
        << palette(QColor(43, 47, 51), QColor(35, 38, 41), light, grey) << false << inactive(light);
    QTest::newRow("inactive, its own pair")
        << palette(QColor(0, 0, 128), cream, Qt::black, Qt::black) << false << inactive(cream);
    QTest::newRow("none of its colours reads")
        << palette(QColor(119, 119, 119), grey, grey, grey) << true << QColor(Qt::black);
  }

  void captionTextReadsInEveryPalette() {
    QFETCH(QPalette, palette);
    QFETCH(bool, active);
    QFETCH(QColor, text);
    const countdown::frame::CaptionColours colours =
        countdown::frame::CaptionColoursOf(palette, active);
    QCOMPARE(colours.text, text);
    QVERIFY(countdown::frame::ContrastRatio(colours.text, colours.background) >= 4.5);
    // Active, the caption is highlighted; inactive, it is a shade of the inactive buttons.
    QCOMPARE(colours.background,
             active ? palette.color(QPalette::Active, QPalette::Highlight)
                    : palette.color(QPalette::Inactive, QPalette::Button).darker(115));
  }
};

QTEST_MAIN(CaptionTest)
#include "caption_test.moc"

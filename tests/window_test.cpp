// fMain on Qt's offscreen platform: its list, its refresh on a pick and on the clock's second,
// where it opens and the sizes its rules give.
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QComboBox>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cmath>

#include "core/geometry.h"
#include "core/local_clock.h"
#include "window/fmain.h"

#include "window_fixture.h"

using countdown::LocalDateTime;

namespace {
// Counts the paint events of the widgets it watches.
class PaintCounter : public QObject {
 public:
  int painted = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++painted;
    return QObject::eventFilter(watched, event);
  }
};
}  // namespace

class WindowTest : public WindowFixture {
  Q_OBJECT

 private slots:
  void initTestCase() { speakEnglish(); }
  void init() { resetClock(); }

  void loadFillsTheListAndShowsSeconds() {
    fMain window(clock());
    // Armed for just after the clock's next second, and again on every tick.
    QVERIFY(window.Timer->isActive());
    QVERIFY(window.Timer->isSingleShot());
    QCOMPARE(window.Timer->timerType(), Qt::PreciseTimer);
    QVERIFY2(window.Timer->interval() >= 1 && window.Timer->interval() <= 1001,
             qPrintable(QString::number(window.Timer->interval())));
    QSignalSpy clicks(window.Combo, &QComboBox::currentIndexChanged);
    window.Form_Load();

    QStringList labels;
    for (int i = 0; i < window.Combo->count(); ++i) labels << window.Combo->itemText(i);
    QCOMPARE(labels, QStringList({QStringLiteral("\u79D2"), QStringLiteral("\u5206"),
                                  QStringLiteral("\u6642"), QStringLiteral("\u9031"),
                                  QStringLiteral("\u65E5"), QStringLiteral("\u6708"),
                                  QStringLiteral("\u5E74")}));
    QCOMPARE(window.Combo->currentIndex(), 0);
    QCOMPARE(clicks.count(), 1);  // the selection of seconds, and nothing while filling
    QCOMPARE(window.windowTitle(), QStringLiteral("30706972185"));
    // Renderings for screens of more than 96 dpi, besides the 16 x 16 picture.
    const QList<QSize> icons = window.windowIcon().availableSizes();
    QVERIFY(icons.contains(QSize(16, 16)) && icons.contains(QSize(24, 24)) &&
            icons.contains(QSize(32, 32)));
  }

  void pickingAUnitRefreshesAtOnce_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<LocalDateTime>("now");
    QTest::addColumn<QString>("title");
    const LocalDateTime dec2026{2026, 12, 8, 5, 30, 15};
    const LocalDateTime jun3001{3001, 6, 1, 0, 0, 0};
    QTest::newRow("minutes") << 1 << dec2026 << QStringLiteral("511782870");
    QTest::newRow("hours") << 2 << dec2026 << QStringLiteral("8529715");
    QTest::newRow("weeks") << 3 << dec2026 << QStringLiteral("50772");
    // Weeks begin on Sunday: this Sunday is not counted, the next Monday would be.
    QTest::newRow("weeks on a Sunday")
        << 3 << LocalDateTime{2026, 12, 13, 12, 0, 0} << QStringLiteral("50771");
    QTest::newRow("days") << 4 << dec2026 << QStringLiteral("355405");
    QTest::newRow("months") << 5 << dec2026 << QStringLiteral("11677");
    QTest::newRow("years") << 6 << dec2026 << QStringLiteral("974");
    QTest::newRow("weeks after 3000") << 3 << jun3001 << QStringLiteral("-74");
    QTest::newRow("years after 3000") << 6 << jun3001 << QStringLiteral("-1");
  }

  void pickingAUnitRefreshesAtOnce() {
    QFETCH(int, position);
    QFETCH(LocalDateTime, now);
    QFETCH(QString, title);
    fMain window(clock());
    window.Form_Load();
    now_ = now;
    window.Combo->setCurrentIndex(position);
    QCOMPARE(window.windowTitle(), title);
  }

  void keyboardWalksTheList() {
    fMain window(clock());
    QVERIFY(loadAndShow(window));
    QTest::keyClick(window.Combo, Qt::Key_End);
    QCOMPARE(window.windowTitle(), QStringLiteral("974"));
    QTest::keyClick(window.Combo, Qt::Key_Up);
    QCOMPARE(window.windowTitle(), QStringLiteral("11677"));
  }

  void timerTicksFollowTheClock() {
    fMain window(clock());
    window.Form_Load();
    const auto tick = [&](LocalDateTime t, const QString& title) {
      now_ = t;
      QTRY_COMPARE_WITH_TIMEOUT(window.windowTitle(), title, 2500);
    };
    tick({2999, 12, 31, 23, 59, 59}, QStringLiteral("1"));
    tick({3000, 1, 1, 0, 0, 0}, QStringLiteral("0"));
    tick({3000, 1, 1, 0, 0, 1}, QStringLiteral("-1"));
    // A late tick is caught up with: the next one still comes just after the next second.
    clockDelayMs_ = 300;
    tick({3000, 1, 1, 0, 0, 2}, QStringLiteral("-2"));
    QVERIFY2(window.Timer->remainingTime() <= 750,
             qPrintable(QString::number(window.Timer->remainingTime())));
    // Each tick is armed for just past the system clock's next second, never on it: a timer
    // that fires on the boundary may read the clock a moment before it and show a count a second
    // late.
    using namespace std::chrono;
    for (int tries = 0; tries < 3; ++tries) {
      const auto before = system_clock::now();
      const milliseconds wait = countdown::runtime::UntilNextSecond();
      const auto after = system_clock::now();
      const auto second = ceil<seconds>(before);
      if (second != ceil<seconds>(after)) continue;  // the second turned meanwhile
      QVERIFY2(before + wait >= second + microseconds(900) - (after - before) &&
                   after + wait <= second + milliseconds(2) + (after - before),
               qPrintable(
                   QString::number(duration<double, std::milli>(before + wait - second).count())));
    }
  }

  void opensCollapsedAtTheCornerOfTheCreatedWindow() {
    fMain window(clock());
    QVERIFY(loadAndShow(window));
    // The window draws its own frame: its outer edges are its own.
    QCOMPARE(window.frameGeometry(), window.geometry());
    const QRect screen = window.screen()->geometry();
    const int left =
        countdown::geometry::CentredEdge(static_cast<float>(screen.width() * 15), 4800);
    const int top =
        countdown::geometry::CentredEdge(static_cast<float>(screen.height() * 15), 3600);
    QCOMPARE(window.geometry(), QRect(screen.left() + left / 15, screen.top() + top / 15, 115, 27));
    // Collapsed, the client area under the caption bar is empty, and the combo box has the
    // keyboard all the same.
    QCOMPARE(window.ClientArea()->geometry(), QRect(4, 23, 107, 0));
    QCOMPARE(window.Combo->geometry(), QRect(0, -1, 107, 20));
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(QApplication::focusWidget(), window.Combo);
  }

  // Collapsed, the combo box is out of sight, or shows at most its top edge (a pixel taller),
  // and paints nothing while the count and the unit change; uncovered, it paints.
  void collapsedComboBoxPaintsNothing() {
    fMain window(clock());
    PaintCounter counter;
    window.Combo->installEventFilter(&counter);
    QVERIFY(loadAndShow(window));
    window.ResizeTo(window.DeviceSize() + QSize(0, 1));
    QTRY_COMPARE(window.ClientArea()->height(), 1);
    window.Combo->setCurrentIndex(1);
    now_.second += 1;
    window.Timer_Timer();
    QVERIFY(!window.grab().isNull());
    QTest::qWait(50);
    QCOMPARE(counter.painted, 0);
    window.ResizeTo(QSize(window.DeviceSize().width(), window.DeviceSize().height() * 2));
    QTRY_VERIFY(counter.painted > 0);
  }

  // What a screen reader asks of the combo box: its value as a value and as a text, which entry
  // is focused (the one picked, and only while the combo box has the keyboard), and its own
  // action, which opens its list and closes it again.
  void comboBoxToAScreenReader() {
    fMain window(clock());
    QVERIFY(loadAndShow(window));
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QAccessibleInterface* const combo = QAccessible::queryAccessibleInterface(window.Combo);
    QVERIFY(combo != nullptr);
    QAccessibleTextInterface* const text = combo->textInterface();
    QVERIFY(text != nullptr);
    window.Combo->setCurrentIndex(6);
    QCOMPARE(combo->text(QAccessible::Value), QStringLiteral("年"));
    QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("年"));
    QAccessibleInterface* const picked = combo->child(6);
    QAccessibleInterface* const other = combo->child(0);
    QVERIFY(picked != nullptr && other != nullptr);
    QTRY_VERIFY(window.Combo->hasFocus());
    QVERIFY(picked->state().focused && picked->state().selected);
    QVERIFY(!other->state().focused && !other->state().selected);
    window.Combo->clearFocus();
    QVERIFY(!picked->state().focused && picked->state().selected);
    const QString open = QAccessibleActionInterface::showMenuAction();
    QVERIFY(combo->actionInterface()->actionNames().contains(open));
    combo->actionInterface()->doAction(open);
    QTRY_VERIFY(window.Combo->view()->isVisible());
    QVERIFY(combo->state().expanded);
    combo->actionInterface()->doAction(open);
    QTRY_VERIFY(!window.Combo->view()->isVisible());
    QVERIFY(!combo->state().expanded);
  }

  // Run at Qt's scale factor 1.5 too (window_test_at_1.5): the device pixels the size rules give.
  void deviceSizesFollowTheRatio() {
    fMain window(clock());
    QVERIFY(loadAndShow(window));
    const qreal ratio = window.devicePixelRatio();
    const auto pixels = [ratio](double twips) {
      return static_cast<int>(std::lround(twips / 15 * ratio));
    };
    QCOMPARE(window.DeviceSize(), QSize(pixels(1725), pixels(405)));
    // The lower edge stops at the combo box's bottom, in the same pixels.
    window.ResizeTo(QSize(pixels(1725), pixels(1000)));
    QTRY_COMPARE(window.DeviceSize(), QSize(pixels(1725), pixels(690)));
  }

  void maximizingAndRestoringKeepsTheRules() {
    fMain window(clock());
    QVERIFY(loadAndShow(window));
    window.showMaximized();
    QTRY_VERIFY(window.isMaximized());
    // The window manager's size, kept: the rules wait for the window to be restored.
    QTRY_COMPARE(window.size(), window.screen()->availableGeometry().size());
    QTest::qWait(100);
    QCOMPARE(window.size(), window.screen()->availableGeometry().size());
    window.showNormal();
    QTRY_VERIFY(!window.isMaximized());
    // Its own size again, not the rules applied to the window manager's: told the state has
    // ended before it is given its size back, the window keeps its height.
    const qreal ratio = window.devicePixelRatio();
    QTRY_COMPARE(window.DeviceSize(), QSize(static_cast<int>(std::lround(1725 / 15 * ratio)),
                                            static_cast<int>(std::lround(405 / 15 * ratio))));
    QCOMPARE(window.windowTitle(), QStringLiteral("30706972185"));
  }
};

QTEST_MAIN(WindowTest)
#include "window_test.moc"

// The window's own frame on Qt's offscreen platform: the caption bar's drags and buttons, the
// window menu and the move by the arrow keys.
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "window/fmain.h"

#include "window_fixture.h"

class FrameTest : public WindowFixture {
  Q_OBJECT

 private slots:
  void initTestCase() { speakEnglish(); }
  void init() { resetClock(); }

  void captionBarMovesResizesAndCloses() {
    fMain window(clock());
    QVERIFY(loadAndShow(window));
    const QRect start = window.geometry();
    // Dragging the caption moves the window by what the mouse moved (by hand here: the
    // offscreen platform has no window manager to take the drag).
    // QTest places the mouse in window coordinates, which move with the window.
    const auto at = [&window](QPoint global) { return window.mapFromGlobal(global); };
    const QPoint caption = window.TitleRect().center();
    const QPoint pressed = window.mapToGlobal(caption);
    QTest::mousePress(&window, Qt::LeftButton, {}, caption);
    QTest::mouseMove(&window, at(pressed + QPoint(5, 3)));
    QTest::mouseMove(&window, at(pressed + QPoint(30, 20)));
    QTest::mouseRelease(&window, Qt::LeftButton, {}, at(pressed + QPoint(30, 20)));
    QTRY_COMPARE(window.geometry(), start.translated(30, 20));
    // The lower edge stops at the combo box's bottom, and a double click on the caption and a
    // drag of a side border change nothing.
    const QRect moved = window.geometry();
    const QPoint edge(50, window.height() - 2);
    QTest::mousePress(&window, Qt::LeftButton, {}, edge);
    QTest::mouseMove(&window, edge + QPoint(0, 10));
    QTest::mouseMove(&window, edge + QPoint(0, 12));  // as far as the pointer from the press
    QCOMPARE(window.height(), 27 + 12);
    QTest::mouseMove(&window, edge + QPoint(0, 60));
    QTest::mouseRelease(&window, Qt::LeftButton, {}, edge + QPoint(0, 60));
    QTRY_COMPARE(window.geometry(), QRect(moved.topLeft(), QSize(115, 46)));
    QTest::mouseDClick(&window, Qt::LeftButton, {}, caption);
    const QPoint side(window.width() - 2, 30);
    QTest::mousePress(&window, Qt::LeftButton, {}, side);
    QTest::mouseMove(&window, side + QPoint(40, 0));
    QTest::mouseRelease(&window, Qt::LeftButton, {}, side + QPoint(40, 0));
    QCOMPARE(window.geometry(), QRect(moved.topLeft(), QSize(115, 46)));
    QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
    QTest::mouseMove(&window, QPoint(50, window.height() - 1));
    QCOMPARE(window.cursor().shape(), Qt::SizeVerCursor);
    // A click on the close button closes the window; one that slides off the button does not.
    const QPoint close = window.CloseButtonRect().center();
    QTest::mousePress(&window, Qt::LeftButton, {}, close);
    QTest::mouseMove(&window, close + QPoint(0, 30));
    QTest::mouseRelease(&window, Qt::LeftButton, {}, close + QPoint(0, 30));
    QVERIFY(window.isVisible());
    QTest::mouseClick(&window, Qt::LeftButton, {}, close);
    QVERIFY(!window.isVisible());
  }

  void windowMenu_data() {
    QTest::addColumn<QString>("opening");
    QTest::addColumn<int>("entry");  // the key that picks it
    QTest::newRow("click on the icon, Minimize") << QStringLiteral("icon") << int(Qt::Key_N);
    QTest::newRow("right click, Close") << QStringLiteral("right click") << int(Qt::Key_C);
    QTest::newRow("right click on the icon, Close")
        << QStringLiteral("right click on the icon") << int(Qt::Key_C);
    QTest::newRow("Alt+Space, Minimize") << QStringLiteral("Alt+Space") << int(Qt::Key_N);
    QTest::newRow("Shift+F10, Close") << QStringLiteral("Shift+F10") << int(Qt::Key_C);
    QTest::newRow("Menu key, Minimize") << QStringLiteral("Menu") << int(Qt::Key_N);
  }

  void windowMenu() {
    QFETCH(QString, opening);
    QFETCH(int, entry);
    fMain window(clock());
    QVERIFY(loadAndShow(window));
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QStringList entries;
    QString highlighted;
    QTimer::singleShot(50, [&entries, &highlighted, entry] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr) return;
      for (QAction* action : menu->actions()) {
        if (!action->isSeparator()) entries << action->text();
      }
      if (menu->activeAction() != nullptr) highlighted = menu->activeAction()->text();
      QTest::keyClick(menu, static_cast<Qt::Key>(entry));
    });
    if (opening == QLatin1String("icon")) {
      QTest::mouseClick(&window, Qt::LeftButton, {}, window.IconRect().center());
    } else if (opening == QLatin1String("right click")) {
      QTest::mouseClick(&window, Qt::RightButton, {}, window.TitleRect().center());
    } else if (opening == QLatin1String("right click on the icon")) {
      QTest::mouseClick(&window, Qt::RightButton, {}, window.IconRect().center());
    } else if (opening == QLatin1String("Shift+F10")) {
      QTest::keyClick(window.Combo, Qt::Key_F10, Qt::ShiftModifier);
    } else if (opening == QLatin1String("Menu")) {
      QTest::keyClick(window.Combo, Qt::Key_Menu);
    } else {
      QTest::keyClick(window.Combo, Qt::Key_Space, Qt::AltModifier);
    }
    // Move too, where the window places itself; no Always on Top without a window manager.
    QCOMPARE(entries, QStringList({QStringLiteral("&Move"), QStringLiteral("Mi&nimize"),
                                   QStringLiteral("&Close")}));
    // Opened from the keyboard, at its first item; by the mouse, at none.
    const bool byMouse = opening == QLatin1String("icon") || opening.startsWith(u"right click");
    QCOMPARE(highlighted, byMouse ? QString() : entries.first());
    if (entry == Qt::Key_N) {
      QTRY_VERIFY(window.isMinimized());
    } else {
      QTRY_VERIFY(!window.isVisible());
    }
  }

  // Run at Qt's scale factor 1.25 too (frame_test_at_1.25): a step of 10 pixels at 96 dpi is 13
  // device pixels there.
  void arrowKeysMoveTheWindowAfterMove() {
    fMain window(clock());
    QVERIFY(loadAndShow(window));
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const int step = qRound(10 * window.devicePixelRatio());
    const QPoint start = window.DevicePosition();
    window.MoveByKeyboard();
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down}) {
      QTest::keyClick(window.Combo, key);
    }
    QTRY_COMPARE(window.DevicePosition(), start + QPoint(2 * step, step));
    QTest::keyClick(window.Combo, Qt::Key_Return);
    // Ended: the keys pick units again, Down and Up alike.
    QTest::keyClick(window.Combo, Qt::Key_Down);
    QTest::keyClick(window.Combo, Qt::Key_Down);
    QTest::keyClick(window.Combo, Qt::Key_Up);
    QCOMPARE(window.Combo->currentIndex(), 1);
    QCOMPARE(window.DevicePosition(), start + QPoint(2 * step, step));
    // Escape puts the window back where the move began.
    window.MoveByKeyboard();
    QTest::keyClick(window.Combo, Qt::Key_Left);
    QTRY_COMPARE(window.DevicePosition(), start + QPoint(step, step));
    QTest::keyClick(window.Combo, Qt::Key_Escape);
    QTRY_COMPARE(window.DevicePosition(), start + QPoint(2 * step, step));
    QCOMPARE(window.Combo->currentIndex(), 1);
  }
};

QTEST_MAIN(FrameTest)
#include "frame_test.moc"

// A run-time error ends the program with its report and no count: in a program of its own, since
// the run-time layer stays stopped once it has been.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

#include "core/run_time_error.h"
#include "window/fmain.h"

#include "window_fixture.h"

class RunTimeErrorTest : public WindowFixture {
  Q_OBJECT

 private slots:
  void initTestCase() { speakEnglish(); }
  void init() { resetClock(); }

  // Runs last: a run-time error ends the program, and the run-time layer stays stopped.
  void aRunTimeErrorIsReportedInsteadOfANumber() {
    fMain window(clock());
    window.Form_Load();
    const QString before = window.windowTitle();

    // Reads the message box and the title while it stands over a few ticks, then closes it.
    QStringList reported;
    QString titleUnderTheBox = before;
    QTimer closer;
    QElapsedTimer standing;
    connect(&closer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      if (reported.isEmpty() || reported.last() != box->text()) {
        reported << box->text();
        standing.start();
      }
      titleUnderTheBox = window.windowTitle();
      if (standing.elapsed() > 3500) box->accept();
    });
    closer.start(100);
    clockFails_ = true;
    QTRY_VERIFY_WITH_TIMEOUT(countdown::runtime::Stopped(), 2500);  // the next tick fails
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() == nullptr && !reported.isEmpty(),
                             6000);
    QCOMPARE(reported.size(), 1);  // one report, though ticks came while it stood
    QVERIFY2(reported[0].contains(QStringLiteral("cannot be converted to local time")),
             qPrintable(reported[0]));
    QCOMPARE(titleUnderTheBox, QString());  // no count, not even the last one
    QCOMPARE(window.windowTitle(), QString());

    // Once stopped, no handler runs again: a list position outside the table is not looked up.
    clockFails_ = false;
    window.Combo->setCurrentIndex(-1);
    QCOMPARE(window.windowTitle(), QString());
  }
};

QTEST_MAIN(RunTimeErrorTest)
#include "run_time_error_test.moc"

// What the window tests share: the window on Qt's offscreen platform, with a clock the test sets.
#pragma once

#include <QLocale>
#include <QObject>
#include <QTest>
#include <QThread>
#include <cerrno>
#include <system_error>

#include "model/interval_count.h"
#include "window/fmain.h"

class WindowFixture : public QObject {
  Q_OBJECT

 protected:
  countdown::LocalDateTime now_{2026, 12, 8, 5, 30, 15};
  bool clockFails_ = false;
  int clockDelayMs_ = 0;  // how long reading the clock takes

  fMain::Clock clock() {
    return [this] {
      if (clockDelayMs_ > 0) QThread::msleep(static_cast<unsigned long>(clockDelayMs_));
      if (clockFails_) {
        throw std::system_error(EOVERFLOW, std::generic_category(),
                                "The system clock's time cannot be converted to local time");
      }
      return now_;
    };
  }

  static bool loadAndShow(fMain& window) {
    window.Form_Load();
    window.show();
    return QTest::qWaitForWindowExposed(&window);
  }

  // The window's words in English, whatever the language of whoever runs the test.
  static void speakEnglish() { QLocale::setDefault(QLocale(QLocale::English)); }

  void resetClock() {
    now_ = {2026, 12, 8, 5, 30, 15};
    clockFails_ = false;
    clockDelayMs_ = 0;
  }
};

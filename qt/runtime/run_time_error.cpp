#include "core/run_time_error.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QWidget>
#include <iterator>

namespace countdown::runtime {

void ShowRunTimeError(std::string_view message) noexcept {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
    // The last count grows wrong while the box waits: no window shows it any longer.
    for (QWidget* const window : QApplication::topLevelWidgets()) window->setWindowTitle({});
    QMessageBox::critical(nullptr, QStringLiteral("Countdown 3000"),
                          QStringLiteral("Run-time error:\n\n") +
                              QString::fromUtf8(message.data(), std::ssize(message)));
  }
  if (QCoreApplication::instance() != nullptr) QCoreApplication::exit(kRunTimeErrorExitStatus);
}

}  // namespace countdown::runtime

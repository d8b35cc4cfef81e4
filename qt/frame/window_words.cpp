/*
 * Looks up the window's words in the toolkit's qtbase translations, which are loaded for the
 * user's locale the first time any word is asked for.
 */
#include "window_words.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "core/once.h"

namespace countdown::frame {

QString WindowWord(const char* english) {
  Once([] {
    auto* const translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
      QCoreApplication::installTranslator(translator);
    } else {
      // Where no translation loads, the translator is dropped and the English words stay.
      delete translator;
    }
  });
  return QCoreApplication::translate("QMdiSubWindow", english);
}

QString WindowMenuName() {
  const QString menu = WindowWord("Menu");
  // translate hands back the English word where it has none, so an unchanged "Menu" means no
  // translation.
  return menu != QLatin1String("Menu") ? menu : QStringLiteral("Window menu");
}

}  // namespace countdown::frame

#include "window_menu.h"

#include <QGuiApplication>
#include <QMenu>
#include <QWidget>
#include <optional>

#include "window_words.h"
#include "x11_window_state.h"

namespace countdown::frame {

WindowMenu::Choice WindowMenu::Show(QWidget& window, QPoint globalPosition, bool fromKeyboard) {
  // What a window manager's title bar offers there: a move from the keyboard where the window
  // can place itself (not on Wayland), and to stay above other windows where the window manager
  // keeps windows above others (on X11).
  QMenu menu(&window);
  QAction* const move = CanPlaceItself() ? menu.addAction(WindowWord("&Move")) : nullptr;
  QAction* const minimize = menu.addAction(WindowWord("Mi&nimize"));
  QAction* onTop = nullptr;
  if (const std::optional<bool> above = x11::KeptAbove(window.winId())) {
    onTop = menu.addAction(WindowWord("Stay on &Top"));
    onTop->setCheckable(true);
    onTop->setChecked(*above);
  }
  menu.addSeparator();
  QAction* const close = menu.addAction(WindowWord("&Close"));
  if (fromKeyboard) {
    // Its first item highlighted once it shows, as a menu opened from the keyboard has it: the
    // keys start from there, and a screen reader reads it out.
    QMetaObject::invokeMethod(
        &menu, [&menu] { menu.setActiveAction(menu.actions().value(0)); }, Qt::QueuedConnection);
  }
  QAction* const chosen = menu.exec(globalPosition);
  if (chosen == nullptr) return Choice::None;
  if (chosen == onTop) {
    // Asked of the window manager, which keeps the window's place and size; the menu shows what
    // it says the next time.
    x11::KeepAbove(window.winId(), onTop->isChecked());
    return Choice::None;
  }
  if (chosen == move) return Choice::Move;
  if (chosen == minimize) return Choice::Minimize;
  return chosen == close ? Choice::Close : Choice::None;
}

bool WindowMenu::CanPlaceItself() {
  return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

}  // namespace countdown::frame

// The window menu: what a window manager's title bar offers there, in the user's language.
#pragma once

#include <QPoint>

class QWidget;

namespace countdown::frame {

class WindowMenu {
 public:
  enum class Choice { None, Move, Minimize, Close };

  // Shows the menu for `window` at `globalPosition` (logical pixels) and waits for a choice:
  // Move where the window can place itself, Minimize, Always on Top where the window manager
  // keeps windows above others (done here: asked of the window manager), and Close. From the
  // keyboard, its first item is highlighted.
  static Choice Show(QWidget& window, QPoint globalPosition, bool fromKeyboard);

  // Not on Wayland, where the compositor alone places windows.
  static bool CanPlaceItself();
};

}  // namespace countdown::frame

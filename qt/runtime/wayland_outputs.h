// What a Wayland compositor says of its outputs, asked on a short connection of the program's own
// before Qt starts: whether it would stretch an X11 window, and which process it is.
#pragma once

#include <sys/types.h>

#include <optional>

namespace countdown::runtime {

struct WaylandOutputs {
  // Some output shows clients at a scale other than 1: its logical size (what clients lay out
  // in, where the compositor says so) is not its mode's size. A compositor that lays out in
  // logical pixels stretches an X11 window to the output's scale.
  bool scaled = false;
  // The compositor's process, as the socket names it (0 where it does not).
  pid_t compositor = 0;
};

// Asks the compositor at WAYLAND_DISPLAY; nullopt where none answers.
std::optional<WaylandOutputs> AskWaylandOutputs();

}  // namespace countdown::runtime

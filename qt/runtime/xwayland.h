// Whether an X display's server runs already. A Wayland compositor may start its Xwayland only
// when the first X client connects (GNOME does, as do weston and sway): it holds the display's
// lock and sockets itself until then, and a connection to see whether the server answers would
// start one.
#pragma once

#include <sys/types.h>

#include <string>

namespace countdown::runtime {

// False only where `display` is local, its lock is held by `compositor` and no Xwayland process
// serves it yet; true for any other server (the connection then tells whether it answers).
bool XServerRuns(const std::string& display, pid_t compositor);

}  // namespace countdown::runtime

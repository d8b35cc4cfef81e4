"""A real X desktop for end-to-end tests: Xvfb with a window manager, the installed program, and the
X tools a person's actions go through (xdotool for keys and the mouse, xprop and xwininfo for
reading)."""

import os
import subprocess

from session import Session
from waiting import require, wait_for
from window_managers import TILING, WINDOW_MANAGER_ENV, WINDOW_MANAGERS, tiling_config

class Desktop(Session):
    """Xvfb with a window manager on a display of its own, and the program on it. The window
    manager runs with a fresh HOME and a session bus of its own, in a process group that is
    ended with everything else the desktop started, on every path out."""

    def __init__(self, width=1024, height=768, dpi=96, tz="Asia/Tokyo", wm="openbox", env=None,
                 cookie=False, monitors=1):
        command = {**WINDOW_MANAGERS, **TILING}[wm]
        require("Xvfb", "dbus-run-session", command[0])
        super().__init__(wm, tz)
        home = os.path.join(self.dir, "home")
        os.mkdir(home)
        # With `cookie`, the X server lets in only the holders of its cookie (XAUTHORITY).
        access = []
        if cookie:
            access = ["-auth", os.path.join(self.dir, "xauthority")]
            # One cookie for any display number (family "wild", in xauth's numeric form).
            cookie_line = ("ffff 0000  0000  0012 4d49542d4d414749432d434f4f4b49452d31 0010 "
                           + os.urandom(16).hex())
            subprocess.run(["xauth", "-f", access[1], "nmerge", "-"], input=cookie_line,
                           text=True, check=True, capture_output=True)
        try:
            self.display = self.start_xvfb(width, height, "-dpi", str(dpi), *access)
            self.env = dict(os.environ, DISPLAY=self.display, XDG_RUNTIME_DIR=self.dir,
                            HOME=home, LANG="C.UTF-8")
            for name in ("TZ", "QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"):
                self.env.pop(name, None)
            if cookie:
                self.env["XAUTHORITY"] = access[1]
            if tz:  # otherwise the system's zone, /etc/localtime
                self.env["TZ"] = tz
            self.env.update(env or {})
            # Side by side, M1, M2 and so on, as RandR monitors of one X screen; M1 holds its
            # output, and with it the window's corner.
            for i in range(monitors if monitors > 1 else 0):
                part = width // monitors
                subprocess.run(["xrandr", "--setmonitor", f"M{i + 1}",
                                f"{part}/{part * 254 // 960}x{height}/{height * 254 // 960}"
                                f"+{i * part}+0", "none" if i else "screen"],
                               env=self.env, check=True, capture_output=True)
            if dpi != 96:  # as desktops announce their resolution to programs
                subprocess.run(["xrdb", "-merge"], input=f"Xft.dpi: {dpi}\n", text=True,
                               env=self.env, check=True)
            if wm in TILING:
                config = os.path.join(self.dir, "config")
                with open(config, "w") as f:
                    f.write(f"# i3 config file (v4)\n{tiling_config(wm)}")
                command = [c.format(config=config) for c in command]
            # openbox announces itself before it manages windows, and runs its --startup
            # command once it does.
            ready = os.path.join(self.dir, "ready")
            if wm == "openbox":
                command = [*command, "--startup", f"touch {ready}"]
            self.groups.append(subprocess.Popen(
                ["dbus-run-session", "--", *command],
                env=dict(self.env, **WINDOW_MANAGER_ENV.get(wm, {})),
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True))
            # A window manager announces itself on the root window once it manages windows.
            wait_for(wm, lambda: self._window_manager_running(), 20)
            if wm == "openbox":
                wait_for("openbox's start-up", lambda: os.path.exists(ready))
        except BaseException:
            self.close()
            raise

    def _window_manager_running(self):
        if self.groups[0].poll() is not None:
            raise AssertionError(f"{self.wm} ended with {self.groups[0].returncode}")
        return "window id" in self.x("xprop", "-root", "_NET_SUPPORTING_WM_CHECK")

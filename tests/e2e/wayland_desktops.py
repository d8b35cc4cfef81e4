"""Wayland desktops for end-to-end tests, each a session with a compositor in place of Xvfb and a
window manager: weston (with XWayland or without) and the tiling sway; KWin's and GNOME's
compositors are in nested_compositors.py."""

import contextlib
import glob
import os
import re
import shutil
import subprocess

from session import PROGRAM, Session
from waiting import require, wait_for
from window_managers import tiling_config


class WaylandSession(Session):
    """What the Wayland desktops share: the program started as the desktop would start it, and
    the compositor's XWayland, which may start only once an X client connects."""

    def start_on_wayland(self, fake_time, env=None, log=None):
        """Starts the program on a frozen clock, found by its caption in photographs; with
        `log`, what it writes to standard error goes to that file."""
        self.clock.set(fake_time)
        with open(log, "w") if log else contextlib.nullcontext(subprocess.PIPE) as errors:
            return self.spawn([self.program],
                              env=dict(self.env, **self.clock.env, **(env or {})),
                              stdout=subprocess.PIPE, stderr=errors, text=True)

    def xwayland_running(self):
        """Whether an XWayland serves this desktop's X display."""
        for comm in glob.glob("/proc/[0-9]*/comm"):
            try:
                with open(comm) as f, open(comm[:-4] + "cmdline") as g:
                    if f.read() == "Xwayland\n" and self.display in g.read().split("\0"):
                        return True
            except OSError:
                pass
        return False

    def connect_x_client(self, dpi=96):
        """Connects an X client that stays, as another X program open on the desktop would
        (XWayland starts for it where it had not), and announces the desktop's resolution to
        X programs as desktops do."""
        self.spawn(["xprop", "-root", "-spy", "RESOURCE_MANAGER"], stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
        wait_for("XWayland", self.xwayland_running, 20)
        wait_for("the X server", lambda: subprocess.run(
            ["xrdb", "-merge"], input=f"Xft.dpi: {dpi}\n", text=True, env=self.env,
            capture_output=True).returncode == 0, 20)
        # The compositor's X window manager announces itself once it manages windows.
        wait_for("the X window manager", lambda: "window id" in self.x(
            "xprop", "-root", "_NET_SUPPORTING_WM_CHECK"), 20)


class Weston(WaylandSession):
    """weston on its headless backend, drawn by its pixman renderer so that it can be
    photographed (weston-screenshooter, which --debug allows), on a plain background so that a
    window stands out; with XWayland, whose display the X tools then use, or without."""

    BACKGROUND = "002244"

    # weston starts XWayland when the first X client connects.
    lazy_xwayland = True

    def __init__(self, xwayland=False, width=1024, height=768, tz="Asia/Tokyo", scale=1):
        require("weston", *(["Xwayland"] if xwayland else []))
        super().__init__("weston", tz)
        self.width = width * scale
        self.scale = scale
        config = os.path.join(self.dir, "weston.ini")
        with open(config, "w") as f:
            f.write(f"[core]\nxwayland={str(xwayland).lower()}\n[shell]\n"
                    f"background-color=0xff{self.BACKGROUND}\npanel-position=none\n")
        socket = "wayland-countdown3000"
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.dir, HOME=self.dir, LANG="C.UTF-8",
                        TZ=tz, WAYLAND_DISPLAY=socket)
        for name in ("DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS"):
            self.env.pop(name, None)
        log = os.path.join(self.dir, "weston.log")
        try:
            with open(log, "w") as out:
                self.groups.append(subprocess.Popen(
                    ["weston", "--backend=headless-backend.so", "--use-pixman",
                     f"--width={width * scale}", f"--height={height * scale}",
                     f"--scale={scale}", f"--socket={socket}",
                     "--idle-time=0", "--debug", f"--config={config}"],
                    env=self.env, stdout=out, stderr=subprocess.STDOUT, start_new_session=True))

            def running(ready):
                if self.groups[0].poll() is not None:
                    with open(log) as f:
                        raise AssertionError(f"weston ended: {f.read()[-2000:]}")
                return ready()

            wait_for("weston", lambda: running(
                lambda: os.path.exists(os.path.join(self.dir, socket))), 20)
            if xwayland:
                def display():
                    with open(log) as f:
                        found = re.search(r"xserver listening on display (:\d+)", f.read())
                    return found and found.group(1)

                self.env["DISPLAY"] = wait_for("XWayland", lambda: running(display), 20)
        except BaseException:
            self.close()
            raise
        self.display = self.env.get("DISPLAY")

    def photograph(self):
        """A photograph of the whole output, and the (left, top, width, height) of what is on it
        besides the background, or None while there is nothing."""
        for old in glob.glob(os.path.join(self.dir, "wayland-screenshot*.png")):
            os.remove(old)
        subprocess.run(["weston-screenshooter"], env=self.env, cwd=self.dir, timeout=20,
                       check=True, capture_output=True)
        photo = glob.glob(os.path.join(self.dir, "wayland-screenshot*.png"))[0]
        box = subprocess.run(["convert", photo, "-fill", "black", "-opaque",
                              f"#{self.BACKGROUND}", "-trim", "-format", "%X %Y %w %h", "info:"],
                             capture_output=True, text=True, check=True).stdout
        box = tuple(int(v) for v in box.split())
        return photo, (box if 1 < box[2] < self.width else None)


class Sway(WaylandSession):
    """sway on its headless backend, without XWayland, with the README's rule in its config, and
    the program on it as a Wayland client. sway will not run as root: as root, it and the
    program run as nobody."""

    def __init__(self, tz="Asia/Tokyo"):
        require("sway", "swaymsg")
        super().__init__("sway", tz)
        os.chmod(self.dir, 0o755)  # the program reads its clock here
        self.user = {"user": "nobody", "group": "nogroup", "extra_groups": []} \
            if os.getuid() == 0 else {}
        runtime = os.path.join(self.dir, "runtime")
        os.mkdir(runtime, 0o700)
        self.program = PROGRAM
        if self.user:
            shutil.chown(runtime, "nobody", "nogroup")
            # A copy nobody can reach: the build may lie in a folder only root can enter (a home
            # folder is 0700 on Debian).
            self.program = shutil.copy(PROGRAM, os.path.join(self.dir, "countdown3000"))
            os.chmod(self.program, 0o755)
        config = os.path.join(self.dir, "config")
        with open(config, "w") as f:
            f.write(f"xwayland disable\n{tiling_config('sway')}")
        self.env = dict(os.environ, HOME=runtime, XDG_RUNTIME_DIR=runtime, LANG="C.UTF-8", TZ=tz,
                        WLR_BACKENDS="headless", WLR_RENDERER="pixman",
                        WLR_LIBINPUT_NO_DEVICES="1")
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "DBUS_SESSION_BUS_ADDRESS"):
            self.env.pop(name, None)
        try:
            self.groups.append(subprocess.Popen(
                ["sway", "-c", config], env=self.env, stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL, start_new_session=True, **self.user))

            def sockets():
                if self.groups[0].poll() is not None:
                    raise AssertionError(f"sway ended with {self.groups[0].returncode}")
                names = os.listdir(runtime)
                wayland = [n for n in names if re.fullmatch(r"wayland-\d+", n)]
                ipc = [n for n in names if n.startswith("sway-ipc.")]
                return wayland and ipc and (wayland[0], os.path.join(runtime, ipc[0]))

            self.env["WAYLAND_DISPLAY"], self.env["SWAYSOCK"] = wait_for("sway", sockets, 20)
        except BaseException:
            self.close()
            raise
        self.display = None

    def start_on_wayland(self, fake_time, env=None):
        self.clock.set(fake_time)
        return self.spawn([self.program], env=dict(self.env, **self.clock.env, **(env or {})),
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                          **self.user)

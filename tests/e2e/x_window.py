"""The program's window, seen and driven from outside through X."""

import ctypes
import os
import re
import subprocess

from photographs import ARTIFACTS, painted, read_count
from waiting import wait_for
from window_managers import COMPOSITING
from xlib import ClientMessage, xlib


class Window:
    """The program's window, seen and driven from outside through X."""

    def __init__(self, desktop, process, timeout=10):
        self.desktop = desktop
        self.process = process

        def find():
            if process.poll() is not None:
                raise AssertionError(f"the program ended with {process.returncode}: "
                                     f"{process.stderr.read()}")
            ids = desktop.x("xdotool", "search", "--onlyvisible", "--pid", str(process.pid))
            # Mapped, and taken in by the window manager.
            for id in ids.split():
                if "window state" in desktop.x("xprop", "-id", id, "WM_STATE"):
                    return id
            return None

        self.id = wait_for("the program's window", find, timeout)

    def title(self):
        out = self.desktop.x("xprop", "-id", self.id, "-notype", "_NET_WM_NAME")
        return out.split("=", 1)[1].strip().strip('"') if "=" in out else None

    def wait_title(self, expected, timeout=5.0):
        """Waits until the title reads `expected`, and fails with the last title seen if not."""
        seen = []

        def probe():
            seen.append(self.title())
            return seen[-1] == str(expected)

        try:
            wait_for(f"title {expected}", probe, timeout)
        except AssertionError:
            raise AssertionError(f"title is {seen[-1]!r}, expected {expected!r}") from None

    def activate(self):
        self.desktop.x("xdotool", "windowactivate", "--sync", self.id)

    def key(self, *keys):
        self.desktop.x("xdotool", "key", "--delay", "50", *keys)

    def size_limits(self):
        """The least and the largest size the window tells the window manager it takes (its
        WM_NORMAL_HINTS), each (width, height)."""
        hints = self.desktop.x("xprop", "-id", self.id, "WM_NORMAL_HINTS")
        return tuple(tuple(int(n) for n in re.search(
            rf"program specified {which} size: (\d+) by (\d+)", hints).groups())
            for which in ("minimum", "maximum"))

    def geometry(self):
        """The window's outer edges: (left, top, width, height) in pixels. The window draws its
        own frame and caption bar, so they are the X window's own."""
        return self.desktop.geometry_of(self.id)

    def window_manager_frame(self):
        """What the window manager draws around the window: (left, right, top, bottom), zero
        where it publishes nothing."""
        extents = self.desktop.x("xprop", "-id", self.id, "-notype", "_NET_FRAME_EXTENTS")
        if "=" not in extents:
            return (0, 0, 0, 0)
        return tuple(int(v) for v in extents.split("=", 1)[1].split(","))

    def wait_caption(self, expected, name, timeout=5.0):
        """Reads the caption back until OCR finds `expected` in it: the window may be mapped and
        titled a moment before its caption is first painted. Returns the last reading; fails
        with it."""
        seen = []

        def probe():
            seen.append(self.read_caption(name))
            return expected in seen[-1]

        try:
            wait_for(f"{expected} in the caption", probe, timeout, interval=0.2)
        except AssertionError:
            raise AssertionError(f"{expected!r} not found in {seen[-1]!r}") from None
        return seen[-1]

    def photograph(self):
        """A photograph of the screen, and where the window is on it. Under a window manager
        that composites (mutter always does), the screen on Xvfb shows none of its windows: the
        photograph is then of the window itself."""
        photo = os.path.join(self.desktop.dir, "screen.png")
        if self.desktop.wm in COMPOSITING:
            subprocess.run(["import", "-window", self.id, photo], env=self.desktop.env, check=True)
            return photo, (0, 0, *self.geometry()[2:])
        subprocess.run(["import", "-window", "root", photo], env=self.desktop.env, check=True)
        return photo, self.geometry()

    def wait_painted(self):
        """Waits until the window shows what it painted, as a person first sees it: until the
        program has seen its window shown, it takes a size given to it for the window manager's
        first guess, and keeps its own."""
        def probe():
            photo, (x, y, width, height) = self.photograph()
            crop = os.path.join(self.desktop.dir, "window.png")
            subprocess.run(["convert", photo, "-crop", f"{width}x{height}+{x}+{y}", "+repage",
                            crop], check=True)
            return painted(crop)
        wait_for("the window painted", probe, interval=0.1)

    def frame_edges(self):
        """The colours of the window's right and bottom edges as photographed at the X window's
        place and size: one each, and the same, where the window painted its frame's outline
        there, as it does where it believes itself as large as the X server has it."""
        photo, (x, y, width, height) = self.photograph()
        colours = []
        for crop in (f"1x{height}+{x + width - 1}+{y}", f"{width}x1+{x}+{y + height - 1}"):
            colours.append(subprocess.run(
                ["convert", photo, "-crop", crop, "+repage", "-unique-colors", "-depth", "8",
                 "txt:-"], capture_output=True, text=True, check=True).stdout.splitlines()[1:])
        return colours

    def read_caption(self, name):
        """Photographs the screen and reads the count in the window's caption bar back."""
        return read_count(*self.photograph(), name)

    def client_area(self, name):
        """A photograph of what the window shows under its caption bar, kept as `name`.png with
        the artifacts; None while the window shows nothing there."""
        photo, (x, y, width, height) = self.photograph()
        border, caption = round(width * 4 / 115), round(width * 19 / 115)
        top = y + border + caption
        if height - border - caption - border <= 0:
            return None
        path = os.path.join(ARTIFACTS, f"{name}.png")
        subprocess.run(["convert", photo, "-crop", f"{width - 2 * border}x"
                        f"{height - 2 * border - caption}+{x + border}+{top}", "+repage", path],
                       check=True)
        return path

    def wait_geometry(self, expected, timeout=3.0):
        """Waits until (left, top, width, height) matches `expected`, where None
        matches anything; fails with the last geometry seen."""
        seen = []

        def probe():
            seen.append(self.geometry())
            return all(e is None or e == s for e, s in zip(expected, seen[-1]))

        try:
            wait_for(f"geometry {expected}", probe, timeout)
        except AssertionError:
            raise AssertionError(f"geometry is {seen[-1]}, expected {expected}") from None
        return seen[-1]

    def state(self):
        return self.desktop.x("xprop", "-id", self.id, "-notype", "_NET_WM_STATE")

    def ask_state(self, add, state):
        """Asks the window manager to add `state` (_NET_WM_STATE_FULLSCREEN, ...) to the window's
        states or to remove it, as a pager does: a client message to the root window."""
        x = xlib()
        display = x.XOpenDisplay(self.desktop.display.encode())
        assert display, f"cannot open {self.desktop.display}"
        atom = lambda name: x.XInternAtom(display, name.encode(), 0)  # noqa: E731
        # ClientMessage; remove (0) or add (1), asked by a pager (2).
        message = ClientMessage(type=33, window=int(self.id), format=32,
                                message_type=atom("_NET_WM_STATE"))
        message.data[:] = [int(add), atom(state), 0, 2, 0]
        # To the window manager: substructure redirect and notify.
        x.XSendEvent(display, x.XDefaultRootWindow(display), 0, (1 << 20) | (1 << 19),
                     ctypes.byref(message))
        x.XFlush(display)
        x.XCloseDisplay(display)

    def cpu_seconds(self):
        """User and system time the program has used so far."""
        with open(f"/proc/{self.process.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def mouse(self, *actions):
        self.desktop.x("xdotool", *actions)

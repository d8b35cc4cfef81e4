"""What every test desktop shares, X or Wayland: a folder of its own, the processes it started
(ended on every path out, and what the program reported read from them), the program's fake
clock, and the X tools on its display where it has one."""

import contextlib
import ctypes
import glob
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
from datetime import datetime

from photographs import ARTIFACTS
from waiting import OPEN_DESKTOPS, describe_process
from x_window import Window
from xlib import ClientMessage, xlib

PROGRAM = os.environ.get("COUNTDOWN3000", "countdown3000")
APP_ID = "io.github.countdown3000.Countdown3000"  # its desktop entry's name: its Wayland app_id
# What AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer print when they find
# something, and what the program's run-time layer prints when an error ends it.
REPORTED_ERROR = re.compile(r"ERROR: (Address|Leak)Sanitizer|runtime error:|run-time error:")


class FakeClock:
    """A clock for the program, set by writing libfaketime's timestamp file. Each time is frozen
    until the next one is set."""

    def __init__(self, directory):
        self.path = os.path.join(directory, "faketime")
        library = glob.glob("/usr/lib/*/faketime/libfaketime.so.1")
        assert library, "libfaketime is not installed"
        self.env = {
            "LD_PRELOAD": library[0],
            "FAKETIME_TIMESTAMP_FILE": self.path,
            "FAKETIME_FMT": "%s",
            "FAKETIME_NO_CACHE": "1",
            # The toolkit's timers run on the monotonic clock, which keeps real time.
            "FAKETIME_DONT_FAKE_MONOTONIC": "1",
        }

    def set(self, epoch_seconds):
        self._write(str(int(epoch_seconds)))

    def set_offset(self, seconds):
        """Runs the clock on, `seconds` away from the real one."""
        self._write(f"{int(seconds):+d}")

    def _write(self, text):
        with open(self.path + ".new", "w") as f:
            f.write(text + "\n")
        os.replace(self.path + ".new", self.path)


class Session:
    """A desktop's folder, environment and processes. `wm` names what runs it; `display` is its X
    display (None on Wayland without XWayland)."""

    program = PROGRAM

    def __init__(self, wm, tz):
        self.dir = tempfile.mkdtemp(prefix=f"countdown3000-{wm}-")
        self.tz, self.wm = tz, wm
        self.processes, self.groups, self.xvfb = [], [], None
        self.env, self.display = {}, None
        OPEN_DESKTOPS.append(self)
        self.clock = FakeClock(self.dir)

    def describe(self):
        named = [(self.wm, g) for g in self.groups[:1]]
        named += [(os.path.basename(str(p.args[0])), p) for p in self.processes]
        return ", ".join(describe_process(name, p) for name, p in named)

    def session_bus(self):
        """Starts a session bus for the program and the tools that talk to it (a screen
        reader's accessibility bus is found through it), ended with the desktop."""
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                               env=self.env, stdout=subprocess.PIPE, text=True,
                               start_new_session=True)
        self.groups.append(bus)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
        bus.stdout.close()

    def start_xvfb(self, width, height, *options):
        """Starts an X server of this session's own (Xvfb) and returns its display's name."""
        read_fd, write_fd = os.pipe()
        # -noreset keeps the X resources when their last client has gone.
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp", "-noreset", *options], pass_fds=[write_fd],
            stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as pipe:
            return ":" + pipe.readline().strip()

    def x(self, *args):
        return subprocess.run(args, env=self.env, capture_output=True, text=True).stdout

    @contextlib.contextmanager
    def client_messages(self, kind):
        """The client messages of `kind` (_NET_WM_MOVERESIZE, ...) sent to the root window, as
        to a window manager, while the `with` block runs: a list of their data, filled in as
        the block ends."""
        x = xlib()
        display = x.XOpenDisplay(self.display.encode())
        assert display, f"cannot open {self.display}"
        wanted = x.XInternAtom(display, kind.encode(), 0)
        x.XSelectInput(display, x.XDefaultRootWindow(display), 1 << 19)  # substructure notify
        x.XSync(display, 0)
        seen = []
        try:
            yield seen
        finally:
            x.XSync(display, 0)
            event = ClientMessage()
            while x.XPending(display):
                x.XNextEvent(display, ctypes.byref(event))
                if event.type == 33 and event.message_type == wanted:
                    seen.append(list(event.data))
            x.XCloseDisplay(display)

    def pointer_free(self):
        """Whether no client holds the pointer: a window manager moving or resizing a window does
        until it has taken the button's release."""
        x = xlib()
        display = x.XOpenDisplay(self.display.encode())
        assert display, f"cannot open {self.display}"
        try:
            # GrabModeAsync (1) both ways; 0: GrabSuccess, 1: AlreadyGrabbed.
            status = x.XGrabPointer(display, x.XDefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0)
            if status == 0:
                x.XUngrabPointer(display, 0)
                x.XSync(display, 0)
            return status == 0
        finally:
            x.XCloseDisplay(display)

    def spawn(self, args, env=None, **kwargs):
        process = subprocess.Popen(args, env=env or self.env, **kwargs)
        self.processes.append(process)
        return process

    def close(self):
        if self in OPEN_DESKTOPS:
            OPEN_DESKTOPS.remove(self)
        findings = []
        for group in self.groups:
            for sig in (signal.SIGTERM, signal.SIGKILL):  # whatever outlives the first is killed
                try:
                    os.killpg(group.pid, sig)
                except ProcessLookupError:
                    break
                try:
                    group.wait(5)
                except subprocess.TimeoutExpired:
                    pass
        for process in reversed([p for p in self.processes + [self.xvfb] if p]):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
            if process.stderr:
                output = process.stderr.read()
                findings += [line for line in output.splitlines() if REPORTED_ERROR.search(line)]
            for pipe in (process.stdout, process.stderr):
                if pipe:
                    pipe.close()
        shutil.rmtree(self.dir, ignore_errors=True)
        if findings:
            raise AssertionError("the program reported:\n" + "\n".join(findings))

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def set_clock(self, epoch_seconds):
        """Sets the program's clock: frozen at the moment, or running on from it when the moment
        lies before 1970, which libfaketime only takes as an offset from the real clock."""
        if epoch_seconds >= 0:
            self.clock.set(epoch_seconds)
        else:
            self.clock.set_offset(epoch_seconds - time.time())

    def wall_clock(self, epoch_seconds):
        """The local wall-clock time of an epoch second in this desktop's time zone."""
        from zoneinfo import ZoneInfo
        return datetime.fromtimestamp(epoch_seconds, ZoneInfo(self.tz)).replace(tzinfo=None)

    def start(self, fake_time=None, program=PROGRAM, wrapper=(), env=None):
        """Starts the program, on a frozen fake clock if fake_time (epoch seconds) is given, and
        waits for its window. `wrapper` is a command the program runs under, such as valgrind;
        `env` adds to the desktop's environment (a language of its own, say)."""
        env = dict(self.env, **(env or {}))
        if fake_time is not None:
            self.clock.set(fake_time)
            env.update(self.clock.env)
        process = self.spawn([*wrapper, program], env=env, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True)
        return Window(self, process, timeout=60 if wrapper else 10)

    def geometry_of(self, window):
        """Where an X window is on screen: (left, top, width, height) in pixels."""
        info = self.x("xwininfo", "-id", window)
        field = {k.strip(): v.strip() for k, v in
                 (line.split(":", 1) for line in info.splitlines() if ":" in line)}
        return tuple(int(field[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y",
                                              "Width", "Height"))

    def stacked_over(self, upper, lower):
        """Whether the X window `upper` stands over `lower`, as the X server stacks the windows
        the window manager frames them in (the root's children)."""
        def frame(window):
            while True:
                info = self.x("xwininfo", "-id", window, "-tree")
                parent = re.search(r"Parent window id: (0x[0-9a-f]+)", info).group(1)
                if parent == re.search(r"Root window id: (0x[0-9a-f]+)", info).group(1):
                    return int(window, 0)
                window = parent

        # xwininfo lists them from the top down.
        stacked = [int(w, 16) for w in re.findall(r"^\s+(0x[0-9a-f]+)",
                                                  self.x("xwininfo", "-root", "-children"), re.M)]
        return stacked.index(frame(upper)) < stacked.index(frame(lower))

    def screenshot(self, name, geometry=None):
        path = os.path.join(ARTIFACTS, name)
        os.makedirs(ARTIFACTS, exist_ok=True)
        subprocess.run(["import", "-window", "root", path], env=self.env, check=True)
        if geometry:
            x, y, w, h = geometry
            subprocess.run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage", path],
                           check=True)
        return path

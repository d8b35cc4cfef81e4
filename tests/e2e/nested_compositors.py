"""The compositors of KDE Plasma's and GNOME's Wayland sessions, kwin_wayland and mutter, each
nested in an Xvfb of its own: its output is a window there, photographed at the output's own
resolution, and with XWayland as their sessions have it."""

import os
import re
import shutil
import subprocess

from waiting import require, wait_for
from wayland_desktops import WaylandSession

# Where libsystemd finds the unit a process runs in: the cgroup v2 hierarchy, beside the v1
# ones on a hybrid machine.
CGROUP2 = "/sys/fs/cgroup/unified" if os.path.isdir("/sys/fs/cgroup/unified") else "/sys/fs/cgroup"
USER_UNIT = f"{CGROUP2}/user.slice/user-{os.getuid()}.slice/user@{os.getuid()}.service/" \
            "session.slice/org.gnome.Shell@wayland.service"


class Nested(WaylandSession):
    """A compositor whose output shows as a window of `size` pixels in Xvfb. `command(program)`
    is its command line, running the shell line `program` once the compositor is up; that
    writes down the environment the session's programs get."""

    lazy_xwayland = False

    def __init__(self, name, size, tz):
        super().__init__(name, tz)
        self.size = size
        home = os.path.join(self.dir, "home")
        os.mkdir(home)
        try:
            host = self.start_xvfb(*size)
            self.env = dict(os.environ, DISPLAY=host, XDG_RUNTIME_DIR=self.dir, HOME=home,
                            LANG="C.UTF-8", TZ=tz, **self.prepare())
            for variable in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"):
                self.env.pop(variable, None)
            self.host = dict(self.env)
            said = os.path.join(self.dir, "environment")
            log = os.path.join(self.dir, f"{name}.log")
            with open(log, "w") as out:
                self.groups.append(subprocess.Popen(
                    ["dbus-run-session", "--", *self.command(
                        f"sh -c 'env -0 > {said}.new && mv {said}.new {said} && "
                        "exec sleep 100000'")],
                    env=self.env, stdout=out, stderr=subprocess.STDOUT, start_new_session=True))

            def started():
                if self.groups[0].poll() is not None:
                    with open(log) as f:
                        raise AssertionError(f"{name} ended: {f.read()[-2000:]}")
                return os.path.exists(said)

            wait_for(name, started, 30)
            with open(said) as f:
                given = dict(line.split("=", 1) for line in f.read().split("\0") if "=" in line)
            for variable in ("WAYLAND_DISPLAY", "DISPLAY", "XAUTHORITY",
                             "DBUS_SESSION_BUS_ADDRESS"):
                if variable in given:
                    self.env[variable] = given[variable]
            self.display = self.env["DISPLAY"]
            # XWayland may have started with the compositor, where it said it would wait.
            self.lazy_xwayland = self.lazy_xwayland and not self.xwayland_running()
            # The pointer rests in the output's far corner, drawn there in every photograph.
            self.rest_pointer()
            self.empty = wait_for("the compositor's output", self.output_at_rest)
        except BaseException:
            self.close()
            raise

    def prepare(self):
        return {}

    # Whether the compositor paints a background of more than one colour (its output is black
    # until it has).
    background_painted = False

    def rest_pointer(self):
        subprocess.run(["xdotool", "mousemove", str(self.size[0] - 4), str(self.size[1] - 4)],
                       env=self.host, check=True)

    @staticmethod
    def differs(one, other):
        return subprocess.run(["compare", "-metric", "AE", one, other, "null:"],
                              capture_output=True).returncode != 0

    def output_at_rest(self):
        """A photograph of the output that the next one does not differ from."""
        first, second = (self.photograph_output(name) for name in ("empty.png", "next.png"))
        if self.background_painted and subprocess.run(
                ["identify", "-format", "%k", first], capture_output=True, text=True).stdout == "1":
            return None
        return not self.differs(first, second) and first

    def photograph_output(self, name):
        path = os.path.join(self.dir, name)
        subprocess.run(["import", "-window", "root", "-crop", "{}x{}+0+0".format(*self.size),
                        "+repage", path], env=self.host, check=True)
        return path

    def photograph(self):
        """A photograph of the output, and the (left, top, width, height) of the largest thing
        in it that is not on the empty output (beyond its shading's noise; the pointer is
        smaller), or None while there is none."""
        photo = self.photograph_output("output.png")
        parts = subprocess.run(
            ["convert", self.empty, photo, "-compose", "difference", "-composite",
             "-colorspace", "Gray", "-threshold", "10%", "-define",
             "connected-components:verbose=true", "-connected-components", "8", "null:"],
            capture_output=True, text=True).stdout
        found = [(int(area), tuple(map(int, (x, y, w, h)))) for w, h, x, y, area in re.findall(
            r"^\s*\d+: (\d+)x(\d+)\+(\d+)\+(\d+) \S+ (\d+) (?:gray\(255\)|#FFFFFF|white)",
            parts, re.M)]
        box = max(found)[1] if found else None
        return photo, (box if box and 1 < box[2] < self.size[0] else None)


class KWin(Nested):
    """kwin_wayland on its X11 backend at `scale`, starting XWayland with itself as Plasma does.
    As root it runs a copy of itself: the package gives the binary a file capability, which the
    kernel refuses to a root that does not hold it."""

    def __init__(self, width=1024, height=768, scale=1, tz="Asia/Tokyo"):
        require("kwin_wayland", "Xwayland", "Xvfb", "dbus-run-session", "import", "xdotool")
        self.output, self.scale = (width, height, scale), scale
        super().__init__("kwin", (round(width * scale), round(height * scale)), tz)

    def command(self, program):
        binary = shutil.which("kwin_wayland")
        if os.getuid() == 0:
            binary = shutil.copy(binary, self.dir)
        width, height, scale = self.output
        return [binary, "--width", str(width), "--height", str(height), "--scale", str(scale),
                "--xwayland", "--socket", "wayland-countdown3000", "--no-lockscreen",
                "--no-global-shortcuts", "--no-kactivities", program]


class Mutter(Nested):
    """mutter as GNOME runs it on Wayland, on its nested backend, with a monitor of `width` x
    `height` logical pixels at `scale`. Without `fractional` it lays out in the monitor's own
    pixels, as GNOME does by default, and X programs draw at their own scale; with it (the
    fractional scaling GNOME offers) it lays out in logical pixels, and its nested window shows
    them so, at the logical size. Run as a systemd user unit, as GNOME runs it, mutter starts
    XWayland only when the first X client connects: the test puts it in such a unit's control
    group where the machine lets it."""

    background_painted = True

    def __init__(self, width=1024, height=768, scale=1, fractional=False, tz="Asia/Tokyo"):
        require("mutter", "Xwayland", "Xvfb", "dbus-run-session", "import", "xdotool")
        try:
            os.makedirs(USER_UNIT, exist_ok=True)
            self.lazy_xwayland = os.access(f"{USER_UNIT}/cgroup.procs", os.W_OK)
        except OSError:
            self.lazy_xwayland = False
        self.output = (round(width * scale), round(height * scale), scale, fractional)
        self.scale, self.fractional = scale, fractional
        super().__init__("mutter", (width, height) if fractional else self.output[:2], tz)

    def prepare(self):
        width, height, scale, fractional = self.output
        config = os.path.join(self.dir, "config")
        os.makedirs(f"{config}/glib-2.0/settings")
        with open(f"{config}/glib-2.0/settings/keyfile", "w") as f:
            features = "['scale-monitor-framebuffer']" if fractional else "@as []"
            f.write(f"[org/gnome/mutter]\nexperimental-features={features}\n")
        return {"MUTTER_DEBUG_DUMMY_MODE_SPECS": f"{width}x{height}",
                "MUTTER_DEBUG_DUMMY_MONITOR_SCALES": str(scale), "GSETTINGS_BACKEND": "keyfile",
                "XDG_CONFIG_HOME": config}

    def command(self, program):
        unit = f"echo $$ > {USER_UNIT}/cgroup.procs; " if self.lazy_xwayland else ""
        return ["sh", "-c", f"{unit}exec mutter --nested --wayland "
                f"--wayland-display=wayland-countdown3000 -- {program}"]

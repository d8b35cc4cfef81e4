"""The program on Wayland desktops: weston on its headless backend, and KDE Plasma's and GNOME's
compositors nested in Xvfb. It is an X11 client at its corner only where that costs nothing to
see: the compositor leaves X programs at their own scale and its XWayland already runs. Anywhere
else it is a Wayland client, drawn at the output's scale, with nothing of the compositor's
around it, wherever the compositor puts it."""

import os
import re
import shutil
import subprocess
import unittest
from pathlib import Path

from nested_compositors import KWin, Mutter
from oracle import MOMENT, NEXT_SECONDS, SECONDS
from photographs import caption_contrast, read_count
from session import REPORTED_ERROR
from waiting import wait_for
from wayland_desktops import Weston
from window_actions import expected_geometry

# Each desktop as its session has it: the compositor and its output's scale, whether another X
# program is open already when the program starts, and whether the program is then an X11
# client. mutter at 2 lays out in the monitor's own pixels, as GNOME does by default, and leaves
# X programs at their own scale; KWin and weston stretch them.
DESKTOPS = [
    ("weston", lambda: Weston(xwayland=True), True, True),
    ("weston", lambda: Weston(xwayland=True), False, False),
    ("weston at 2", lambda: Weston(xwayland=True, scale=2), True, False),
    ("KWin", lambda: KWin(), True, True),
    ("KWin at 2", lambda: KWin(scale=2), True, False),
    ("mutter", lambda: Mutter(), True, True),
    ("mutter", lambda: Mutter(), False, False),
    ("mutter at 2", lambda: Mutter(scale=2), True, True),
    ("mutter at 1.5, fractional", lambda: Mutter(scale=1.5, fractional=True), False, False),
]


def drawn_alike(one, other):
    """How many pixels of two windows' photographs, (photo, (left, top, width, height)) each,
    differ by more than a tenth of their range: none between two drawn at the same scale, a
    quarter and more where one is stretched from a smaller picture."""
    crops = []
    for index, (photo, (x, y, width, height)) in enumerate((one, other)):
        crops.append(f"{photo}-{index}.png")
        subprocess.run(["convert", photo, "-crop", f"{width}x{height}+{x}+{y}", "+repage",
                        crops[-1]], check=True)
    result = subprocess.run(["compare", "-metric", "AE", "-fuzz", "10%", *crops, "null:"],
                            capture_output=True, text=True)
    return int(float(result.stderr.split()[0]))


class WaylandTest(unittest.TestCase):
    @staticmethod
    def standing(desktop, also=lambda photo, window: True):
        """A probe for wait_for: the photograph and the window's (left, top, width, height) in
        it, once the window stands where it stood in the photograph before (a compositor may
        show a window growing, or still moving) and `also` holds."""
        seen = []

        def probe():
            photo, window = desktop.photograph()
            seen[:] = [window] + seen[:1]
            return window and seen[1:] == [window] and also(photo, window) and (photo, window)
        return probe

    def shown(self, desktop, name, count=SECONDS):
        """The compositor's photograph and the window in it, once its count reads back whole
        (the photograph kept as `name`)."""
        photo, window = wait_for(f"the count on {name}", self.standing(
            desktop, lambda photo, window: count in read_count(photo, window, name)), 30)
        return shutil.copy(photo, os.path.join(desktop.dir, f"{name}.png")), window

    def drag(self, desktop, window, scale, log):
        """Drags the caption bar with the pointer of the Xvfb the compositor is nested in: the
        caption keeps its active colours while the compositor moves the window, and the window
        follows the pointer's whole way (to a logical pixel) from the moment the program has
        asked the compositor to move it (as its Wayland log says: a hand rests that long)."""
        photo, _ = desktop.photograph()
        colour = caption_contrast(photo, window)[1]
        x, y = window[0] + window[2] // 2, window[1] + window[3] // 4
        pointer = lambda *a: subprocess.run(["xdotool", *map(str, a)],  # noqa: E731
                                            env=desktop.host, check=True)
        pointer("mousemove", x, y, "sleep", "0.2", "mousedown", "1")
        wait_for("the program's request to move", lambda: re.search(
            r"-> xdg_toplevel@\d+\.move\(", Path(log).read_text()), 10)
        for step in range(1, 9):
            pointer("mousemove", x + 8 * step, y + 6 * step, "sleep", "0.05")
        moved = (window[0] + 64, window[1] + 48, *window[2:])
        wait_for("the caption under way", lambda: caption_contrast(
            desktop.photograph()[0], moved)[1] == colour, 10)
        pointer("mouseup", "1")
        desktop.rest_pointer()
        _, at = wait_for("the window moved", self.standing(desktop), 10)
        for got, wanted in zip(at, moved):
            self.assertLessEqual(abs(got - wanted), scale, (at, moved))

    def test_x11_at_its_corner_only_where_that_costs_nothing(self):
        for name, make, x_program_open, on_x11 in DESKTOPS:
            with self.subTest(name, x_program_open=x_program_open), make() as desktop:
                if not x_program_open and not desktop.lazy_xwayland:
                    self.skipTest(f"{name} starts XWayland with itself here")
                scale, label = desktop.scale, name.replace(" ", "-").replace(",", "")
                if x_program_open:
                    desktop.connect_x_client(dpi=round(96 * scale))
                if on_x11:
                    window = desktop.start(fake_time=MOMENT)
                    window.wait_title(SECONDS)
                    # weston tells the X server where it has put a window only with the window's
                    # next frame after the one it was shown with: the next second's count.
                    desktop.clock.set(MOMENT + 1)
                    window.wait_title(NEXT_SECONDS)
                    screen = tuple(round(side * scale) for side in (1024, 768))
                    window.wait_geometry(expected_geometry(scale, screen)[0])
                    self.shown(desktop, label, NEXT_SECONDS)
                    continue
                log = os.path.join(desktop.dir, "wayland.log")
                process = desktop.start_on_wayland(MOMENT, {"WAYLAND_DEBUG": "1"}, log)
                photo, window = self.shown(desktop, label)
                self.assertIsNone(process.poll())
                if not x_program_open:  # none started for the program
                    self.assertFalse(desktop.xwayland_running())
                logical = getattr(desktop, "fractional", False)  # a nested view of it
                if hasattr(desktop, "host"):  # a pointer to drag it with
                    self.drag(desktop, window, 1 if logical else scale, log)
                with open(log) as f:
                    self.assertEqual([line for line in f if REPORTED_ERROR.search(line)], [])
                if scale == 1 or logical:
                    continue
                # Exactly its size at the output's scale, and drawn there: as the program is
                # where it is told to run on Wayland.
                self.assertEqual(window[2:], expected_geometry(scale)[0][2:])
                process.terminate()
                process.wait()
                wait_for("the window gone", lambda: desktop.photograph()[1] is None)
                desktop.start_on_wayland(MOMENT, {"QT_QPA_PLATFORM": "wayland"})
                forced = self.shown(desktop, label + "-forced")
                self.assertEqual(forced[1][2:], window[2:])
                self.assertLess(drawn_alike((photo, window), forced),
                                window[2] * window[3] // 100)

    def test_runs_on_wayland_where_there_is_no_x_server(self):
        with Weston(xwayland=False) as desktop:
            process = desktop.start_on_wayland(MOMENT)
            _, window = self.shown(desktop, "caption-wayland")
            # Exactly its own size, with nothing of the compositor's around it.
            self.assertEqual(window[2:], expected_geometry(1)[0][2:])
            self.assertIsNone(process.poll())


if __name__ == "__main__":
    unittest.main(verbosity=2)

"""The window's own frame and caption bar on real X desktops: where it opens and how large, what a
person reads in its caption bar, and what its caption, edges, buttons and window menu do. On a
1024 x 768, 96 dpi screen (15 twips to a pixel) unless said otherwise."""

import json
import os
import signal
import subprocess
import unittest

from desktop import Desktop
from oracle import (CORNER, LATER, LATER_SECONDS, MAX_HEIGHT, MIN_HEIGHT, MOMENT, NEXT_SECONDS,
                    SECONDS, UNITS, WIDTH, YEARS, epoch, expected_count)
from photographs import ARTIFACTS, differing_pixels, painted
from session import APP_ID
from waiting import patience, wait_for
from wayland_desktops import Sway
from window_actions import (drag, expected_geometry, full_screen_and_back, minimize_twice,
                            on_top_and_moved, window_menu)
from window_managers import WINDOW_MANAGERS, tiling_node

# The scales a desktop runs at: its resolution (Xft.dpi, as desktops announce it), or Qt's own
# factor; and the ratio of device pixels to 96-dpi pixels that makes.
SCALES = {"96 dpi": (96, {}, 1), "144 dpi": (144, {}, 1.5), "168 dpi": (168, {}, 1.75),
          "QT_SCALE_FACTOR 1.25": (96, {"QT_SCALE_FACTOR": "1.25"}, 1.25),
          "QT_SCALE_FACTOR 1.5": (96, {"QT_SCALE_FACTOR": "1.5"}, 1.5)}

# Two monitors side by side, 1024 x 768 each, the second at twice the 96-dpi scale (Qt's factors
# for each monitor, as KDE Plasma sets them on X11), the first at 1 or at 1.5 (Xft.dpi 144).
MONITORS = {"1x beside 2x": (96, "M1=1;M2=2", 1), "1.5x beside 2x": (144, "M2=2", 1.5)}


class TitleBarTest(unittest.TestCase):
    def test_under_every_window_manager_and_scale(self):
        # All of them, or those the environment names (the suite runs them in parts at once).
        names = os.environ.get("COUNTDOWN3000_WINDOW_MANAGERS")
        for wm in names.split(",") if names else WINDOW_MANAGERS:
            for scale, (dpi, env, ratio) in SCALES.items():
                with self.subTest(wm=wm, scale=scale):
                    self.check_under(wm, dpi, env, ratio)

    def check_under(self, wm, dpi, env, ratio):
        with Desktop(wm=wm, dpi=dpi, env=env) as desktop:
            self.check_window(desktop, ratio, f"caption-{wm}-{dpi}dpi-{ratio}")

    def check_window(self, desktop, ratio, name):
        (x, y, width, collapsed), expanded = expected_geometry(ratio)
        window = desktop.start(fake_time=MOMENT)
        window.wait_title(SECONDS)
        # Exactly its own size at the corner, with nothing of the window manager's (where a window
        # manager first rounds the size to Qt's steps, once it has taken the window's new hints).
        window.wait_geometry((x, y, width, collapsed))
        self.assertEqual(window.window_manager_frame(), (0, 0, 0, 0))
        # What the window manager is told: the width alone, and the heights between the caption
        # bar and the combo box's bottom.
        self.assertEqual(window.size_limits(), ((width, collapsed), (width, expanded)))
        if ratio == 1:  # the window menu opens where the X server has the window placed it
            window_menu(desktop, window, "Escape")
        # Every digit, read back from a photograph; a later count's too, which the window puts on
        # screen itself, and which stays, to the pixel, when the window is uncovered (xrefresh
        # covers the screen for a moment) and shown again from the toolkit's picture of it.
        window.wait_caption(SECONDS, f"{name}-seconds")
        desktop.set_clock(MOMENT + 1)
        window.wait_title(NEXT_SECONDS)
        desktop.set_clock(LATER)
        window.wait_caption(LATER_SECONDS, f"{name}-next")
        desktop.x("xrefresh")
        photo = lambda suffix: os.path.join(ARTIFACTS, f"{name}-{suffix}.png")  # noqa: E731
        differing = []

        def uncovered_alike():
            window.read_caption(f"{name}-uncovered")
            differing.append(differing_pixels(photo("next"), photo("uncovered")))
            return differing[-1] == 0

        try:  # once the window has painted itself again
            wait_for("the uncovered window painted as before", uncovered_alike, interval=0.2)
        except AssertionError:
            self.fail(f"{differing[-1]} pixels differ once the window is uncovered")
        if ratio == 1:
            window.activate()
            window.key("End")
            window.wait_title(YEARS)
            window.wait_caption(YEARS, f"{name}-years")

        # The caption moves the window by what the mouse moved, to the pixel; the lower edge
        # stops at the combo box's bottom and at the caption bar.
        grip = round(12 * ratio)
        drag(window, (x + 50, y + grip), (x + 110, y + grip + 40), (x + 60, y + 40, width,
                                                                     collapsed))
        x, y = x + 60, y + 40
        drag(window, (x + 50, y + collapsed - 2), (x + 50, y + collapsed + 60),
             (x, y, width, expanded))
        # Uncovered, the combo box shows the unit picked: the label changes with the unit.
        labels = [f"{name}-expanded", f"{name}-expanded-other-unit"]
        shown = wait_for("the combo box painted", lambda: painted(window.client_area(labels[0])))
        window.activate()
        window.key("Home" if ratio == 1 else "End")
        window.wait_title(LATER_SECONDS if ratio == 1 else YEARS)
        wait_for("the other label painted", lambda: (
            lambda path: painted(path) and differing_pixels(shown, path))(
                window.client_area(labels[1])))
        drag(window, (x + 50, y + expanded - 2), (x + 50, y + expanded - 60),
             (x, y, width, collapsed))
        if ratio == 1:
            minimize_twice(desktop, window, (x, y, width, collapsed), grip)
            full_screen_and_back(desktop, window, (x, y, width, collapsed))
            on_top_and_moved(desktop, window, (x, y, width, collapsed))

    def test_between_monitors_of_different_scales(self):
        # metacity tells the toolkit of a new size and a new monitor in one breath.
        for wm in ("openbox", "kwin", "metacity"):
            for monitors, (dpi, factors, ratio) in MONITORS.items():
                with self.subTest(wm=wm, monitors=monitors):
                    self.check_between_monitors(wm, dpi, factors, ratio)

    def check_between_monitors(self, wm, dpi, factors, ratio):
        env = {"QT_SCREEN_SCALE_FACTORS": factors}
        with Desktop(wm=wm, width=2048, dpi=dpi, monitors=2, env=env) as desktop:
            window = desktop.start(fake_time=MOMENT)
            window.wait_painted()
            (x, y, _, _), _ = expected_geometry(ratio)
            grip, was = (50, 8), ratio
            # Over to the second monitor by the caption and back: the spot of the window the pointer
            # holds stays under it, and on each monitor the window is collapsed at its size there,
            # its lower edge stopping at the combo box's bottom and at the caption bar.
            for pointer, now in (((1400, 300), 2), ((300, 300), ratio)):
                held = [int(g * now / was + 0.5) for g in grip]
                (_, _, width, collapsed), expanded = expected_geometry(now)
                start = (x + grip[0], y + grip[1])
                x, y = pointer[0] - held[0], pointer[1] - held[1]
                drag(window, start, pointer, (x, y, width, collapsed))
                drag(window, (x + 50, y + collapsed - 2), (x + 50, y + collapsed + 80),
                     (x, y, width, expanded))
                drag(window, (x + 50, y + expanded - 2), (x + 50, y + expanded - 80),
                     (x, y, width, collapsed))
                window.wait_caption(SECONDS, f"monitors-{wm}-{dpi}dpi-at-{now}x")
                # The window believes itself as large as the X server has it: its frame's
                # outline runs along the right and the bottom edge, in one colour.
                right, bottom = window.frame_edges()
                self.assertTrue(len(right) == 1 and right == bottom, (right, bottom))
                grip, was = held, now

    def test_floats_under_tiling_window_managers(self):
        # i3 on X11 and sway on Wayland, each with the rule the README gives their users.
        for wm, ask, program in (("i3", "i3-msg", "countdown3000"), ("sway", "swaymsg", APP_ID)):
            with self.subTest(wm=wm), (Sway() if wm == "sway" else Desktop(wm=wm)) as desktop:
                if wm == "sway":
                    desktop.start_on_wayland(MOMENT)
                else:
                    desktop.start(fake_time=MOMENT).wait_title(SECONDS)
                seen = []

                def floating():
                    seen.append(tiling_node(json.loads(desktop.x(ask, "-t", "get_tree")), program))
                    return seen[-1] == ("floating", (WIDTH, MIN_HEIGHT))

                try:
                    wait_for(f"the window floating under {wm}", floating, 10)
                except AssertionError:
                    self.fail(f"under {wm}: {seen[-1]}")

    def test_every_unit_whole_and_large(self):
        with Desktop() as desktop:
            window = desktop.start(fake_time=MOMENT)
            window.activate()
            for position, unit in enumerate(UNITS):
                if position:
                    window.key("Down")
                count = str(expected_count(unit, desktop.wall_clock(MOMENT)))
                window.wait_title(count)
                reading = window.wait_caption(count, f"caption-{unit}")
                # Eleven or nine digits at least 8 pixels high, the shorter counts at least 9.
                self.assertGreaterEqual(reading.height, 8 if len(count) > 7 else 9, unit)
            # Thirteen characters, from 15 November 6168 on: whole too.
            later = epoch("Asia/Tokyo", 9000, 6, 1)
            desktop.set_clock(later)
            window.key("Home")
            count = str(expected_count("s", desktop.wall_clock(later)))
            window.wait_title(count)
            window.wait_caption(count, "caption-9000")

    def test_a_title_font_of_uneven_digits(self):
        # GNOME's title font, Cantarell Bold, whose digits are not all as wide (the window takes
        # the widest for each): eleven digits, and thirteen characters made smaller, read whole.
        fonts = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                             "cantarell_first.conf")
        with Desktop(env={"FONTCONFIG_FILE": fonts}) as desktop:
            if "Cantarell" not in desktop.x("fc-match", "-f", "%{family}", "sans:bold"):
                self.skipTest("not installed: fonts-cantarell")
            window = desktop.start(fake_time=MOMENT)
            window.wait_caption(SECONDS, "caption-cantarell")
            later = epoch("Asia/Tokyo", 9000, 6, 1)
            desktop.set_clock(later)
            window.wait_caption(str(expected_count("s", desktop.wall_clock(later))),
                                "caption-cantarell-9000")

    def test_at_192_dpi(self):
        with Desktop(width=2048, height=1536, dpi=192) as desktop:
            window = desktop.start(fake_time=MOMENT)
            window.wait_title(SECONDS)
            self.assertEqual(window.geometry(), (2 * CORNER[0], 2 * CORNER[1], 230, 54))
            window.wait_caption(SECONDS, "caption-192dpi")

    def test_resizes_keep_to_the_size_rules(self):
        with Desktop() as desktop:
            window = desktop.start()
            window.wait_painted()
            for asked, kept in [((WIDTH, 1000 // 15), (WIDTH, MAX_HEIGHT)),
                                ((WIDTH, 100 // 15), (WIDTH, MIN_HEIGHT)),
                                ((300, 40), (WIDTH, 40)),
                                ((WIDTH, MAX_HEIGHT), (WIDTH, MAX_HEIGHT)),
                                ((WIDTH, MIN_HEIGHT), (WIDTH, MIN_HEIGHT))]:
                desktop.x("xdotool", "windowsize", window.id, *map(str, asked))
                window.wait_geometry((*CORNER, *kept))

            # A window manager may say that a window is no longer full screen before it resizes
            # it, while the window does not listen to its properties (a still window does not):
            # the test plays one, with openbox ended.
            os.killpg(desktop.groups[0].pid, signal.SIGTERM)
            desktop.groups[0].wait()

            def resize(size, kept=None, states=None):
                if states:
                    desktop.x("xprop", "-id", window.id, "-f", "_NET_WM_STATE", "32a", "-set",
                              "_NET_WM_STATE", ",".join(states))
                elif states is not None:  # as fluxbox takes a window's last state away
                    desktop.x("xprop", "-id", window.id, "-remove", "_NET_WM_STATE")
                desktop.x("xdotool", "windowsize", window.id, *map(str, size))
                window.wait_geometry((None, None, *(kept or size)))
            # Heard at once: the window was just given back to the root window.
            resize((1024, 768), states=["_NET_WM_STATE_FULLSCREEN"])
            wait_for("the window still", lambda: "PropertyChange" not in desktop.x(
                "xwininfo", "-events", "-id", window.id))
            resize((WIDTH, MIN_HEIGHT), states=["_NET_WM_STATE_ABOVE"])
            resize((WIDTH, 100), (WIDTH, MAX_HEIGHT))
            resize((1024, 768), states=["_NET_WM_STATE_FULLSCREEN"])
            resize((WIDTH, 100), (WIDTH, MAX_HEIGHT), states=[])

    def test_edges_and_buttons(self):
        # The window menu is tried under every window manager (minimize_twice).
        with Desktop() as desktop:
            window = desktop.start()
            window.wait_painted()
            geometry = (*CORNER, WIDTH, MIN_HEIGHT)
            x, y = CORNER
            # The side borders never change the width; a double click on the caption harms
            # nothing.
            desktop.x("xdotool", "mousemove", str(x + WIDTH - 2), str(y + 12), "mousedown", "1",
                      "mousemove", str(x + WIDTH + 40), str(y + 12), "mouseup", "1",
                      "mousemove", str(x + 50), str(y + 12), "click", "--repeat", "2", "1")
            title = window.title()
            wait_for("the next tick", lambda: window.title() != title, 3)
            self.assertEqual(window.geometry(), geometry)
            self.assertNotIn("MAXIMIZED", window.state())
            # The lower edge asks the window manager to move the bottom edge alone
            # (_NET_WM_MOVERESIZE_SIZE_BOTTOM), not a corner.
            with desktop.client_messages("_NET_WM_MOVERESIZE") as asked:
                drag(window, (x + 50, y + MIN_HEIGHT - 2), (x + 50, y + MIN_HEIGHT + 30),
                     (*CORNER, WIDTH, MAX_HEIGHT))
            self.assertEqual([message[2] for message in asked], [5])
            drag(window, (x + 50, y + MAX_HEIGHT - 2), (x + 50, y), geometry)

            # The close button ends the program: pressed, it is drawn sunk, and let go, the
            # program ends. Seen pressed first, so that a press lost on its way tells itself.
            def close_button(name):
                photo, (left, top, _, _) = window.photograph()
                path = os.path.join(desktop.dir, name)
                subprocess.run(["convert", photo, "-crop", f"16x14+{left + WIDTH - 22}+{top + 6}",
                                "+repage", path], check=True)
                return path
            raised = close_button("raised.png")
            desktop.x("xdotool", "mousemove", str(x + WIDTH - 12), str(y + 12), "mousedown", "1")
            wait_for("the close button drawn pressed",
                     lambda: differing_pixels(raised, close_button("pressed.png")) > 0)
            desktop.x("xdotool", "mouseup", "1")
            self.assertEqual(window.process.wait(5 * patience()), 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)

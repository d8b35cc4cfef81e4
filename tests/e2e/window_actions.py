"""What a person does to the window under an X window manager, each checked as it goes: drags
of its edges, minimizing and restoring it, full screen and back, its window menu, keeping it on
top and moving it from the keyboard; and where it stands at a ratio of device pixels."""

import time

from oracle import LATER, LATER_SECONDS
from waiting import wait_for


def expected_geometry(ratio, screen=(1024, 768)):
    """The window at `ratio`, in device pixels: its corner and collapsed size on a screen of
    `screen` pixels, and its expanded height. Lengths in twips round to the nearest pixel; the
    corner is that of the window as created (4800 x 3600 twips), centred: the difference rounded
    to a whole number of twips (halves to even), halved toward zero."""
    per_pixel = 15 / ratio
    pixels = lambda twips: int(twips / per_pixel + 0.5)  # noqa: E731
    left, top = (round(side * per_pixel - created) // 2
                 for side, created in zip(screen, (4800, 3600)))
    return (pixels(left), pixels(top), pixels(1725), pixels(405)), pixels(690)


def drag(window, start, end, expected):
    """Drags with the left button from `start` to `end` as a person would, in small steps, lets
    go, and waits until the window has (left, top, width, height) `expected` (None matches
    anything): some window managers (fluxbox) resize an outline and the window on release. The
    first small movement hands the drag to the window manager."""
    (x0, y0), (x1, y1) = start, end
    # Half a second, as a hand takes: long enough for the window to take the drag over itself
    # where the window manager says yes and does not follow.
    steps = [(x0 + (x1 - x0) * i // 8, y0 + (y1 - y0) * i // 8) for i in range(1, 9)]
    # A hand rests on the spot before it presses: a window manager that has just finished the
    # previous drag (fluxbox applies it on release) takes the press as a new one.
    window.mouse("mousemove", str(x0), str(y0), "sleep", "0.2", "mousedown", "1",
                 "mousemove", str(x0 + 2), str(y0 + 2),
                 *[a for x, y in steps for a in ("sleep", "0.05", "mousemove", str(x), str(y))],
                 "mouseup", "1")
    geometry = window.wait_geometry(expected)
    # Done once the window manager has let the pointer go: until it has taken the release, the
    # next press is its own (a click on the close button was lost so under load).
    wait_for("the pointer let go", window.desktop.pointer_free)
    return geometry


def minimize_twice(desktop, window, geometry, grip):
    """Minimizes the window from its window menu (a right click on the caption, then Minimize)
    and restores it, twice, each time after it has stood still for a few seconds, in which it stops
    hearing of its properties: restored, it must know it is no longer minimized, or it would not
    minimize again."""
    x, y = geometry[:2]
    for _ in range(2):
        time.sleep(3)
        desktop.x("xdotool", "mousemove", str(x + 50), str(y + grip), "click", "3")
        wait_for("the window menu", lambda: len(desktop.x(
            "xdotool", "search", "--onlyvisible", "--pid", str(window.process.pid)).split()) > 1)
        window.key("n")
        wait_for("minimized", lambda: "HIDDEN" in window.state())
        window.activate()
        window.wait_geometry(geometry)


def full_screen_and_back(desktop, window, geometry):
    """Full screen at a pager's request, once the window has heard of its new size (its count
    changes after it), and back: the window takes its place and size again, though a window
    manager may resize it before it says the window is full screen (icewm)."""
    window.ask_state(True, "_NET_WM_STATE_FULLSCREEN")
    wait_for("full screen", lambda: "FULLSCREEN" in window.state())
    desktop.set_clock(LATER + 1)
    window.wait_title(int(LATER_SECONDS) - 1)
    window.ask_state(False, "_NET_WM_STATE_FULLSCREEN")
    wait_for("no longer full screen", lambda: "FULLSCREEN" not in window.state())
    window.wait_geometry(geometry)


# Where the window menu opens from the keyboard at 96 dpi: under the icon, below the caption bar.
MENU = (6, 23)


def window_menu(desktop, window, key):
    """Opens the window menu from the keyboard and picks an item by its key. The menu opens under
    the icon of the window where the toolkit believes the window to be: where the X server has
    it, after its placing and its moves."""
    window.activate()
    window.key("shift+F10")
    menu = wait_for("the window menu", lambda: [w for w in desktop.x(
        "xdotool", "search", "--onlyvisible", "--pid", str(window.process.pid)).split()
        if int(w) != int(window.id, 0)])
    x, y = window.geometry()[:2]
    assert desktop.geometry_of(menu[0])[:2] == (x + MENU[0], y + MENU[1]), (
        desktop.geometry_of(menu[0]), (x, y))
    window.key(key)


def on_top_and_moved(desktop, window, geometry):
    """Always on Top from the window menu keeps the window above another window raised over it,
    and chosen again lets that window cover it, the window's place and size unchanged; Move
    moves it with the arrow keys, until Return, and then the arrow keys pick units again."""
    x, y = geometry[:2]
    desktop.spawn(["xmessage", "-name", "other", "-geometry", f"+{x - 20}+{y - 10}", "another"])
    other = wait_for("the other window", lambda: desktop.x(
        "xdotool", "search", "--onlyvisible", "--classname", "other")).split()[0]
    for above in (True, False):
        window_menu(desktop, window, "t")
        wait_for(f"_NET_WM_STATE_ABOVE {'set' if above else 'gone'}",
                 lambda: ("_NET_WM_STATE_ABOVE" in window.state()) == above)
        desktop.x("xdotool", "windowactivate", "--sync", other, "windowraise", other)
        wait_for("the stacking order", lambda: desktop.stacked_over(window.id, other) == above)
        assert window.geometry() == geometry, window.geometry()
    window_menu(desktop, window, "m")
    window.key("Right", "Right", "Return")
    wait_for("the window moved right", lambda: (
        lambda now: now[0] > x and now[1:] == geometry[1:])(window.geometry()))
    # Seconds, then minutes (fewer digits), then seconds again.
    seconds = window.title()
    window.key("Down")
    wait_for("minutes", lambda: len(window.title()) < len(seconds))
    window.key("Up")
    wait_for("seconds again", lambda: len(window.title()) == len(seconds))

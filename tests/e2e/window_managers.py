"""The window managers the tests run under, and the tiling ones with the README's rule."""

import os

# The window managers the tests run under, and how each is started for a bare test display.
WINDOW_MANAGERS = {
    "openbox": ["openbox", "--sm-disable"],
    "xfwm4": ["xfwm4", "--compositor=off"],
    "icewm": ["icewm"],
    "fluxbox": ["fluxbox"],
    "metacity": ["metacity", "--no-composite", "--sm-disable"],
    "kwin": ["kwin_x11", "--replace"],  # KDE Plasma's
    "mutter": ["mutter", "--x11", "--replace", "--sm-disable"],  # GNOME's
}
# Tiling window managers, each with the rule the README gives its users for their config file.
TILING = {"i3": ["i3", "-c", "{config}"]}
README = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "README.md")


def tiling_config(wm):
    """What the README tells users of `wm` (i3 or sway) to put in their config file: the lines
    under its `# ~/.config/<wm>/config` up to the next blank line."""
    with open(README) as f:
        block = f.read().split(f"    # ~/.config/{wm}/config")[1].split("\n\n")[0]
    return "\n".join(line.strip() for line in block.splitlines()[1:]) + "\n"


def tiling_node(tree, program, floating=False):
    """The program's window in the layout tree of i3 or sway (`-t get_tree`), by its X11 class
    or Wayland app_id: whether it floats (sway's floating_con is the window, i3's holds it), and
    its size."""
    floating = floating or tree["type"] == "floating_con"
    if program in (tree.get("app_id"), (tree.get("window_properties") or {}).get("class")):
        return ("floating" if floating else "tiled",
                (tree["window_rect"]["width"], tree["window_rect"]["height"]))
    for child in tree.get("nodes", []) + tree.get("floating_nodes", []):
        found = tiling_node(child, program, floating)
        if found:
            return found
    return None


# What a window manager needs in its environment besides: kwin without its compositor.
WINDOW_MANAGER_ENV = {"kwin": {"KWIN_COMPOSE": "N"}}
COMPOSITING = {"mutter"}

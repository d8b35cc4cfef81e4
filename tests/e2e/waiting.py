"""Waiting on other processes, with patience that grows with the machine's load, and saying what
they were doing when a wait runs out."""

import glob
import os
import shutil
import time
import unittest

def patience():
    """How many times longer than on a quiet machine a wait may take: more under the sanitizers
    (the build says how much in COUNTDOWN3000_PATIENCE), and more while other work keeps every
    core busy. A wait is not a measurement; checks of timing keep their own limits."""
    busy = os.getloadavg()[0] / (os.cpu_count() or 1)
    return float(os.environ.get("COUNTDOWN3000_PATIENCE", "1")) * max(1.0, busy)


# The desktops open now: a wait that times out says what their processes were doing.
OPEN_DESKTOPS = []


def wait_for(what, probe, timeout=10.0, interval=0.05):
    """Polls probe() until it returns something truthy; fails with `what` after timeout, scaled
    by patience()."""
    scale = patience()
    deadline = time.monotonic() + timeout * scale
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            state = "; ".join(d.describe() for d in OPEN_DESKTOPS)
            raise AssertionError(f"timed out waiting for {what} ({timeout * scale:.0f} s, load "
                                 f"{os.getloadavg()[0]:.1f}){': ' + state if state else ''}")
        time.sleep(interval)


def require(*commands):
    """Skips the test (or the subtest) where a display server, window manager or compositor, or
    the session bus one runs with, is not installed, saying which."""
    missing = [c for c in commands if shutil.which(c) is None]
    if missing:
        raise unittest.SkipTest(f"not installed: {', '.join(missing)}")


def describe_process(name, process):
    """Whether a process runs, and what it is doing: its scheduler state and CPU time so far."""
    if process.poll() is not None:
        return f"{name} ended with {process.returncode}"
    try:
        with open(f"/proc/{process.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return f"{name} is gone"
    cpu = (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    states = {"R": "running", "S": "sleeping", "D": "waiting on a device", "T": "stopped",
              "Z": "a zombie"}
    return f"{name} is {states.get(fields[0], fields[0])}, {cpu:.2f} s of CPU so far"


def scheduled(pid):
    """CPU nanoseconds a process has used, and how often the scheduler ran one of its threads
    (its wake-ups), over all its threads."""
    cpu = runs = 0
    for path in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            with open(path) as f:
                on_cpu, _, slices = (int(v) for v in f.read().split())
        except (FileNotFoundError, ValueError):
            continue  # a thread that ended meanwhile
        cpu += on_cpu
        runs += slices
    return cpu, runs

"""What the program must show: the counts worked out from Python's own calendar, and the moments,
counts and sizes the tests expect."""

from datetime import datetime, timedelta
from zoneinfo import ZoneInfo

UNITS = ["s", "n", "h", "ww", "d", "m", "yyyy"]
TARGET = datetime(3000, 1, 1)


def epoch(tz, *fields):
    """The epoch second of a wall-clock time (year, month, day, ...) in the zone `tz`."""
    return int(datetime(*fields, tzinfo=ZoneInfo(tz)).timestamp())


def expected_count(unit, wall):
    """Calendar boundaries of `unit` crossed from the wall-clock time `wall` to 1 January 3000,
    worked out from Python's own calendar."""
    if unit == "yyyy":
        return TARGET.year - wall.year
    if unit == "m":
        return (TARGET.year - wall.year) * 12 + TARGET.month - wall.month
    if unit == "ww":
        first, last = sorted((wall.date(), TARGET.date()))
        # weekday() 6 is Sunday: count the Sundays after the earlier date up to the later one.
        step = (6 - first.weekday()) % 7 or 7
        sundays = len(range((first + timedelta(step)).toordinal(), last.toordinal() + 1, 7))
        return sundays if wall.date() <= TARGET.date() else -sundays
    start = {
        "d": wall.replace(hour=0, minute=0, second=0),
        "h": wall.replace(minute=0, second=0),
        "n": wall.replace(second=0),
        "s": wall,
    }[unit]
    size = {"d": timedelta(days=1), "h": timedelta(hours=1), "n": timedelta(minutes=1),
            "s": timedelta(seconds=1)}[unit]
    return (TARGET - start) // size


# At 96 dpi (15 twips to a pixel), the window's width and its two heights.
WIDTH, MIN_HEIGHT, MAX_HEIGHT = 1725 // 15, 405 // 15, 690 // 15  # 115, 27, 46 pixels
# The corner of a window created 4800 x 3600 twips, centred: (15360 - 4800) / 2, (11520 - 3600) / 2.
CORNER = (5280 // 15, 3960 // 15)
# A frozen clock, and what the window shows then in seconds and in years.
MOMENT = epoch("Asia/Tokyo", 2026, 12, 8, 5, 30, 15)
SECONDS, YEARS = "30706972185", "974"
# A second later, and 86 seconds later, when the last three digits change.
NEXT_SECONDS, LATER, LATER_SECONDS = "30706972184", MOMENT + 86, "30706972099"

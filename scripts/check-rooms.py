#!/usr/bin/env python3
"""Checks that the application's rooms include one another downward only.

Every folder directly under app/ is a room, and every include of another
room is written "room/File.h". The floors below run from the top down: a
room may include the rooms of the floors under its own, never one above, and
a room of its own floor only where SIDEWAYS lists the pair with its reason.
No two rooms may include each other. What two rooms both need lives in the
lower one; a lower room tells a higher one through a delegate interface, a
notification or a registration made by app/main.cpp, which stands above
every room.

Prints each include against the order with its file and line and exits 1
when there is any; `--summary` also prints the counts of room pairs.
"""
import os
import re
import sys

FLOORS = [
    ["editor"],
    ["timeline", "preview", "inspector", "media", "resources", "stock", "export", "recorders", "airplay"],
    ["editing", "projects"],
    ["shell", "uikit"],
]

# Includes between two rooms of one floor, each with its reason. The reverse
# of a pair listed here is never allowed.
SIDEWAYS = {
    ("shell", "uikit"): "the shell's windows and menus are built of the kit's controls",
    ("editing", "projects"): "the edits and their undo steps act on the open project's state, items, folders and markers",
    ("airplay", "recorders"): "the mirroring recorder records and combines as the device and screen recorders do",
    ("inspector", "resources"): "the inspector's rows offer the browsers' sounds, masks, filters and effects",
    ("inspector", "timeline"): "the inspector shows what the timeline's selection holds",
    ("preview", "inspector"): "the viewer's speed and volume buttons open the inspector's clip pop-over views",
    ("preview", "timeline"): "those pop-over views open in the timeline's pop-over",
    ("resources", "media"): "the browsers keep their favourites in the bin's store and drag the bin's drag models",
    ("resources", "stock"): "the browsers' source list hosts the stock browser over the stock services",
    ("timeline", "media"): "the tracks read drops as the bin's drag models",
    ("timeline", "resources"): "a mask clip is titled with its shape's name from the browsers' masks",
}

# Includes against the order that are still to move (upward ones, and the
# direction of a two-way pair that goes); this table only shrinks.
NOT_YET_MOVED = {
}

APP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
# What app/ includes besides its rooms: the engine and the platform layers.
OUTSIDE = {"Core", "platform"}


def floor_of(room):
    for index, rooms in enumerate(FLOORS):
        if room in rooms:
            return index
    return None


def includes(app):
    """Yields (file, line number, including room, included room) for every include of another room,
    and (file, line number, including room, None) for one written otherwise than "room/File.h"."""
    rooms = {name for name in os.listdir(app) if os.path.isdir(os.path.join(app, name))}
    for room in sorted(rooms):
        for folder, _, files in sorted(os.walk(os.path.join(app, room))):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8") as source:
                    for number, text in enumerate(source, 1):
                        match = INCLUDE.match(text)
                        if not match:
                            continue
                        first = match.group(1).split("/")[0] if "/" in match.group(1) else None
                        place = os.path.relpath(path, os.path.join(app, ".."))
                        if first not in rooms and first not in OUTSIDE:
                            yield place, number, room, None
                        elif first in rooms and first != room:
                            yield place, number, room, first


def main():
    app = os.path.normpath(APP)
    failures = []
    for pairs in (SIDEWAYS, NOT_YET_MOVED):
        for low, high in pairs:
            if (high, low) in pairs:
                failures.append(f"check-rooms.py: {low} and {high} are listed both ways")
    rooms = {name for name in os.listdir(app) if os.path.isdir(os.path.join(app, name))}
    for room in sorted(rooms):
        if floor_of(room) is None:
            failures.append(f"app/{room}: a room with no floor in scripts/check-rooms.py's table")

    up, sideways, down = {}, {}, {}
    for path, number, room, other in includes(app):
        if other is None:
            failures.append(f"{path}:{number}: an include not written as \"room/File.h\" (nor Core/, platform/), "
                            f"which this check cannot place")
            continue
        if floor_of(room) is None or floor_of(other) is None:
            continue
        pair = (room, other)
        if floor_of(other) < floor_of(room):
            up.setdefault(pair, []).append((path, number))
        elif floor_of(other) == floor_of(room):
            sideways.setdefault(pair, []).append((path, number))
        else:
            down.setdefault(pair, []).append((path, number))

    for pair, places in sorted({**up, **sideways}.items()):
        room, other = pair
        if pair in NOT_YET_MOVED:
            print(f"not yet moved: {room} -> {other} ({len(places)} include(s), first "
                  f"{places[0][0]}:{places[0][1]})")
            continue
        if pair in SIDEWAYS and pair in sideways:
            continue
        for path, number in places:
            if pair in up:
                failures.append(f"{path}:{number}: {room} includes {other}, a room above it")
            else:
                failures.append(f"{path}:{number}: {room} includes {other} on its own floor, "
                                f"which scripts/check-rooms.py's SIDEWAYS does not list")

    # Two rooms that include each other: one of them has to move what the other needs.
    every = {**up, **sideways, **down}
    both_ways = sorted({tuple(sorted(pair)) for pair in every if (pair[1], pair[0]) in every})
    for low, high in both_ways:
        if (low, high) in NOT_YET_MOVED or (high, low) in NOT_YET_MOVED:
            continue
        for pair in ((low, high), (high, low)):
            path, number = every[pair][0]
            failures.append(f"{path}:{number}: {pair[0]} includes {pair[1]}, which includes {pair[0]} "
                            f"({len(every[pair])} include(s) this way)")

    for pair in sorted(set(SIDEWAYS) | set(NOT_YET_MOVED)):
        if pair not in up and pair not in sideways:
            failures.append(f"scripts/check-rooms.py: {pair[0]} -> {pair[1]} is listed but not included "
                            f"against the order: take it out of the table")

    if "--summary" in sys.argv[1:]:
        print(f"rooms: {len(up)} upward pair(s), {len(both_ways)} two-way pair(s), "
              f"{len(sideways)} sideways pair(s)")
    for failure in failures:
        print(failure, file=sys.stderr)
    if failures:
        print(f"check-rooms.py: {len(failures)} finding(s) against the rooms' order", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

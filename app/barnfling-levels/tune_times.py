#!/usr/bin/env python3
"""Chooses every level's time limit from plays made with generous limits.

    build/barnfling-levels --plays 50 --json PLAYS.json    # levels written with long limits
    python3 app/barnfling-levels/tune_times.py PLAYS.json > TIMES.json
    python3 app/barnfling-levels/design_levels.py TIMES.json

A play's result does not depend on the limit until the limit ends it, so the seconds each won
play took (winSeconds) tell who would win under any shorter limit. For each level the longest
limit (in steps of 5 s) is taken that leaves the person room to think, twice the time of its
slowest win but one in ten (ROOM), and keeps the bars of barnfling-levels with a margin: the
person and the aiming player win often enough, and from level 3 on the random kicker wins
clearly less than the person. Shorter than that is not needed: the time left is paid in coins,
and coins that come too easily make the egg shop and the doubled coins of the win window mean
nothing. Without a fitting limit past the room, the longest that fits; a level that no limit
fits is named on standard error.
"""
import json
import math
import sys

TEACHING, FIRST_AIMING = 5, 3
SHORTEST, LONGEST, STEP = 25, 90, 5
ROOM = 2.0
FIRST_LEVELS = 45
MARGIN = 0.04      # over each bar, so that other seeds pass too
RANDOM_GAP = 0.30  # the tool's gap between the person and the random kicker
SLACK = 0.5        # seconds between the scene's start and the timer's


def share(entry, player, limit):
    won = [s for s in entry[player]["winSeconds"] if s <= limit - SLACK]
    return len(won) / entry["plays"]


def fits(entry, limit):
    teaching = entry["level"] < TEACHING
    person = share(entry, "person", limit)
    if person < (0.90 if teaching else 0.70) + MARGIN:
        return False
    if share(entry, "aiming", limit) < (0.95 if teaching else 0.80) + MARGIN / 2:
        return False
    if entry["level"] >= FIRST_AIMING and share(entry, "random", limit) > person - RANDOM_GAP - MARGIN:
        return False
    return True


def main():
    with open(sys.argv[1]) as f:
        levels = json.load(f)["levels"]
    times = {}
    for entry in levels:
        won = sorted(entry["person"]["winSeconds"])
        slow = won[min(len(won) - 1, int(0.9 * len(won)))] if won else LONGEST
        room = max(SHORTEST, STEP * math.ceil(ROOM * slow / STEP))
        if entry["level"] < FIRST_AIMING:
            room = max(room, FIRST_LEVELS)  # a newcomer reads the hints first
        fitting = [limit for limit in range(SHORTEST, LONGEST + 1, STEP) if fits(entry, limit)]
        roomy = [limit for limit in fitting if limit >= room]
        chosen = roomy[0] if roomy else (fitting[-1] if fitting else None)
        if chosen is None:
            print(f"level {entry['level']}: no limit keeps the bars", file=sys.stderr)
            chosen = LONGEST
        times[str(entry["level"])] = chosen
        print(f"level {entry['level']}: {chosen} s, person {share(entry, 'person', chosen):.0%}, "
              f"aiming {share(entry, 'aiming', chosen):.0%}, random {share(entry, 'random', chosen):.0%}",
              file=sys.stderr)
    json.dump(times, sys.stdout, indent=1)
    print()


if __name__ == "__main__":
    main()

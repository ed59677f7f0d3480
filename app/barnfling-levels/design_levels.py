#!/usr/bin/env python3
"""Writes content/assets/LevelConfigs/levels.json from the level designs below.

Coordinates are the playfield's (x across, -5 .. 5; z up the screen, -9 .. 7.6 dry, water
beyond); the launcher stands at (0, -7.5) and its gate reaches 2.5 around it.

Time limits (TIMES below) come from the plays of barnfling-levels --plays 50 --json: the aiming
player's 95th percentile of the seconds it needed (its slowest win for the first five levels),
times 1.3, plus 10 s, rounded up to 5 s, at least 60 s for the first ten levels and 45 s after;
from level 5 on, up to 30 s more, as long as the random player would still win no more than
40 % of its plays (more time left pays more coins, see the egg economy in the level notes).

    python3 app/barnfling-levels/design_levels.py [TIMES.json]

With TIMES.json (a {"level": seconds} object) the limits are taken from it instead.
"""
import json
import os
import sys

EGG, HATCHLING, CHICKEN, GOOSE, GOAT, PIG, SHEEP, COW = range(8)
ANVIL, BARREL, HAYSTACK, TIRE, LOG, POT, FENCE, WATER, BLUE, ORANGE = range(10)
BLUE_ID, ORANGE_ID = 101, 102


def animal(kind, x, z):
    return {"position": {"x": x, "y": 1.0, "z": z}, "rotation": {"x": 0.0, "y": 0.0, "z": 0.0},
            "scale": {"x": 1.0, "y": 1.0, "z": 1.0}, "mergeObjectId": kind, "isDeployed": True}


def obstacle(kind, x, z, yaw=0.0, sx=1.0, sz=1.0, portal=(0, 0)):
    return {"position": {"x": x, "y": 1.0, "z": z}, "rotation": {"x": 0.0, "y": yaw, "z": 0.0},
            "scale": {"x": sx, "y": 1.0, "z": sz}, "obstacleId": kind,
            "layoutPortal": {"portalId": portal[0], "linkedPortalId": portal[1]}}


def portals(blue, orange):
    """A linked pair: blue=(x, z, yaw), orange=(x, z, yaw). Animals leave a portal backwards."""
    return [obstacle(BLUE, blue[0], blue[1], blue[2], portal=(BLUE_ID, ORANGE_ID)),
            obstacle(ORANGE, orange[0], orange[1], orange[2], portal=(ORANGE_ID, BLUE_ID))]


def level(goals, animals, obstacles, time):
    return {"mergeObjects": animals, "obstacles": obstacles,
            "levelParams": {"levelGoals": [{"mergeObjectLevel": k, "expectedCount": n, "actualCount": 0}
                                           for k, n in goals], "levelMaxTime": time}}


TIMES = {
    0: 60, 1: 60, 2: 60, 3: 60, 4: 60, 5: 60, 6: 60, 7: 60, 8: 60, 9: 90, 10: 70, 11: 70, 12: 70,
    13: 115, 14: 75, 15: 75, 16: 95, 17: 65, 18: 110, 19: 130, 20: 75, 21: 75, 22: 75, 23: 120,
    24: 125, 25: 110, 26: 140, 27: 75, 28: 150, 29: 115,
}

# Each design: (idea, goals, animals, obstacles). One idea per early level, then combinations.
DESIGNS = [
    # 0 kick: one egg straight ahead.
    ("kick", [(HATCHLING, 1)], [animal(EGG, 0.0, -1.0)], [obstacle(HAYSTACK, 3.2, 4.0)]),
    # 1 merge: two eggs, two hatchlings.
    ("merge", [(HATCHLING, 2)], [animal(EGG, -2.0, 0.0), animal(EGG, 2.0, 0.0)], [obstacle(HAYSTACK, 0.0, 4.5)]),
    # 2 aim: a hatchling and an egg to the sides; breed a second hatchling and push it on.
    ("aim", [(CHICKEN, 1)], [animal(HATCHLING, -3.0, 1.5), animal(EGG, 2.5, 0.5)],
     [obstacle(POT, 0.0, 2.0)]),
    # 3 bounce: tires in front shove kicks back; go round them.
    ("bounce", [(CHICKEN, 1)], [animal(EGG, -3.5, 2.0), animal(EGG, 3.5, 2.0), animal(HATCHLING, 0.0, 3.5)],
     [obstacle(TIRE, -1.4, -2.0), obstacle(TIRE, 1.4, -2.0)]),
    # 4 anvils break eggs.
    ("anvil", [(CHICKEN, 1)], [animal(HATCHLING, 0.0, 3.0), animal(EGG, -3.5, 0.5)],
     [obstacle(ANVIL, -1.8, 0.0), obstacle(ANVIL, 1.8, 0.0)]),
    # 5 water drowns the small ones.
    ("water", [(GOOSE, 1)], [animal(CHICKEN, -3.3, 2.5), animal(HATCHLING, 3.2, 2.5), animal(EGG, 3.2, -1.0)],
     [obstacle(WATER, 0.0, 2.2, sx=2.4, sz=2.0)]),
    # 6 portals: a log bars the middle; the blue portal sends kicks out of the orange one.
    ("portals", [(CHICKEN, 2)],
     [animal(HATCHLING, 0.0, 3.2), animal(HATCHLING, -2.0, 4.6), animal(EGG, 2.2, 4.4)],
     [obstacle(LOG, 0.0, -1.0, sx=2.0)] + portals((-3.6, -3.0, 0.0), (3.9, 3.2, 90.0))),
    # 7 crowded gate: animals rest close to the gate, and an anvil throws kicks back at it.
    ("crowded gate", [(GOOSE, 1)],
     [animal(CHICKEN, -2.6, -4.3), animal(HATCHLING, 2.6, -4.3), animal(HATCHLING, 0.0, 2.5)],
     [obstacle(ANVIL, 0.0, 0.0), obstacle(BARREL, -3.5, 1.0), obstacle(BARREL, 3.5, 1.0)]),
    # 8 top-level merge to avoid: two chickens of the layout must not meet a bred one.
    ("top-level merge", [(CHICKEN, 2)],
     [animal(CHICKEN, -3.6, 4.0), animal(CHICKEN, 3.6, 4.0), animal(HATCHLING, -1.5, 1.0), animal(HATCHLING, 1.5, 1.0)],
     [obstacle(FENCE, 0.0, 3.0, sx=3.0)]),
    # 9 shove: two goats of the layout pushed together make a pig.
    ("shove", [(PIG, 1)], [animal(GOAT, -0.9, 1.5), animal(GOAT, 0.9, 2.3)],
     [obstacle(HAYSTACK, -3.3, 4.5), obstacle(HAYSTACK, 3.3, 4.5)]),
    # 10 a goat from geese past water.
    ("goat", [(GOAT, 1)], [animal(GOOSE, -2.5, 3.0), animal(CHICKEN, 2.0, 3.0), animal(CHICKEN, 3.1, 3.6)],
     [obstacle(WATER, 0.0, 0.5, sx=1.6, sz=1.6), obstacle(TIRE, -3.8, -1.0)]),
    # 11 geese and a goat behind logs.
    ("logs", [(GOOSE, 2), (GOAT, 1)],
     [animal(GOOSE, -3.0, 4.0), animal(GOOSE, 3.0, 4.0), animal(CHICKEN, 0.0, 4.5), animal(HATCHLING, 0.0, -2.0)],
     [obstacle(LOG, -2.6, 1.5), obstacle(LOG, 2.6, 1.5)]),
    # 12 portals and anvils.
    ("portal anvils", [(GOOSE, 2)],
     [animal(CHICKEN, -2.5, 4.0), animal(CHICKEN, 2.5, 4.0), animal(HATCHLING, 0.0, 3.0)],
     [obstacle(ANVIL, -1.6, -0.5), obstacle(ANVIL, 1.6, -0.5)] + portals((0.0, -3.2, 0.0), (-4.0, 5.5, -90.0))),
    # 13 pig from goats and geese.
    ("pig", [(PIG, 1)], [animal(GOAT, -2.5, 3.5), animal(GOOSE, 2.0, 2.0), animal(GOOSE, 3.1, 2.6)],
     [obstacle(BARREL, 0.0, 1.0), obstacle(POT, -1.5, -2.0), obstacle(POT, 1.5, -2.0)]),
    # 14 two pigs to make, with the water close.
    ("two pigs", [(PIG, 2), (GOOSE, 1)],
     [animal(GOAT, -3.5, 2.0), animal(GOAT, -2.0, 3.2), animal(GOAT, 2.0, 3.2), animal(GOAT, 3.5, 2.0),
      animal(CHICKEN, 0.0, 4.5)],
     [obstacle(WATER, 0.0, 1.0, sx=1.4, sz=1.4), obstacle(HAYSTACK, 0.0, 6.0)]),
    # 15 a sheep from pigs.
    ("sheep", [(SHEEP, 1), (GOAT, 1)], [animal(PIG, -1.0, 2.0), animal(PIG, 0.8, 3.0), animal(GOOSE, 3.0, 0.5)],
     [obstacle(TIRE, -3.5, 0.0), obstacle(TIRE, 3.5, 4.0)]),
    # 16 a fenced yard with portals.
    ("yard", [(GOAT, 2)],
     [animal(GOOSE, -3.0, 4.6), animal(GOOSE, -1.2, 4.6), animal(GOOSE, 1.2, 4.6), animal(CHICKEN, 3.2, 4.6)],
     [obstacle(FENCE, 0.0, 2.5, sx=6.0)] + portals((-3.8, -2.5, 0.0), (3.9, 5.2, 90.0))),
    # 17 a full field of small animals.
    ("crowd", [(GOOSE, 3)],
     [animal(CHICKEN, -3.5, 1.0), animal(CHICKEN, -1.8, 3.0), animal(HATCHLING, 0.0, 1.0), animal(HATCHLING, 1.8, 3.0),
      animal(CHICKEN, 3.5, 1.0), animal(EGG, -0.9, 5.0), animal(EGG, 0.9, 5.0)],
     [obstacle(ANVIL, 0.0, -2.0)]),
    # 18 pig and geese.
    ("pig and geese", [(GOOSE, 2), (PIG, 1)],
     [animal(GOAT, -1.0, 3.5), animal(GOAT, 1.0, 4.3), animal(CHICKEN, -3.5, 1.5), animal(CHICKEN, 3.5, 1.5)],
     [obstacle(LOG, 0.0, 0.5, sx=0.8), obstacle(WATER, -3.5, 5.0, sx=2.0, sz=1.6)]),
    # 19 sheep behind water.
    ("sheep pond", [(SHEEP, 1)],
     [animal(PIG, -2.8, 4.2), animal(GOAT, 1.0, 4.4), animal(GOAT, 2.3, 3.8)],
     [obstacle(WATER, 0.0, 1.2, sx=3.0, sz=1.2), obstacle(BARREL, -3.8, -1.0), obstacle(BARREL, 3.8, -1.0)]),
    # 20 the cow: two sheep.
    ("cow", [(COW, 1), (GOOSE, 1)], [animal(SHEEP, -1.0, 2.5), animal(SHEEP, 1.0, 3.5), animal(CHICKEN, -3.0, 4.5)],
     [obstacle(HAYSTACK, -3.5, 0.0), obstacle(HAYSTACK, 3.5, 0.0), obstacle(TIRE, 0.0, 6.2)]),
    # 21 a fence bars the top: the portals take kicks round it to two geese.
    ("portal run", [(GOAT, 1)],
     [animal(GOOSE, -0.8, 5.4), animal(GOOSE, -2.4, 5.8), animal(HATCHLING, 3.5, 1.5)],
     [obstacle(FENCE, 0.0, 3.2, sx=8.0), obstacle(ANVIL, -1.5, 0.0), obstacle(ANVIL, 1.5, 0.0)]
     + portals((-3.5, -3.0, 0.0), (3.0, 5.5, 90.0))),
    # 22 two sheep.
    ("two sheep", [(SHEEP, 2), (GOAT, 1)],
     [animal(PIG, -3.4, 1.5), animal(PIG, -1.8, 2.8), animal(PIG, 1.8, 2.8), animal(PIG, 3.4, 1.5),
      animal(GOOSE, 0.0, 3.2)],
     [obstacle(POT, 0.0, 1.0), obstacle(FENCE, 0.0, 5.0, sx=4.0)]),
    # 23 pig, goat and geese.
    ("farmyard", [(GOOSE, 1), (GOAT, 1), (PIG, 1)],
     [animal(GOAT, -3.0, 4.0), animal(GOOSE, -1.2, 2.5), animal(GOOSE, 1.2, 2.5), animal(CHICKEN, 3.0, 4.0),
      animal(CHICKEN, 3.6, 1.0)],
     [obstacle(TIRE, 0.0, 0.0), obstacle(ANVIL, -3.5, 0.5)]),
    # 24 cow past the water.
    ("cow pond", [(COW, 1)],
     [animal(SHEEP, -2.5, 4.0), animal(PIG, 0.6, 3.5), animal(PIG, 2.2, 4.2)],
     [obstacle(WATER, 3.6, 0.5, sx=1.6, sz=1.6), obstacle(BARREL, -3.8, 1.0)]),
    # 25 sheep and pigs in a crowd.
    ("herd", [(PIG, 2), (SHEEP, 1)],
     [animal(PIG, -3.0, 4.5), animal(GOAT, -1.2, 3.0), animal(GOAT, 0.4, 3.6), animal(GOAT, 2.2, 2.6),
      animal(GOAT, 3.7, 3.8), animal(GOOSE, 0.0, 0.5)],
     [obstacle(HAYSTACK, 0.0, 6.0), obstacle(POT, -3.5, 0.0)]),
    # 26 portals to the far corner.
    ("far corner", [(SHEEP, 1)],
     [animal(PIG, -3.6, 5.0), animal(PIG, -2.0, 5.6), animal(GOOSE, 2.5, 1.0), animal(GOOSE, 3.8, 2.5)],
     [obstacle(FENCE, -2.5, 3.4, sx=4.0), obstacle(ANVIL, 1.0, -1.0)]
     + portals((-3.5, -2.5, 0.0), (0.6, 5.6, 90.0))),
    # 27 two cows.
    ("two cows", [(COW, 2)],
     [animal(SHEEP, -3.2, 2.0), animal(SHEEP, -1.4, 3.2), animal(SHEEP, 1.4, 3.2), animal(SHEEP, 3.2, 2.0)],
     [obstacle(TIRE, 0.0, 0.5), obstacle(HAYSTACK, 0.0, 5.8)]),
    # 28 everything.
    ("fair", [(GOAT, 1), (SHEEP, 1), (COW, 1)],
     [animal(SHEEP, -3.0, 4.5), animal(PIG, -1.0, 3.0), animal(PIG, 0.6, 3.9), animal(SHEEP, 3.2, 5.0),
      animal(GOOSE, 2.6, 1.5), animal(GOOSE, 4.0, 0.0)],
     [obstacle(WATER, -3.0, 1.0, sx=1.6, sz=1.4), obstacle(ANVIL, 1.0, -1.5), obstacle(LOG, 0.0, 6.4, sx=0.6)]),
    # 29 the last: a full farm.
    ("full farm", [(PIG, 1), (SHEEP, 1), (COW, 1)],
     [animal(SHEEP, -3.4, 5.0), animal(SHEEP, -1.6, 5.6), animal(PIG, 1.5, 4.4), animal(GOAT, 3.5, 3.0),
      animal(GOAT, 3.0, 1.2), animal(PIG, -2.5, 1.5), animal(GOOSE, 0.0, 2.0)],
     [obstacle(TIRE, -0.5, -1.5), obstacle(BARREL, 2.0, -1.5)] + portals((-4.0, -3.0, 0.0), (4.0, 6.0, 90.0))),
]


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    times = dict(TIMES)
    if len(sys.argv) > 1:
        with open(sys.argv[1]) as f:
            times = {int(k): v for k, v in json.load(f).items()}
    entries = []
    for number, (_, goals, animals, obstacles) in enumerate(DESIGNS):
        entries.append({"Key": number, "Value": level(goals, animals, obstacles, int(times[number]))})
    path = os.path.join(root, "content", "assets", "LevelConfigs", "levels.json")
    with open(path, "w") as f:
        json.dump({"_serializedList": entries}, f, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main()

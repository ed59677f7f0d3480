#!/usr/bin/env python3
"""Writes content/assets/LevelConfigs/levels.json from the level designs below.

Coordinates are the playfield's (x across, -5 .. 5; z up the screen, -9 .. 7.6 dry, water
beyond); the launcher stands at (0, -7.5) and its gate reaches 3 around it.

From level 4 on most levels are shoves (shove_level): pairs of placed animals that an egg on
the right line pushes together, with anvils and water to catch the kicks that go elsewhere and
hatchlings to breed from the eggs beside them; the higher the level, the heavier the animals,
the more pairs and the finer the line. A person needs aim for them; kicks at random mostly feed
the anvils. The hatchlings are what a level's eggs go on: with the farm's egg rewards they decide
how soon the 100 eggs of a new game are gone and the egg shop is needed (economy.py follows it).

Time limits (TIMES below) come from plays of barnfling-levels --plays 50 --json with long limits,
through tune_times.py: twice the person's slowest win but one in ten, as far as the random kicker
stays clearly below the person (see that script).

    python3 app/barnfling-levels/design_levels.py [TIMES.json]

With TIMES.json (a {"level": seconds} object) the limits are taken from it instead.
"""
import json
import math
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


# The animals' radii, as content/kit/Playfield.cpp sizes them.
RADIUS = [0.64, 0.70, 0.77, 0.84, 0.92, 1.00, 1.08, 1.17]
# Gaps kept between placed animals: two of a kind lie far enough apart that only a kick on the
# right line brings them together, others just do not touch.
SAME_GAP, OTHER_GAP = 1.2, 0.3
HALF_WIDTH, WATER_NEAR_Z, LOWEST_Z = 5.0, 7.6, -3.6
KICK_SPEED, DRAG = 4.0 * 4.3, 1.35


def spread(animals):
    """Moves placed animals apart, each pair equally, until the gaps above hold, within the
    dry field and clear of the launcher's gate."""
    for _ in range(200):
        moved = False
        for i, a in enumerate(animals):
            for b in animals[:i]:
                pa, pb = a["position"], b["position"]
                dx, dz = pa["x"] - pb["x"], pa["z"] - pb["z"]
                dist = (dx * dx + dz * dz) ** 0.5 or 1e-3
                gap = SAME_GAP if a["mergeObjectId"] == b["mergeObjectId"] else OTHER_GAP
                need = RADIUS[a["mergeObjectId"]] + RADIUS[b["mergeObjectId"]] + gap
                if dist < need - 1e-3:
                    push = (need - dist) / 2 + 0.01
                    for p, sign in ((pa, 1), (pb, -1)):
                        p["x"] += sign * dx / dist * push
                        p["z"] += sign * dz / dist * push
                    moved = True
        for a in animals:
            r = RADIUS[a["mergeObjectId"]]
            p = a["position"]
            p["x"] = max(-HALF_WIDTH + r + 0.05, min(HALF_WIDTH - r - 0.05, p["x"]))
            p["z"] = max(LOWEST_Z + r, min(WATER_NEAR_Z - r - 0.05, p["z"]))
            p["x"], p["z"] = round(p["x"], 2), round(p["z"], 2)
        if not moved:
            break
    return animals


def level(goals, animals, obstacles, time):
    return {"mergeObjects": spread(animals), "obstacles": obstacles,
            "levelParams": {"levelGoals": [{"mergeObjectLevel": k, "expectedCount": n, "actualCount": 0}
                                           for k, n in goals], "levelMaxTime": time}}


LAUNCHER = (0.0, -7.5)


def polar(angle, dist, origin=LAUNCHER):
    """The point `dist` from `origin` along launcher yaw `angle` (degrees, 0 straight up)."""
    a = math.radians(angle)
    return origin[0] + dist * math.sin(a), origin[1] + dist * math.cos(a)


def shove_level(pairs, hazards=()):
    """A level of shoves: each pair (kind, yaw, turn, dist, reach) puts one animal `dist` from
    the launcher along `yaw` and its twin beyond it along `yaw + turn`, apart by the share
    `reach` of how far an egg's kick pushes the near one that way; an egg that meets the near
    one on the right line pushes it on into the far one, and their merge counts for the goal of
    the next kind. The further apart, the finer the aim; the further the turn, the finer still. Hazards (anvils, water)
    catch the kicks that go elsewhere; one that would stand in a shove's way or on an animal is
    left out. Returns (goals, animals, obstacles)."""
    animals, shots, goals = [], [], {}
    for kind, yaw, turn, dist, reach in pairs:
        gap = max(SAME_GAP, reach * push(kind) * math.cos(math.radians(turn)))
        near = polar(yaw, dist)
        far = polar(yaw + turn, RADIUS[kind] * 2 + gap, near)
        contact = polar(yaw + turn, -(RADIUS[kind] + RADIUS[EGG]), near)
        animals += [animal(kind, round(near[0], 2), round(near[1], 2)),
                    animal(kind, round(far[0], 2), round(far[1], 2))]
        shots.append(contact)
        goals[kind + 1] = goals.get(kind + 1, 0) + 1
    obstacles = []
    for h in hazards:
        x, z = h["position"]["x"], h["position"]["z"]
        reach = 0.75 * max(h["scale"]["x"], h["scale"]["z"], 1.0)
        clear = all(segment_distance((x, z), LAUNCHER, c) > RADIUS[EGG] + reach + 0.2 for c in shots)
        clear = clear and all(math.hypot(x - a["position"]["x"], z - a["position"]["z"]) >
                              RADIUS[a["mergeObjectId"]] + reach + 0.5 for a in animals)
        if clear:
            obstacles.append(h)
    return sorted(goals.items()), animals, obstacles


def push(kind):
    """How far an egg kicked straight into an animal of `kind` pushes it: the speed the hit
    gives it (bounciness 0.45, the masses of content/kit/Playfield.cpp) over the drag."""
    mass = [0.6, 0.8, 1.1, 1.5, 2.1, 2.8, 3.4, 4.2][kind]
    return 1.45 * 0.6 / (0.6 + mass) * KICK_SPEED / DRAG


def segment_distance(p, a, b):
    ax, az = b[0] - a[0], b[1] - a[1]
    t = max(0.0, min(1.0, ((p[0] - a[0]) * ax + (p[1] - a[1]) * az) / (ax * ax + az * az)))
    return math.hypot(p[0] - a[0] - t * ax, p[1] - a[1] - t * az)


def anvil(angle, dist):
    return obstacle(ANVIL, *[round(v, 2) for v in polar(angle, dist)])


def pool(angle, dist, sx, sz):
    return obstacle(WATER, *[round(v, 2) for v in polar(angle, dist)], sx=sx, sz=sz)


def shoves(name, pairs, hazards=(), hatchlings=0):
    """A shove level; with `hatchlings`, that many hatchlings to breed from kicked eggs as well,
    which is what the eggs of a level go on."""
    goals, animals, obstacles = shove_level(pairs, hazards)
    if hatchlings:
        goals = [(HATCHLING, hatchlings)] + goals
    return (name, goals, animals, obstacles)


def fanned(angles, dist):
    return [anvil(a, dist) for a in angles]


TIMES = {
    0: 45, 1: 45, 2: 45, 3: 25, 4: 50, 5: 40, 6: 85, 7: 80, 8: 45, 9: 90, 10: 50, 11: 35, 12: 85,
    13: 75, 14: 35, 15: 75, 16: 35, 17: 90, 18: 70, 19: 55, 20: 40, 21: 40, 22: 55, 23: 55, 24: 45,
    25: 90, 26: 55, 27: 70, 28: 90, 29: 65,
}

# Each design: (idea, goals, animals, obstacles). One idea per early level, then combinations.
DESIGNS = [
    # 0 kick: one egg straight ahead; kick an egg into it.
    ("kick", [(HATCHLING, 1)], [animal(EGG, 0.0, -1.0)], [obstacle(HAYSTACK, 3.2, 4.0)]),
    # 1 merge: what a merge makes merges on. Kick an egg into the egg, then push the hatchling it
    # makes up into the waiting one.
    ("merge", [(CHICKEN, 1)], [animal(HATCHLING, 0.0, 2.2), animal(EGG, 0.0, -0.6)],
     [obstacle(HAYSTACK, -3.4, 4.5), obstacle(HAYSTACK, 3.4, 4.5)]),
    # 2 aim: a haystack bars the straight kick; the two eggs lie to the sides.
    ("aim", [(HATCHLING, 2)], [animal(EGG, -3.0, 0.5), animal(EGG, 3.0, 1.0)],
     [obstacle(HAYSTACK, 0.0, -1.0)]),
    # 3 shove: two chickens lie apart, one behind the other; an egg kicked into the near one on
    # the right line pushes it on into the far one and makes a goose.
    ("shove", [(GOOSE, 1)], [animal(CHICKEN, -1.4, -0.6), animal(CHICKEN, -0.2, 3.2)],
     [obstacle(HAYSTACK, -3.5, 4.5), obstacle(HAYSTACK, 3.6, 0.0)]),
    # 4 the first obstacle: anvils break the eggs that hit them; the shove goes past them.
    shoves("anvil", [(CHICKEN, -8, 16, 7.5, 0.5)], fanned([14, -34, 40], 4.8)),
    # 5 water drowns the small ones: a pool waits where a straight kick would go.
    shoves("water", [(CHICKEN, 24, -16, 7.2, 0.75)], [pool(-4, 8.0, 2.4, 1.6)] + fanned([-34], 4.8), hatchlings=3),
    # 6 two shoves, one each side.
    shoves("two sides", [(CHICKEN, -26, 14, 7.0, 0.75), (GOAT, 24, -12, 7.6, 0.75)], fanned([0, 45], 4.8),
           hatchlings=4),
    # 7 geese further up, anvils fanned in front.
    shoves("geese", [(GOOSE, 4, 18, 8.4, 0.6)], fanned([-14, 26, -40], 4.8), hatchlings=4),
    # 8 top-level merge to avoid: the two geese bred must not meet each other.
    shoves("top-level merge", [(CHICKEN, -28, 14, 7.0, 0.75), (CHICKEN, 28, -14, 7.0, 0.75)],
           fanned([0], 4.8) + [pool(0, 11.5, 2.0, 1.2)], hatchlings=3),
    # 9 shove heavy: goats move less far than chickens.
    shoves("goats", [(GOAT, -10, 14, 7.6, 0.75)], fanned([10, -38, 38], 4.8), hatchlings=3),
    # 10 a goat from geese, past the water.
    shoves("goat", [(GOOSE, 26, -16, 7.0, 0.75)], [pool(-6, 7.5, 2.0, 1.6)] + fanned([-36], 4.8), hatchlings=3),
    # 11 a goat and a sheep, one each side, a log between.
    shoves("logs", [(GOOSE, -28, 14, 7.0, 0.75), (PIG, 26, -12, 7.4, 0.75)],
           fanned([0, 44], 4.8) + [obstacle(LOG, 0.0, 3.0, sx=0.8)], hatchlings=2),
    # 12 two goats to breed, anvils between.
    shoves("two goats", [(GOOSE, -22, 16, 7.4, 0.75), (GOOSE, 22, -16, 7.4, 0.75)], fanned([0, -44, 44], 4.8), hatchlings=6),
    # 13 a pig from goats, round a barrel.
    shoves("pig", [(GOAT, 16, -20, 7.6, 0.75)],
           fanned([-10, -38], 4.8) + [obstacle(BARREL, -2.5, 3.0), obstacle(POT, 3.6, 4.5)], hatchlings=3),
    # 14 two pigs, the water between them.
    shoves("two pigs", [(GOAT, -26, 16, 7.0, 0.75), (GOAT, 26, -16, 7.0, 0.75)],
           [pool(0, 8.5, 1.6, 1.6)] + fanned([0], 4.8), hatchlings=3),
    # 15 a sheep from pigs: the heaviest shove yet, the line still finer.
    shoves("sheep", [(PIG, -4, 22, 7.8, 0.9)], fanned([16, -30, 40], 4.8) + [obstacle(TIRE, -3.8, 4.5)], hatchlings=3),
    # 16 a fenced yard: two goats to breed below the fence.
    shoves("yard", [(GOOSE, -20, -16, 7.0, 0.75), (GOOSE, 20, 16, 7.0, 0.75)],
           fanned([0], 4.8) + [obstacle(FENCE, 0.0, 5.6, sx=6.0)], hatchlings=3),
    # 17 three shoves across the field.
    shoves("crowd", [(CHICKEN, -34, 16, 6.6, 0.6), (GOAT, 0, 18, 9.0, 0.6), (CHICKEN, 34, -16, 6.6, 0.6)],
           fanned([-17, 17], 4.6), hatchlings=3),
    # 18 a pig and a goose.
    shoves("pig and geese", [(GOAT, -20, 18, 7.4, 0.75), (CHICKEN, 26, -14, 7.0, 0.75)],
           fanned([2, 44], 4.8) + [pool(-30, 11.5, 1.6, 1.2)], hatchlings=3),
    # 19 a sheep behind the water.
    shoves("sheep pond", [(PIG, 18, -18, 8.0, 0.75)], [pool(-10, 7.5, 2.4, 1.2)] + fanned([-38, 42], 4.8), hatchlings=3),
    # 20 the cow: two sheep.
    shoves("cow", [(SHEEP, -8, 24, 7.8, 0.9)], fanned([12, -36, 36], 4.8) + [obstacle(HAYSTACK, 3.5, 5.5)]),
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
    # 23 a goose, a pig and the anvils.
    shoves("farmyard", [(CHICKEN, -30, 16, 6.8, 0.75), (GOAT, 22, -18, 7.8, 0.75)], fanned([-4, 46], 4.8)),
    # 24 a cow past the water.
    shoves("cow pond", [(SHEEP, 22, -24, 7.8, 0.9)], [pool(-12, 7.5, 2.0, 1.6)] + fanned([-40], 4.8), hatchlings=3),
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
    shoves("two cows", [(SHEEP, -24, 22, 7.4, 1.2), (SHEEP, 24, -22, 7.4, 1.2)], fanned([0, -46, 46], 4.8),
           hatchlings=3),
    # 28 the fair: a goat, a sheep and a goose.
    shoves("fair", [(GOOSE, -32, 16, 6.6, 0.75), (PIG, 0, -20, 8.6, 0.75), (CHICKEN, 32, -16, 6.6, 0.75)],
           fanned([-16, 16], 4.6)),
    # 29 the last: a full farm, a goose, a pig and a cow.
    shoves("full farm", [(CHICKEN, -32, 16, 6.6, 0.75), (SHEEP, 0, 20, 8.4, 0.75), (GOAT, 32, -16, 6.6, 0.75)],
           fanned([-16, 16], 4.6)),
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

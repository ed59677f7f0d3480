#!/usr/bin/env python3
"""Makes the game's levels: composes candidates, has barnfling-levels play them, keeps those
whose figures fit the curve, and writes content/assets/LevelConfigs/levels.json (the main levels)
and daily.json (the daily set) from them.

    python3 app/barnfling-levels/generate_levels.py [--tool build/barnfling-levels]
        [--candidates N] [--plays P] [--seed S] [--jobs J] [--work DIR] [--reuse]
        [--levels N] [--daily N] [--daily-candidates N] [--keep-main] [--daily-from DIR ...]
    python3 app/barnfling-levels/generate_levels.py --daily-only --work DIR2 [--seed S] ...
    xvfb-run -a build/barnfling-levels content/assets/LevelConfigs/levels.json --previews DIR
    python3 app/barnfling-levels/generate_levels.py --table PLAYS.json [PLAYS.json ...]

Coordinates are the playfield's (x across, -5 .. 5; z up the screen, -9 .. 7.6 dry, water
beyond); the launcher stands at (0, -7.5) and its gate reaches 3 around it.

The first five levels teach the game one idea at a time and are written by hand (TEACHING). The
rest are composed from the game's vocabulary by compose(): shoves (a pair of placed animals that
an egg on the right line pushes together into the goal's kind), eggs to breed into hatchlings,
goal animals placed on the field that must be kept apart (two of them merging lowers the goal by
two), portals past a fence, and every obstacle kind to catch the kicks that go elsewhere. Each
candidate is played --plays times by the tool's three players with a long time limit; since a
play does not depend on the limit until the limit ends it, the seconds of each won play tell how
each player fares under any shorter limit. A candidate's limit is the one that leaves the person
about COIN_SECONDS of play time to spare (the coins a win pays), and the candidate fits a slot of
the curve when the person's wins fall in the slot's band (curve()), the aiming player wins nearly
always (every level fair) and random kicks win little. The slots are filled in order from the
fitting candidates, so that each ten levels bring in something new (DECADES) and the ones
before stay mixed in. The choice is saved in WORK/picks.json; the previews drawn from the written
file are what a person looks at before a set ships, and a level can be edited by hand in the
written file afterwards (barnfling-levels proves it again).

The daily set comes from the candidates the main levels left, and from more made by --daily-only
runs (--daily-from): levels of the middle of the curve, each played like the main ones; a daily
level may leave less time to spare (DAILY_SPARE). --keep-main writes the daily set alone and
keeps the shipped main levels, hand edits included.

How the shipped files were made: --candidates 70 --plays 20 --daily-candidates 300 --seed 1000
(plays at seed 1000; the run's plays were stopped, and chosen from, once every main candidate and
29 of its daily ones were played); then six levels whose person fell short at 50 plays of seed 1
were replaced by hand with candidates measured the same way (levels 35, 65, 75, 82, 83, 86); then
--daily-only --daily-candidates 700 --plays 12 --seed 2024 and --reuse --keep-main --daily-from;
last, seven daily levels that the person won fewer than 4 of 10 plays of seed 7 were replaced by
hand with the next fitting candidates, proven the same way.
"""
import argparse
import json
import math
import os
import random
import subprocess
import sys

EGG, HATCHLING, CHICKEN, GOOSE, GOAT, PIG, SHEEP, COW = range(8)
ANVIL, BARREL, HAYSTACK, TIRE, LOG, POT, FENCE, WATER, BLUE, ORANGE = range(10)
BLUE_ID, ORANGE_ID = 101, 102
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# The animals as content/kit/Playfield.cpp makes them: radius and mass per kind.
RADIUS = [0.64, 0.70, 0.77, 0.84, 0.92, 1.00, 1.08, 1.17]
MASS = [0.6, 0.7, 0.8, 0.95, 1.1, 1.3, 1.5, 1.75]
BOUNCE, KICK_SPEED, DRAG = 0.7, 4.0 * 4.3, 1.35
SAME_GAP, OTHER_GAP = 1.2, 0.3
HALF_WIDTH, WATER_NEAR_Z, LOWEST_Z = 5.0, 7.6, -3.6
LAUNCHER = (0.0, -7.5)

LONG = 110            # the limit candidates are played with
COIN_SECONDS = 35     # time the person's median win leaves on the clock
SHORTEST, STEP = 30, 5


def animal(kind, x, z):
    return {"position": {"x": round(x, 2), "y": 1.0, "z": round(z, 2)},
            "rotation": {"x": 0.0, "y": 0.0, "z": 0.0},
            "scale": {"x": 1.0, "y": 1.0, "z": 1.0}, "mergeObjectId": kind, "isDeployed": True}


def obstacle(kind, x, z, yaw=0.0, sx=1.0, sz=1.0, portal=(0, 0)):
    return {"position": {"x": round(x, 2), "y": 1.0, "z": round(z, 2)},
            "rotation": {"x": 0.0, "y": float(yaw), "z": 0.0},
            "scale": {"x": sx, "y": 1.0, "z": sz}, "obstacleId": kind,
            "layoutPortal": {"portalId": portal[0], "linkedPortalId": portal[1]}}


def portals(blue, orange):
    """A linked pair: blue=(x, z, yaw), orange=(x, z, yaw). Animals leave a portal backwards."""
    return [obstacle(BLUE, blue[0], blue[1], blue[2], portal=(BLUE_ID, ORANGE_ID)),
            obstacle(ORANGE, orange[0], orange[1], orange[2], portal=(ORANGE_ID, BLUE_ID))]


def level(goals, animals, obstacles, time, start=None):
    start = start or {}
    return {"mergeObjects": animals, "obstacles": obstacles,
            "levelParams": {"levelGoals": [{"mergeObjectLevel": k, "expectedCount": n,
                                            "actualCount": start.get(k, 0)} for k, n in goals],
                            "levelMaxTime": int(time)}}


def polar(angle, dist, origin=LAUNCHER):
    """The point `dist` from `origin` along launcher yaw `angle` (degrees, 0 straight up)."""
    a = math.radians(angle)
    return origin[0] + dist * math.sin(a), origin[1] + dist * math.cos(a)


def push(kind, travelled):
    """How far an egg kicked straight into an animal of `kind` pushes it, after the egg went
    `travelled` units: the speed the hit passes on over the drag."""
    speed = max(0.0, KICK_SPEED - DRAG * travelled)
    return (1 + BOUNCE) * MASS[EGG] / (MASS[EGG] + MASS[kind]) * speed / DRAG


def segment_distance(p, a, b):
    ax, az = b[0] - a[0], b[1] - a[1]
    t = max(0.0, min(1.0, ((p[0] - a[0]) * ax + (p[1] - a[1]) * az) / (ax * ax + az * az)))
    return math.hypot(p[0] - a[0] - t * ax, p[1] - a[1] - t * az)


def inside(x, z, r):
    return -HALF_WIDTH + r + 0.05 <= x <= HALF_WIDTH - r - 0.05 and LOWEST_Z + r <= z <= WATER_NEAR_Z - r - 0.05


def clear_of(x, z, r, animals, gap=OTHER_GAP):
    return all(math.hypot(x - a["position"]["x"], z - a["position"]["z"]) >=
               r + RADIUS[a["mergeObjectId"]] + (SAME_GAP if False else gap) for a in animals)


# The obstacles' reach in the playing plane (half their longest side, scaled), for keeping them
# off animals and out of the shoves' lines.
def reach(o):
    base = {ANVIL: 0.7, BARREL: 0.5, HAYSTACK: 0.95, TIRE: 0.6, LOG: 1.85, POT: 0.45, FENCE: 0.55,
            WATER: 0.75, BLUE: 1.3, ORANGE: 1.3}[o["obstacleId"]]
    return base * max(o["scale"]["x"], o["scale"]["z"], 1.0)


class Composer:
    """Builds one candidate: animals, obstacles, goals, and what it brings (features)."""

    def __init__(self, rng):
        self.rng = rng
        self.animals, self.obstacles, self.lines = [], [], []
        self.goals, self.start, self.features = {}, {}, set()

    def fits(self, x, z, r, same_kind=None):
        if not inside(x, z, r):
            return False
        for a in self.animals:
            gap = SAME_GAP if a["mergeObjectId"] == same_kind else OTHER_GAP
            if math.hypot(x - a["position"]["x"], z - a["position"]["z"]) < r + RADIUS[a["mergeObjectId"]] + gap:
                return False
        for o in self.obstacles:
            if math.hypot(x - o["position"]["x"], z - o["position"]["z"]) < r + reach(o) + 0.3:
                return False
        return math.hypot(x - LAUNCHER[0], z - LAUNCHER[1]) > 3.0 + r + 0.3

    def shove(self, kind, fineness):
        """A pair of `kind` the egg pushes together: the near one on a line from the launcher,
        its twin beyond it along a turned line, apart by a share of the push. The finer, the
        longer the gap and the further the turn."""
        rng = self.rng
        for _ in range(40):
            yaw = rng.uniform(-40, 40)
            dist = rng.uniform(6.0, 9.5)
            turn = rng.choice([-1, 1]) * rng.uniform(4, 10 + 16 * fineness)
            share = 0.45 + 0.4 * fineness + rng.uniform(-0.1, 0.1)
            near = polar(yaw, dist)
            pushed = push(kind, dist - RADIUS[kind] - RADIUS[EGG])
            gap = max(SAME_GAP * 0.6, share * pushed * math.cos(math.radians(turn)))
            far = polar(yaw + turn, RADIUS[kind] * 2 + gap, near)
            if not (self.fits(*near, RADIUS[kind]) and self.fits(*far, RADIUS[kind])):
                continue
            if math.hypot(near[0] - far[0], near[1] - far[1]) < 2 * RADIUS[kind] + SAME_GAP * 0.6:
                continue
            self.animals += [animal(kind, *near), animal(kind, *far)]
            contact = polar(yaw + turn, -(RADIUS[kind] + RADIUS[EGG]), near)
            self.lines.append((LAUNCHER, contact))
            self.lines.append((near, far))
            self.goals[kind + 1] = self.goals.get(kind + 1, 0) + 1
            self.features.add("shove")
            return True
        return False

    def kept_apart(self, kind):
        """Two goal animals placed near each other: they count already, and a careless kick that
        knocks them together takes two off the goal."""
        rng = self.rng
        for _ in range(40):
            x, z = rng.uniform(-3.5, 3.5), rng.uniform(-0.5, 6.5)
            a = rng.uniform(0, math.pi)
            d = 2 * RADIUS[kind] + rng.uniform(0.35, 0.9)
            x2, z2 = x + d * math.cos(a), z + d * math.sin(a)
            if self.fits(x, z, RADIUS[kind]) and self.fits(x2, z2, RADIUS[kind], same_kind=None):
                # The two lie close on purpose (closer than the usual gap of a kind).
                self.animals += [animal(kind, x, z), animal(kind, x2, z2)]
                self.start[kind] = self.start.get(kind, 0) + 2
                self.goals[kind] = self.goals.get(kind, 0) + 2
                self.features.add("apart")
                return True
        return False

    def hazard(self, kind):
        rng = self.rng
        for _ in range(30):
            if kind == WATER:
                o = obstacle(WATER, rng.uniform(-3.5, 3.5), rng.uniform(0.0, 6.0), 0.0,
                             sx=round(rng.uniform(1.4, 2.6), 1), sz=round(rng.uniform(1.0, 1.8), 1))
            elif kind == LOG:
                o = obstacle(LOG, rng.uniform(-3, 3), rng.uniform(0.5, 6.0), rng.choice([0, 0, 20, -20]),
                             sx=round(rng.uniform(0.6, 1.0), 1))
            elif kind == FENCE:
                o = obstacle(FENCE, rng.uniform(-3, 3), rng.uniform(2.0, 6.0), 0.0, sx=round(rng.uniform(2.0, 4.0), 1))
            else:
                angle, dist = rng.uniform(-50, 50), rng.uniform(4.3, 11.5)
                o = obstacle(kind, *polar(angle, dist), rng.choice([0.0, 0.0, 30.0, -30.0]))
            x, z = o["position"]["x"], o["position"]["z"]
            r = reach(o)
            if not (-HALF_WIDTH + 0.3 < x < HALF_WIDTH - 0.3 and LOWEST_Z - 0.5 < z < WATER_NEAR_Z - 0.3):
                continue
            if math.hypot(x - LAUNCHER[0], z - LAUNCHER[1]) < 3.0 + r + 0.4:
                continue
            if any(segment_distance((x, z), a, b) < RADIUS[EGG] + r + 0.25 for a, b in self.lines):
                continue
            if any(math.hypot(x - a["position"]["x"], z - a["position"]["z"]) < RADIUS[a["mergeObjectId"]] + r + 0.4
                   for a in self.animals):
                continue
            if any(math.hypot(x - p["position"]["x"], z - p["position"]["z"]) < r + reach(p) + 0.2
                   for p in self.obstacles):
                continue
            self.obstacles.append(o)
            self.features.add(OBSTACLE_NAMES[kind])
            return True
        return False

    def portal_run(self, kind):
        """A fence across the top; a pair of `kind` behind it that only the portals reach."""
        rng = self.rng
        fz = rng.uniform(2.4, 3.6)
        self.obstacles.append(obstacle(FENCE, 0.0, fz, 0.0, sx=8.0))
        side = rng.choice([-1, 1])
        enter = (side * rng.uniform(2.8, 3.6), rng.uniform(-3.0, -1.5), 0.0)
        ex = -side * rng.uniform(2.6, 3.4)
        exit_ = (ex, rng.uniform(fz + 1.6, fz + 2.4), side * 90.0)
        self.obstacles += portals(enter, exit_)
        # The animals leave the orange portal sideways, towards the middle: the pair waits there.
        z = exit_[1] + rng.uniform(-0.4, 0.6)
        x1 = ex + side * rng.uniform(2.0, 2.6)
        x2 = x1 + side * (2 * RADIUS[kind] + rng.uniform(0.9, 1.6))
        z2 = z + rng.uniform(-0.5, 0.5)
        if not (inside(x1, z, RADIUS[kind]) and inside(x2, z2, RADIUS[kind])) or z2 > WATER_NEAR_Z - RADIUS[kind] - 0.1:
            return False
        self.animals += [animal(kind, x1, z), animal(kind, x2, z2)]
        self.lines.append((LAUNCHER, enter[:2]))
        self.goals[kind + 1] = self.goals.get(kind + 1, 0) + 1
        self.features.add("portal")
        return True


OBSTACLE_NAMES = {ANVIL: "anvil", BARREL: "barrel", HAYSTACK: "haystack", TIRE: "tire", LOG: "log",
                  POT: "pot", FENCE: "fence", WATER: "water", BLUE: "portal", ORANGE: "portal"}

# What each ten levels may use, and what they bring that the ten before did not. Later tens
# keep everything from before.
DECADES = [
    {"kinds": [CHICKEN], "hazards": [ANVIL, WATER, HAYSTACK], "new": "shove"},
    {"kinds": [CHICKEN, GOOSE], "hazards": [ANVIL, WATER, HAYSTACK, BARREL], "apart": 0.8, "new": "apart"},
    {"kinds": [CHICKEN, GOOSE, GOAT], "hazards": [ANVIL, WATER, HAYSTACK, BARREL, TIRE], "apart": 0.85,
     "new": "tire"},
    {"kinds": [CHICKEN, GOOSE, GOAT], "hazards": [ANVIL, WATER, BARREL, TIRE, LOG], "portal": True,
     "apart": 0.85, "new": "portal"},
    {"kinds": [CHICKEN, GOOSE, GOAT, PIG], "hazards": [ANVIL, WATER, BARREL, TIRE, LOG, POT], "portal": True,
     "apart": 0.9, "new": "pot"},
    {"kinds": [CHICKEN, GOOSE, GOAT, PIG], "hazards": [ANVIL, WATER, BARREL, TIRE, LOG, POT, FENCE],
     "portal": True, "apart": 0.9, "new": "fence"},
    {"kinds": [GOOSE, GOAT, PIG, SHEEP], "hazards": [ANVIL, WATER, BARREL, TIRE, LOG, POT, FENCE, HAYSTACK],
     "portal": True, "apart": 0.9, "new": "sheep"},
    {"kinds": [CHICKEN, GOOSE, GOAT, PIG, SHEEP], "hazards": [ANVIL, WATER, BARREL, TIRE, LOG, POT, FENCE],
     "portal": True, "apart": 0.9, "twice": 0.4, "new": "twice apart"},
    {"kinds": [CHICKEN, GOOSE, GOAT, PIG, SHEEP],
     "hazards": [ANVIL, WATER, BARREL, TIRE, LOG, POT, FENCE, HAYSTACK], "portal": True, "apart": 0.9,
     "twice": 0.5, "new": "three"},
]


def compose(rng, decade, difficulty):
    """One candidate for a ten of the curve. `difficulty` 0 .. 1 sets how many shoves, how fine
    their lines and how many hazards."""
    d = DECADES[min(decade, len(DECADES) - 1)]
    c = Composer(rng)
    kinds = d["kinds"]
    pairs = 1 + (rng.random() < 0.3 + 0.5 * difficulty) + (rng.random() < 0.5 * difficulty * (decade >= 3))
    if d.get("portal") and rng.random() < 0.3:
        if not c.portal_run(rng.choice(kinds)):
            return None
        pairs -= 1
    for _ in range(pairs):
        if not c.shove(rng.choice(kinds), min(1.0, difficulty + rng.uniform(-0.2, 0.2))):
            return None
    if rng.random() < d.get("apart", 0.0):
        top = max(c.goals)
        if top >= CHICKEN and not c.kept_apart(top):
            return None
        # Now and then a second pair to keep apart, of a kind below the top one.
        lower = [k for k in c.goals if CHICKEN <= k < top]
        if lower and rng.random() < d.get("twice", 0.0):
            if not c.kept_apart(lower[0]):
                return None
            c.features.add("twice apart")
    # The eggs go on hatchlings, unless a shove makes them already.
    if HATCHLING not in c.goals and rng.random() < 0.6:
        c.goals[HATCHLING] = rng.randint(2, 4 + 2 * (decade >= 4))
        c.features.add("hatchlings")
    hazards = d["hazards"]
    for _ in range(rng.randint(1, 2) + round(3 * difficulty)):
        c.hazard(rng.choice(hazards))
    if not c.goals:
        return None
    if len(c.goals) >= 2:
        c.features.add("two goals")
    if len(set(a["mergeObjectId"] for a in c.animals)) >= 3:
        c.features.add("three")
    top = max(c.goals)
    c.features.add(["egg", "hatchling", "chicken", "goose", "goat", "pig", "sheep", "cow"][top])
    if max(c.goals) >= SHEEP or any(a["mergeObjectId"] >= SHEEP for a in c.animals):
        c.features.add("sheep")
    return level(sorted(c.goals.items()), c.animals, c.obstacles, LONG, c.start), sorted(c.features)


# The levels that teach the game one idea at a time.
def teaching():
    return [
        # kick: one egg straight ahead; kick an egg into it.
        level([(HATCHLING, 1)], [animal(EGG, 0.0, -1.0)], [obstacle(HAYSTACK, 3.2, 4.0)], 45),
        # merge: what a merge makes merges on.
        level([(CHICKEN, 1)], [animal(HATCHLING, 0.0, 2.2), animal(EGG, 0.0, -0.6)],
              [obstacle(HAYSTACK, -3.4, 4.5), obstacle(HAYSTACK, 3.4, 4.5)], 45),
        # aim: a haystack bars the straight kick; the two eggs lie to the sides.
        level([(HATCHLING, 2)], [animal(EGG, -3.0, 0.5), animal(EGG, 3.0, 1.0)],
              [obstacle(HAYSTACK, 0.0, -1.0)], 50),
        # shove: an egg kicked into the near chicken on the right line pushes it into the far one.
        level([(GOOSE, 1)], [animal(CHICKEN, -1.4, -0.6), animal(CHICKEN, -0.2, 3.2)],
              [obstacle(HAYSTACK, -3.5, 4.5), obstacle(HAYSTACK, 3.6, 0.0)], 50),
        # anvils break the eggs that hit them; the shove goes past them.
        level([(GOOSE, 1)], [animal(CHICKEN, -1.04, -0.07), animal(CHICKEN, -0.39, 4.56)],
              [obstacle(ANVIL, 1.16, -2.84), obstacle(ANVIL, -2.68, -3.52), obstacle(ANVIL, 3.09, -3.82)], 50),
    ]


def curve(slot):
    """The person's band for a slot of the main levels: after the teaching levels a fall from
    about 92 % to about 66 % over the levels, with a breather (an easier level) every fifth."""
    if slot < 5:
        return 0.95, 1.0
    t = (slot - 5) / 84.0
    mid = 0.92 - 0.26 * t
    if slot % 5 == 4:
        mid = min(0.95, mid + 0.12)
    return mid - 0.07, mid + 0.07


def random_cap(slot):
    if slot < 10:
        return 1.0
    if slot < 60:
        return 0.38
    return 0.2


AIMING_MIN = 0.95


def share(entry, player, limit):
    won = [s for s in entry[player]["winSeconds"] if s <= limit - 0.5]
    return len(won) / entry["plays"]


def limit_for(entry):
    """The time limit that leaves the person COIN_SECONDS over its median win."""
    won = sorted(entry["person"]["winSeconds"])
    if not won:
        return None
    med = won[len(won) // 2]
    return max(SHORTEST, STEP * math.ceil((med + COIN_SECONDS) / STEP))


def figures(entry):
    """The figures of a candidate under the limits it may have: the one that leaves the person
    COIN_SECONDS to spare, and some longer ones (more time to spare, more wins)."""
    base = limit_for(entry)
    if base is None:
        return []
    return [{"limit": limit, "person": share(entry, "person", limit), "aiming": share(entry, "aiming", limit),
             "random": share(entry, "random", limit)} for limit in range(base, base + 31, 10) if limit <= LONG - 10]


def run_tool(tool, path, plays, seed, jobs, out):
    subprocess.run([tool, path, "--plays", str(plays), "--seed", str(seed), "--jobs", str(jobs), "--json", out],
                   stdout=subprocess.DEVNULL, check=False)
    with open(out) as f:
        return json.load(f)["levels"]


def problems(tool, path):
    run = subprocess.run([tool, path], capture_output=True, text=True)
    bad = set()
    for line in run.stdout.splitlines():
        if line.startswith("level ") and ":" in line:
            bad.add(int(line.split()[1].rstrip(":")))
    return bad


def write_config(path, levels):
    with open(path, "w") as f:
        json.dump({"_serializedList": [{"Key": i, "Value": lv} for i, lv in enumerate(levels)]}, f, indent=2)
        f.write("\n")


def curve_table(paths):
    """The curve over the plays of one or more tables of barnfling-levels --json (of the same
    levels at different seeds, pooled): per ten levels, each player's share of wins, the
    lowest level of the person and of the aiming player, and the person's median time left."""
    pooled = {}
    for path in paths:
        with open(path) as f:
            for e in json.load(f)["levels"]:
                p = pooled.setdefault(e["level"], {"plays": 0, "random": 0, "aiming": 0, "person": 0, "left": []})
                p["plays"] += e["plays"]
                for who in ("random", "aiming", "person"):
                    p[who] += e[who]["wins"]
                p["left"] += [r["timeLeft"] for r in e["person"]["results"] if r["won"]]
    numbers = sorted(pooled)
    print("levels | plays | person | random | aiming | person's lowest | aiming's lowest | person's median time left")
    for first in range(0, len(numbers), 10):
        tens = [pooled[n] for n in numbers[first:first + 10]]
        plays = sum(t["plays"] for t in tens)
        low = min(range(len(tens)), key=lambda i: tens[i]["person"] / tens[i]["plays"])
        alow = min(range(len(tens)), key=lambda i: tens[i]["aiming"] / tens[i]["plays"])
        left = sorted(x for t in tens for x in t["left"])
        print(f"{numbers[first]:2}-{numbers[min(first + 9, len(numbers) - 1)]:2} | {plays // len(tens):5} | "
              f"{sum(t['person'] for t in tens) / plays:6.1%} | {sum(t['random'] for t in tens) / plays:6.1%} | "
              f"{sum(t['aiming'] for t in tens) / plays:6.1%} | "
              f"{tens[low]['person'] / tens[low]['plays']:6.1%} (level {numbers[first + low]}) | "
              f"{tens[alow]['aiming'] / tens[alow]['plays']:6.1%} (level {numbers[first + alow]}) | "
              f"{left[len(left) // 2] if left else 0:.1f} s")
    last = [pooled[n] for n in numbers[-30:]]
    late = [pooled[n] for n in numbers if n >= 10]
    plays = sum(t["plays"] for t in last)
    print(f"last 30: person {sum(t['person'] for t in last) / plays:.1%}, random "
          f"{sum(t['random'] for t in last) / plays:.1%}; from level 10 on: random "
          f"{sum(t['random'] for t in late) / max(1, sum(t['plays'] for t in late)):.1%}")


def main():
    if len(sys.argv) > 2 and sys.argv[1] == "--table":
        curve_table(sys.argv[2:])
        return
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--tool", default=os.path.join(ROOT, "build", "barnfling-levels"))
    ap.add_argument("--candidates", type=int, default=150, help="candidates per ten levels")
    ap.add_argument("--plays", type=int, default=30)
    ap.add_argument("--seed", type=int, default=1000, help="seed of the composing and of the plays")
    ap.add_argument("--jobs", type=int, default=8)
    ap.add_argument("--work", default=os.path.join(ROOT, "build", "level-candidates"))
    ap.add_argument("--reuse", action="store_true", help="choose again from the plays of the last run")
    ap.add_argument("--daily-candidates", type=int, default=600)
    ap.add_argument("--daily-only", action="store_true",
                    help="compose and play only daily candidates into WORK, for --daily-from")
    ap.add_argument("--keep-main", action="store_true",
                    help="keep the shipped levels.json; write only the daily set")
    ap.add_argument("--daily-from", nargs="*", default=[], metavar="DIR",
                    help="more daily candidates, played by an earlier --daily-only run")
    ap.add_argument("--levels", type=int, default=90)
    ap.add_argument("--daily", type=int, default=365)
    args = ap.parse_args()
    os.makedirs(args.work, exist_ok=True)
    cand_path = os.path.join(args.work, "candidates.json")
    meta_path = os.path.join(args.work, "candidates-meta.json")
    plays_path = os.path.join(args.work, "plays.json")
    decades = (args.levels + 9) // 10
    if args.daily_only:
        rng = random.Random(args.seed)
        cands = []
        while len(cands) < args.daily_candidates:
            got = compose(rng, rng.choice([3, 4, 5, 6]), rng.uniform(0.3, 0.8))
            if got:
                cands.append(got[0])
        write_config(cand_path, cands)
        run_tool(args.tool, cand_path, args.plays, args.seed, args.jobs, plays_path)
        return
    if not args.reuse:
        rng = random.Random(args.seed)
        cands, meta = [], []
        for decade in range(decades + 1):  # and one more for the daily set, of the middle tens
            made = 0
            while made < (args.candidates if decade < decades else args.daily_candidates):
                if decade < decades:
                    difficulty = min(1.0, max(0.0, decade / 8.0 + rng.uniform(-0.25, 0.25)))
                    got = compose(rng, decade, difficulty)
                else:
                    got = compose(rng, rng.choice([3, 4, 5, 6]), rng.uniform(0.3, 0.8))
                if got:
                    cands.append(got[0])
                    meta.append({"decade": decade, "features": got[1], "difficulty": difficulty})
                    made += 1
        write_config(cand_path, cands)
        bad = problems(args.tool, cand_path)
        for i in bad:
            meta[i]["bad"] = True
        with open(meta_path, "w") as f:
            json.dump(meta, f)
        print(f"{len(cands)} candidates, {len(bad)} refused by the check; playing", file=sys.stderr)
        entries = run_tool(args.tool, cand_path, args.plays, args.seed, args.jobs, plays_path)
    else:
        with open(plays_path) as f:
            entries = json.load(f)["levels"]
    with open(cand_path) as f:
        cands = [p["Value"] for p in json.load(f)["_serializedList"]]
    with open(meta_path) as f:
        meta = json.load(f)
    scored = [[] for _ in cands]
    for entry in entries:
        i = entry["level"]
        scored[i] = [] if meta[i].get("bad") else figures(entry)
    out = os.path.join(ROOT, "content", "assets", "LevelConfigs")
    if args.keep_main:
        # The shipped main levels stay as they are (hand edits included); the daily set takes
        # none of them.
        with open(os.path.join(out, "levels.json")) as f:
            shipped = [layout(p["Value"]) for p in json.load(f)["_serializedList"]]
        chosen, used = None, {i for i, c in enumerate(cands) if layout(c) in shipped}
    else:
        chosen, used = pick_main(args.levels, cands, meta, scored)
    pools = [(cands[i], daily_figures(e)) for e in entries for i in [e["level"]]
             if i not in used and not meta[i].get("bad")]
    for extra in args.daily_from:
        with open(os.path.join(extra, "candidates.json")) as f:
            more = [p["Value"] for p in json.load(f)["_serializedList"]]
        with open(os.path.join(extra, "plays.json")) as f:
            pools += [(more[e["level"]], daily_figures(e)) for e in json.load(f)["levels"]]
    daily = pick_daily(args.daily, pools)
    if chosen is not None:
        levels = teaching() + [with_limit(cands[i], f["limit"]) for i, f in chosen]
        write_config(os.path.join(out, "levels.json"), levels)
    write_config(os.path.join(out, "daily.json"), [with_limit(lv, f["limit"]) for lv, f in daily])
    with open(os.path.join(args.work, "picks.json"), "w") as f:
        json.dump({"main": chosen, "daily": [f for _, f in daily]}, f)
    for slot, (i, s) in enumerate(chosen or [], start=5):
        print(f"level {slot}: candidate {i} {s['limit']} s person {s['person']:.0%} aiming {s['aiming']:.0%} "
              f"random {s['random']:.0%} {','.join(meta[i]['features'])}", file=sys.stderr)
    print(f"{len(chosen) + 5 if chosen else 'no'} main levels, {len(daily)} daily levels written", file=sys.stderr)


def layout(lv):
    """What a level places, whatever its time limit."""
    return json.dumps([lv["mergeObjects"], lv["obstacles"], lv["levelParams"]["levelGoals"]], sort_keys=True)


def with_limit(lv, limit):
    lv = json.loads(json.dumps(lv))
    lv["levelParams"]["levelMaxTime"] = int(limit)
    return lv


def fits_slot(slot, fig, margin=0.0, luck=True):
    lo, hi = curve(slot)
    return (fig["aiming"] >= AIMING_MIN and lo - margin <= fig["person"] <= hi + margin
            and (not luck or fig["random"] <= random_cap(slot) + margin / 3))


def pick_main(count, cands, meta, scored):
    """For each slot after the teaching levels, a candidate and its limit: (candidate, figures)."""
    used, chosen = set(), []
    for slot in range(5, count):
        decade = slot // 10
        new = DECADES[min(decade, len(DECADES) - 1)]["new"]
        want_new = slot % 10 in (0, 3, 6, 8)  # the ten's new thing, mixed with the older ones
        lo, hi = curve(slot)
        mid = (lo + hi) / 2
        free = [i for i in range(len(scored)) if i not in used and meta[i]["decade"] <= decade]
        seen = set(f for i, _ in chosen for f in meta[i]["features"])
        fresh = [i for i in free if new in meta[i]["features"]]
        unseen = [i for i in free if set(meta[i]["features"]) - seen]
        # The ten's new thing first; in one level of ten it matters more than luck (the mean over
        # the tens keeps luck down); then anything that fits.
        tries = []
        if want_new:
            tries += [(unseen, m, True) for m in (0.0, 0.04, 0.08)]
            tries += [(fresh, m, True) for m in (0.0, 0.04, 0.08, 0.15)]
            if slot < 60:
                tries += [(unseen, m, False) for m in (0.0, 0.08)]
        tries += [(free, m, True) for m in (0.0, 0.04, 0.08, 0.15, 0.3)]
        best = None
        for among, margin, luck in tries:
            pool = [(i, f) for i in among for f in scored[i] if fits_slot(slot, f, margin, luck)]
            if pool:
                # Closest to the middle of the band; among equals, random kicks winning least, and
                # the shorter limit.
                best = min(pool, key=lambda c: (abs(c[1]["person"] - mid) + 0.5 * c[1]["random"]
                                                - 0.1 * (meta[c[0]]["decade"] == decade) + c[1]["limit"] / 2000))
                break
        if best is None:
            raise SystemExit(f"no candidate fits level {slot}")
        used.add(best[0])
        chosen.append(best)
    return chosen, used


DAILY_SPARE = 12  # seconds over the person's median win that a daily level leaves at least


def daily_figures(entry):
    """A candidate's figures as a daily level, under limits from DAILY_SPARE over the person's
    median win up: a daily level may ask for a quicker hand than a main one."""
    won = sorted(entry["person"]["winSeconds"])
    if not won:
        return []
    first = max(SHORTEST, STEP * math.ceil((won[len(won) // 2] + DAILY_SPARE) / STEP))
    return [{"limit": limit, "person": share(entry, "person", limit), "aiming": share(entry, "aiming", limit),
             "random": share(entry, "random", limit)} for limit in range(first, LONG - 9, STEP)]


def pick_daily(count, pools):
    """Daily levels from pools of (level, figures) not used for the main levels: of the middle
    of the curve (the person wins 65 to 88 %), every one fair, luck winning little. Each fitting
    candidate also gives its mirror image (left and right changed), which plays the same, when
    the set needs it. Returns [(level, figures)]."""
    picked = []
    for lv, figs in pools:
        fit = [f for f in figs if f["aiming"] >= AIMING_MIN and 0.65 <= f["person"] <= 0.88 and f["random"] <= 0.6]
        if fit:
            picked.append((lv, min(fit, key=lambda f: (abs(f["person"] - 0.76), -f["limit"]))))
    picked.sort(key=lambda c: c[1]["random"])
    picked = picked[:count]
    picked += [(mirrored(lv), f) for lv, f in picked[:count - len(picked)]]
    if len(picked) < count:
        print(f"only {len(picked)} daily levels fit", file=sys.stderr)
    return picked


def mirrored(lv):
    """The level seen in a mirror: left and right change places."""
    lv = json.loads(json.dumps(lv))
    for record in lv["mergeObjects"] + lv["obstacles"]:
        record["position"]["x"] = -record["position"]["x"]
        record["rotation"]["y"] = -record["rotation"]["y"]
    return lv


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""The level generator's own rules (app/barnfling-levels/generate_levels.py): what it composes
stands where the game can place it, the time limits it sets, the curve it fills and the daily
set it keeps. Whether a composed level is playable is the level tool's to prove."""
import math
import os
import random
import sys
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "app", "barnfling-levels"))
import generate_levels as gen  # noqa: E402


def entry(person, aiming=(), random_=(), plays=10):
    """A table row of barnfling-levels --json: the seconds of each player's won plays."""
    return {"level": 0, "plays": plays, "person": {"winSeconds": list(person)},
            "aiming": {"winSeconds": list(aiming)}, "random": {"winSeconds": list(random_)}}


def some_level(seed, decade=5):
    rng = random.Random(seed)
    while True:
        got = gen.compose(rng, decade, 0.5)
        if got:
            return got[0]


class ComposeTest(unittest.TestCase):
    def test_every_candidate_stands_inside_the_field_clear_of_the_gate_with_goals_still_to_meet(self):
        rng = random.Random(7)
        made = 0
        for decade in range(len(gen.DECADES)):
            for _ in range(25):
                got = gen.compose(rng, decade, rng.uniform(0, 1))
                if not got:
                    continue
                made += 1
                level, features = got
                goals = level["levelParams"]["levelGoals"]
                self.assertTrue(goals)
                self.assertEqual(len({g["mergeObjectLevel"] for g in goals}), len(goals), "two goals of a kind")
                for g in goals:
                    self.assertLess(g["actualCount"], g["expectedCount"], goals)
                for a in level["mergeObjects"]:
                    x, z, r = a["position"]["x"], a["position"]["z"], gen.RADIUS[a["mergeObjectId"]]
                    self.assertTrue(gen.inside(x, z, r), (x, z))
                    self.assertGreater(math.hypot(x - gen.LAUNCHER[0], z - gen.LAUNCHER[1]), 3.0 + r)
                for i, a in enumerate(level["mergeObjects"]):
                    for b in level["mergeObjects"][:i]:
                        d = math.hypot(a["position"]["x"] - b["position"]["x"],
                                       a["position"]["z"] - b["position"]["z"])
                        self.assertGreater(d, gen.RADIUS[a["mergeObjectId"]] + gen.RADIUS[b["mergeObjectId"]])
                # A pair placed to be kept apart counts from the start.
                self.assertEqual("apart" in features, any(g["actualCount"] > 0 for g in goals), features)
        self.assertGreater(made, 100)

    def test_a_mirrored_level_changes_left_and_right_and_twice_is_the_level_again(self):
        level = some_level(3, decade=8)
        once = gen.mirrored(level)
        for a, b in zip(level["mergeObjects"] + level["obstacles"], once["mergeObjects"] + once["obstacles"]):
            self.assertEqual(b["position"]["x"], -a["position"]["x"])
            self.assertEqual(b["position"]["z"], a["position"]["z"])
            self.assertEqual(b["rotation"]["y"], -a["rotation"]["y"])
        self.assertEqual(gen.mirrored(once), level)


class FiguresTest(unittest.TestCase):
    def test_the_limit_leaves_the_person_time_over_its_median_win_and_counts_wins_within_it(self):
        # Person wins at 10 .. 19 s (median 15): 15 + 35 s, in steps of 5, is 50 s.
        row = entry(range(10, 20), aiming=[5] * 10, random_=[40, 49.4, 49.6, 80])
        first = gen.figures(row)[0]
        self.assertEqual(first["limit"], 50)
        self.assertEqual((first["person"], first["aiming"]), (1.0, 1.0))
        self.assertEqual(first["random"], 0.2)  # 40 and 49.4 s (half a second before the timer)
        self.assertEqual([f["limit"] for f in gen.figures(row)], [50, 60, 70, 80])
        self.assertEqual(gen.figures(entry([])), [])
        # The daily set may ask for a quicker hand: 15 + 12 s, up to a step, is 30 s.
        self.assertEqual(gen.daily_figures(row)[0]["limit"], 30)

    def test_the_curve_teaches_then_falls_with_a_breather_every_fifth_level(self):
        self.assertEqual(gen.curve(0), (0.95, 1.0))
        mids = [sum(gen.curve(s)) / 2 for s in range(5, 90)]
        plain = [m for s, m in zip(range(5, 90), mids) if s % 5 != 4]
        self.assertEqual(plain, sorted(plain, reverse=True))
        self.assertGreater(sum(gen.curve(14)) / 2, sum(gen.curve(13)) / 2)
        self.assertTrue(0.55 < sum(mids[-30:]) / 30 < 0.85)
        self.assertEqual([gen.random_cap(s) for s in (9, 10, 59, 60)], [1.0, 0.38, 0.38, 0.2])


class DailyTest(unittest.TestCase):
    def test_the_daily_set_keeps_fair_middle_levels_least_lucky_first_and_mirrors_them_when_short(self):
        level = some_level(5)
        fig = lambda person, aiming=1.0, luck=0.1: {"limit": 60, "person": person, "aiming": aiming,  # noqa: E731
                                                     "random": luck}
        pools = [(level, [fig(0.75, luck=0.3)]), (level, [fig(0.99)]), (level, [fig(0.75, aiming=0.9)]),
                 (level, [fig(0.5), fig(0.8, luck=0.05)]), (level, [fig(0.7, luck=0.7)])]
        picked = gen.pick_daily(3, pools)
        self.assertEqual([f["random"] for _, f in picked], [0.05, 0.3, 0.05])
        self.assertEqual(picked[2][0], gen.mirrored(picked[0][0]))


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""The economy model of app/barnfling-levels/economy.py: what a player pays and earns, level by
level, on small tables of plays made up for each case."""
import json
import re
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TOOL = os.path.join(ROOT, "app", "barnfling-levels", "economy.py")
sys.path.insert(0, os.path.dirname(TOOL))
import economy  # noqa: E402

# A farm of one section past the gate: prices 1, 2 and 3 stars.
FARM = [("Entrance", [("Gate", 0, 5)]), ("Yard", [("Bench", 1, 1), ("Shed", 2, 3), ("Barn", 3, 4)])]


def play(won, eggs, left=0.0):
    return {"won": won, "eggsSpent": eggs, "timeLeft": left}


def table(*levels):
    return [{"level": n, "plays": len(plays), "person": {"results": list(plays)}} for n, plays in enumerate(levels)]


class WalletTest(unittest.TestCase):
    def test_the_last_egg_gone_opens_the_shop_coins_first_then_its_ad_row(self):
        # (eggs, coins, spent) -> (eggs, coins, shop rows, ad rows)
        cases = [
            ((10, 50, 10), (0, 50, 0, 0)),   # exactly enough: no shop
            ((10, 50, 11), (23, 30, 1, 0)),  # one egg short: one row for coins
            ((10, 50, 58), (0, 10, 2, 0)),   # two rows
            ((10, 50, 60), (10, 10, 2, 1)),  # two rows, and the ad row for the last two eggs
            ((10, 19, 11), (11, 19, 0, 1)),  # 19 coins buy nothing: the ad row
            ((0, 25, 40), (8, 5, 1, 2)),     # a row, then ads while the eggs still do not last
        ]
        for (eggs, coins, spent), want in cases:
            with self.subTest(eggs=eggs, coins=coins, spent=spent):
                w = economy.Wallet()
                w.eggs, w.coins = eggs, coins
                w.spend_eggs(spent)
                self.assertEqual((w.eggs, w.coins, w.shop, w.egg_ads), want)

    def test_a_win_pays_a_star_and_a_coin_per_ten_seconds_doubled_only_when_that_buys_eggs(self):
        # (eggs, coins, time left) -> (coins paid, doubled)
        cases = [
            ((100, 50, 39.9), (3, False)),  # plenty of eggs: no ad
            ((5, 15, 39.9), (6, True)),     # short, and 15 + 6 pays a row where 15 + 3 does not
            ((5, 10, 39.9), (3, False)),    # short, but 16 coins pay no row either
            ((5, 90, 39.9), (3, False)),    # the coins held buy plenty already
            ((5, 19, 9.9), (0, False)),     # nothing to double
        ]
        for (eggs, coins, left), (paid, doubled) in cases:
            with self.subTest(eggs=eggs, coins=coins, left=left):
                w = economy.Wallet()
                w.eggs, w.coins, w.stars = eggs, coins, 0
                self.assertEqual(w.win(left), (paid, doubled))
                self.assertEqual((w.coins, w.stars), (coins + paid, 1))


class LiveTest(unittest.TestCase):
    def test_a_lost_play_costs_its_eggs_pays_nothing_and_the_level_is_played_again(self):
        levels = table([play(False, 30), play(True, 4, 25.0)], [play(True, 2, 12.0), play(True, 9, 40.0)])
        rows, totals = economy.live(levels, FARM, player=0)
        first, second = rows
        self.assertEqual((first["losses"], first["spent"], first["coinsWon"]), (1, 34, 2))
        self.assertEqual(first["eggsBefore"], economy.START_EGGS + 5)
        self.assertEqual(second["spent"], 2)  # player 0 takes the level's plays from the first on
        # The bench's egg after the first win; the second star buys nothing yet.
        self.assertEqual(second["eggs"], economy.START_EGGS + 5 - 34 + 1 - 2)
        self.assertIsNone(second["item"])
        self.assertEqual(second["coins"], economy.START_COINS + 2 + 1)
        # Player 1 starts each level at its second play and goes round: level 0 is won at once.
        rows, _ = economy.live(levels, FARM, player=1)
        self.assertEqual([(r["losses"], r["spent"]) for r in rows], [(0, 4), (0, 9)])

    def test_the_coins_a_win_pays_from_level_five_on_are_counted_before_any_doubling(self):
        # Few eggs from level 5 on, so that the win window's ad doubles some of those coins.
        levels = table(*[[play(True, 1, 50.0)]] * 5, [play(True, 150, 39.0)], [play(True, 1, 5.0)],
                       [play(True, 1, 61.0)])
        rows, totals = economy.live(levels, FARM)
        self.assertTrue(rows[5]["doubled"], rows[5])
        self.assertEqual([r["paid"] for r in rows[5:]], [3, 0, 6])
        self.assertEqual((totals["paidPerWin"], totals["unpaid"], totals["paying"]), (3.0, 1, 3))

    def test_the_wish_panel_buys_the_dearest_offer_the_stars_pay_and_counts_the_waits(self):
        won = [play(True, 1, 5.0)]
        rows, totals = economy.live(table(*[won] * 6), FARM)
        # One star a win: the bench at once; then three wins for the barn (the dearest offered
        # pays first once the stars reach it), then the shed.
        self.assertEqual([r["item"][0] if r["item"] else None for r in rows],
                         ["Bench", None, "Shed", None, None, "Barn"])
        self.assertEqual(totals["longestWait"], 2)
        self.assertEqual((totals["built"], totals["items"]), (4, 4))

    def test_a_level_the_person_never_won_is_an_error(self):
        with self.assertRaisesRegex(ValueError, "level 1"):
            economy.live(table([play(True, 1, 5.0)], [play(False, 9)]), FARM)


class ProblemsTest(unittest.TestCase):
    @staticmethod
    def totals(**over):
        t = {"eggAds": 0, "longestWait": 1, "firstHalfShop": 1, "richLevels": 0, "paidPerWin": 4.0, "unpaid": 1,
             "paying": 25}
        t.update(over)
        return t

    def test_each_bar_is_named_when_missed_and_only_then(self):
        cases = [
            ([self.totals()] * 10, []),
            ([self.totals(eggAds=economy.MEDIAN_EGG_ADS)] * 10, []),
            ([self.totals(eggAds=economy.MEDIAN_EGG_ADS + 1)] * 10, ["median player needed"]),
            # One player in ten lives on ads.
            ([self.totals(eggAds=economy.MAX_EGG_ADS + 1)] * 1 + [self.totals()] * 9, []),
            ([self.totals(eggAds=economy.MAX_EGG_ADS + 1)] * 2 + [self.totals()] * 8, ["2 of 10 players"]),
            ([self.totals(longestWait=4)] + [self.totals()] * 9, ["waited 4 levels"]),
            ([self.totals(firstHalfShop=0)] * 10, ["eggs are plentiful"]),
            ([self.totals(richLevels=14)] * 10, []),
            ([self.totals(richLevels=15)] * 10, ["coins pile up"]),
            ([self.totals(paidPerWin=3.0)] * 10, []),
            ([self.totals(paidPerWin=2.9)] * 6 + [self.totals()] * 4, ["wins pay too little"]),
            ([self.totals(unpaid=2)] * 10, []),  # a tenth of 25 levels
            ([self.totals(unpaid=3)] * 10, ["3 of 25 levels"]),
        ]
        for all_totals, want in cases:
            with self.subTest(want=want):
                lines = economy.problems(all_totals, 30)
                self.assertEqual(len(lines), len(want), lines)
                for line, part in zip(lines, want):
                    self.assertIn(part, line)


class FarmPlanTest(unittest.TestCase):
    def test_the_farm_scene_plan_starts_with_the_free_gate_and_prices_every_item_one_to_three_stars(self):
        sections = economy.farm_plan(ROOT)
        self.assertGreaterEqual(len(sections), 2)
        name, cost, eggs = sections[0][1][0]
        self.assertEqual((name, cost), ("Gate", 0))
        for section, items in sections:
            for item, cost, eggs in items[1 if section == sections[0][0] else 0:]:
                with self.subTest(item=item):
                    self.assertIn(cost, (1, 2, 3))
                    self.assertGreater(eggs, 0)


class CommandTest(unittest.TestCase):
    def run_tool(self, *args):
        return subprocess.run([sys.executable, TOOL, *args], capture_output=True, text=True, timeout=60)

    def test_a_table_gives_a_row_per_level_and_a_file_that_is_none_a_clear_message(self):
        with tempfile.TemporaryDirectory() as tmp:
            good = os.path.join(tmp, "plays.json")
            levels = table(*[[play(True, 3, 35.0), play(False, 20)]] * 4)
            with open(good, "w") as f:
                json.dump({"levels": levels}, f)
            done = self.run_tool(good, "--player", "1")
            self.assertIn("player 1:", done.stdout)
            self.assertEqual(sum(1 for line in done.stdout.splitlines() if re.match(r"\s*\d+ \|", line)), 4)
            self.assertIn("2 players (least / median / most)", done.stdout)
            # Four cheap levels leave the eggs plentiful: a bar missed, exit code 1.
            self.assertIn("eggs are plentiful", done.stdout)
            self.assertEqual(done.returncode, 1)
            bad = os.path.join(tmp, "bad.json")
            with open(bad, "w") as f:
                f.write('{"levels": [{"level": 0}]}')
            for args in ([bad], [os.path.join(tmp, "missing.json")], []):
                with self.subTest(args=args):
                    failed = self.run_tool(*args)
                    self.assertEqual(failed.returncode, 2)
                    self.assertNotIn("Traceback", failed.stderr)
                    self.assertTrue(failed.stderr.strip())


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""The egg, coin and star economy over the levels, as people who play like the level tool's
person live it.

    build/barnfling-levels --plays 50 --json PLAYS.json
    python3 app/barnfling-levels/economy.py PLAYS.json [--player K] [--quiet]

A player goes through the levels in order and plays each one as the tool's person played it:
player K takes the person's plays of a level in play order from play K on (the plays, cyclic),
until one is won. Every play costs the eggs it spent, a lost one too, and pays nothing; a won one
pays 1 star and the time left / 10 in coins. The rules are the game's: a new game holds 100 eggs
and 50 coins; the first farm visit brings the gate into being (its eggs paid); when the last egg
is gone in a level the egg shop sells 24 eggs for 20 coins, and without the coins its ad row
gives eggs (12 counted, the least it gives); after each win the wish panel offers three of the
current section's items still to build, the dearest the stars pay for first, and the player buys
the dearest one the stars pay for. The win window's ad doubles the coins; the player watches it when it helps: the eggs held
and those the coins buy come to fewer than LOW_EGGS, and the doubled coins buy one more shop row
than the plain ones.

The table follows player K (default 0), one row per level; a summary line follows for every
player 0 .. plays-1 and the figures of the worst of them. Exit code 1 when the economy misses a
bar (see problems()): the median player needs the ad row more than MEDIAN_EGG_ADS times (eggs
run short from the middle of the game, so the shop, the doubled coins and now and then the ad
row keep a player going, but not level after level), or more than a tenth of the players need it
more than MAX_EGG_ADS times (a player who loses often lives on it, as the game means); a player waits more than WAIT_BAR levels for a farm item; eggs are plentiful (the median
player never buys eggs in the first half of the levels); coins pile up (the median player holds
more than COIN_CAP after half the levels or more); wins pay too little (the median player earns
fewer than COINS_PER_WIN coins a won level from level PAYING_FROM on, before any doubling, or
more than a tenth of those levels pay it nothing); a level no play of the person won. Exit code 2 for a file that is no table of plays.
"""
import json
import math
import os
import re
import statistics
import sys

START_EGGS, START_COINS = 100, 50
SHOP_EGGS, SHOP_PRICE, AD_EGGS = 24, 20, 12
TIME_REWARD_DIVIDER = 10.0
WISH_OFFERS = 3
LOW_EGGS = 40
WAIT_BAR = 3
MEDIAN_EGG_ADS = 9
MAX_EGG_ADS = 18
COIN_CAP = 120
COINS_PER_WIN = 3
PAYING_FROM = 5


def farm_plan(root):
    """The farm's sections in build order, each (name, [(item, stars, eggs), ...]), as the farm
    scene lays them out."""
    text = open(os.path.join(root, "content", "scenes", "FarmScene.cpp")).read()
    layout = text[text.index("farmLayout()"):]
    sections = []
    for block in re.split(r'\n        \{"', layout)[1:]:
        name = block.split('"')[0]
        items = re.findall(r'\{"(\w+)", (\d+), (\d+), \{', block)
        if items:
            sections.append((name, [(n, int(c), int(e)) for n, c, e in items]))
    return sections


class Wallet:
    """Eggs, coins and stars, and what the egg shop was used for."""

    def __init__(self):
        self.eggs, self.coins, self.stars = START_EGGS, START_COINS, 0
        self.shop = self.egg_ads = 0

    def spend_eggs(self, count):
        """Spends `count` eggs; each time the last one goes, the egg shop: coins if they pay a
        row, else its ad row."""
        while self.eggs < count:
            if self.coins >= SHOP_PRICE:
                self.coins -= SHOP_PRICE
                self.eggs += SHOP_EGGS
                self.shop += 1
            else:
                self.eggs += AD_EGGS
                self.egg_ads += 1
        self.eggs -= count

    def win(self, time_left):
        """A won level's reward; returns (coins paid, whether the ad doubled them)."""
        coins = int(time_left // TIME_REWARD_DIVIDER)
        reach = self.eggs + SHOP_EGGS * (self.coins // SHOP_PRICE)
        doubled = (reach < LOW_EGGS and
                   (self.coins + 2 * coins) // SHOP_PRICE > (self.coins + coins) // SHOP_PRICE)
        if doubled:
            coins *= 2
        self.coins += coins
        self.stars += 1
        return coins, doubled


class Farm:
    """The farm's progress: the sections in order and what is built."""

    def __init__(self, sections):
        self.sections = sections
        self.built = set()

    def build(self, section, item, wallet):
        name, cost, eggs = item
        self.built.add((section, name))
        wallet.stars = max(0, wallet.stars - cost)
        wallet.eggs += eggs

    def first_visit(self, wallet):
        """Naming the farm brings the gate (the entrance's first item) into being."""
        section, items = self.sections[0]
        self.build(section, items[0], wallet)

    def offered(self, stars):
        """The wish panel's items for `stars`: of the current section's items still to build, the
        dearest the stars pay for first, the places left to the cheapest beyond them."""
        for name, items in self.sections:
            left = [i for i in items if (name, i[0]) not in self.built]
            if left:
                dearest = sorted(left, key=lambda i: -i[1])
                chosen = [i for i in dearest if i[1] <= stars][:WISH_OFFERS]
                chosen += [i for i in reversed(dearest) if i[1] > stars][:WISH_OFFERS - len(chosen)]
                return name, sorted(chosen, key=lambda i: -i[1])
        return None, []

    def wish(self, wallet):
        """After a win: the dearest offered item the stars pay for, or None when nothing is
        affordable (or nothing is left)."""
        section, offered = self.offered(wallet.stars)
        for item in offered:
            if item[1] <= wallet.stars:
                self.build(section, item, wallet)
                return item
        return None

    def left(self):
        return sum(len(items) for _, items in self.sections) - len(self.built)


def live(levels, sections, player=0):
    """Player `player` through every level; returns a row per level and the totals."""
    wallet, farm = Wallet(), Farm(sections)
    farm.first_visit(wallet)
    rows, wait, longest_wait, doubles = [], 0, 0, 0
    for entry in levels:
        plays = entry["person"]["results"]
        if not any(p["won"] for p in plays):
            raise ValueError(f"level {entry['level']}: the person won none of its plays")
        before = (wallet.eggs, wallet.shop, wallet.egg_ads)
        losses, spent = 0, 0
        index = player
        while True:
            play = plays[index % len(plays)]
            index += 1
            wallet.spend_eggs(play["eggsSpent"])
            spent += play["eggsSpent"]
            if play["won"]:
                break
            losses += 1
        paid = int(play["timeLeft"] // TIME_REWARD_DIVIDER)
        coins, doubled = wallet.win(play["timeLeft"])
        doubles += doubled
        item = farm.wish(wallet)
        if item or farm.left() == 0:
            wait = 0
        else:
            wait += 1
            longest_wait = max(longest_wait, wait)
        rows.append({"level": entry["level"], "eggsBefore": before[0], "losses": losses, "spent": spent,
                     "shop": wallet.shop - before[1], "eggAds": wallet.egg_ads - before[2], "paid": paid, "coinsWon": coins,
                     "doubled": doubled, "eggs": wallet.eggs, "coins": wallet.coins, "stars": wallet.stars,
                     "item": item})
    totals = {"shop": wallet.shop, "eggAds": wallet.egg_ads, "doubles": doubles, "longestWait": longest_wait,
              "built": len(farm.built), "items": len(farm.built) + farm.left(),
              "maxCoins": max(r["coins"] for r in rows),
              "richLevels": sum(r["coins"] > COIN_CAP for r in rows),
              "firstHalfShop": sum(r["shop"] for r in rows[:len(rows) // 2]),
              "firstShop": next((r["level"] for r in rows if r["shop"]), None)}
    paying = [r["paid"] for r in rows if r["level"] >= PAYING_FROM]
    totals["paidPerWin"] = sum(paying) / len(paying) if paying else 0.0
    totals["unpaid"] = sum(p == 0 for p in paying)
    totals["paying"] = len(paying)
    return rows, totals


def problems(all_totals, level_count):
    """What the economy misses, one line each: over every player, and for the median one."""
    lines = []
    ads = sorted(t["eggAds"] for t in all_totals)
    if statistics.median(ads) > MEDIAN_EGG_ADS:
        lines.append(f"the median player needed the egg shop's ad row {statistics.median(ads):g} times "
                     f"(the bar is {MEDIAN_EGG_ADS})")
    many = sum(a > MAX_EGG_ADS for a in ads)
    if many > len(ads) / 10:
        lines.append(f"{many} of {len(ads)} players needed the egg shop's ad row more than {MAX_EGG_ADS} times "
                     f"(the bar is a tenth of them)")
    wait = max(t["longestWait"] for t in all_totals)
    if wait > WAIT_BAR:
        lines.append(f"a player waited {wait} levels for a farm item (the bar is {WAIT_BAR})")
    if statistics.median(t["firstHalfShop"] for t in all_totals) == 0:
        lines.append("eggs are plentiful: the median player buys none in the first half of the levels")
    paid = statistics.median(t["paidPerWin"] for t in all_totals)
    if all_totals and all_totals[0]["paying"] and paid < COINS_PER_WIN:
        lines.append(f"wins pay too little: the median player earns {paid:.1f} coins a won level from level "
                     f"{PAYING_FROM} on (the bar is {COINS_PER_WIN})")
    unpaid = statistics.median(t["unpaid"] for t in all_totals)
    if all_totals and unpaid > all_totals[0]["paying"] / 10:
        lines.append(f"{unpaid:g} of {all_totals[0]['paying']} levels from level {PAYING_FROM} on pay the median "
                     f"player no coins (the bar is a tenth of them)")
    rich = statistics.median(t["richLevels"] for t in all_totals)
    if rich >= level_count / 2:
        lines.append(f"coins pile up: the median player holds more than {COIN_CAP} after {rich:g} "
                     f"of {level_count} levels")
    return lines


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--")]
    quiet = "--quiet" in argv
    follow = 0
    if "--player" in argv:
        at = argv.index("--player")
        if at + 1 >= len(argv) or not argv[at + 1].isdigit():
            print("economy.py: --player needs a number", file=sys.stderr)
            return 2
        follow = int(argv[at + 1])
        args = [a for a in args if a != argv[at + 1]]
    if len(args) != 1:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    try:
        with open(args[0]) as f:
            levels = json.load(f)["levels"]
        players = levels[0]["plays"]
        for entry in levels:
            entry["person"]["results"]  # noqa: B018 (the tool writes them since it plays in order)
    except (OSError, ValueError, KeyError, IndexError, TypeError) as e:
        print(f"economy.py: {args[0]}: no table of plays from barnfling-levels --json ({e})", file=sys.stderr)
        return 2
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    sections = farm_plan(root)
    try:
        everyone = [live(levels, sections, k) for k in range(players)]
    except ValueError as e:
        print(f"economy.py: {e}", file=sys.stderr)
        return 1
    rows, totals = everyone[follow % players]
    if not quiet:
        print(f"player {follow % players}: {START_EGGS} eggs + the gate's, {START_COINS} coins")
        print("level | lost | eggs before | spent | shop | ad eggs | coins won | eggs | coins | stars | item built")
        for r in rows:
            won = f"{r['coinsWon']}{' (x2)' if r['doubled'] else ''}"
            item = f"{r['item'][0]} ({r['item'][1]}*, +{r['item'][2]})" if r["item"] else "-"
            print(f"{r['level']:5} | {r['losses']:4} | {r['eggsBefore']:11} | {r['spent']:5} | {r['shop']:4} | "
                  f"{r['eggAds']:7} | {won:9} | {r['eggs']:4} | {r['coins']:5} | {r['stars']:5} | {item}")
        print(f"{totals['built']} of {totals['items']} farm items built; {totals['shop']} egg-shop purchases, "
              f"{totals['eggAds']} ads for eggs, {totals['doubles']} ads for double coins; at most "
              f"{totals['longestWait']} levels without an item; coins at most {totals['maxCoins']}, above "
              f"{COIN_CAP} after {totals['richLevels']} levels")
    all_totals = [t for _, t in everyone]

    def spread(key):
        values = [t[key] for t in all_totals]
        return f"{min(values)} / {statistics.median(values):g} / {max(values)}"

    firsts = sorted(t["firstShop"] for t in all_totals if t["firstShop"] is not None)
    first = f"{firsts[0]} / {statistics.median(firsts):g} / {firsts[-1]}" if firsts else "none"
    print(f"{players} players (least / median / most): shop purchases {spread('shop')}, in the first half "
          f"{spread('firstHalfShop')}, the first in level {first}; coins a won level from level {PAYING_FROM} on "
          f"{min(t['paidPerWin'] for t in all_totals):.1f} / {statistics.median(t['paidPerWin'] for t in all_totals):.1f}"
          f" / {max(t['paidPerWin'] for t in all_totals):.1f}, levels paying nothing {spread('unpaid')}; ads for eggs {spread('eggAds')}; ads for double coins {spread('doubles')}; "
          f"levels above {COIN_CAP} coins {spread('richLevels')}; longest wait for an item {spread('longestWait')}; "
          f"items built {spread('built')}")
    lines = problems(all_totals, len(levels))
    for line in lines:
        print(line)
    return 1 if lines else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/env python3
"""The egg, coin and star economy over the levels, as a person who wins each level the way the
level tool's person does (its median eggs spent and median time left) lives it.

    build/barnfling-levels --plays 50 --json PLAYS.json
    python3 app/barnfling-levels/economy.py PLAYS.json [--double-coins]

The farm items come from the farm scene's plan (content/scenes/FarmScene.cpp), in build order.
The rules are the game's: a new game holds 100 eggs and 50 coins, the first farm visit brings
the gate into being (its eggs paid), a won level pays 1 star and the time left / 10 in coins
(twice that after the win window's ad with --double-coins), after each win the wish panel
offers the current section's three dearest items still to build and the person buys the
dearest one the stars pay for. Before a level the person buys 24 eggs for 20 coins in the egg
shop while the eggs would not last the level; an ad for eggs (12 at the least) only when the
coins do not reach either. One row per level; exit code 1 if the eggs run out for good (an ad
was needed) or an item waits more than WAIT_BAR levels for its stars.
"""
import json
import math
import os
import re
import sys

START_EGGS, START_COINS = 100, 50
SHOP_EGGS, SHOP_PRICE, AD_EGGS = 24, 20, 12
WAIT_BAR = 3


def farm_plan(root):
    text = open(os.path.join(root, "content", "scenes", "FarmScene.cpp")).read()
    layout = text[text.index("farmLayout()"):]
    sections = []
    for block in re.split(r'\n        \{"', layout)[1:]:
        name = block.split('"')[0]
        items = re.findall(r'\{"(\w+)", (\d+), (\d+), \{', block)
        if items:
            sections.append((name, [(n, int(c), int(e)) for n, c, e in items]))
    return sections


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    double = "--double-coins" in sys.argv
    with open(sys.argv[1]) as f:
        levels = json.load(f)["levels"]
    sections = farm_plan(root)
    built = set()
    eggs, coins, stars = START_EGGS, START_COINS, 0
    gate_name, gate_cost, gate_eggs = sections[0][1][0]
    built.add((sections[0][0], gate_name))
    eggs += gate_eggs
    print(f"start: {START_EGGS} eggs + {gate_eggs} for the {gate_name}, {START_COINS} coins")
    print("level | eggs before | shop | ads | eggs spent | coins won | coins | stars | item bought (stars, eggs) | eggs after")
    ads = shops = longest_wait = wait = 0
    for entry in levels:
        need = math.ceil(entry["person"]["medianEggs"])
        shop = ad = 0
        while eggs < need and coins >= SHOP_PRICE:
            eggs, coins, shop = eggs + SHOP_EGGS, coins - SHOP_PRICE, shop + 1
        while eggs < need:
            eggs, ad = eggs + AD_EGGS, ad + 1
        before = eggs
        eggs -= need
        won = int(entry["person"]["medianTimeLeft"] // 10) * (2 if double else 1)
        coins += won
        stars += 1
        bought = "-"
        current = next(((name, items) for name, items in sections
                        if any((name, n) not in built for n, _, _ in items)), None)
        if current:
            name, items = current
            offered = sorted([i for i in items if (name, i[0]) not in built], key=lambda i: -i[1])[:3]
            affordable = [i for i in offered if i[1] <= stars]
            if affordable:
                item = affordable[0]
                built.add((name, item[0]))
                stars -= item[1]
                eggs += item[2]
                bought = f"{item[0]} ({item[1]}, +{item[2]})"
                wait = 0
            else:
                wait += 1
                longest_wait = max(longest_wait, wait)
        ads += ad
        shops += shop
        print(f"{entry['level']:5} | {before - SHOP_EGGS * shop - AD_EGGS * ad:11} | {shop:4} | {ad:3} | "
              f"{need:10} | {won:9} | {coins:5} | {stars:5} | {bought:25} | {eggs:10}")
    total = sum(len(items) for _, items in sections)
    print(f"{len(built)} of {total} farm items built; {shops} egg-shop purchases, {ads} ads for eggs; "
          f"at most {longest_wait} levels without an item")
    return 1 if ads or longest_wait > WAIT_BAR else 0


if __name__ == "__main__":
    sys.exit(main())

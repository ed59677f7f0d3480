#!/usr/bin/env python3
"""Synthesises the game's sounds as small WAV files (16-bit PCM mono).

Everything is made from oscillators, noise and a few filters, with a fixed random seed, so the
same script always writes the same bytes. Standard library only.

    python3 tools/gen_sounds/gen_sounds.py [output folder]   (default: content/assets/Sounds)
"""

import math
import os
import random
import struct
import sys

SFX_RATE = 22050
MUSIC_RATE = 11025
TAU = 2.0 * math.pi


# ------------------------------------------------------------------ building blocks

def silence(seconds, rate=SFX_RATE):
    return [0.0] * int(seconds * rate)


def mix_into(dst, src, at=0, gain=1.0, wrap=False):
    """Adds src into dst from sample `at`; with wrap, what runs past the end starts again at 0."""
    n = len(dst)
    for i, v in enumerate(src):
        j = at + i
        if j >= n:
            if not wrap:
                break
            j %= n
        dst[j] += v * gain


def envelope(n, attack, decay_rate, rate=SFX_RATE):
    """A fast linear attack and an exponential decay (decay_rate per second)."""
    a = max(1, int(attack * rate))
    out = []
    for i in range(n):
        t = i / rate
        level = min(1.0, i / a) * math.exp(-decay_rate * max(0.0, t - attack))
        out.append(level)
    return out


def adsr(n, attack, release, rate=SFX_RATE):
    """Up over `attack`, flat, down over `release` at the end."""
    a = max(1, int(attack * rate))
    r = max(1, int(release * rate))
    return [min(1.0, i / a, (n - i) / r) for i in range(n)]


def osc(freqs, shape="sine", rate=SFX_RATE, phase=0.0):
    """An oscillator following a list of per-sample frequencies."""
    out = []
    p = phase
    for f in freqs:
        p += f / rate
        x = p - math.floor(p)
        if shape == "sine":
            v = math.sin(TAU * x)
        elif shape == "saw":
            v = 2.0 * x - 1.0
        elif shape == "square":
            v = 1.0 if x < 0.5 else -1.0
        elif shape == "triangle":
            v = 4.0 * abs(x - 0.5) - 1.0
        else:
            raise ValueError(shape)
        out.append(v)
    return out


def tone(freq, seconds, shape="sine", rate=SFX_RATE):
    return osc([freq] * int(seconds * rate), shape, rate)


def noise(seconds, rng, rate=SFX_RATE):
    return [rng.uniform(-1.0, 1.0) for _ in range(int(seconds * rate))]


def lowpass(x, cutoff, rate=SFX_RATE):
    k = 1.0 - math.exp(-TAU * cutoff / rate)
    y, out = 0.0, []
    for v in x:
        y += k * (v - y)
        out.append(y)
    return out


def highpass(x, cutoff, rate=SFX_RATE):
    lp = lowpass(x, cutoff, rate)
    return [a - b for a, b in zip(x, lp)]


def bandpass(x, centre, q, rate=SFX_RATE):
    """A two-pole resonator (RBJ band-pass, constant peak gain)."""
    w = TAU * centre / rate
    alpha = math.sin(w) / (2.0 * q)
    b0, b2 = alpha, -alpha
    a0, a1, a2 = 1.0 + alpha, -2.0 * math.cos(w), 1.0 - alpha
    x1 = x2 = y1 = y2 = 0.0
    out = []
    for v in x:
        y = (b0 * v + b2 * x2 - a1 * y1 - a2 * y2) / a0
        x2, x1 = x1, v
        y2, y1 = y1, y
        out.append(y)
    return out


def formants(x, bands, rate=SFX_RATE):
    """A voice: the buzz through a few resonances (centre Hz, q, gain)."""
    out = [0.0] * len(x)
    for centre, q, gain in bands:
        mix_into(out, bandpass(x, centre, q, rate), 0, gain)
    return out


def mul(a, b):
    return [p * q for p, q in zip(a, b)]


def glide(f0, f1, n, curve=1.0):
    return [f0 + (f1 - f0) * (i / max(1, n - 1)) ** curve for i in range(n)]


def normalise(x, peak):
    top = max(1e-9, max(abs(v) for v in x))
    return [v * peak / top for v in x]


def fade_edges(x, rate=SFX_RATE, seconds=0.004):
    """No click at the start or the end."""
    n = min(len(x) // 2, int(seconds * rate))
    for i in range(n):
        g = i / n
        x[i] *= g
        x[-1 - i] *= g
    return x


def write_wav(path, samples, rate):
    data = bytearray()
    for v in samples:
        data += struct.pack("<h", max(-32768, min(32767, int(round(v * 32767.0)))))
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16)
    header += b"data" + struct.pack("<I", len(data))
    with open(path, "wb") as f:
        f.write(header + bytes(data))


# ------------------------------------------------------------------ effects

def kick(rng):
    n = int(0.28 * SFX_RATE)
    body = mul(osc(glide(160.0, 45.0, n, 0.35)), envelope(n, 0.002, 14.0))
    click = mul(lowpass(noise(0.28, rng), 3000.0), envelope(n, 0.0005, 90.0))
    return fade_edges([b + 0.35 * c for b, c in zip(body, click)])


def hit_wood(rng):
    n = int(0.22 * SFX_RATE)
    knock = noise(0.22, rng)
    out = formants(knock, [(620.0, 9.0, 1.0), (1240.0, 7.0, 0.6), (2300.0, 5.0, 0.25)])
    return fade_edges(mul(out, envelope(n, 0.001, 28.0)))


def hit_metal(rng):
    n = int(0.8 * SFX_RATE)
    out = [0.0] * n
    for f, gain, decay in [(523.0, 1.0, 5.0), (1371.0, 0.6, 6.5), (2213.0, 0.45, 8.0), (3187.0, 0.3, 11.0)]:
        mix_into(out, mul(tone(f, 0.8), envelope(n, 0.001, decay)), 0, gain)
    strike = mul(highpass(noise(0.8, rng), 2000.0), envelope(n, 0.0005, 120.0))
    mix_into(out, strike, 0, 0.4)
    return fade_edges(out)


def hit_hay(rng):
    n = int(0.32 * SFX_RATE)
    rustle = lowpass(highpass(noise(0.32, rng), 300.0), 2500.0)
    return fade_edges(mul(rustle, envelope(n, 0.02, 12.0)))


def hit_rubber(rng):
    n = int(0.38 * SFX_RATE)
    freqs = [170.0 * (1.0 + 0.25 * math.exp(-8.0 * i / SFX_RATE) * math.sin(TAU * 16.0 * i / SFX_RATE))
             for i in range(n)]
    body = mul(osc(freqs, "triangle"), envelope(n, 0.003, 9.0))
    return fade_edges(lowpass(body, 1200.0))


def bloop(freq_from, freq_to, seconds, decay):
    n = int(seconds * SFX_RATE)
    return mul(osc(glide(freq_from, freq_to, n, 0.5)), envelope(n, 0.004, decay))


def hit_water(rng):
    out = silence(0.3)
    mix_into(out, bloop(280.0, 900.0, 0.18, 16.0), 0, 1.0)
    mix_into(out, bloop(420.0, 1200.0, 0.1, 25.0), int(0.07 * SFX_RATE), 0.5)
    wash = mul(bandpass(noise(0.3, rng), 1800.0, 1.2), envelope(len(out), 0.01, 14.0))
    mix_into(out, wash, 0, 0.35)
    return fade_edges(out)


def splash(rng):
    n = int(0.7 * SFX_RATE)
    out = mul(lowpass(highpass(noise(0.7, rng), 500.0), 5000.0), envelope(n, 0.015, 5.5))
    for _ in range(7):
        at = int(rng.uniform(0.05, 0.45) * SFX_RATE)
        f = rng.uniform(500.0, 1100.0)
        mix_into(out, bloop(f, f * 2.2, 0.09, 30.0), at, 0.5)
    return fade_edges(out)


def bell(freq, seconds, decay):
    n = int(seconds * SFX_RATE)
    out = [0.0] * n
    for ratio, gain in [(1.0, 1.0), (2.0, 0.35), (3.01, 0.15), (4.2, 0.08)]:
        mix_into(out, mul(tone(freq * ratio, seconds), envelope(n, 0.002, decay * ratio ** 0.5)), 0, gain)
    return out


def merge_chime(rng):
    out = silence(0.8)
    mix_into(out, bell(1318.5, 0.7, 6.0), 0, 1.0)                   # E6
    mix_into(out, bell(1975.5, 0.65, 6.5), int(0.08 * SFX_RATE), 0.8)  # B6
    return fade_edges(out)


def merge_pop(rng):
    """A short rising pop with a bright ring on top; the game raises its pitch with the kind."""
    out = silence(0.4)
    mix_into(out, bloop(320.0, 980.0, 0.12, 22.0), 0, 1.0)
    mix_into(out, bell(1568.0, 0.32, 9.0), int(0.03 * SFX_RATE), 0.45)  # G6
    return fade_edges(out)


def foul_whistle(rng):
    """A referee's two short blasts: a shrill tone warbled by the pea, over a breath of noise."""
    out = silence(0.55)
    for at, seconds in ((0.0, 0.16), (0.24, 0.26)):
        n = int(seconds * SFX_RATE)
        freqs = [2700.0 * (1.0 + 0.035 * math.sin(TAU * 38.0 * i / SFX_RATE)) for i in range(n)]
        blast = mul(osc(freqs, "triangle"), adsr(n, 0.01, 0.03))
        breath = mul(bandpass(noise(seconds, rng), 2700.0, 3.0), adsr(n, 0.01, 0.03))
        mix_into(out, [b + 0.25 * r for b, r in zip(blast, breath)], int(at * SFX_RATE), 1.0)
    return fade_edges(out)


def shell_break(rng):
    """An egg smashed on iron: one sharp crunch, then the bits of shell pattering down."""
    out = silence(0.5)
    n = int(0.09 * SFX_RATE)
    crunch = mul(bandpass(noise(0.09, rng), 2400.0, 0.9), envelope(n, 0.0005, 45.0))
    mix_into(out, crunch, 0, 1.0)
    for _ in range(9):
        at = int(rng.uniform(0.06, 0.4) * SFX_RATE)
        m = int(0.03 * SFX_RATE)
        tick = mul(highpass(noise(0.03, rng), 3000.0), envelope(m, 0.0003, 160.0))
        mix_into(out, tick, at, rng.uniform(0.2, 0.5))
    return fade_edges(out)


def sink_gulp(rng):
    """Going under: a low gulp that falls, and bubbles rising after it."""
    out = silence(0.75)
    mix_into(out, bloop(420.0, 110.0, 0.25, 9.0), 0, 1.0)
    for k in range(6):
        at = int((0.18 + 0.08 * k + rng.uniform(0.0, 0.04)) * SFX_RATE)
        f = rng.uniform(600.0, 1000.0)
        mix_into(out, bloop(f, f * 1.8, 0.06, 40.0), at, 0.45 - 0.05 * k)
    return fade_edges(out)


# ------------------------------------------------------------------ animals

def voice(freqs, shape, bands, env):
    return mul(formants(osc(freqs, shape), bands), env)


def egg_crack(rng):
    out = silence(0.32)
    for at in (0.0, 0.07, 0.11, 0.2):
        n = int(0.05 * SFX_RATE)
        snap = mul(highpass(noise(0.05, rng), 1500.0), envelope(n, 0.0005, 90.0))
        mix_into(out, snap, int(at * SFX_RATE), rng.uniform(0.6, 1.0))
    return fade_edges(out)


def hatchling_peep(rng):
    out = silence(0.36)
    for at, f0, f1 in ((0.0, 2600.0, 3400.0), (0.18, 2800.0, 3600.0)):
        n = int(0.12 * SFX_RATE)
        chirp = mul(osc(glide(f0, f1, n, 0.7)), adsr(n, 0.01, 0.05))
        mix_into(out, chirp, int(at * SFX_RATE))
    return fade_edges(out)


def chicken_cluck(rng):
    out = silence(0.62)
    bands = [(700.0, 4.0, 1.0), (1500.0, 5.0, 0.5), (2800.0, 6.0, 0.2)]
    for at, length, f in ((0.0, 0.07, 420.0), (0.12, 0.07, 440.0), (0.26, 0.26, 520.0)):
        n = int(length * SFX_RATE)
        freqs = glide(f, f * (1.35 if length > 0.1 else 0.9), n, 0.6)
        mix_into(out, voice(freqs, "saw", bands, adsr(n, 0.006, 0.03)), int(at * SFX_RATE))
    return fade_edges(out)


def goose_honk(rng):
    n = int(0.45 * SFX_RATE)
    freqs = [330.0 + 25.0 * math.sin(TAU * 5.0 * i / SFX_RATE) - 60.0 * i / n for i in range(n)]
    bands = [(900.0, 6.0, 1.0), (1400.0, 8.0, 0.8), (2600.0, 6.0, 0.3)]
    return fade_edges(voice(freqs, "square", bands, adsr(n, 0.02, 0.12)))


def goat_bleat(rng):
    n = int(0.7 * SFX_RATE)
    freqs = [310.0 + 15.0 * math.sin(TAU * 7.0 * i / SFX_RATE) for i in range(n)]
    trem = [0.55 + 0.45 * math.sin(TAU * 22.0 * i / SFX_RATE) for i in range(n)]
    bands = [(600.0, 5.0, 1.0), (1700.0, 6.0, 0.6), (2500.0, 6.0, 0.3)]
    return fade_edges(mul(voice(freqs, "saw", bands, adsr(n, 0.03, 0.2)), trem))


def pig_oink(rng):
    out = silence(0.5)
    bands = [(450.0, 3.0, 1.0), (1100.0, 4.0, 0.5)]
    for at, f in ((0.0, 170.0), (0.24, 150.0)):
        n = int(0.2 * SFX_RATE)
        grunt = [f * (1.0 - 0.35 * i / n) + 30.0 * math.sin(TAU * 45.0 * i / SFX_RATE) for i in range(n)]
        mix_into(out, voice(grunt, "saw", bands, adsr(n, 0.01, 0.06)), int(at * SFX_RATE))
    return fade_edges(lowpass(out, 2500.0))


def sheep_baa(rng):
    n = int(0.8 * SFX_RATE)
    freqs = [260.0 + 12.0 * math.sin(TAU * 6.0 * i / SFX_RATE) - 30.0 * i / n for i in range(n)]
    trem = [0.6 + 0.4 * math.sin(TAU * 28.0 * i / SFX_RATE) for i in range(n)]
    bands = [(750.0, 5.0, 1.0), (1250.0, 6.0, 0.7), (2600.0, 5.0, 0.25)]
    return fade_edges(mul(voice(freqs, "saw", bands, adsr(n, 0.05, 0.25)), trem))


def cow_moo(rng):
    n = int(1.25 * SFX_RATE)
    freqs = []
    for i in range(n):
        t = i / n
        freqs.append(105.0 + 35.0 * math.sin(math.pi * min(1.0, t * 1.4)) - 15.0 * t)
    bands = [(300.0, 3.0, 1.0), (700.0, 5.0, 0.6), (1900.0, 4.0, 0.15)]
    return fade_edges(lowpass(voice(freqs, "saw", bands, adsr(n, 0.12, 0.35)), 1800.0))


# ------------------------------------------------------------------ jingles and UI

def note_hz(name):
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = names[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semis -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2.0 ** ((semis + 12 * (octave - 4)) / 12.0)


def pluck(freq, seconds, rate, decay=6.0, shape="triangle"):
    n = int(seconds * rate)
    body = mul(osc([freq] * n, shape, rate), envelope(n, 0.004, decay, rate))
    return lowpass(body, min(rate * 0.45, freq * 6.0), rate)


def win_jingle(rng):
    out = silence(1.7)
    step = 0.11
    for i, name in enumerate(("C5", "E5", "G5", "C6", "E6")):
        mix_into(out, pluck(note_hz(name), 0.5, SFX_RATE, 7.0, "square"), int(i * step * SFX_RATE), 0.5)
    chord_at = int(5 * step * SFX_RATE)
    for name in ("C5", "E5", "G5", "C6"):
        mix_into(out, pluck(note_hz(name), 1.1, SFX_RATE, 3.0), chord_at, 0.5)
    mix_into(out, bell(2093.0, 1.0, 4.0), chord_at, 0.3)
    return fade_edges(out)


def ui_click(rng):
    n = int(0.06 * SFX_RATE)
    tick = mul(tone(1800.0, 0.06), envelope(n, 0.0005, 80.0))
    snap = mul(highpass(noise(0.06, rng), 3000.0), envelope(n, 0.0002, 200.0))
    return fade_edges([a + 0.3 * b for a, b in zip(tick, snap)])


# ------------------------------------------------------------------ music loops

def music(bpm, beats_per_bar, progression, melody, bass_pattern, rng):
    """A seamless loop: chords as soft pads, a bass, a plucked melody; note tails wrap round."""
    rate = MUSIC_RATE
    beat = 60.0 / bpm
    bars = len(progression)
    total = int(round(bars * beats_per_bar * beat * rate))
    out = [0.0] * total
    for bar, chord in enumerate(progression):
        start = int(bar * beats_per_bar * beat * rate)
        length = beats_per_bar * beat
        for name in chord:
            n = int(length * rate)
            pad = mul(osc([note_hz(name)] * n, "triangle", rate), adsr(n, 0.25, 0.3, rate))
            mix_into(out, lowpass(pad, 900.0, rate), start, 0.11, wrap=True)
        root = note_hz(chord[0]) / 2.0
        for beat_index, factor in bass_pattern:
            at = start + int(beat_index * beat * rate)
            mix_into(out, pluck(root * factor, beat * 0.9, rate, 5.0, "sine"), at, 0.32, wrap=True)
    if sum(beats for _, beats in melody) != bars * beats_per_bar:
        raise ValueError("the melody must fill the loop exactly")
    position = 0.0
    for name, beats in melody:
        if name != "-":
            jitter = rng.uniform(0.9, 1.0)  # a little life in the dynamics
            mix_into(out, pluck(note_hz(name), beats * beat + 0.3, rate, 4.0), int(position * beat * rate),
                     0.3 * jitter, wrap=True)
        position += beats
    # Both ends meet: the loop is exactly its bars long and the tails wrapped round.
    return normalise(out, 0.35)


def music_farm(rng):
    progression = [("C4", "E4", "G4"), ("A3", "C4", "E4"), ("F3", "A3", "C4"), ("G3", "B3", "D4")] * 2
    melody = [
        ("E5", 1), ("G5", 1), ("A5", 1), ("G5", 1),
        ("E5", 1), ("C5", 1), ("D5", 2),
        ("C5", 1), ("A4", 1), ("C5", 1), ("D5", 1),
        ("B4", 2), ("G4", 2),
        ("E5", 1), ("G5", 1), ("A5", 1), ("C6", 1),
        ("A5", 1), ("G5", 1), ("E5", 2),
        ("F5", 1), ("E5", 1), ("D5", 1), ("C5", 1),
        ("D5", 2), ("-", 2),
    ]
    bass = [(0, 1.0), (2, 1.5)]
    return music(120, 4, progression, melody, bass, rng)


def music_meadow(rng):
    progression = [("G3", "B3", "D4"), ("E3", "G3", "B3"), ("C4", "E4", "G4"), ("D4", "F#4", "A4")] * 3
    melody = [
        ("D5", 2), ("B4", 1), ("G4", 2), ("B4", 1), ("C5", 2), ("E5", 1), ("D5", 3),
        ("G5", 2), ("F#5", 1), ("E5", 2), ("D5", 1), ("C5", 1), ("B4", 1), ("A4", 1), ("B4", 3),
        ("D5", 2), ("E5", 1), ("D5", 2), ("B4", 1), ("E5", 2), ("G5", 1), ("F#5", 2), ("A4", 1),
    ]
    bass = [(0, 1.0), (1, 1.5), (2, 1.5)]
    return music(120, 3, progression, melody, bass, rng)


SOUNDS = [
    ("kick", kick, SFX_RATE, 0.8),
    ("hit_wood", hit_wood, SFX_RATE, 0.75),
    ("hit_metal", hit_metal, SFX_RATE, 0.7),
    ("hit_hay", hit_hay, SFX_RATE, 0.6),
    ("hit_rubber", hit_rubber, SFX_RATE, 0.75),
    ("hit_water", hit_water, SFX_RATE, 0.7),
    ("splash", splash, SFX_RATE, 0.7),
    ("merge_chime", merge_chime, SFX_RATE, 0.7),
    ("egg_crack", egg_crack, SFX_RATE, 0.7),
    ("hatchling_peep", hatchling_peep, SFX_RATE, 0.6),
    ("chicken_cluck", chicken_cluck, SFX_RATE, 0.75),
    ("goose_honk", goose_honk, SFX_RATE, 0.7),
    ("goat_bleat", goat_bleat, SFX_RATE, 0.7),
    ("pig_oink", pig_oink, SFX_RATE, 0.75),
    ("sheep_baa", sheep_baa, SFX_RATE, 0.7),
    ("cow_moo", cow_moo, SFX_RATE, 0.8),
    ("win_jingle", win_jingle, SFX_RATE, 0.7),
    ("ui_click", ui_click, SFX_RATE, 0.5),
    ("music_farm", music_farm, MUSIC_RATE, None),
    ("music_meadow", music_meadow, MUSIC_RATE, None),
    # New sounds go last: each sound's seed follows its place in this list.
    ("merge_pop", merge_pop, SFX_RATE, 0.7),
    ("foul_whistle", foul_whistle, SFX_RATE, 0.55),
    ("shell_break", shell_break, SFX_RATE, 0.7),
    ("sink_gulp", sink_gulp, SFX_RATE, 0.7),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "..", "content", "assets", "Sounds")
    folder = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else default)
    os.makedirs(folder, exist_ok=True)
    for index, (name, make, rate, peak) in enumerate(SOUNDS):
        rng = random.Random(1000 + index)
        samples = make(rng)
        if peak is not None:
            samples = normalise(samples, peak)
        path = os.path.join(folder, name + ".wav")
        write_wav(path, samples, rate)
        print("%-16s %6.2f s  %7d bytes" % (name, len(samples) / rate, os.path.getsize(path)))


if __name__ == "__main__":
    main()

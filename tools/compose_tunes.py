#!/usr/bin/env python3
"""Writes the menu tunes' note data (assets/sounds/music/*.json) for the game's sequencer.

Each tune is composed from a seeded random walk over a chord progression, section by section, so the
same seed always gives the same notes. No two beats' worth of melody (with the chord under it) occur
twice in a tune, so no stretch of a couple of seconds repeats. Run it again after changing a style:

    python3 tools/compose_tunes.py            # writes both tunes
"""
import json
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "assets", "sounds", "music")

# Chords as MIDI roots with a quality; 0 = C.
MAJOR = [0, 4, 7]
MINOR = [0, 3, 7]

STYLES = {
    "bg1": dict(seed=2027, tempo=112, key=60, lead="lead", sections=[
        ("A", [(0, MAJOR), (9, MINOR), (5, MAJOR), (7, MAJOR)] * 2),
        ("B", [(5, MAJOR), (7, MAJOR), (4, MINOR), (9, MINOR), (2, MINOR), (7, MAJOR), (0, MAJOR), (7, MAJOR)]),
        ("A", [(0, MAJOR), (9, MINOR), (5, MAJOR), (7, MAJOR)] * 2),
        ("C", [(9, MINOR), (5, MAJOR), (0, MAJOR), (7, MAJOR), (9, MINOR), (2, MINOR), (5, MAJOR), (7, MAJOR)]),
    ], scale=[0, 2, 4, 5, 7, 9, 11]),
    "bg2": dict(seed=4711, tempo=96, key=57, lead="pluck", sections=[
        ("A", [(0, MINOR), (10, MAJOR), (8, MAJOR), (10, MAJOR)] * 2),
        ("B", [(5, MINOR), (0, MINOR), (3, MAJOR), (10, MAJOR), (5, MINOR), (8, MAJOR), (7, MINOR), (7, MINOR)]),
        ("A", [(0, MINOR), (10, MAJOR), (8, MAJOR), (10, MAJOR)] * 2),
        ("C", [(8, MAJOR), (3, MAJOR), (10, MAJOR), (0, MINOR), (8, MAJOR), (10, MAJOR), (0, MINOR), (0, MINOR)]),
    ], scale=[0, 2, 3, 5, 7, 8, 10]),
}

# Rhythms of one bar (4 beats): onsets with lengths, in beats.
RHYTHMS = [
    [(0, 1), (1, 0.5), (1.5, 0.5), (2, 1), (3, 1)],
    [(0, 1.5), (1.5, 0.5), (2, 0.5), (2.5, 0.5), (3, 1)],
    [(0, 0.5), (0.5, 0.5), (1, 1), (2, 0.5), (2.5, 0.5), (3, 1)],
    [(0, 2), (2, 0.5), (2.5, 0.5), (3, 0.5), (3.5, 0.5)],
    [(0, 0.75), (0.75, 0.75), (1.5, 0.5), (2, 1.5), (3.5, 0.5)],
    [(0.5, 0.5), (1, 0.5), (1.5, 1), (2.5, 0.5), (3, 1)],
    [(0, 1), (1, 1), (2, 0.5), (2.5, 0.5), (3, 0.5), (3.5, 0.5)],
    [(0, 0.5), (0.5, 1), (1.5, 0.5), (2, 2)],
]


def compose(name, style):
    rng = random.Random(style["seed"])
    key, scale = style["key"], style["scale"]
    pool = [key + 12 * o + s for o in (0, 1) for s in scale] + [key + 24]
    lead, bass, pad, kick, snare, hat = [], [], [], [], [], []
    seen = set()
    bar = 0
    pitch = key + 7
    for section, chords in style["sections"]:
        for root, quality in chords:
            start = bar * 4
            chord = [(key + root + q) % 12 for q in quality]
            for _ in range(400):
                notes = []
                p = pitch
                for onset, length in rng.choice(RHYTHMS):
                    strong = onset in (0, 2)
                    choices = [x for x in pool if abs(x - p) <= 5 and x != p] or pool
                    if strong:
                        choices = [x for x in choices if x % 12 in chord] or [x for x in pool if x % 12 in chord]
                    p = rng.choice(choices)
                    notes.append((onset, length, p, round(rng.uniform(0.7, 1.0), 2)))
                # Every two beats of melody with the chord beneath must be new to the tune.
                keys = []
                for b in range(4):
                    chunk = tuple((o - b, l, q) for o, l, q, _ in notes if b <= o < b + 2)
                    held = tuple(q for o, l, q, _ in notes if o < b < o + l)
                    keys.append((b, root, chunk, held))
                if not any(k in seen for k in keys):
                    seen.update(keys)
                    break
            else:
                sys.exit(f"{name}: no new melody for bar {bar}")
            pitch = notes[-1][2]
            lead += [[start + o, l, q, v] for o, l, q, v in notes]

            low = key - 24 + root
            if section == "A":
                line = [(0, 1, low), (1, 0.5, low + 12), (1.5, 0.5, low), (2, 1, low + 7), (3, 1, low + 12)]
            elif section == "B":
                line = [(0, 1.5, low), (1.5, 0.5, low + 7), (2, 1.5, low + 12), (3.5, 0.5, low + 7)]
            else:
                line = [(0, 0.5, low), (0.5, 0.5, low), (1, 1, low + 7), (2, 0.5, low + 10 if quality == MINOR else low + 11),
                        (2.5, 0.5, low + 12), (3, 1, low + 7)]
            bass += [[start + o, l, q, 0.8] for o, l, q in line]
            if section != "A" or bar >= 16:
                for q in quality:
                    pad.append([start, 3.9, key - 12 + root + q + (12 if root + q < 3 else 0), 0.45])

            fill = bar % 4 == 3
            kick += [[start + b, 0.2, 36, 0.9] for b in ((0, 2, 2.5) if section == "C" else (0, 2))]
            snare += [[start + b, 0.2, 38, 0.6] for b in ((1, 3, 3.5, 3.75) if fill else (1, 3))]
            hats = [x * 0.5 for x in range(8)] if section != "B" else [x * 0.5 + 0.5 for x in range(0, 8, 2)]
            hat += [[start + b, 0.1, 42, 0.35 if b % 1 else 0.5] for b in hats]
            bar += 1

    def r(notes):
        return [[round(a, 3), round(b, 3), c, d] for a, b, c, d in notes]

    return {
        "comment": "Made by tools/compose_tunes.py; edit the script and run it again rather than this file.",
        "tempo": style["tempo"],
        "lengthBeats": bar * 4,
        "tracks": [
            {"instrument": style["lead"], "volume": 0.9, "notes": r(lead)},
            {"instrument": "bass", "volume": 0.8, "notes": r(bass)},
            {"instrument": "pad", "volume": 0.35, "notes": r(pad)},
            {"instrument": "kick", "volume": 0.9, "notes": r(kick)},
            {"instrument": "snare", "volume": 0.5, "notes": r(snare)},
            {"instrument": "hat", "volume": 0.35, "notes": r(hat)},
        ],
    }


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, style in STYLES.items():
        tune = compose(name, style)
        path = os.path.join(OUT, name + ".json")
        with open(path, "w") as f:
            f.write("{\n")
            head = [f'  "{k}": {json.dumps(tune[k])}' for k in ("comment", "tempo", "lengthBeats")]
            f.write(",\n".join(head) + ',\n  "tracks": [\n')
            tracks = []
            for t in tune["tracks"]:
                notes = ",".join(json.dumps(n, separators=(",", ":")) for n in t["notes"])
                tracks.append(f'    {{"instrument": "{t["instrument"]}", "volume": {t["volume"]}, "notes": [{notes}]}}')
            f.write(",\n".join(tracks) + "\n  ]\n}\n")
        seconds = tune["lengthBeats"] * 60 / tune["tempo"]
        print(f"{path}: {tune['lengthBeats']} beats, {seconds:.1f} s")


if __name__ == "__main__":
    main()

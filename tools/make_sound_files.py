#!/usr/bin/env python3
"""Makes the game's recorded-style sound files (assets/sounds/*.ogg) from recipes of our own.

The game synthesises every sound it has no file for; these two are richer than its stand-ins and show
the file path. Each is written as WAV and encoded with oggenc (Debian's vorbis-tools, installed by
scripts/install-deps) at a low quality, as they are short and small:

    python3 tools/make_sound_files.py
"""
import math
import os
import random
import struct
import subprocess
import tempfile
import wave

RATE = 44100
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sounds")


def horn():
    # A city bus's two-tone air horn: two reedy tones a fourth apart with a little vibrato.
    n = int(0.8 * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        vib = 1 + 0.004 * math.sin(2 * math.pi * 5.5 * t)
        v = 0.0
        for f, g in ((330.0, 0.5), (440.0, 0.4)):
            for k in range(1, 8):
                v += g / k * math.sin(2 * math.pi * f * k * vib * t + k)
        env = min(1.0, t / 0.03) * min(1.0, (0.8 - t) / 0.08)
        out.append(0.35 * v * env)
    return out


def go_chime():
    # The go chime: two bell notes, a fifth apart.
    n = int(0.5 * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        v = 0.0
        for at, f in ((0.0, 880.0), (0.12, 1318.5)):
            u = t - at
            if u >= 0:
                v += math.exp(-u / 0.18) * (math.sin(2 * math.pi * f * u) + 0.3 * math.sin(2 * math.pi * 2.76 * f * u))
        out.append(0.35 * v * min(1.0, t / 0.003) * min(1.0, (0.5 - t) / 0.02))
    return out


def write(name, samples):
    peak = max(abs(s) for s in samples) or 1.0
    scale = 0.9 / peak
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, name + ".wav")
        with wave.open(wav, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(b"".join(struct.pack("<h", int(s * scale * 32767)) for s in samples))
        path = os.path.join(OUT, name + ".ogg")
        subprocess.run(["oggenc", "--quiet", "-q", "2", "-o", path, wav], check=True)
        print(f"{os.path.normpath(path)}: {os.path.getsize(path)} bytes")


def main():
    random.seed(7)
    write("horn", horn())
    write("go", go_chime())


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Describes a sound recording of the game (kerbside --headless --autopilot --record-audio FILE.wav)
second by second through its spectrum, with nothing but the standard library:

    python3 tools/audio_bands.py FILE.wav [SECONDS]

Per second: level (dBFS), peak, the strongest low frequency (the engine's firing rate), the spectral
centroid, and the share of energy in four bands: low (< 150 Hz: engine, rumble), mid (150 Hz-1 kHz),
presence (1-4 kHz: beeper, indicator, chimes) and air (> 4 kHz: brake hiss, door, tyres).
"""
import cmath
import math
import struct
import sys
import wave

N = 16384  # analysis window: 0.37 s, 2.7 Hz per bin


def fft(x):
    n = len(x)
    j = 0
    a = list(x)
    for i in range(1, n):
        bit = n >> 1
        while j & bit:
            j ^= bit
            bit >>= 1
        j |= bit
        if i < j:
            a[i], a[j] = a[j], a[i]
    size = 2
    while size <= n:
        w = cmath.exp(-2j * math.pi / size)
        half = size // 2
        for start in range(0, n, size):
            t = 1
            for k in range(start, start + half):
                u, v = a[k], a[k + half] * t
                a[k], a[k + half] = u + v, u - v
                t *= w
        size *= 2
    return a


def main():
    path = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 60.0
    with wave.open(path) as w:
        rate = w.getframerate()
        assert w.getnchannels() == 1 and w.getsampwidth() == 2, "expected 16-bit mono"
        frames = w.readframes(min(w.getnframes(), int(seconds * rate)))
    s = [v / 32768.0 for v in struct.unpack("<%dh" % (len(frames) // 2), frames)]
    peak = max(abs(v) for v in s)
    rms = math.sqrt(sum(v * v for v in s) / len(s))
    print(f"{path}: {len(s) / rate:.1f} s, peak {peak:.3f} ({20 * math.log10(peak):.1f} dBFS), "
          f"level {20 * math.log10(rms):.1f} dBFS, samples at full scale: {sum(1 for v in s if abs(v) >= 0.999)}")
    hann = [0.5 - 0.5 * math.cos(2 * math.pi * i / N) for i in range(N)]
    bands = [(0, 150), (150, 1000), (1000, 4000), (4000, rate / 2)]
    print(" t(s)  dBFS  peak  engine(Hz)  centroid(Hz)   low   mid  pres   air")
    for second in range(int(len(s) / rate)):
        at = second * rate
        block = s[at:at + rate]
        level = math.sqrt(sum(v * v for v in block) / len(block)) or 1e-9
        window = s[at + rate // 2 - N // 2: at + rate // 2 + N // 2]
        if len(window) < N:
            break
        spectrum = fft([v * h for v, h in zip(window, hann)])
        mag = [abs(c) ** 2 for c in spectrum[: N // 2]]
        hz = rate / N
        total = sum(mag) or 1e-12
        shares = [sum(mag[int(lo / hz): int(hi / hz)]) / total for lo, hi in bands]
        centroid = sum(i * hz * m for i, m in enumerate(mag)) / total
        lo, hi = int(20 / hz), int(200 / hz)
        low = max(range(lo, hi), key=lambda i: mag[i]) * hz
        print(f"{second:5d} {20 * math.log10(level):5.1f} {max(abs(v) for v in block):5.2f} {low:10.1f} "
              f"{centroid:13.0f} " + " ".join(f"{x:5.2f}" for x in shares))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: audio_bands.py FILE.wav [SECONDS]")
    try:
        main()
    except BrokenPipeError:  # the reader (e.g. head) had enough
        sys.exit(0)
    except (OSError, EOFError, wave.Error, ValueError) as e:
        sys.exit(f"audio_bands.py: cannot read {sys.argv[1]}: {str(e) or 'not a WAV file'}")

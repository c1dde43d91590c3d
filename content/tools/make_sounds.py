#!/usr/bin/env python3
"""Synthesises the showroom's five sound clips and the garage's button click as small 16-bit mono WAV files.

    python3 content/tools/make_sounds.py     # writes content/sounds/*.wav

Standard library only. Every clip is short, at 22050 Hz, with soft fades at
both ends so that it never clicks, and peaks below full scale.
"""
import math
import os
import random
import struct
import wave

RATE = 22050
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sounds")


def envelope(n, attack, release):
    """Linear attack, exponential-ish release, as a per-sample gain list."""
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    out = []
    for i in range(n):
        g = 1.0
        if i < a:
            g = i / a
        tail = n - i
        if tail < r:
            g *= (tail / r) ** 2
        out.append(g)
    return out


def glide(f0, f1, seconds, shape=1.0):
    """Phase-continuous sine gliding exponentially from f0 to f1."""
    n = int(seconds * RATE)
    phase = 0.0
    out = []
    for i in range(n):
        t = (i / n) ** shape
        f = f0 * (f1 / f0) ** t
        phase += 2 * math.pi * f / RATE
        out.append(math.sin(phase))
    return out


def mix(*tracks):
    n = max(len(t) for t, _ in tracks)
    out = [0.0] * n
    for t, gain in tracks:
        for i, s in enumerate(t):
            out[i] += s * gain
    return out


def apply(samples, gains):
    return [s * g for s, g in zip(samples, gains)]


def lowpass(samples, cutoff_start, cutoff_end):
    """One-pole low-pass whose cutoff moves linearly over the clip."""
    out = []
    y = 0.0
    n = len(samples)
    for i, x in enumerate(samples):
        fc = cutoff_start + (cutoff_end - cutoff_start) * i / n
        k = 1.0 - math.exp(-2 * math.pi * fc / RATE)
        y += (x - y) * k
        out.append(y)
    return out


def normalise(samples, peak=0.7):
    m = max(abs(s) for s in samples) or 1.0
    return [s * peak / m for s in samples]


def shimmer(seconds, base, rising):
    """A glide with a fifth and an octave above, for the light switch."""
    f0, f1 = (base, base * 2) if rising else (base * 2, base)
    return mix((glide(f0, f1, seconds, 0.6), 0.6), (glide(f0 * 1.5, f1 * 1.5, seconds, 0.6), 0.25),
               (glide(f0 * 2, f1 * 2, seconds, 0.6), 0.15))


def light_open():
    s = shimmer(0.55, 440.0, True)
    return apply(s, envelope(len(s), 0.02, 0.3))


def light_close():
    s = shimmer(0.45, 440.0, False)
    return apply(s, envelope(len(s), 0.01, 0.3))


def explode():
    """A filtered noise whoosh over a low thump."""
    rnd = random.Random(7)
    n = int(0.8 * RATE)
    noise = [rnd.uniform(-1, 1) for _ in range(n)]
    whoosh = lowpass(noise, 300.0, 3000.0)
    whoosh = apply(whoosh, envelope(n, 0.25, 0.45))
    thump = apply(glide(110.0, 45.0, 0.35), envelope(int(0.35 * RATE), 0.005, 0.3))
    return mix((whoosh, 1.6), (thump, 0.6))


def color_wheel():
    """A short bright pop: two quick partials."""
    a = apply(glide(660.0, 990.0, 0.18, 0.3), envelope(int(0.18 * RATE), 0.003, 0.16))
    b = apply(glide(1320.0, 1980.0, 0.12, 0.3), envelope(int(0.12 * RATE), 0.003, 0.1))
    return mix((a, 0.7), (b, 0.25))


def car_color_change():
    """A sparkling arpeggio that lasts about as long as the colour wave."""
    notes = [523.25, 659.25, 783.99, 1046.5, 1318.5]
    step = 0.12
    n = int((step * len(notes) + 0.7) * RATE)
    out = [0.0] * n
    for k, f in enumerate(notes):
        tone = glide(f, f * 1.003, 0.7)
        tone = apply(tone, envelope(len(tone), 0.004, 0.65))
        start = int(k * step * RATE)
        for i, s in enumerate(tone):
            out[start + i] += s * (0.5 - 0.05 * k)
    return out


def button_click():
    """A soft, short tick: a falling blip over a breath of filtered noise."""
    n = int(0.07 * RATE)
    blip = apply(glide(1800.0, 900.0, 0.07, 0.5), envelope(n, 0.001, 0.06))
    rnd = random.Random(7)
    tick = apply(lowpass([rnd.uniform(-1, 1) for _ in range(n)], 4000.0, 2500.0), envelope(n, 0.0005, 0.02))
    return mix((blip, 0.6), (tick, 0.4))


def write(name, samples):
    samples = normalise(samples)
    path = os.path.join(OUT, name + ".wav")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))
    return path, len(samples) / RATE


def main():
    os.makedirs(OUT, exist_ok=True)
    clips = {"light_open": light_open(), "light_close": light_close(), "explode": explode(),
             "color_wheel": color_wheel(), "car_color_change": car_color_change(),
             "button_click": button_click()}
    for name, samples in clips.items():
        path, seconds = write(name, samples)
        size = os.path.getsize(path)
        assert size < 64 * 1024, f"{path} is too large ({size} bytes)"
        print(f"{os.path.relpath(path)}: {seconds:.2f} s, {size} bytes")


if __name__ == "__main__":
    main()

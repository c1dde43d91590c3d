#!/usr/bin/env python3
"""Writes the dashboard HUD: its textures, sounds and the template every track
scene copies.

    python3 content/tools/make_hud.py

Writes content/textures/hud/*.png (dial faces, digit strips, compass tape,
lamp icons, G-ball), content/textures/hud/*_view.json (the map and mirror
render textures), content/sounds/hud/*.wav (the UI clips and the engine loop)
and content/templates/hud.json. Standard library only.

The layout is made for a 1280 x 720 reference canvas: the cluster sits at the
bottom centre, the map at the top right, the mirror at the top centre, the
compass tape and message line below it; the lamps sit outside every panel that
the HUD toggles, so hiding a panel never hides a warning.
"""
import json
import math
import os
import struct
import wave
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
TEX = os.path.join(ROOT, "textures", "hud")
SND = os.path.join(ROOT, "sounds", "hud")
RATE = 22050

# ---------------------------------------------------------------- pictures


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a) in 0..1, y from the top."""
    rows = []
    for y in range(height):
        row = bytearray([0])
        for x in range(width):
            r, g, b, a = pixel(x, y)
            row += bytes(max(0, min(255, int(round(c * 255)))) for c in (r, g, b, a))
        rows.append(bytes(row))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def smooth(edge, d, soft=1.0):
    """1 inside (d < edge), 0 outside, anti-aliased over `soft` pixels."""
    return max(0.0, min(1.0, (edge - d) / soft + 0.5))


# A 5 x 7 pixel font for the digits and the compass letters.
GLYPHS = {
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "7": ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "W": ["10001", "10001", "10001", "10101", "10101", "10101", "01010"],
}


def glyph_at(ch, gx, gy):
    """Coverage of glyph `ch` at glyph-space (gx, gy) in 0..5 x 0..7."""
    rows = GLYPHS[ch]
    ix, iy = int(gx), int(gy)
    if 0 <= ix < 5 and 0 <= iy < 7:
        return 1.0 if rows[iy][ix] == "1" else 0.0
    return 0.0


def digit_strip(path, width=32, cell=48):
    """Ten cells 0..9 from the bottom up (UV y grows upward), repeating."""
    height = cell * 10

    def px(x, y):
        # Row 0 is the top; cell k (digit k) spans UV y k/10..(k+1)/10.
        from_bottom = height - 1 - y
        digit = from_bottom // cell
        cy = from_bottom % cell  # 0 at the bottom of the cell
        gx = (x - (width - 20) / 2) / 4.0
        gy = (cell - 1 - cy - (cell - 28) / 2) / 4.0
        a = glyph_at(str(digit), gx, gy)
        return (1, 1, 1, a)

    write_png(path, width, height, px)


def dial_face(path, size=256, ticks=10):
    c = size / 2

    def px(x, y):
        dx, dy = x + 0.5 - c, y + 0.5 - c
        d = math.hypot(dx, dy)
        ring = smooth(c - 2, d) * (1 - smooth(c - 8, d))
        face = smooth(c - 8, d) * 0.55
        ang = math.degrees(math.atan2(dx, -dy)) % 360  # 0 at the top, clockwise
        tick = 0.0
        # The dial sweeps 270 degrees clockwise from the lower left.
        sweep = (ang - 225) % 360
        if sweep <= 270 and c - 26 < d < c - 10:
            step = 270 / ticks
            near = abs(((sweep + step / 2) % step) - step / 2)
            tick = smooth(1.6, near * d * math.pi / 180)
            if sweep > 270 * 0.8:
                return (1.0, 0.25, 0.2, max(tick, ring))
        a = max(ring, tick, face)
        glow = max(ring, tick)
        return (0.55 + 0.45 * glow, 0.8 + 0.2 * glow, 1.0, a)

    write_png(path, size, size, px)


def pointer(path, width=16, height=128):
    def px(x, y):
        half = (width / 2) * (0.35 + 0.65 * y / height)
        d = abs(x + 0.5 - width / 2)
        a = smooth(half, d) * (1 if y > 8 else 0)
        return (1.0, 0.42, 0.1, a)

    write_png(path, width, height, px)


def compass_tape(path, width=720, height=40):
    """One full turn across the width, N at x = 0; repeats horizontally."""

    def px(x, y):
        deg = x * 360 / width
        a = 0.0
        near10 = abs(((deg + 5) % 10) - 5)
        if near10 < 0.6 and y > height - 12:
            a = 0.9
        for label, at in (("N", 0), ("E", 90), ("S", 180), ("W", 270)):
            dd = ((deg - at + 180) % 360) - 180
            gx = (dd * width / 360 + 7.5) / 3.0
            gy = (y - 4) / 3.0
            a = max(a, glyph_at(label, gx, gy))
        return (1, 1, 1, a)

    write_png(path, width, height, px)


def icon(path, shape, size=64):
    c = size / 2

    def px(x, y):
        u, v = (x + 0.5 - c) / c, (y + 0.5 - c) / c  # -1..1, v down
        return (1, 1, 1, shape(u, v))

    write_png(path, size, size, px)


def arrow_left(u, v):
    head = 1.0 if (u < 0 and abs(v) < (u + 1.0) * 0.9) else 0.0
    shaft = 1.0 if (-0.1 <= u < 0.85 and abs(v) < 0.28) else 0.0
    return max(head, shaft)


def arrow_right(u, v):
    return arrow_left(-u, v)


def headlamp(u, v):
    bulb = 1.0 if ((u + 0.15) ** 2 / 0.25 + v * v / 0.45 < 1 and u < 0.0) else 0.0
    flat = 1.0 if (-0.15 <= u <= 0.0 and abs(v) < 0.67) else 0.0
    beams = 0.0
    for k in (-0.45, -0.15, 0.15, 0.45):
        if 0.2 < u < 0.9 and abs(v - k) < 0.07:
            beams = 1.0
    return max(bulb, flat, beams)


def thermometer(u, v):
    stem = 1.0 if (abs(u) < 0.14 and -0.85 < v < 0.4) else 0.0
    bulb = 1.0 if (u * u + (v - 0.55) ** 2 < 0.09) else 0.0
    marks = 1.0 if (0.2 < u < 0.5 and any(abs(v - m) < 0.05 for m in (-0.6, -0.3, 0.0))) else 0.0
    wave_ = 1.0 if (v > 0.78 and abs(0.06 * math.sin(u * 9) - (v - 0.86)) < 0.05) else 0.0
    return max(stem, bulb, marks, wave_)


def fuel_pump(u, v):
    body = 1.0 if (-0.7 < u < 0.2 and -0.8 < v < 0.85) else 0.0
    window = 1.0 if (-0.55 < u < 0.05 and -0.6 < v < -0.15) else 0.0
    hose = 1.0 if (0.3 < u < 0.45 and -0.45 < v < 0.6) or (0.2 < u < 0.45 and -0.55 < v < -0.4) else 0.0
    return max(0.0, body - window) if not hose else 1.0


def ball(u, v):
    return smooth(0.9, math.hypot(u, v), 0.06)


def ring(u, v):
    d = math.hypot(u, v)
    return max(smooth(0.98, d, 0.03) * (1 - smooth(0.92, d, 0.03)), 0.25 * smooth(0.92, d, 0.03),
               0.6 * (1.0 if (abs(u) < 0.01 or abs(v) < 0.01) and d < 0.92 else 0.0))


def car_symbol(u, v):
    return 1.0 if (abs(u) < 0.55 * (0.4 + 0.6 * (v + 1) / 2) and -0.9 < v < 0.9) else 0.0


def panel(u, v):
    # A rounded dark panel, opaque in the middle.
    du, dv = max(abs(u) - 0.8, 0), max(abs(v) - 0.8, 0)
    return 0.9 * smooth(0.2, math.hypot(du, dv), 0.02)


# ---------------------------------------------------------------- sounds


def write_wav(name, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = 0.7 / peak
    with wave.open(os.path.join(SND, name), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s * scale)) * 32767)) for s in samples))


def tone(freq, seconds, decay=8.0, harmonics=(1.0,)):
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        env = math.exp(-decay * t) * min(1.0, i / (0.004 * RATE)) * min(1.0, (n - i) / (0.004 * RATE))
        out.append(env * sum(a * math.sin(2 * math.pi * freq * (k + 1) * t) for k, a in enumerate(harmonics)))
    return out


def relay_click(seconds=0.05, seed=7):
    import random

    rnd = random.Random(seed)
    n = int(seconds * RATE)
    out, low = [], 0.0
    for i in range(n):
        low = 0.6 * low + 0.4 * rnd.uniform(-1, 1)
        out.append(low * math.exp(-90 * i / RATE) + 0.5 * math.sin(2 * math.pi * 1800 * i / RATE) * math.exp(-140 * i / RATE))
    return out


def pad(samples, seconds):
    return samples + [0.0] * max(0, int(seconds * RATE) - len(samples))


def engine_loop(seconds=1.0, base=55.0):
    """A whole number of cycles of every partial, so it loops without a seam."""
    n = int(seconds * RATE)
    f = round(base * seconds) / seconds
    parts = [(1, 1.0), (2, 0.55), (3, 0.35), (4, 0.22), (6, 0.12), (8, 0.06)]
    out = []
    for i in range(n):
        t = i / RATE
        # The firing pulses: a 4-cylinder's second order throbbing the partials.
        throb = 0.75 + 0.25 * math.sin(2 * math.pi * 2 * f * t)
        out.append(throb * sum(a * math.sin(2 * math.pi * f * k * t) for k, a in parts))
    return out


def starter(seconds=0.9):
    n = int(seconds * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / n
        f = 18 + 40 * t * t
        phase += 2 * math.pi * f / RATE
        crank = (math.sin(phase) > 0.3) * 0.6
        catch = engine_loop(seconds, 55)[i] * smooth(0.0, 0.7 - t, 0.15) if False else 0.0
        out.append(crank * math.sin(2 * math.pi * 120 * i / RATE) * (1 - t * 0.3) + catch)
    return out + [s * 0.8 * min(1, k / 2000) for k, s in enumerate(engine_loop(0.5))]


def sounds():
    os.makedirs(SND, exist_ok=True)
    write_wav("hover.wav", tone(1320, 0.06, 40))
    write_wav("click.wav", tone(2400, 0.04, 80, (1.0, 0.3)))
    write_wav("effect.wav", tone(880, 0.25, 10, (1.0, 0.4, 0.2)))
    write_wav("start.wav", starter())
    chime = tone(988, 0.35, 6, (1.0, 0.3)) + tone(784, 0.5, 5, (1.0, 0.3))
    write_wav("warning.wav", chime)
    write_wav("signal.wav", relay_click())
    # The tick loops: "tick" at the start, "tock" halfway, 0.8 s a cycle.
    tick = pad(relay_click(0.04, 3), 0.4) + pad([s * 0.7 for s in relay_click(0.04, 5)], 0.4)
    write_wav("tick.wav", tick)
    write_wav("button.wav", tone(1600, 0.05, 60, (1.0, 0.5)))
    write_wav("engine.wav", engine_loop())


# ---------------------------------------------------------------- template


def rect(anchor_min, anchor_max, size, pos=(0, 0), pivot=(0.5, 0.5)):
    return {"component": "UIRect", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "sizeDelta": list(size), "anchoredPosition": list(pos)}


def centred(size, pos=(0, 0)):
    return rect((0.5, 0.5), (0.5, 0.5), size, pos)


def text(name, size, pos, font_size, value="", align="MiddleCenter", colour=(0.85, 0.95, 1, 1), extra=()):
    return {"name": name, "components": [centred(size, pos),
                                        {"component": "Text", "text": value, "fontSize": font_size,
                                         "alignment": align, "color": list(colour), "raycastTarget": False},
                                        *extra]}


def image(name, size, pos, sprite=None, colour=(1, 1, 1, 1), extra=(), children=(), anchor=None, active=True):
    comp = {"component": "Image", "color": list(colour), "raycastTarget": False}
    if sprite:
        comp["sprite"] = sprite
    r = rect(anchor[0], anchor[1], size, pos, anchor[2]) if anchor else centred(size, pos)
    o = {"name": name, "components": [r, comp, *extra]}
    if children:
        o["children"] = list(children)
    if not active:
        o["active"] = False
    return o


DAY = [0.55, 0.85, 1.0, 1.0]
NIGHT = [1.0, 0.62, 0.25, 1.0]


def day_night(colour_day=DAY, colour_night=NIGHT):
    """Follows the head lamps: colour 0 by day, 1 with the lamps on."""
    return {"component": "ColorImg", "colors": [colour_day, colour_night]}


def counter(name, pos, digits, cell=(22, 33), path=""):
    """A rolling counter: the units digit continuous, the others discrete,
    each passing the number on to the next more significant one."""
    width = cell[0] * digits
    kids = []
    for i in range(digits):
        x = width / 2 - cell[0] * (i + 0.5)
        roll = {"component": "RollDigitIndicator", "rawImg": f"{path}/{name}/Digit {i}",
                "factor": 10.0 ** -i, "continuousMode": i == 0}
        if i + 1 < digits:
            roll.update({"sendValueToNext": True, "sendRaw": True, "nextDigit": f"{path}/{name}/Digit {i + 1}"})
        kids.append({"name": f"Digit {i}", "components": [
            centred(cell, (x, 0)),
            {"component": "RawImage", "texture": "textures/hud/digits.png", "uvRect": [0, 0, 1, 0.1],
             "color": [0.85, 0.95, 1, 1], "raycastTarget": False}, roll]})
    return {"name": name, "components": [centred((width, cell[1]), pos),
                                         {"component": "Image", "color": [0, 0, 0, 0.55], "raycastTarget": False},
                                         {"component": "Mask", "showMaskGraphic": True}],
            "children": kids}


def dial(name, pos, label, value_name, big_digits=False, path=""):
    face = image("Face", (250, 250), (0, 0), "textures/hud/dial.png", extra=[day_night()])
    # 0 at the lower left, full scale 270 degrees clockwise at the lower right.
    needle = {"name": "Needle Pivot", "components": [centred((0, 0), (0, 0)),
                                                     {"component": "PointerIndicator",
                                                      "pointer": f"{path}/{name}/Needle Pivot",
                                                      "minAngle": 135, "maxAngle": -135}],
              "rotation": [0, 0, 135],
              "children": [image("Needle", (10, 104), (0, 50), "textures/hud/pointer.png")]}
    readout = text(value_name, (200, 60), (0, -4), 46 if big_digits else 34)
    unit = text(label + " Unit", (120, 24), (0, -44), 16, label, colour=(0.6, 0.75, 0.85, 1))
    return {"name": name, "components": [centred((250, 250), pos)], "children": [face, needle, readout, unit]}


CP = "HUD/Canvas/Car Panel"
DC = CP + "/Data Console"


def template():
    hud_root = "HUD"
    p = lambda *parts: "/".join((hud_root,) + parts)
    cluster_children = [
        image("Backdrop", (900, 250), (0, 0), "textures/hud/panel.png", colour=(0.02, 0.04, 0.07, 0.82)),
        dial("Speed Dial", (-300, 0), "km/h", "Speed Text", True, CP),
        dial("Rev Dial", (300, 0), "rpm", "Engine Text", path=CP),
        text("Gear Text", (80, 70), (0, 55), 52, "N", colour=(1, 1, 1, 1)),
        counter("Speed Counter", (-300, -84), 3, path=CP),
        counter("Rev Counter", (300, -84), 5, path=CP),
        {"name": "Data Console", "components": [centred((300, 130), (0, -50))], "children": [
            text("Fuel Label", (70, 22), (-105, 48), 15, "FUEL", colour=(0.6, 0.75, 0.85, 1)),
            text("Fuel Text", (70, 26), (-105, 26), 22, "0"),
            text("Fuel Flow Label", (90, 22), (0, 48), 15, "FLOW", colour=(0.6, 0.75, 0.85, 1)),
            text("Fuel Flow Text", (90, 26), (0, 26), 22, "0.0"),
            text("Temperature Label", (70, 22), (105, 48), 15, "TEMP", colour=(0.6, 0.75, 0.85, 1)),
            text("Temperature Text", (70, 26), (105, 26), 22, "0"),
            text("Trip Label", (70, 20), (-105, -2), 15, "TRIP", colour=(0.6, 0.75, 0.85, 1)),
            counter("Trip Counter", (-105, -28), 5, (16, 24), DC),
            text("Trip Text", (1, 1), (-400, -400), 1),
            text("G Label", (70, 20), (30, -2), 15, "G", colour=(0.6, 0.75, 0.85, 1)),
            text("G Text", (60, 24), (30, -26), 20, "0.0"),
            text("Side G Text", (60, 20), (30, -48), 15, "0.0", colour=(0.6, 0.75, 0.85, 1)),
            text("Forward G Text", (60, 20), (88, -48), 15, "0.0", colour=(0.6, 0.75, 0.85, 1)),
            image("G Ring", (70, 70), (105, -30), "textures/hud/ring.png", colour=(0.55, 0.85, 1, 0.9),
                  extra=[{"component": "CircleIndicator", "ball": DC + "/G Ring/G Ball", "maxDistance": 28}],
                  children=[image("G Ball", (14, 14), (0, 0), "textures/hud/ball.png", colour=(1, 0.45, 0.15, 1))]),
            counter("Fuel Counter", (-105, -70), 3, (14, 21), DC),
            counter("Temperature Counter", (105, -70), 3, (14, 21), DC),
        ]},
    ]
    car_panel = {"name": "Car Panel", "components": [rect((0.5, 0), (0.5, 0), (900, 250), (0, 20), (0.5, 0))],
                 "children": cluster_children}

    compass = {"name": "Compass", "components": [rect((0.5, 1), (0.5, 1), (360, 64), (0, -150), (0.5, 1))],
               "children": [
                   image("Tape Backdrop", (360, 40), (0, 10), colour=(0.02, 0.04, 0.07, 0.75)),
                   {"name": "Tape", "components": [centred((360, 40), (0, 10)),
                                                   {"component": "RawImage", "texture": "textures/hud/compass.png",
                                                    "uvRect": [-0.25, 0, 0.5, 1], "color": DAY, "raycastTarget": False},
                                                   day_night(), {"component": "CompassBar", "rawImg": "HUD/Canvas/Compass/Tape"}]},
                   image("Lubber Line", (3, 44), (0, 10), colour=(1, 0.45, 0.15, 1)),
                   text("Heading Text", (80, 22), (0, -22), 18, "000"),
                   counter("Heading Counter", (120, -22), 3, (12, 18), "HUD/Canvas/Compass"),
               ]}
    gps = {"name": "GPS Map", "components": [rect((1, 1), (1, 1), (300, 220), (-20, -20), (1, 1))],
           "children": [
               image("Frame", (308, 228), (0, 0), colour=(0.55, 0.85, 1, 0.9), extra=[day_night()]),
               {"name": "View", "components": [centred((300, 220)),
                                               {"component": "RawImage", "renderTexture": "textures/hud/map_view.json",
                                                "raycastTarget": False}]},
               image("Car Symbol", (18, 26), (0, 0), "textures/hud/car.png", colour=(1, 0.45, 0.15, 1)),
               image("Compass Rose", (44, 44), (120, 80), "textures/hud/ring.png", colour=(1, 1, 1, 0.8),
                     children=[text("North", (16, 16), (0, 14), 12, "N")]),
           ]}
    mirror = {"name": "Rear Mirror", "components": [rect((0.5, 1), (0.5, 1), (400, 110), (0, -16), (0.5, 1))],
              "children": [
                  image("Frame", (408, 118), (0, 0), colour=(0.08, 0.1, 0.12, 1)),
                  # Mirrored left to right, as a mirror shows the road behind.
                  {"name": "View", "components": [centred((400, 110)),
                                                  {"component": "RawImage",
                                                   "renderTexture": "textures/hud/mirror_view.json",
                                                   "uvRect": [1, 0, -1, 1], "raycastTarget": False}]},
              ]}

    def lamp(name, pos, sprite, colour):
        return image(name, (38, 38), pos, sprite, colour=colour, active=False,
                     anchor=((0.5, 0), (0.5, 0), (0.5, 0.5)))

    lamps = {"name": "Lamps", "components": [rect((0, 0), (1, 1), (0, 0))], "children": [
        lamp("Turn Left Lamp", (-170, 300), "textures/hud/arrow_left.png", (0.2, 1, 0.35, 1)),
        lamp("Head Lamp", (-60, 300), "textures/hud/headlamp.png", (0.3, 0.6, 1, 1)),
        lamp("Temperature Lamp", (0, 300), "textures/hud/thermometer.png", (1, 0.25, 0.2, 1)),
        lamp("Fuel Lamp", (60, 300), "textures/hud/fuel.png", (1, 0.7, 0.1, 1)),
        lamp("Turn Right Lamp", (170, 300), "textures/hud/arrow_right.png", (0.2, 1, 0.35, 1)),
    ]}
    console = {"name": "Message Console", "components": [rect((0.5, 1), (0.5, 1), (600, 34), (0, -220), (0.5, 1)),
                                                         {"component": "DisplayMsg", "msgTxt": p("Canvas", "Message Console", "Line")}],
               "children": [text("Line", (600, 34), (0, 0), 24, "", colour=(1, 1, 1, 1))]}

    canvas = {"name": "Canvas", "components": [{"component": "Canvas"},
                                               {"component": "CanvasScaler", "referenceResolution": [1280, 720]}],
              "children": [car_panel, compass, gps, mirror, lamps, console]}

    sounds_obj = {"name": "UI Sounds", "components": [
        {"component": "AudioSource", "loop": True, "playOnEnable": False, "volume": 0.8},
        {"component": "SndPlayer", "sounds": [f"sounds/hud/{n}.wav" for n in
                                              ("hover", "click", "effect", "start", "warning", "signal", "tick",
                                               "button")]}]}
    engine_obj = {"name": "Engine Sound", "components": [
        {"component": "AudioSource", "clip": "sounds/hud/engine.wav", "loop": True, "playOnEnable": False,
         "volume": 0.45}]}
    map_cam = {"name": "Map Camera", "position": [0, 80, 0], "rotation": [90, 0, 0], "components": [
        {"component": "Camera", "orthographic": True, "orthographicSize": 30, "clearFlags": "SolidColor",
         "backgroundColor": [0.05, 0.08, 0.1, 1], "farClipPlane": 200, "depth": -2,
         "targetTexture": "textures/hud/map_view.json"},
        # Its forward axis points down, so -80 along it holds it 80 above the car.
        {"component": "MoveObject", "moveObj": p("Map Camera"), "rotate": False, "positionOffSet": [0, 0, -80]}]}

    # The rear camera rides on the car looking back; the track scene points its
    # mover at the car as the HUD does for the map.
    mirror_rig = {"name": "Mirror Rig", "components": [{"component": "MoveObject", "moveObj": p("Mirror Rig")}],
                  "children": [{"name": "Mirror Camera", "position": [0, 1.3, -0.6], "rotation": [4, 180, 0],
                                "components": [{"component": "Camera", "fieldOfView": 40, "nearClipPlane": 0.5,
                                                "farClipPlane": 300,
                                                "depth": -1, "targetTexture": "textures/hud/mirror_view.json"}]}]}

    def ref(*parts):
        return p("Canvas", *parts)

    cp = lambda *parts: ref("Car Panel", *parts)
    dc = lambda *parts: cp("Data Console", *parts)
    hud = {
        "component": "AutomotiveGUI",
        "carPanel": cp(),
        "consoleMsg": ref("Message Console"),
        "mapCamObj": p("Map Camera"),
        "mapGUI": ref("GPS Map"),
        "mirrorGUI": ref("Rear Mirror"),
        "dataConsoleGUI": cp("Data Console"),
        "compassGUI": ref("Compass"),
        "lampLight": ref("Lamps", "Head Lamp"),
        "turnLeftLight": ref("Lamps", "Turn Left Lamp"),
        "turnRightLight": ref("Lamps", "Turn Right Lamp"),
        "temperatureLight": ref("Lamps", "Temperature Lamp"),
        "fuelLight": ref("Lamps", "Fuel Lamp"),
        "carGPS": ref("GPS Map", "Car Symbol"),
        "compassHSI": ref("GPS Map", "Compass Rose"),
        "headingTxt": ref("Compass", "Heading Text"),
        "compassBar": ref("Compass", "Tape"),
        "headingRollDigit": ref("Compass", "Heading Counter", "Digit 0"),
        "speedAmplitude": 3.6,
        "speedRollDigit": cp("Speed Counter", "Digit 0"),
        "speedPointer": cp("Speed Dial", "Needle Pivot"),
        "speedTxt": cp("Speed Dial", "Speed Text"),
        "gearTxt": cp("Gear Text"),
        "tripAmplitude": 0.001,
        "tripRollDigit": dc("Trip Counter", "Digit 0"),
        "tripTxt": dc("Trip Text"),
        "carGCircle": dc("G Ring"),
        "carGTxt": dc("G Text"),
        "horizontalCarGTxt": dc("Side G Text"),
        "forwardCarGTxt": dc("Forward G Text"),
        "maxRPM": 8000,
        "enginePointer": cp("Rev Dial", "Needle Pivot"),
        "engineRollDigit": cp("Rev Counter", "Digit 0"),
        "engineTxt": cp("Rev Dial", "Engine Text"),
        "fuelRollDigit": dc("Fuel Counter", "Digit 0"),
        "fuelTxt": dc("Fuel Text"),
        "fuelFlowTxt": dc("Fuel Flow Text"),
        "temperatureRollDigit": dc("Temperature Counter", "Digit 0"),
        "temperatureTxt": dc("Temperature Text"),
        "maxSpeed": 240,
        "EngineAS": p("Engine Sound"),
    }
    root = {"name": hud_root, "components": [hud],
            "children": [canvas, sounds_obj, engine_obj, map_cam, mirror_rig]}
    return {"object": root}


def main():
    os.makedirs(TEX, exist_ok=True)
    digit_strip(os.path.join(TEX, "digits.png"))
    dial_face(os.path.join(TEX, "dial.png"))
    pointer(os.path.join(TEX, "pointer.png"))
    compass_tape(os.path.join(TEX, "compass.png"))
    for name, shape in (("arrow_left", arrow_left), ("arrow_right", arrow_right), ("headlamp", headlamp),
                        ("thermometer", thermometer), ("fuel", fuel_pump), ("ball", ball), ("ring", ring),
                        ("car", car_symbol), ("panel", panel)):
        icon(os.path.join(TEX, name + ".png"), shape)
    for name, size in (("map_view", (320, 240)), ("mirror_view", (400, 110))):
        with open(os.path.join(TEX, name + ".json"), "w") as f:
            json.dump({"width": size[0], "height": size[1]}, f)
            f.write("\n")
    sounds()
    with open(os.path.join(ROOT, "templates", "hud.json"), "w") as f:
        json.dump(template(), f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Generates the showroom's two environment cube maps as PNG faces.

    python3 content/tools/make_cubemaps.py   # writes content/cubemaps/

`showroom` is the sharp studio the car paint and chrome reflect: a dark hall
with long soft-box panels overhead, a warm strip light on each side wall and a
grey floor. `showroom_blur` is the same room averaged over wide cones, the
diffuse light that surfaces take from it. Faces follow the GL order and
orientation (+X -X +Y -Y +Z -Z, rows top-down as seen from inside), in the
engine's world: y up, z forward, x right.

Standard library only (zlib, struct, math).
"""
import json
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "cubemaps")
FACES = ["px", "nx", "py", "ny", "pz", "nz"]


def face_direction(face, u, v):
    return [(1, v, -u), (-1, v, u), (u, 1, -v), (u, -1, v), (u, v, 1), (-u, v, -1)][face]


def normalize(d):
    n = math.sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2])
    return (d[0] / n, d[1] / n, d[2] / n)


def smooth(e0, e1, x):
    t = max(0.0, min(1.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


def room(d):
    """Radiance of the studio seen along unit direction d (linear-ish 0..~4)."""
    x, y, z = d
    # walls: dark blue-grey, a little lighter towards the floor line
    base = 0.05 + 0.05 * (1 - abs(y))
    c = [base * 0.9, base * 0.95, base * 1.15]
    if y > 0.05:
        # ceiling plane at height 1: three long soft boxes running along z
        t = 1.0 / y
        px, pz = x * t, z * t
        for cx in (-0.75, 0.0, 0.75):
            box = smooth(0.16, 0.11, abs(px - cx)) * smooth(1.7, 1.45, abs(pz))
            c = [c[0] + 3.2 * box, c[1] + 3.2 * box, c[2] + 3.3 * box]
        # a faint ceiling glow around them
        glow = 0.12 * smooth(3.0, 0.0, math.hypot(px, pz * 0.6))
        c = [c[0] + glow * 0.8, c[1] + glow * 0.85, c[2] + glow]
    # warm strip lights along both side walls at eye height
    if abs(x) > 0.3:
        strip = smooth(0.06, 0.0, abs(y - 0.12)) * smooth(0.95, 0.6, abs(z)) * smooth(0.3, 0.6, abs(x))
        c = [c[0] + 1.8 * strip, c[1] + 1.3 * strip, c[2] + 0.8 * strip]
    if y < -0.02:
        # floor: mid grey with a soft pool of light under the car
        t = -1.0 / y
        r = math.hypot(x * t, z * t * 0.7)
        f = 0.10 + 0.18 * smooth(3.5, 0.0, r)
        k = smooth(-0.02, -0.08, y)
        c = [c[i] * (1 - k) + f * k for i in range(3)]
    return c


def to_srgb8(v):
    v = max(0.0, v)
    v = v / (1.0 + v * 0.25)  # gentle roll-off so the soft boxes stay in range
    return int(max(0.0, min(1.0, v ** (1 / 2.2))) * 255 + 0.5)


def write_png(path, size, pixels):
    raw = b"".join(b"\x00" + bytes(pixels[y * size * 3:(y + 1) * size * 3]) for y in range(size))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def cone_directions(count, spread):
    """Directions around +z within a cone, on a golden-angle spiral (cosine weighted)."""
    out = []
    for i in range(count):
        r = math.sqrt((i + 0.5) / count) * spread
        a = i * 2.399963
        out.append((r * math.cos(a), r * math.sin(a)))
    return out


def basis(n):
    up = (0.0, 1.0, 0.0) if abs(n[1]) < 0.9 else (1.0, 0.0, 0.0)
    t = normalize((up[1] * n[2] - up[2] * n[1], up[2] * n[0] - up[0] * n[2], up[0] * n[1] - up[1] * n[0]))
    b = (n[1] * t[2] - n[2] * t[1], n[2] * t[0] - n[0] * t[2], n[0] * t[1] - n[1] * t[0])
    return t, b


def render(name, size, radiance):
    faces = []
    for f in range(6):
        pixels = []
        for yy in range(size):
            for xx in range(size):
                u = (xx + 0.5) / size * 2 - 1
                v = 1 - (yy + 0.5) / size * 2
                c = radiance(normalize(face_direction(f, u, v)))
                pixels += [to_srgb8(c[0]), to_srgb8(c[1]), to_srgb8(c[2])]
        file = f"{name}_{FACES[f]}.png"
        write_png(os.path.join(OUT, file), size, pixels)
        faces.append(f"cubemaps/{file}")
    with open(os.path.join(OUT, name + ".json"), "w") as j:
        json.dump({"faces": faces}, j)
        j.write("\n")


def main():
    os.makedirs(OUT, exist_ok=True)
    render("showroom", 128, room)
    offsets = cone_directions(96, 1.1)

    def blurred(n):
        t, b = basis(n)
        acc = [0.0, 0.0, 0.0]
        for a, c in offsets:
            d = normalize((n[0] + t[0] * a + b[0] * c, n[1] + t[1] * a + b[1] * c, n[2] + t[2] * a + b[2] * c))
            s = room(d)
            acc = [acc[i] + s[i] for i in range(3)]
        return [v / len(offsets) for v in acc]

    render("showroom_blur", 16, blurred)
    total = sum(os.path.getsize(os.path.join(OUT, f)) for f in os.listdir(OUT))
    print(f"cube maps written to {os.path.relpath(OUT)}: {total} bytes")


if __name__ == "__main__":
    main()

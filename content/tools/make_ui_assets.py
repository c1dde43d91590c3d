#!/usr/bin/env python3
"""Generates the showroom's small UI assets.

    python3 content/tools/make_ui_assets.py

content/textures/:
  ui_disc.png        anti-aliased white disc (button backs, callout dots)
  icon_light.png     headlight icon: a lamp with three beams
  icon_explode.png   exploded-view icon: a square with four arrows flying out
  icon_close.png     a cross
  contact_shadow.png a soft footprint, darkest in the middle, for under the car
content/models/ui_shapes.gltf:
  Swatch             a disc of radius 1 in the XY plane, both faces, for the
                     colour wheel's swatches (their colliders use it too)
  Platform           a smooth unit-radius plinth, top at y = 0, for the turntable

Standard library only.
"""
import base64
import json
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def write_png(path, size, alpha_at):
    """White RGBA image whose alpha comes from alpha_at(x, y) in 0..1 (y down, unit square)."""
    rows = []
    ss = 4  # supersampling per axis
    for yy in range(size):
        row = bytearray(b"\x00")
        for xx in range(size):
            a = 0.0
            for sy in range(ss):
                for sx in range(ss):
                    a += alpha_at((xx + (sx + 0.5) / ss) / size, (yy + (sy + 0.5) / ss) / size)
            a /= ss * ss
            row += bytes((255, 255, 255, int(max(0.0, min(1.0, a)) * 255 + 0.5)))
        rows.append(bytes(row))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def disc(x, y):
    return 1.0 if math.hypot(x - 0.5, y - 0.5) <= 0.48 else 0.0


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def strokes(segments, width):
    def f(x, y):
        return 1.0 if any(seg_dist(x, y, *s) <= width for s in segments) else 0.0
    return f


def icon_light(x, y):
    # lamp body: a half disc facing right, then three beams
    body = math.hypot(x - 0.42, y - 0.5) <= 0.2 and x <= 0.42 + 0.02
    lens = 0.40 <= x <= 0.46 and abs(y - 0.5) <= 0.2
    beams = strokes([(0.56, 0.32, 0.86, 0.26), (0.56, 0.5, 0.88, 0.5), (0.56, 0.68, 0.86, 0.74)], 0.035)(x, y)
    return 1.0 if body or lens or beams else 0.0


def icon_explode(x, y):
    core = abs(x - 0.5) <= 0.1 and abs(y - 0.5) <= 0.1
    arrows = []
    for sx, sy in ((1, 1), (1, -1), (-1, 1), (-1, -1)):
        tip = (0.5 + 0.36 * sx, 0.5 + 0.36 * sy)
        start = (0.5 + 0.18 * sx, 0.5 + 0.18 * sy)
        arrows.append((start[0], start[1], tip[0], tip[1]))
        arrows.append((tip[0], tip[1], tip[0] - 0.13 * sx, tip[1]))
        arrows.append((tip[0], tip[1], tip[0], tip[1] - 0.13 * sy))
    return 1.0 if core or strokes(arrows, 0.035)(x, y) else 0.0


def icon_close(x, y):
    return strokes([(0.28, 0.28, 0.72, 0.72), (0.28, 0.72, 0.72, 0.28)], 0.05)(x, y)


def contact_shadow(x, y):
    # a soft rounded-rectangle footprint: dense under the car, fading out
    dx, dy = abs(x - 0.5) * 2, abs(y - 0.5) * 2
    r = (dx ** 4 + dy ** 4) ** 0.25
    t = max(0.0, min(1.0, (r - 0.45) / 0.55))
    return 0.8 * (1 - t * t * (3 - 2 * t))


def swatch_mesh(segments=40):
    """A two-sided unit disc in the XY plane (glTF axes), centred on the origin."""
    pos = [(0.0, 0.0, 0.0)]
    uv = [(0.5, 0.5)]
    for k in range(segments):
        a = 2 * math.pi * k / segments
        pos.append((math.cos(a), math.sin(a), 0.0))
        uv.append((0.5 + 0.5 * math.cos(a), 0.5 - 0.5 * math.sin(a)))
    idx = []
    for k in range(segments):
        a, b = 1 + k, 1 + (k + 1) % segments
        idx += [0, b, a, 0, a, b]  # both faces
    return pos, [(0.0, 0.0, -1.0)] * len(pos), uv, idx


def platform_mesh(segments=96):
    """A unit-radius disc plinth: flat top at y = 0, smooth side down to y = -1."""
    pos, nrm, uv, idx = [(0.0, 0.0, 0.0)], [(0.0, 1.0, 0.0)], [(0.5, 0.5)], []
    for k in range(segments):
        a = 2 * math.pi * k / segments
        c, s = math.cos(a), math.sin(a)
        pos.append((c, 0.0, s))
        nrm.append((0.0, 1.0, 0.0))
        uv.append((0.5 + 0.5 * c, 0.5 + 0.5 * s))
    top_ring = 1
    side = len(pos)
    for k in range(segments):
        a = 2 * math.pi * k / segments
        c, s = math.cos(a), math.sin(a)
        pos += [(c, 0.0, s), (c, -1.0, s)]
        nrm += [(c, 0.0, s), (c, 0.0, s)]
        uv += [(k / segments, 0.0), (k / segments, 1.0)]
    for k in range(segments):
        a, b = top_ring + k, top_ring + (k + 1) % segments
        idx += [0, b, a]  # counter-clockwise seen from above
        t0, b0 = side + 2 * k, side + 2 * k + 1
        t1, b1 = side + 2 * ((k + 1) % segments), side + 2 * ((k + 1) % segments) + 1
        idx += [t0, t1, b1, t0, b1, b0]  # facing outward
    return pos, nrm, uv, idx


def write_gltf(path, meshes):
    """meshes: list of (name, (positions, normals, uvs, indices)); one node per mesh."""
    blob = b""
    views, accessors, gl_meshes, nodes = [], [], [], []

    def view(data, target):
        nonlocal blob
        views.append({"buffer": 0, "byteOffset": len(blob), "byteLength": len(data), "target": target})
        blob += data
        while len(blob) % 4:
            blob += b"\x00"
        return len(views) - 1

    for name, (pos, nrm, uv, idx) in meshes:
        n = len(pos)
        base = len(accessors)
        accessors.append({"bufferView": view(b"".join(struct.pack("<3f", *p) for p in pos), 34962),
                          "componentType": 5126, "count": n, "type": "VEC3",
                          "min": [min(p[i] for p in pos) for i in range(3)],
                          "max": [max(p[i] for p in pos) for i in range(3)]})
        accessors.append({"bufferView": view(b"".join(struct.pack("<3f", *v) for v in nrm), 34962),
                          "componentType": 5126, "count": n, "type": "VEC3"})
        accessors.append({"bufferView": view(b"".join(struct.pack("<2f", *t) for t in uv), 34962),
                          "componentType": 5126, "count": n, "type": "VEC2"})
        accessors.append({"bufferView": view(b"".join(struct.pack("<H", i) for i in idx), 34963),
                          "componentType": 5123, "count": len(idx), "type": "SCALAR"})
        gl_meshes.append({"name": name, "primitives": [{
            "attributes": {"POSITION": base, "NORMAL": base + 1, "TEXCOORD_0": base + 2},
            "indices": base + 3, "material": 0}]})
        nodes.append({"name": name, "mesh": len(gl_meshes) - 1})
    gltf = {
        "asset": {"version": "2.0", "generator": "make_ui_assets.py"},
        "scene": 0,
        "scenes": [{"nodes": list(range(len(nodes)))}],
        "nodes": nodes,
        "materials": [{"name": "White", "pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 1]}}],
        "meshes": gl_meshes,
        "buffers": [{"byteLength": len(blob),
                     "uri": "data:application/octet-stream;base64," + base64.b64encode(blob).decode()}],
        "bufferViews": views,
        "accessors": accessors,
    }
    with open(path, "w") as f:
        json.dump(gltf, f, separators=(",", ":"))


def main():
    tex = os.path.join(ROOT, "textures")
    os.makedirs(tex, exist_ok=True)
    write_png(os.path.join(tex, "ui_disc.png"), 64, disc)
    write_png(os.path.join(tex, "icon_light.png"), 64, icon_light)
    write_png(os.path.join(tex, "icon_explode.png"), 64, icon_explode)
    write_png(os.path.join(tex, "icon_close.png"), 64, icon_close)
    write_png(os.path.join(tex, "contact_shadow.png"), 128, contact_shadow)
    write_gltf(os.path.join(ROOT, "models", "ui_shapes.gltf"), [("Swatch", swatch_mesh()), ("Platform", platform_mesh())])
    print("UI textures and models/ui_shapes.gltf written")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Generates the cars as self-contained glTF 2.0 files: the showroom's sports
car (a coupe) and the garage's hatchback and estate, each with its own body
lines, paint and wheels.

    python3 content/tools/make_car.py            # writes content/models/*.gltf

The module's dimensions below are the coupe's; SHAPES lists what each other
car changes, applied with use_shape() before building.

Standard library only (json, struct, base64, math). The file uses glTF's own
convention: right-handed, +y up, +z forward (the car's nose), so +x is the
car's LEFT side; front faces wind counter-clockwise seen from outside.

The body is one lofted surface: a half cross-section (sill, side, shoulder,
window, roof) is evaluated at stations along z and mirrored; the ends are
closed by superellipse caps. Panels, glass and lenses are regions of that
surface, so the panels tile the body without gaps and share smooth normals.
"""
import base64
import json
import math
import struct

# ---------------------------------------------------------------- dimensions
Z_FRONT = 2.2                 # nose tip
Z_REAR = -2.2                 # tail
LENGTH = Z_FRONT - Z_REAR     # 4.4

WHEEL_RADIUS = 0.34
TYRE_WIDTH = 0.25
RIM_RADIUS = 0.225            # bead seat radius: where tyre meets rim
TRACK_X = 0.80                # wheel centre |x|
AXLE_FRONT_Z = 1.35
AXLE_REAR_Z = -1.30
ARCH_RADIUS = 0.42            # wheel arch cut-out radius
ARCH_CENTRE_Y = 0.31          # a little below the axle: arch sides drop to the sill
WELL_INNER_X = 0.58           # inner wall of the wheel wells
WELL_OUTER_X = 0.87

CAP_FRONT_Z = 1.80            # superellipse nose cap runs from here to Z_FRONT
CAP_REAR_Z = -1.95            # tail cap runs from here to Z_REAR
NOSE_POLE_Y = 0.40            # height the top of the nose rolls down to
TAIL_POLE_Y = 0.58
NOSE_EXP = (2.6, 2.0)         # plan and side superellipse exponents
TAIL_EXP = (4.0, 2.6)

# panel seams along z
Z_WS_BASE = 0.80              # hood / windscreen / door front edge
Z_FIREWALL = 0.70
Z_WS_TOP = -0.22              # windscreen top / roof front
Z_DOOR_REAR = -0.55
Z_ROOF_END = -0.80            # rear glass starts
Z_REAR_GLASS_END = -1.62      # trunk lid starts
Z_SIDE_GLASS_FRONT = 0.66
Z_SIDE_GLASS_REAR = -1.12

STATION_STEP = 0.05           # loft spacing along z
CAP_STATIONS = 10
TAIL_LENS = (0.243, 0.06)     # tail lamps' span, measured back from CAP_REAR_Z

# segments of the half cross-section, sill underside to roof centre: (name, quads)
SEGMENTS = [("A", 3), ("B", 12), ("C", 3), ("D", 6), ("E", 10)]
DECK_T_WINDOW = 0.24          # deck parameter where the side window starts
DECK_T_ROOF = 0.42            # ... and where the roof starts

# profile tables (z, value), interpolated with Catmull-Rom
SHOULDER_Y = [(-1.95, 0.86), (-1.6, 0.90), (-1.3, 0.91), (-0.9, 0.87), (-0.4, 0.835),
              (0.3, 0.825), (0.8, 0.82), (1.35, 0.84), (1.6, 0.80), (1.8, 0.74)]
CROWN = [(-1.95, 0.0), (-1.3, -0.015), (-0.6, 0.0), (0.8, -0.01), (1.35, -0.06),
         (1.8, -0.04)]
HALF_WIDTH = [(-1.95, 0.90), (-1.3, 0.95), (-0.8, 0.925), (-0.2, 0.90), (0.5, 0.905),
              (1.35, 0.95), (1.8, 0.92)]
BOTTOM_Y = [(-1.95, 0.25), (-1.5, 0.19), (1.5, 0.17), (1.8, 0.20)]
ROOF_Y = [(1.0, 0.70), (0.80, 0.82), (0.3, 1.03), (-0.1, 1.20), (-0.35, 1.25),
          (-0.6, 1.25), (-0.85, 1.215), (-1.2, 1.11), (-1.6, 0.98), (-1.9, 0.86),
          (-2.1, 0.78)]
ROOF_HALF_WIDTH = [(-1.9, 0.64), (-1.2, 0.60), (-0.6, 0.56), (0.0, 0.57), (0.5, 0.66),
                   (0.9, 0.74)]

# triangle budget knobs
WHEEL_SEGMENTS = 48

# wheels
TYRE_SIDEWALL_Y = 0.27        # where the sidewall turns towards the shoulder
TREAD_SCALE = 1.0             # tread grooves' spread, relative to a 0.25 tyre
RIM_SPOKES = 5                # spoke pairs (or single spokes when RIM_SPLIT has one entry)
RIM_SPLIT = (-0.13, 0.13)     # angular offsets of the spokes of one pair
RIM_SPOKE = (0.022, 0.15, 0.026)
RIM_SPOKE_CENTRE = 0.14       # radius of a spoke's middle

# parts placed in absolute coordinates, moved for the taller cars
CABIN_OFFSET = (0.0, 0.0, 0.0)    # seats, dash, steering wheel
ENGINE_OFFSET = (0.0, 0.0, 0.0)
MIRROR_OFFSET = (0.0, 0.0, 0.0)   # for the left mirror; mirrored for the right
EXHAUST_OFFSET = (0.0, 0.0, 0.0)

# --------------------------------------------------------------- vector math


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def scale(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def length(a):
    return math.sqrt(dot(a, a))


def normalize(a, fallback=(0.0, 1.0, 0.0)):
    n = length(a)
    return scale(a, 1.0 / n) if n > 1e-12 else fallback


def lerp(a, b, t):
    return a + (b - a) * t


def lerp2(p, q, t):
    return (lerp(p[0], q[0], t), lerp(p[1], q[1], t))


def clamp(x, lo=0.0, hi=1.0):
    return max(lo, min(hi, x))


def smoothstep(e0, e1, x):
    t = clamp((x - e0) / (e1 - e0))
    return t * t * (3.0 - 2.0 * t)


def bezier2d(p0, p1, p2, p3):
    def f(t):
        u = 1.0 - t
        a, b, c, d = u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t
        return (a * p0[0] + b * p1[0] + c * p2[0] + d * p3[0],
                a * p0[1] + b * p1[1] + c * p2[1] + d * p3[1])
    return f


def rot_x(a):
    c, s = math.cos(a), math.sin(a)
    return ((1, 0, 0), (0, c, -s), (0, s, c))


def rot_y(a):
    c, s = math.cos(a), math.sin(a)
    return ((c, 0, s), (0, 1, 0), (-s, 0, c))


def rot_z(a):
    c, s = math.cos(a), math.sin(a)
    return ((c, -s, 0), (s, c, 0), (0, 0, 1))


def mat_mul(m, n):
    return tuple(tuple(sum(m[i][k] * n[k][j] for k in range(3)) for j in range(3))
                 for i in range(3))


def mat_vec(m, v):
    return (dot(m[0], v), dot(m[1], v), dot(m[2], v))


def catmull_rom(table):
    """Smooth interpolation through (z, value) points, held constant outside."""
    table = sorted(table)
    zs = [p[0] for p in table]
    vs = [p[1] for p in table]
    n = len(zs)
    tangents = []
    for i in range(n):
        a, b = max(i - 1, 0), min(i + 1, n - 1)
        tangents.append((vs[b] - vs[a]) / (zs[b] - zs[a]))

    def f(z):
        if z <= zs[0]:
            return vs[0]
        if z >= zs[-1]:
            return vs[-1]
        i = 0
        while zs[i + 1] < z:
            i += 1
        h = zs[i + 1] - zs[i]
        t = (z - zs[i]) / h
        t2, t3 = t * t, t * t * t
        return ((2 * t3 - 3 * t2 + 1) * vs[i] + (t3 - 2 * t2 + t) * h * tangents[i]
                + (-2 * t3 + 3 * t2) * vs[i + 1] + (t3 - t2) * h * tangents[i + 1])
    return f


shoulder_y = catmull_rom(SHOULDER_Y)
crown_of = catmull_rom(CROWN)
half_width = catmull_rom(HALF_WIDTH)
bottom_y = catmull_rom(BOTTOM_Y)
roof_y = catmull_rom(ROOF_Y)
roof_half_width = catmull_rom(ROOF_HALF_WIDTH)

# -------------------------------------------------------------- mesh records


class Part:
    """Vertex and triangle lists of one primitive (one material)."""

    def __init__(self):
        self.pos, self.nrm, self.uv, self.tri = [], [], [], []

    def vertex(self, p, n, uv):
        self.pos.append(tuple(p))
        self.nrm.append(normalize(n))
        self.uv.append(tuple(uv))
        return len(self.pos) - 1

    def triangle(self, a, b, c):
        self.tri.append((a, b, c))

    def quad(self, a, b, c, d):
        self.tri.append((a, b, c))
        self.tri.append((a, c, d))

    def extend(self, other):
        base = len(self.pos)
        self.pos += other.pos
        self.nrm += other.nrm
        self.uv += other.uv
        self.tri += [(a + base, b + base, c + base) for a, b, c in other.tri]
        return self

    def transformed(self, m=None, t=(0.0, 0.0, 0.0), mirror_x=False):
        out = Part()
        for p, n, uv in zip(self.pos, self.nrm, self.uv):
            if m is not None:
                p, n = mat_vec(m, p), mat_vec(m, n)
            if mirror_x:
                p, n = (-p[0], p[1], p[2]), (-n[0], n[1], n[2])
            out.vertex(add(p, t), n, uv)
        out.tri = list(self.tri)
        return out.oriented()

    def oriented(self):
        """Winds every triangle counter-clockwise about its vertex normals and
        drops degenerate ones, so generators need not track winding."""
        kept = []
        for a, b, c in self.tri:
            fn = cross(sub(self.pos[b], self.pos[a]), sub(self.pos[c], self.pos[a]))
            if length(fn) < 1e-10:
                continue
            vn = add(add(self.nrm[a], self.nrm[b]), self.nrm[c])
            kept.append((a, b, c) if dot(fn, vn) >= 0 else (a, c, b))
        self.tri = kept
        return self


def revolve(profile, segments=WHEEL_SEGMENTS, closed_profile=False):
    """Sweeps a profile of (x, r, hint) points about the x axis. Normals are
    perpendicular to the profile, on the side the (x, r) `hint` points to."""
    pts = [(p[0], p[1]) for p in profile]
    hints = [p[2] for p in profile]
    n = len(pts)
    normals2d = []
    for i in range(n):
        a = pts[max(i - 1, 0)] if not closed_profile else pts[(i - 1) % n]
        b = pts[min(i + 1, n - 1)] if not closed_profile else pts[(i + 1) % n]
        tx, tr = b[0] - a[0], b[1] - a[1]
        nx, nr = -tr, tx
        if nx * hints[i][0] + nr * hints[i][1] < 0:
            nx, nr = -nx, -nr
        ln = math.hypot(nx, nr) or 1.0
        normals2d.append((nx / ln, nr / ln))
    part = Part()
    rows = n + 1 if closed_profile else n
    for s in range(segments + 1):
        th = 2 * math.pi * s / segments
        c, si = math.cos(th), math.sin(th)
        for i in range(rows):
            (x, r), (nx, nr) = pts[i % n], normals2d[i % n]
            part.vertex((x, r * c, r * si), (nx, nr * c, nr * si), (s / segments, i / (rows - 1)))
    for s in range(segments):
        for i in range(rows - 1):
            a = s * rows + i
            part.quad(a, a + 1, a + rows + 1, a + rows)
    return part.oriented()


def rounded_box(size, radius, bevel_steps=2):
    """Box of full extents `size` with rounded edges; centred at the origin."""
    hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
    r = min(radius, hx, hy, hz)
    inner = (hx - r, hy - r, hz - r)

    def samples(h):
        hi = h - r
        s = [-h + r * (1 - math.cos(0.5 * math.pi * k / bevel_steps)) for k in range(bevel_steps)]
        return s + [-hi, hi] + [-x for x in reversed(s)]

    part = Part()
    axes = [(0, 1, 2), (1, 2, 0), (2, 0, 1)]
    for ax, au, av in axes:
        half = (hx, hy, hz)
        for sign in (-1, 1):
            us, vs = samples(half[au]), samples(half[av])
            base = len(part.pos)
            for i, uu in enumerate(us):
                for j, vv in enumerate(vs):
                    p = [0.0, 0.0, 0.0]
                    p[ax], p[au], p[av] = sign * half[ax], uu, vv
                    q = tuple(clamp(p[k], -inner[k], inner[k]) for k in range(3))
                    d = normalize(sub(tuple(p), q), tuple(sign if k == ax else 0 for k in range(3)))
                    part.vertex(add(q, scale(d, r)), d,
                                ((uu + half[au]) / (2 * half[au]), (vv + half[av]) / (2 * half[av])))
            nv = len(vs)
            for i in range(len(us) - 1):
                for j in range(nv - 1):
                    a = base + i * nv + j
                    part.quad(a, a + nv, a + nv + 1, a + 1)
    return part.oriented()


def cylinder(radius, x0, x1, segments=24, caps=True):
    """Cylinder along x from x0 to x1."""
    prof = []
    if caps:
        prof.append((x0, 0.0, (-1, 0)))
        prof.append((x0, radius * 0.999, (-1, 0)))
    prof.append((x0, radius, (0, 1)))
    prof.append((x1, radius, (0, 1)))
    if caps:
        prof.append((x1, radius * 0.999, (1, 0)))
        prof.append((x1, 0.0, (1, 0)))
    return revolve(prof, segments)


def torus(major, minor, segments=40, tube_segments=10):
    prof = []
    for k in range(tube_segments):
        a = 2 * math.pi * k / tube_segments
        prof.append((minor * math.sin(a), major + minor * math.cos(a),
                     (math.sin(a), math.cos(a))))
    return revolve(prof, segments, closed_profile=True)


# ------------------------------------------------------------------ the body

HALF_QUADS = sum(n for _, n in SEGMENTS)          # quads from sill to roof centre
SEG_START = {}
_acc = 0
for _name, _n in SEGMENTS:
    SEG_START[_name] = _acc
    _acc += _n


def segment_of(q):
    """Segment name and index within it of half-section quad q."""
    for name, n in SEGMENTS:
        if q < SEG_START[name] + n:
            return name, q - SEG_START[name]
    return SEGMENTS[-1][0], SEGMENTS[-1][1] - 1


def arch_bottom(z, base):
    y = base
    for zw in (AXLE_FRONT_Z, AXLE_REAR_Z):
        dz = z - zw
        if abs(dz) < ARCH_RADIUS:
            y = max(y, ARCH_CENTRE_Y + math.sqrt(ARCH_RADIUS ** 2 - dz * dz))
    return y


def in_wheel_zone(z):
    return any(abs(z - zw) < ARCH_RADIUS for zw in (AXLE_FRONT_Z, AXLE_REAR_Z))


def section_curves(z):
    """The half cross-section at body station z (x >= 0) as segment curves."""
    yt = shoulder_y(z)
    w = half_width(z)
    yb = arch_bottom(z, bottom_y(z))
    crown = crown_of(z)
    wt = w - 0.11
    y1 = yb + 0.10 * (yt - yb)
    seg_a = bezier2d((w - 0.14, yb), (w - 0.09, yb - 0.004), (w - 0.065, yb + 0.3 * (y1 - yb)),
                     (w - 0.06, y1))
    b2 = (w + 0.012, yt - 0.2 * (yt - y1))
    seg_b = bezier2d((w - 0.06, y1), (w + 0.01, y1 + 0.4 * (yt - y1)), b2, (wt, yt))
    d = normalize((wt - b2[0], yt - b2[1], 0.0))
    deck = bezier2d((wt, yt), (wt + d[0] * 0.07, yt + d[1] * 0.07),
                    (0.45 * wt, yt + crown), (0.0, yt + crown))

    h = max(0.0, roof_y(z) - yt)
    blend = smoothstep(0.0, 0.10, h)
    s = clamp(h / 0.3)
    q0 = deck(DECK_T_WINDOW)
    roof_c = yt + h
    q1 = (roof_half_width(z), roof_c - 0.075 * s)
    ctrl = (lerp(q0[0], q1[0], 0.5) + 0.02 * s, lerp(q0[1], q1[1], 0.5))

    def side_cab(t):
        u = 1 - t
        return (u * u * q0[0] + 2 * u * t * ctrl[0] + t * t * q1[0],
                u * u * q0[1] + 2 * u * t * ctrl[1] + t * t * q1[1])
    roof_cab = bezier2d(q1, (q1[0] - 0.03 * s, q1[1] + 0.055 * s), (0.5 * q1[0], roof_c),
                        (0.0, roof_c))

    def seg_c(t):
        return deck(t * DECK_T_WINDOW)

    def seg_d(t):
        return lerp2(deck(lerp(DECK_T_WINDOW, DECK_T_ROOF, t)), side_cab(t), blend)

    def seg_e(t):
        return lerp2(deck(lerp(DECK_T_ROOF, 1.0, t)), roof_cab(t), blend)
    return {"A": seg_a, "B": seg_b, "C": seg_c, "D": seg_d, "E": seg_e}


def cap_of(zn):
    """(cap start z, length, pole y, exponents, s) for a station in a cap, else None."""
    if zn > CAP_FRONT_Z:
        length_ = Z_FRONT - CAP_FRONT_Z
        return CAP_FRONT_Z, length_, NOSE_POLE_Y, NOSE_EXP, (zn - CAP_FRONT_Z) / length_
    if zn < CAP_REAR_Z:
        length_ = CAP_REAR_Z - Z_REAR
        return CAP_REAR_Z, length_, TAIL_POLE_Y, TAIL_EXP, (CAP_REAR_Z - zn) / length_
    return None


class Station:
    """A cross-section of the body at nominal z `zn` (caps included)."""

    def __init__(self, zn):
        self.zn = zn
        cap = cap_of(zn)
        self.cap = cap
        self.curves = section_curves(cap[0] if cap else zn)

    def point(self, vh):
        """Point of the x >= 0 half at half-section parameter vh in 0..1."""
        k = clamp(vh) * HALF_QUADS
        for name, n in SEGMENTS:
            start = SEG_START[name]
            if k <= start + n or name == SEGMENTS[-1][0]:
                x, y = self.curves[name](clamp((k - start) / n))
                break
        if self.cap is None:
            return (x, y, self.zn)
        z0, _, pole_y, (ex, ey), s = self.cap
        s = clamp(s)
        sx = (1 - s ** ex) ** (1 / ex) if s < 1 else 0.0
        sy = (1 - s ** ey) ** (1 / ey) if s < 1 else 0.0
        w = smoothstep(pole_y - 0.08, pole_y + 0.08, y)
        y_top = pole_y + (y - pole_y) * sy
        return (x * sx, lerp(y, y_top, w), self.zn)


def full_point(st, j):
    """Point j of the full section: 0..HALF_QUADS on +x, then mirrored to -x."""
    if j <= HALF_QUADS:
        return st.point(j / HALF_QUADS)
    p = st.point((2 * HALF_QUADS - j) / HALF_QUADS)
    return (-p[0], p[1], p[2])


def body_stations():
    seams = [Z_WS_BASE, Z_FIREWALL, Z_WS_TOP, Z_DOOR_REAR, Z_ROOF_END, Z_REAR_GLASS_END,
             Z_SIDE_GLASS_FRONT, Z_SIDE_GLASS_REAR, CAP_FRONT_Z, CAP_REAR_Z]
    for zw in (AXLE_FRONT_Z, AXLE_REAR_Z):
        # paired stations make the vertical lower edges of the arch openings
        seams += [zw - ARCH_RADIUS - 0.001, zw - ARCH_RADIUS + 0.001,
                  zw + ARCH_RADIUS - 0.001, zw + ARCH_RADIUS + 0.001]
    n = int(round((CAP_FRONT_Z - CAP_REAR_Z) / STATION_STEP))
    regular = [CAP_REAR_Z + (CAP_FRONT_Z - CAP_REAR_Z) * i / n for i in range(n + 1)]
    zs = [z for z in regular if all(abs(z - s) > 0.012 for s in seams)] + seams
    for k in range(1, CAP_STATIONS + 1):
        s = math.sin(0.5 * math.pi * k / CAP_STATIONS)
        zs.append(CAP_FRONT_Z + (Z_FRONT - CAP_FRONT_Z) * s)
        zs.append(CAP_REAR_Z - (CAP_REAR_Z - Z_REAR) * s)
    return sorted(set(round(z, 6) for z in zs))


def side_name(x_sign):
    return "L" if x_sign > 0 else "R"


def panel_of(zc, seg, k, side, s_cap):
    """Which named mesh a body quad belongs to (quad centre nominal z `zc`)."""
    front_arch_rear = AXLE_FRONT_Z - ARCH_RADIUS
    rear_arch_front = AXLE_REAR_Z + ARCH_RADIUS
    top = seg in ("D", "E")
    if zc > CAP_FRONT_Z:
        return "Body_Hood" if top and s_cap < 0.55 else "Body_BumperF"
    if zc < CAP_REAR_Z:
        return "Body_Trunk" if top and s_cap < 0.5 else "Body_BumperR"
    if zc > Z_WS_BASE:
        if seg in ("D", "E"):
            return "Body_Hood"
        if seg == "A" and zc < front_arch_rear:
            return "Body_SideSkirt" + side
        return "Body_FenderF" + side
    if zc > Z_DOOR_REAR:
        if seg == "A":
            return "Body_SideSkirt" + side
        if seg in ("B", "C"):
            return "Body_Door" + side
        if seg == "E":
            return "Glass_Windshield" if zc > Z_WS_TOP else "Body_Roof"
        pillar = k == SEGMENTS[3][1] - 1
        if not pillar and Z_SIDE_GLASS_REAR < zc < Z_SIDE_GLASS_FRONT:
            return "Glass_Side" + side
        return "Body_Door" + side if zc > Z_SIDE_GLASS_FRONT else "Body_Roof"
    if zc > Z_REAR_GLASS_END:
        if seg == "A":
            return "Body_SideSkirt" + side if zc > rear_arch_front else "Body_FenderR" + side
        if seg in ("B", "C"):
            return "Body_FenderR" + side
        if seg == "E":
            return "Body_Roof" if zc > Z_ROOF_END else "Glass_Rear"
        pillar = k == SEGMENTS[3][1] - 1
        if not pillar and zc > Z_SIDE_GLASS_REAR:
            return "Glass_Side" + side
        return "Body_Roof"
    return "Body_Trunk" if top else "Body_FenderR" + side


def build_body():
    """Returns (parts by mesh name, inside trim of the shell, stations)."""
    zs = body_stations()
    stations = [Station(z) for z in zs]
    cols = 2 * HALF_QUADS + 1
    grid = [[full_point(st, j) for j in range(cols)] for st in stations]

    # smooth normals over the whole surface, welded by position so seams and
    # poles shade as one surface
    acc = {}

    def key(p):
        return (round(p[0], 5), round(p[1], 5), round(p[2], 5))
    quads = []
    for i in range(len(stations) - 1):
        for j in range(cols - 1):
            p00, p01, p10, p11 = grid[i][j], grid[i][j + 1], grid[i + 1][j], grid[i + 1][j + 1]
            quads.append((i, j))
            for a, b, c in ((p00, p01, p10), (p01, p11, p10)):
                n = cross(sub(b, a), sub(c, a))   # outward: d(v) x d(z)
                for p in (a, b, c):
                    k = key(p)
                    acc[k] = add(acc.get(k, (0.0, 0.0, 0.0)), n)

    def normal(p):
        return normalize(acc[key(p)])

    parts = {}
    trim = Part()
    for i, j in quads:
        zc = 0.5 * (stations[i].zn + stations[i + 1].zn)
        half_q = j if j < HALF_QUADS else 2 * HALF_QUADS - 1 - j
        seg, k = segment_of(half_q)
        side = side_name(1 if j < HALF_QUADS else -1)
        cap = cap_of(zc)
        name = panel_of(zc, seg, k, side, cap[4] if cap else 0.0)
        part = parts.setdefault(name, Part())
        corners = [(i, j), (i, j + 1), (i + 1, j + 1), (i + 1, j)]
        idx = []
        for ci, cj in corners:
            p = grid[ci][cj]
            idx.append(part.vertex(p, normal(p), (cj / (cols - 1), (stations[ci].zn - Z_REAR) / LENGTH)))
        part.quad(*idx)
        # the inside of the shell behind the firewall, seen through the glass
        if CAP_REAR_Z - 0.1 < zc < Z_FIREWALL and not name.startswith("Glass") and seg != "A":
            tidx = []
            for ci, cj in corners:
                p = grid[ci][cj]
                n = normal(p)
                tidx.append(trim.vertex(sub(p, scale(n, 0.012)), scale(n, -1.0),
                                        (cj / (cols - 1), (stations[ci].zn - Z_REAR) / LENGTH)))
            trim.quad(*tidx)
    for p in parts.values():
        p.oriented()
    trim.oriented()
    return parts, trim, stations


def surface_patch(zn0, zn1, vh0, vh1, lift, nu=12, nv=8, mirror=False):
    """A lens or trim piece following the body surface, lifted off it by
    lift(s, t) metres along the surface normal (s, t in 0..1 over the patch)."""
    def at(zn, vh):
        return Station(zn).point(vh)
    part = Part()
    for a in range(nu + 1):
        for b in range(nv + 1):
            s, t = a / nu, b / nv
            zn, vh = lerp(zn0, zn1, s), lerp(vh0, vh1, t)
            p = at(zn, vh)
            e = 1e-4
            dz = sub(at(zn + e, vh), at(zn - e, vh))
            dv = sub(at(zn, vh + e), at(zn, vh - e))
            n = normalize(cross(dv, dz), (0.0, 0.0, 1.0 if zn > 0 else -1.0))
            part.vertex(add(p, scale(n, lift(s, t))), n, (s, t))
    for a in range(nu):
        for b in range(nv):
            i = a * (nv + 1) + b
            part.quad(i, i + nv + 1, i + nv + 2, i + 1)
    part.oriented()
    return part.transformed(mirror_x=True) if mirror else part


def dome(height, base=0.003):
    return lambda s, t: base + height * math.sin(math.pi * s) ** 0.5 * math.sin(math.pi * t) ** 0.5


def section_fan(st, facing_z):
    """Flat panel filling a body cross-section from the sill line up to the
    window line (the glass above it stays clear)."""
    top = SEG_START["D"]
    half = [st.point(j / HALF_QUADS) for j in range(top + 1)]
    ring = half + [(-p[0], p[1], p[2]) for p in reversed(half)]
    yc = 0.5 * (half[0][1] + half[-1][1])
    part = Part()
    c = part.vertex((0.0, yc, st.zn), (0, 0, facing_z), (0.5, 0.5))
    idx = [part.vertex(p, (0, 0, facing_z), (0.5 + p[0], p[1])) for p in ring]
    for a in range(len(idx)):
        part.triangle(c, idx[a], idx[(a + 1) % len(idx)])
    return part.oriented()

# ----------------------------------------------------------- chassis, wells


def build_chassis(stations):
    floor = Part()
    rows = []
    for st in stations:
        if in_wheel_zone(st.zn) and st.cap is None:
            y = bottom_y(st.zn)
            rows.append(((WELL_INNER_X, y, st.zn), (-WELL_INNER_X, y, st.zn)))
        else:
            p = st.point(0.0)
            rows.append((p, (-p[0], p[1], p[2])))
    for up in (1.0, -1.0):
        base = len(floor.pos)
        for l, r in rows:
            floor.vertex(add(l, (0, 0.002 * up, 0)), (0, up, 0), (0.5 + l[0], (l[2] - Z_REAR) / LENGTH))
            floor.vertex(add(r, (0, 0.002 * up, 0)), (0, up, 0), (0.5 + r[0], (r[2] - Z_REAR) / LENGTH))
        for i in range(len(rows) - 1):
            a = base + 2 * i
            floor.quad(a, a + 1, a + 3, a + 2)
    floor.oriented()
    for zw in (AXLE_FRONT_Z, AXLE_REAR_Z):
        for sign in (1, -1):
            floor.extend(wheel_well(zw, sign))
    return floor


def wheel_well(zw, sign):
    """Liner visible through an arch opening: a half-cylinder roof, vertical end
    walls and an inner wall, all facing the wheel."""
    part = Part()
    r = ARCH_RADIUS + 0.006
    n_arc = 24
    base_y = bottom_y(zw) + 0.01
    xs = (WELL_INNER_X, WELL_OUTER_X)
    # arc: from the rear wall top over the wheel to the front wall top
    for k in range(n_arc + 1):
        th = math.pi * k / n_arc
        y, z = ARCH_CENTRE_Y + r * math.sin(th), zw - r * math.cos(th)
        n = (0.0, -math.sin(th), math.cos(th))
        for x in xs:
            part.vertex((x, y, z), n, (x, k / n_arc))
    for k in range(n_arc):
        a = 2 * k
        part.quad(a, a + 1, a + 3, a + 2)
    for zsgn in (-1, 1):
        zz = zw + zsgn * r
        n = (0.0, 0.0, -zsgn)
        a = part.vertex((xs[0], base_y, zz), n, (0, 0))
        b = part.vertex((xs[1], base_y, zz), n, (1, 0))
        c = part.vertex((xs[1], ARCH_CENTRE_Y, zz), n, (1, 1))
        d = part.vertex((xs[0], ARCH_CENTRE_Y, zz), n, (0, 1))
        part.quad(a, b, c, d)
    # inner wall (faces +x, towards the wheel)
    n = (1.0, 0.0, 0.0)
    outline = [(base_y, zw - r)] + [(ARCH_CENTRE_Y + r * math.sin(math.pi * k / n_arc),
                                     zw - r * math.cos(math.pi * k / n_arc))
                                    for k in range(n_arc + 1)] + [(base_y, zw + r)]
    c = part.vertex((xs[0], ARCH_CENTRE_Y, zw), n, (0.5, 0.5))
    idx = [part.vertex((xs[0], y, z), n, (z - zw, y)) for y, z in outline]
    for a in range(len(idx)):
        part.triangle(c, idx[a], idx[(a + 1) % len(idx)])
    part.oriented()
    return part.transformed(mirror_x=True) if sign < 0 else part

# -------------------------------------------------------------------- wheels


def tyre():
    hw = TYRE_WIDTH / 2
    shoulder = 0.045
    prof = [(hw - 0.012, RIM_RADIUS, (1, 0)), (hw - 0.004, RIM_RADIUS + 0.02, (1, 0)),
            (hw, TYRE_SIDEWALL_Y, (1, 0)), (hw, WHEEL_RADIUS - shoulder, (1, 0))]
    for k in range(1, 5):
        a = 0.5 * math.pi * k / 5
        prof.append((hw - shoulder + shoulder * math.cos(a),
                     WHEEL_RADIUS - shoulder + shoulder * math.sin(a), (1, 1)))
    # tread with two circumferential grooves
    for x, r in ((0.07, 0.0), (0.05, 0.0), (0.047, -0.008), (0.033, -0.008), (0.03, 0.0),
                 (-0.03, 0.0), (-0.033, -0.008), (-0.047, -0.008), (-0.05, 0.0), (-0.07, 0.0)):
        prof.append((x * TREAD_SCALE, WHEEL_RADIUS + r, (0, 1)))
    for k in range(4, 0, -1):
        a = 0.5 * math.pi * k / 5
        prof.append((-(hw - shoulder + shoulder * math.cos(a)),
                     WHEEL_RADIUS - shoulder + shoulder * math.sin(a), (-1, 1)))
    prof += [(-hw, WHEEL_RADIUS - shoulder, (-1, 0)), (-hw, TYRE_SIDEWALL_Y, (-1, 0)),
             (-(hw - 0.004), RIM_RADIUS + 0.02, (-1, 0)), (-(hw - 0.012), RIM_RADIUS, (-1, 0))]
    return revolve(prof)


def rim(outer_sign):
    """Rim with barrel, lip, hub and five split spokes; face towards +x, then
    mirrored for the right-hand wheels."""
    barrel = revolve([(-0.105, RIM_RADIUS - 0.01, (0, -1)), (0.07, RIM_RADIUS - 0.01, (0, -1)),
                      (0.085, RIM_RADIUS - 0.025, (0.7, -0.7)), (0.10, RIM_RADIUS - 0.03, (1, 0)),
                      (0.107, RIM_RADIUS - 0.005, (1, 0.3)), (0.103, RIM_RADIUS + 0.008, (0.3, 1)),
                      (0.09, RIM_RADIUS + 0.008, (-0.3, 1))])
    hub = revolve([(0.06, 0.085, (0, 1)), (0.07, 0.084, (0.5, 1)), (0.078, 0.07, (1, 0.4)),
                   (0.08, 0.035, (1, 0)), (0.08, 0.0, (1, 0))], 32)
    part = barrel.extend(hub)
    spoke = rounded_box(RIM_SPOKE, 0.008, 1)
    for k in range(RIM_SPOKES):
        for offset in RIM_SPLIT:
            a = 2 * math.pi * k / RIM_SPOKES + offset
            # dished: the outer end sits further out than the hub end
            m = mat_mul(rot_x(a), rot_z(-0.22))
            part.extend(spoke.transformed(m, mat_vec(rot_x(a), (0.078, RIM_SPOKE_CENTRE, 0.0))))
    for k in range(5):        # wheel nuts
        a = 2 * math.pi * (k + 0.5) / 5
        nut = cylinder(0.009, 0.075, 0.088, 8)
        part.extend(nut.transformed(None, mat_vec(rot_x(a), (0.0, 0.05, 0.0))))
    return part if outer_sign > 0 else part.transformed(mirror_x=True)


def centre_cap(outer_sign):
    cap = revolve([(0.081, 0.0, (1, 0)), (0.0815, 0.02, (1, 0.3)), (0.079, 0.032, (0.5, 1)),
                   (0.072, 0.034, (0, 1))], 24)
    return cap if outer_sign > 0 else cap.transformed(mirror_x=True)


def brake(outer_sign, front):
    disc = revolve([(-0.035, 0.11, (0, -1)), (-0.035, 0.165, (-1, 0)), (-0.035, 0.17, (0, 1)),
                    (-0.005, 0.17, (0, 1)), (-0.005, 0.165, (1, 0)), (-0.005, 0.11, (1, 0)),
                    (-0.02, 0.06, (1, 0.5)), (0.02, 0.055, (1, 0))], 40)
    caliper = rounded_box((0.07, 0.075, 0.13), 0.015, 2)
    a = math.radians(40 if front else -40)
    # behind the axle top for the front brakes, ahead of it for the rear ones
    disc.extend(caliper.transformed(rot_x(-a), (-0.02, 0.165 * math.cos(a), -0.165 * math.sin(a))))
    return disc if outer_sign > 0 else disc.transformed(mirror_x=True)

# ------------------------------------------------------------ engine, interior


def engine_block():
    block = rounded_box((0.46, 0.26, 0.62), 0.03)
    part = block.transformed(None, (0.0, 0.43, 1.30))
    part.extend(rounded_box((0.40, 0.08, 0.55), 0.02).transformed(None, (0.0, 0.29, 1.30)))  # sump
    for sign in (1, -1):
        tilt = rot_z(sign * -0.6)
        head = rounded_box((0.16, 0.11, 0.60), 0.025)
        part.extend(head.transformed(tilt, (sign * 0.21, 0.58, 1.30)))
        cover = rounded_box((0.12, 0.05, 0.56), 0.02)
        part.extend(cover.transformed(tilt, (sign * 0.245, 0.635, 1.30)))
        for k in range(4):          # coil packs along the cam cover
            z = 1.08 + 0.145 * k
            coil = rounded_box((0.035, 0.05, 0.035), 0.008, 1)
            part.extend(coil.transformed(tilt, (sign * 0.265, 0.67, z)))
    pulley = cylinder(0.07, -0.02, 0.02, 24).transformed(rot_y(math.pi / 2), (0.0, 0.40, 1.63))
    part.extend(pulley)
    return part


def engine_intake():
    part = rounded_box((0.20, 0.07, 0.50), 0.03).transformed(None, (0.0, 0.66, 1.28))
    for sign in (1, -1):
        for k in range(4):
            z = 1.08 + 0.145 * k
            runner = cylinder(0.02, 0.0, 0.13, 10, caps=False)
            angle = -0.4 if sign > 0 else math.pi + 0.4     # outwards and down to the heads
            part.extend(runner.transformed(rot_z(angle), (sign * 0.08, 0.655, z)))
    throttle = cylinder(0.04, 0.0, 0.06, 20).transformed(rot_y(-math.pi / 2), (0.0, 0.665, 1.52))
    part.extend(throttle)
    airbox = cylinder(0.06, -0.04, 0.04, 24).transformed(rot_y(math.pi / 2), (0.0, 0.62, 1.62))
    part.extend(airbox)
    return part


def seat(x):
    cushion = rounded_box((0.46, 0.12, 0.50), 0.05).transformed(rot_x(-0.12), (x, 0.28, -0.40))
    back = rounded_box((0.46, 0.62, 0.13), 0.05).transformed(rot_x(-0.30), (x, 0.59, -0.73))
    bolster = rounded_box((0.08, 0.50, 0.16), 0.035)
    for sx in (-0.2, 0.2):
        back.extend(bolster.transformed(rot_x(-0.30), (x + sx, 0.57, -0.70)))
    head = rounded_box((0.26, 0.18, 0.09), 0.04).transformed(rot_x(-0.30), (x, 0.98, -0.86))
    return cushion.extend(back).extend(head)


def dash():
    part = rounded_box((1.44, 0.22, 0.40), 0.06).transformed(None, (0.0, 0.62, 0.52))
    part.extend(rounded_box((0.36, 0.10, 0.20), 0.04).transformed(rot_x(0.25), (0.37, 0.74, 0.42)))
    part.extend(rounded_box((0.22, 0.30, 0.70), 0.05).transformed(None, (0.0, 0.36, 0.05)))  # tunnel
    return part


def steering_wheel():
    rim_ = torus(0.17, 0.017)
    part = rim_.extend(cylinder(0.035, -0.03, 0.02, 16))
    spoke = rounded_box((0.02, 0.15, 0.035), 0.008, 1)
    for a in (math.pi / 2, -math.pi / 2, math.pi):
        part.extend(spoke.transformed(rot_x(a), mat_vec(rot_x(a), (0.0, 0.085, 0.0))))
    part.extend(cylinder(0.022, -0.40, -0.02, 12, caps=False))   # column into the dash
    # wheel axis (local +x) points back and up at the driver
    m = mat_mul(rot_x(0.35), rot_y(math.pi / 2))
    return part.transformed(m, (0.37, 0.72, 0.18))


def mirror_housing(sign):
    shell = rounded_box((0.10, 0.09, 0.17), 0.04).transformed(rot_y(-0.15), (0.96, 0.89, 0.60))
    stalk = rounded_box((0.24, 0.03, 0.06), 0.012).transformed(None, (0.82, 0.86, 0.60))
    part = shell.extend(stalk)
    return part if sign > 0 else part.transformed(mirror_x=True)


def exhaust(sign):
    pipe = cylinder(0.04, 0.0, 0.75, 16, caps=False).transformed(rot_y(math.pi / 2), (0.0, 0.21, -1.33))
    tip_outer = cylinder(0.052, 0.0, 0.18, 24, caps=False)
    tip_inner = revolve([(0.18, 0.052, (1, 0)), (0.18, 0.044, (1, 0)), (0.15, 0.044, (0, -1)),
                         (0.04, 0.044, (0, -1)), (0.04, 0.0, (1, 0))], 24)
    tip = tip_outer.extend(tip_inner).transformed(rot_y(math.pi / 2), (0.0, 0.21, -2.0))
    # rotating +x to -z puts the tips behind: mat rot_y(pi/2) maps x -> -z
    part = pipe.extend(tip).transformed(None, (0.42, 0.0, 0.0))
    return part if sign > 0 else part.transformed(mirror_x=True)

# ----------------------------------------------------------------- materials

MATERIALS = {
    "CarPaint": dict(color=(0.55, 0.015, 0.025, 1.0), metallic=0.6, roughness=0.3),
    "Glass": dict(color=(0.04, 0.05, 0.06, 0.6), metallic=0.0, roughness=0.05, blend=True),
    "HeadLight": dict(color=(0.95, 0.95, 0.92, 1.0), metallic=0.1, roughness=0.1,
                      emissive=(1.0, 0.98, 0.92)),
    "TailLight": dict(color=(0.75, 0.02, 0.02, 1.0), metallic=0.1, roughness=0.15,
                      emissive=(0.9, 0.02, 0.02)),
    "Rubber": dict(color=(0.025, 0.025, 0.025, 1.0), metallic=0.0, roughness=0.9),
    "Rim": dict(color=(0.72, 0.73, 0.75, 1.0), metallic=1.0, roughness=0.25),
    "Chrome": dict(color=(0.95, 0.95, 0.95, 1.0), metallic=1.0, roughness=0.05),
    "Interior": dict(color=(0.09, 0.085, 0.08, 1.0), metallic=0.0, roughness=0.7),
    "EngineMetal": dict(color=(0.36, 0.37, 0.39, 1.0), metallic=0.8, roughness=0.45),
    "Chassis": dict(color=(0.05, 0.05, 0.055, 1.0), metallic=0.2, roughness=0.8),
}

# ------------------------------------------------------------------- writing


class GltfWriter:
    def __init__(self, scene_name="Showroom car"):
        self.scene_name = scene_name
        self.buf = bytearray()
        self.views, self.accessors, self.meshes, self.nodes = [], [], [], []
        self.mat_index = {name: i for i, name in enumerate(MATERIALS)}

    def _view(self, data, target):
        while len(self.buf) % 4:
            self.buf.append(0)
        self.views.append({"buffer": 0, "byteOffset": len(self.buf), "byteLength": len(data),
                           "target": target})
        self.buf += data
        return len(self.views) - 1

    def _accessor(self, values, comps, kind):
        flat = [c for v in values for c in v]
        view = self._view(struct.pack("<%df" % len(flat), *flat), 34962)
        acc = {"bufferView": view, "componentType": 5126, "count": len(values), "type": kind,
               "min": [min(v[i] for v in values) for i in range(comps)],
               "max": [max(v[i] for v in values) for i in range(comps)]}
        self.accessors.append(acc)
        return len(self.accessors) - 1

    def _indices(self, tris, vcount):
        flat = [i for t in tris for i in t]
        if vcount < 65536:
            data, ctype = struct.pack("<%dH" % len(flat), *flat), 5123
        else:
            data, ctype = struct.pack("<%dI" % len(flat), *flat), 5125
        view = self._view(data, 34963)
        self.accessors.append({"bufferView": view, "componentType": ctype, "count": len(flat),
                               "type": "SCALAR", "min": [min(flat)], "max": [max(flat)]})
        return len(self.accessors) - 1

    def mesh(self, name, prims):
        """prims: list of (material name, Part) with positions local to the node."""
        out = []
        for mat, part in prims:
            if not part.tri:
                raise ValueError("empty primitive in " + name)
            attrs = {"POSITION": self._accessor(part.pos, 3, "VEC3"),
                     "NORMAL": self._accessor(part.nrm, 3, "VEC3"),
                     "TEXCOORD_0": self._accessor(part.uv, 2, "VEC2")}
            out.append({"attributes": attrs, "indices": self._indices(part.tri, len(part.pos)),
                        "material": self.mat_index[mat], "mode": 4})
        self.meshes.append({"name": name, "primitives": out})
        return len(self.meshes) - 1

    def node(self, name, mesh=None, translation=None, children=None):
        n = {"name": name}
        if mesh is not None:
            n["mesh"] = mesh
        if translation is not None:
            n["translation"] = [round(c, 6) for c in translation]
        if children:
            n["children"] = children
        self.nodes.append(n)
        return len(self.nodes) - 1

    def document(self, root):
        mats = []
        for name, m in MATERIALS.items():
            d = {"name": name, "pbrMetallicRoughness": {
                "baseColorFactor": list(m["color"]), "metallicFactor": m["metallic"],
                "roughnessFactor": m["roughness"]}}
            if "emissive" in m:
                d["emissiveFactor"] = list(m["emissive"])
            if m.get("blend"):
                d["alphaMode"] = "BLEND"
                d["doubleSided"] = True
            mats.append(d)
        uri = "data:application/octet-stream;base64," + base64.b64encode(bytes(self.buf)).decode()
        return {"asset": {"version": "2.0", "generator": "content/tools/make_car.py"},
                "scene": 0, "scenes": [{"name": self.scene_name, "nodes": [root]}],
                "nodes": self.nodes, "meshes": self.meshes, "materials": mats,
                "accessors": self.accessors, "bufferViews": self.views,
                "buffers": [{"byteLength": len(self.buf), "uri": uri}]}


# ---------------------------------------------------------------- validation


def validate(doc):
    """Checks what a loader relies on; returns the triangle count."""
    buf = base64.b64decode(doc["buffers"][0]["uri"].split(",", 1)[1])
    assert len(buf) == doc["buffers"][0]["byteLength"], "buffer length"
    sizes = {5126: 4, 5123: 2, 5125: 4}
    comps = {"SCALAR": 1, "VEC2": 2, "VEC3": 3}
    for i, acc in enumerate(doc["accessors"]):
        view = doc["bufferViews"][acc["bufferView"]]
        assert view["byteOffset"] + view["byteLength"] <= len(buf), "view %d outside buffer" % i
        n = comps[acc["type"]]
        size = sizes[acc["componentType"]]
        assert acc["count"] * n * size == view["byteLength"], "accessor %d size" % i
        assert view["byteOffset"] % size == 0, "accessor %d alignment" % i
        fmt = {5126: "f", 5123: "H", 5125: "I"}[acc["componentType"]]
        vals = struct.unpack_from("<%d%s" % (acc["count"] * n, fmt), buf, view["byteOffset"])
        for c in range(n):
            col = vals[c::n]
            assert abs(min(col) - acc["min"][c]) < 1e-4 and abs(max(col) - acc["max"][c]) < 1e-4, \
                "accessor %d min/max" % i
            assert all(math.isfinite(v) for v in col), "accessor %d not finite" % i
    tris = 0
    names = set()
    for mesh in doc["meshes"]:
        for prim in mesh["primitives"]:
            attrs = prim["attributes"]
            assert set(attrs) == {"POSITION", "NORMAL", "TEXCOORD_0"}
            count = doc["accessors"][attrs["POSITION"]]["count"]
            for a in attrs.values():
                assert doc["accessors"][a]["count"] == count, mesh["name"] + " attribute counts"
            idx = doc["accessors"][prim["indices"]]
            assert idx["max"][0] < count and idx["count"] % 3 == 0, mesh["name"] + " indices"
            tris += idx["count"] // 3
    for node in doc["nodes"]:
        assert node["name"] not in names, "duplicate node " + node["name"]
        names.add(node["name"])
    return tris, names


def extents(doc, root, skip=("Body_Mirror",)):
    """World bounding box of the model from the POSITION accessors' min/max."""
    lo, hi = [1e9] * 3, [-1e9] * 3

    def walk(i, t):
        node = doc["nodes"][i]
        if node["name"].startswith(skip):
            return
        t = add(t, tuple(node.get("translation", (0, 0, 0))))
        if "mesh" in node:
            for prim in doc["meshes"][node["mesh"]]["primitives"]:
                acc = doc["accessors"][prim["attributes"]["POSITION"]]
                for k in range(3):
                    lo[k] = min(lo[k], acc["min"][k] + t[k])
                    hi[k] = max(hi[k], acc["max"][k] + t[k])
        for c in node.get("children", []):
            walk(c, t)
    walk(root, (0.0, 0.0, 0.0))
    return lo, hi

# ---------------------------------------------------------------------- main

REQUIRED_NODES = [
    "SportsCar", "Body_Hood", "Body_Roof", "Body_DoorL", "Body_DoorR", "Body_FenderFL",
    "Body_FenderFR", "Body_FenderRL", "Body_FenderRR", "Body_BumperF", "Body_BumperR",
    "Body_Trunk", "Body_SideSkirtL", "Body_SideSkirtR", "Glass_Windshield", "Glass_Rear",
    "Glass_SideL", "Glass_SideR", "Light_HeadL", "Light_HeadR", "Light_TailL", "Light_TailR",
    "FL", "FR", "RL", "RR", "Engine_Block", "Engine_Intake", "Interior_SeatL",
    "Interior_SeatR", "Interior_Dash", "Interior_SteeringWheel", "Exhaust_L", "Exhaust_R",
    "Brake_FL", "Brake_FR", "Brake_RL", "Brake_RR", "Chassis"]


def v_of(seg, t):
    """Half-section parameter of local parameter t inside a segment."""
    n = dict(SEGMENTS)[seg]
    return (SEG_START[seg] + t * n) / HALF_QUADS


def moved(part, offset):
    """The part shifted by `offset`; untouched when there is nothing to shift."""
    return part if offset == (0.0, 0.0, 0.0) else part.transformed(None, offset)


def build(writer, root_name="SportsCar"):
    children = []

    def add_node(name, prims):
        moved = []
        lo = [min(p[i] for _, q in prims for p in q.pos) for i in range(3)]
        hi = [max(p[i] for _, q in prims for p in q.pos) for i in range(3)]
        centre = tuple(round(0.5 * (lo[i] + hi[i]), 4) for i in range(3))
        for mat, q in prims:
            out = Part()
            out.pos = [sub(p, centre) for p in q.pos]
            out.nrm, out.uv, out.tri = q.nrm, q.uv, q.tri
            moved.append((mat, out))
        children.append(writer.node(name, writer.mesh(name, moved), centre))

    parts, trim, stations = build_body()
    body_order = ["Body_Hood", "Body_Roof", "Body_DoorL", "Body_DoorR", "Body_FenderFL",
                  "Body_FenderFR", "Body_FenderRL", "Body_FenderRR", "Body_BumperF",
                  "Body_BumperR", "Body_Trunk", "Body_SideSkirtL", "Body_SideSkirtR"]
    for name in body_order:
        add_node(name, [("CarPaint", parts[name])])
    for sign in (1, -1):
        offset = (sign * MIRROR_OFFSET[0], MIRROR_OFFSET[1], MIRROR_OFFSET[2])
        add_node("Body_Mirror" + side_name(sign), [("CarPaint", moved(mirror_housing(sign), offset))])
    for name in ("Glass_Windshield", "Glass_Rear", "Glass_SideL", "Glass_SideR"):
        add_node(name, [("Glass", parts[name])])
    leftover = set(parts) - set(body_order) - {"Glass_Windshield", "Glass_Rear", "Glass_SideL",
                                                "Glass_SideR"}
    assert not leftover, leftover

    # lenses: follow the body surface at the nose and tail corners
    head = (CAP_FRONT_Z + 0.04, CAP_FRONT_Z + 0.30, v_of("B", 0.75), v_of("C", 1.0))
    tail = (CAP_REAR_Z - TAIL_LENS[0], CAP_REAR_Z - TAIL_LENS[1], v_of("B", 0.62), v_of("B", 0.95))
    for sign in (1, -1):
        s = side_name(sign)
        add_node("Light_Head" + s, [("HeadLight", surface_patch(*head, dome(0.012), 14, 8,
                                                               mirror=sign < 0))])
        add_node("Light_Tail" + s, [("TailLight", surface_patch(*tail, dome(0.008), 10, 6,
                                                               mirror=sign < 0))])
    grille = Part()
    for sign in (1, -1):
        grille.extend(surface_patch(CAP_FRONT_Z + 0.29, Z_FRONT, v_of("A", 0.8), v_of("B", 0.40),
                                    lambda a, b: 0.004, 10, 6, mirror=sign < 0))
    add_node("Trim_Grille", [("Chassis", grille)])
    diffuser = Part()
    for sign in (1, -1):
        diffuser.extend(surface_patch(CAP_REAR_Z - 0.19, Z_REAR, 0.0, v_of("B", 0.25),
                                      lambda a, b: 0.004, 8, 5, mirror=sign < 0))
    add_node("Trim_Diffuser", [("Chassis", diffuser)])

    firewall = section_fan(Station(Z_FIREWALL), -1.0)
    add_node("Interior_Trim", [("Interior", trim.extend(firewall))])
    add_node("Interior_SeatL", [("Interior", moved(seat(0.37), CABIN_OFFSET))])
    add_node("Interior_SeatR", [("Interior", moved(seat(-0.37), CABIN_OFFSET))])
    add_node("Interior_Dash", [("Interior", moved(dash(), CABIN_OFFSET))])
    add_node("Interior_SteeringWheel", [("Interior", moved(steering_wheel(), CABIN_OFFSET))])
    add_node("Engine_Block", [("EngineMetal", moved(engine_block(), ENGINE_OFFSET))])
    add_node("Engine_Intake", [("EngineMetal", moved(engine_intake(), ENGINE_OFFSET))])
    add_node("Exhaust_L", [("Chrome", moved(exhaust(1), EXHAUST_OFFSET))])
    add_node("Exhaust_R", [("Chrome", moved(exhaust(-1), EXHAUST_OFFSET))])
    add_node("Chassis", [("Chassis", build_chassis(stations))])

    tyre_part = tyre()
    for name, zw in (("F", AXLE_FRONT_Z), ("R", AXLE_REAR_Z)):
        for sign in (1, -1):
            wheel = name + side_name(sign)
            centre = (sign * TRACK_X, WHEEL_RADIUS, zw)
            kids = [writer.node(wheel + "_Tyre", writer.mesh(wheel + "_Tyre", [("Rubber", tyre_part)])),
                    writer.node(wheel + "_Rim", writer.mesh(wheel + "_Rim", [
                        ("Rim", rim(sign)), ("Chrome", centre_cap(sign))]))]
            children.append(writer.node(wheel, None, centre, kids))
            b = writer.mesh("Brake_" + wheel, [("EngineMetal", brake(sign, name == "F"))])
            children.append(writer.node("Brake_" + wheel, b, centre))
    return writer.node(root_name, None, (0.0, 0.0, 0.0), children)


# ---------------------------------------------------------------- the cars

# Each car: its file, root node, size (wide, high, long, without mirrors) and
# what it changes of the coupe's dimensions, paint and wheels.
SHAPES = {
    "coupe": dict(file="sports_car.gltf", root="SportsCar", title="Showroom car", size=(1.9, 1.25, 4.4),
                  overrides={}),
    "hatchback": dict(file="hatchback.gltf", root="Hatchback", title="Garage hatchback", size=(1.74, 1.49, 3.93),
                      overrides=dict(
        Z_FRONT=1.95, Z_REAR=-1.95, LENGTH=3.9,
        WHEEL_RADIUS=0.31, TYRE_WIDTH=0.21, RIM_RADIUS=0.2, TRACK_X=0.74, TYRE_SIDEWALL_Y=0.24, TREAD_SCALE=0.8,
        AXLE_FRONT_Z=1.25, AXLE_REAR_Z=-1.25, ARCH_RADIUS=0.39, ARCH_CENTRE_Y=0.29,
        WELL_INNER_X=0.54, WELL_OUTER_X=0.82,
        CAP_FRONT_Z=1.6, CAP_REAR_Z=-1.74, TAIL_LENS=(0.2, 0.04), NOSE_POLE_Y=0.5, TAIL_POLE_Y=0.72, NOSE_EXP=(2.4, 2.0),
        TAIL_EXP=(5.0, 3.0),
        Z_WS_BASE=0.75, Z_FIREWALL=0.65, Z_WS_TOP=-0.05, Z_DOOR_REAR=-0.6, Z_ROOF_END=-1.45,
        Z_REAR_GLASS_END=-1.7, Z_SIDE_GLASS_FRONT=0.6, Z_SIDE_GLASS_REAR=-1.38,
        SHOULDER_Y=[(-1.8, 0.95), (-1.3, 0.96), (-0.5, 0.93), (0.3, 0.9), (0.8, 0.88), (1.25, 0.86),
                    (1.6, 0.8)],
        CROWN=[(-1.8, 0.0), (-0.6, 0.0), (0.75, -0.01), (1.25, -0.05), (1.6, -0.04)],
        HALF_WIDTH=[(-1.8, 0.84), (-1.25, 0.88), (-0.5, 0.86), (0.5, 0.86), (1.25, 0.88), (1.6, 0.85)],
        BOTTOM_Y=[(-1.8, 0.26), (-1.4, 0.2), (1.4, 0.19), (1.6, 0.23)],
        ROOF_Y=[(0.95, 0.86), (0.75, 0.93), (0.3, 1.2), (-0.05, 1.42), (-0.3, 1.48), (-0.9, 1.49),
                (-1.3, 1.46), (-1.5, 1.39), (-1.7, 1.2), (-1.85, 1.02), (-2.0, 0.92)],
        ROOF_HALF_WIDTH=[(-1.8, 0.66), (-1.2, 0.69), (-0.5, 0.68), (0.0, 0.66), (0.5, 0.72), (0.9, 0.76)],
        RIM_SPOKES=8, RIM_SPLIT=(0.0,), RIM_SPOKE=(0.026, 0.13, 0.03), RIM_SPOKE_CENTRE=0.125,
        CABIN_OFFSET=(0.0, 0.12, 0.0), ENGINE_OFFSET=(0.0, 0.05, -0.05), MIRROR_OFFSET=(-0.06, 0.07, 0.02),
        EXHAUST_OFFSET=(0.0, 0.02, 0.2)),
        paint=(0.02, 0.3, 0.62, 1.0), rim=(0.08, 0.08, 0.09, 1.0)),
    "estate": dict(file="estate.gltf", root="Estate", title="Garage estate", size=(1.95, 1.70, 4.6),
                   overrides=dict(
        Z_FRONT=2.3, Z_REAR=-2.3, LENGTH=4.6,
        WHEEL_RADIUS=0.4, TYRE_WIDTH=0.27, RIM_RADIUS=0.26, TRACK_X=0.84, TYRE_SIDEWALL_Y=0.31, TREAD_SCALE=1.05,
        AXLE_FRONT_Z=1.45, AXLE_REAR_Z=-1.4, ARCH_RADIUS=0.49, ARCH_CENTRE_Y=0.38,
        WELL_INNER_X=0.6, WELL_OUTER_X=0.93,
        CAP_FRONT_Z=1.95, CAP_REAR_Z=-2.1, TAIL_LENS=(0.19, 0.04), NOSE_POLE_Y=0.62, TAIL_POLE_Y=0.82, NOSE_EXP=(3.0, 2.4),
        TAIL_EXP=(6.0, 4.0),
        Z_WS_BASE=0.95, Z_FIREWALL=0.85, Z_WS_TOP=0.15, Z_DOOR_REAR=-0.75, Z_ROOF_END=-1.85,
        Z_REAR_GLASS_END=-2.05, Z_SIDE_GLASS_FRONT=0.8, Z_SIDE_GLASS_REAR=-1.78,
        SHOULDER_Y=[(-2.1, 1.1), (-1.4, 1.1), (-0.5, 1.08), (0.5, 1.06), (1.0, 1.05), (1.45, 1.02),
                    (1.95, 0.95)],
        CROWN=[(-2.1, 0.0), (-0.6, 0.0), (0.95, -0.01), (1.45, -0.04), (1.95, -0.03)],
        HALF_WIDTH=[(-2.1, 0.92), (-1.4, 0.96), (-0.5, 0.95), (0.5, 0.95), (1.45, 0.96), (1.95, 0.93)],
        BOTTOM_Y=[(-2.1, 0.42), (-1.6, 0.34), (1.6, 0.33), (1.95, 0.4)],
        ROOF_Y=[(1.15, 1.06), (0.95, 1.12), (0.5, 1.42), (0.15, 1.63), (-0.2, 1.69), (-1.2, 1.69),
                (-1.8, 1.67), (-1.95, 1.62), (-2.1, 1.5), (-2.3, 1.36)],
        ROOF_HALF_WIDTH=[(-2.1, 0.74), (-1.2, 0.77), (0.0, 0.75), (0.5, 0.79), (1.0, 0.83)],
        RIM_SPOKES=6, RIM_SPLIT=(0.0,), RIM_SPOKE=(0.05, 0.18, 0.034), RIM_SPOKE_CENTRE=0.155,
        CABIN_OFFSET=(0.0, 0.26, 0.0), ENGINE_OFFSET=(0.0, 0.18, 0.0), MIRROR_OFFSET=(0.0, 0.22, 0.15),
        EXHAUST_OFFSET=(0.0, 0.15, -0.1)),
        paint=(0.55, 0.56, 0.54, 1.0), rim=(0.24, 0.25, 0.27, 1.0)),
}
_COUPE = {}          # the coupe's values of everything a shape changes
_COUPE_COLORS = {}   # and of its paint and rims


def use_shape(name):
    """Sets the module's dimensions, paint and rims to those of car `name`."""
    g = globals()
    shape = SHAPES[name]
    if not _COUPE:
        _COUPE.update({k: g[k] for s in SHAPES.values() for k in s["overrides"]})
        _COUPE_COLORS.update(paint=MATERIALS["CarPaint"]["color"], rim=MATERIALS["Rim"]["color"])
    g.update(_COUPE)
    g.update(shape["overrides"])
    MATERIALS["CarPaint"]["color"] = shape.get("paint", _COUPE_COLORS["paint"])
    MATERIALS["Rim"]["color"] = shape.get("rim", _COUPE_COLORS["rim"])
    for fn, table in (("shoulder_y", "SHOULDER_Y"), ("crown_of", "CROWN"), ("half_width", "HALF_WIDTH"),
                      ("bottom_y", "BOTTOM_Y"), ("roof_y", "ROOF_Y"), ("roof_half_width", "ROOF_HALF_WIDTH")):
        g[fn] = catmull_rom(g[table])
    g["HALF_QUADS"] = sum(n for _, n in SEGMENTS)


def write_car(name, out_dir):
    use_shape(name)
    shape = SHAPES[name]
    out_path = out_dir + "/" + shape["file"]
    writer = GltfWriter(shape["title"])
    root = build(writer, shape["root"])
    doc = writer.document(root)
    tris, names = validate(doc)
    missing = [n for n in [shape["root"]] + REQUIRED_NODES[1:] if n not in names]
    assert not missing, "missing nodes: %s" % missing
    assert 20000 <= tris <= 60000, "triangle budget: %d" % tris
    lo, hi = extents(doc, root)
    size = [hi[k] - lo[k] for k in range(3)]
    want = shape["size"]
    assert abs(size[0] - want[0]) < 0.06 and abs(size[1] - want[1]) < 0.03 and abs(size[2] - want[2]) < 0.03, size
    assert abs(lo[1]) < 1e-3, "tyres must rest on y = 0"
    assert all(abs(lo[k] + hi[k]) < 0.03 for k in (0, 2)), "not centred in x and z"
    with open(out_path, "w") as f:
        json.dump(doc, f, separators=(",", ":"))
    print("wrote %s: %d nodes, %d meshes, %d triangles, %d buffer bytes" %
          (out_path, len(doc["nodes"]), len(doc["meshes"]), tris, len(writer.buf)))
    print("size without mirrors: %.3f wide, %.3f high, %.3f long; min %s max %s" %
          (size[0], size[1], size[2], [round(v, 3) for v in lo], [round(v, 3) for v in hi]))


def main():
    path = __file__.replace("\\", "/")
    tools_dir = path.rsplit("/", 1)[0] if "/" in path else "."
    for name in SHAPES:
        write_car(name, tools_dir + "/../models")


if __name__ == "__main__":
    main()

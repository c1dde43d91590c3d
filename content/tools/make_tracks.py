#!/usr/bin/env python3
"""Writes the two driving scenes, their ground meshes and the drivable cars.

    python3 content/tools/make_tracks.py

Outputs (content/):
  models/track1.gltf, track2.gltf
                        the grounds: terrain, road ribbon and kerbs, one mesh
                        each (the scenes give each a mesh collider)
  scenes/track1.json    HARBOUR LOOP: a flat city block loop between
                        warehouses and towers, street lamps, a crane yard
  scenes/track2.json    CANYON RUN: a road looping over rolling hills, with
                        trees, lamps along the road and a flat car park
  templates/car_*.json  the drivable cars, in the garage's order: the garage's
                        bodies on a rigid body, a car controller and four wheel
                        colliders, bumpers that come off, lamps on the shared
                        lamp materials
  materials/track_*.json, car_*.json
                        ground, road, kerb, building, tree and lamp materials

Every scene has: the HUD (content/templates/hud.json, placed on the spawned
car), the tuning panel (RuntimeWH spawns the car confirmed in the garage and
retunes it from the sliders and toggles on the left), the car's lamp buttons
(LightSystem on the shared lamp materials), a beacon van (SFTY), carts on
waypoints (TATEWF), signs and a speed camera that face the car (LookAt,
LookTarget), the demo car (CameraCar, on W/S/A/D too), the sun with its
day-night cycle (Page Up / Page Down change its speed), the chase camera, and
Escape or GARAGE back to the garage.

Standard library only.
"""
import base64
import json
import math
import os
import struct

import make_garage as garage
import make_showroom as sr
from make_showroom import comp, obj, rect, text

ROOT = sr.ROOT

# The drivable templates, in the garage's car order, and their handling.
DRIVABLE = [
    # template, garage template, mass, motor torque, top speed
    ("car_coupe", "garage_coupe", 1250, 2600, 210),
    ("car_hatchback", "garage_hatchback", 1050, 1900, 175),
    ("car_estate", "garage_estate", 1500, 2700, 190),
]
assert [g for _, g, *_ in DRIVABLE] == [t for *_, t, _ in garage.CARS], "drivable cars follow the garage's order"

LAMP_HEAD = "materials/car_headlight.json"
LAMP_BRAKE = "materials/car_brakelight.json"
LAMP_FLASH = "materials/car_flasher.json"
BEACON = ["materials/beacon_blue1.json", "materials/beacon_blue2.json",
          "materials/beacon_yellow1.json", "materials/beacon_yellow2.json"]
STREET_LAMP = "materials/track_street_lamp.json"

ACCENT = garage.ACCENT
TITLE = garage.TITLE
MUTED = garage.MUTED
PANEL = garage.PANEL
BUTTON = garage.BUTTON


# ------------------------------------------------------------------ materials

def standard(rgb, gloss=0.3, metal=0.0):
    return {"shader": "Standard", "colors": {"_Color": list(rgb) + [1]},
            "floats": {"_Glossiness": gloss, "_Metallic": metal}}


def lamp(rgb, glow, lit=True):
    m = standard(rgb, 0.8)
    m["colors"]["_EmissionColor"] = list(glow) + [1]
    if lit:
        m["keywords"] = ["_EMISSION"]
    return m


def write_materials():
    mats = {
        "track_grass": standard((0.2, 0.34, 0.14), 0.05),
        "track_pavement": standard((0.27, 0.27, 0.26), 0.15),
        "track_asphalt": standard((0.1, 0.105, 0.11), 0.35),
        "track_line": {"shader": "Unlit", "colors": {"_Color": [0.9, 0.9, 0.86, 1]}},
        "track_kerb_red": standard((0.72, 0.07, 0.05), 0.3),
        "track_kerb_white": standard((0.88, 0.88, 0.86), 0.3),
        "track_brick": standard((0.45, 0.2, 0.14), 0.1),
        "track_concrete": standard((0.34, 0.34, 0.33), 0.15),
        "track_glass_tower": standard((0.2, 0.3, 0.38), 0.85, 0.6),
        "track_steel": standard((0.5, 0.52, 0.55), 0.6, 0.8),
        "track_crane": standard((0.9, 0.62, 0.08), 0.4),
        "track_bark": standard((0.3, 0.2, 0.12), 0.05),
        "track_leaves": standard((0.12, 0.32, 0.12), 0.1),
        "track_van": standard((0.92, 0.92, 0.9), 0.5),
        "track_sign": standard((0.08, 0.3, 0.55), 0.4),
        "track_cart": standard((0.85, 0.45, 0.05), 0.4),
        "track_street_lamp": lamp((0.95, 0.9, 0.7), (4.0, 3.4, 2.2)),
        "car_headlight": lamp((0.95, 0.95, 0.9), (3.0, 3.0, 2.6)),
        "car_brakelight": lamp((0.5, 0.02, 0.02), (3.0, 0.1, 0.05), lit=False),
        "car_flasher": lamp((0.6, 0.35, 0.02), (3.0, 1.6, 0.1), lit=False),
        "beacon_blue1": lamp((0.05, 0.1, 0.5), (0.2, 0.5, 3.0), lit=False),
        "beacon_blue2": lamp((0.05, 0.1, 0.5), (0.2, 0.5, 3.0), lit=False),
        "beacon_yellow1": lamp((0.5, 0.4, 0.02), (3.0, 2.2, 0.1), lit=False),
        "beacon_yellow2": lamp((0.5, 0.4, 0.02), (3.0, 2.2, 0.1), lit=False),
        "track_harbour_sky": {"shader": "Sky", "colors": {"_SkyTint": [0.4, 0.52, 0.72, 1],
                                                          "_GroundColor": [0.15, 0.15, 0.16, 1]},
                              "floats": {"_Exposure": 1.1, "_AtmosphereThickness": 1.0, "_SunSize": 0.04}},
        "track_canyon_sky": {"shader": "Sky", "colors": {"_SkyTint": [0.55, 0.55, 0.6, 1],
                                                         "_GroundColor": [0.2, 0.17, 0.13, 1]},
                             "floats": {"_Exposure": 1.1, "_AtmosphereThickness": 1.0, "_SunSize": 0.05}},
    }
    for name, m in mats.items():
        with open(os.path.join(ROOT, "materials", name + ".json"), "w") as f:
            json.dump(m, f)
            f.write("\n")


def mat(name):
    return f"materials/{name}.json"


# ----------------------------------------------------------------- mesh tools

class Part:
    def __init__(self):
        self.pos, self.nrm, self.uv, self.tri = [], [], [], []

    def vertex(self, p, n, uv):
        self.pos.append(tuple(float(c) for c in p))
        self.nrm.append(tuple(float(c) for c in n))
        self.uv.append(tuple(float(c) for c in uv))
        return len(self.pos) - 1

    def quad(self, a, b, c, d):
        # Counter-clockwise seen from above: a b c d go round anticlockwise.
        self.tri += [(a, c, b), (a, d, c)]


def normal_of(a, b, c):
    u = [b[i] - a[i] for i in range(3)]
    v = [c[i] - a[i] for i in range(3)]
    n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
    ln = math.sqrt(sum(x * x for x in n)) or 1.0
    return [x / ln for x in n]


def up_facing(part):
    """Winds every triangle so that its face points up (the grounds are seen
    and driven on from above)."""
    out = []
    for a, b, c in part.tri:
        n = normal_of(part.pos[a], part.pos[b], part.pos[c])
        out.append((a, b, c) if n[1] >= 0 else (a, c, b))
    part.tri = out


def write_gltf(path, title, meshes):
    """meshes: list of (node name, [(material name, Part)])."""
    buf = bytearray()
    views, accessors, gl_meshes, nodes, materials = [], [], [], [], []

    def view(data, target):
        while len(buf) % 4:
            buf.append(0)
        views.append({"buffer": 0, "byteOffset": len(buf), "byteLength": len(data), "target": target})
        buf.extend(data)
        return len(views) - 1

    def accessor(values, n, kind):
        flat = [c for v in values for c in v]
        accessors.append({"bufferView": view(struct.pack("<%df" % len(flat), *flat), 34962),
                          "componentType": 5126, "count": len(values), "type": kind,
                          "min": [min(v[i] for v in values) for i in range(n)],
                          "max": [max(v[i] for v in values) for i in range(n)]})
        return len(accessors) - 1

    def indices(tris):
        flat = [i for t in tris for i in t]
        accessors.append({"bufferView": view(struct.pack("<%dI" % len(flat), *flat), 34963),
                          "componentType": 5125, "count": len(flat), "type": "SCALAR",
                          "min": [min(flat)], "max": [max(flat)]})
        return len(accessors) - 1

    for name, prims in meshes:
        out = []
        for material, part in prims:
            if material not in materials:
                materials.append(material)
            out.append({"attributes": {"POSITION": accessor(part.pos, 3, "VEC3"),
                                       "NORMAL": accessor(part.nrm, 3, "VEC3"),
                                       "TEXCOORD_0": accessor(part.uv, 2, "VEC2")},
                        "indices": indices(part.tri), "material": materials.index(material), "mode": 4})
        gl_meshes.append({"name": name, "primitives": out})
        nodes.append({"name": name, "mesh": len(gl_meshes) - 1})
    doc = {"asset": {"version": "2.0", "generator": "content/tools/make_tracks.py"},
           "scene": 0, "scenes": [{"name": title, "nodes": list(range(len(nodes)))}],
           "nodes": nodes, "meshes": gl_meshes,
           "materials": [{"name": m, "pbrMetallicRoughness": {"baseColorFactor": [0.5, 0.5, 0.5, 1]}}
                         for m in materials],
           "accessors": accessors, "bufferViews": views,
           "buffers": [{"byteLength": len(buf),
                        "uri": "data:application/octet-stream;base64," + base64.b64encode(bytes(buf)).decode()}]}
    with open(os.path.join(ROOT, path), "w") as f:
        json.dump(doc, f, separators=(",", ":"))
    tris = sum(len(p.tri) for _, prims in meshes for _, p in prims)
    print(f"{path} written: {tris} triangles")


def grid(size, cells, height, y_bias=0.0):
    """A square terrain of cells x cells quads centred on the origin."""
    p = Part()
    step = size / cells
    for j in range(cells + 1):
        for i in range(cells + 1):
            x, z = -size / 2 + i * step, -size / 2 + j * step
            p.vertex((x, height(x, z) + y_bias, z), (0, 1, 0), (x / 8, z / 8))
    # Normals from the neighbours' heights.
    w = cells + 1
    for j in range(w):
        for i in range(w):
            x, z = -size / 2 + i * step, -size / 2 + j * step
            dx = height(x + step, z) - height(x - step, z)
            dz = height(x, z + step) - height(x, z - step)
            n = [-dx, 2 * step, -dz]
            ln = math.sqrt(sum(c * c for c in n))
            p.nrm[j * w + i] = tuple(c / ln for c in n)
    for j in range(cells):
        for i in range(cells):
            a = j * w + i
            p.quad(a, a + 1, a + w + 1, a + w)
    up_facing(p)
    return p


class Loop:
    """A closed centre line sampled evenly: points, tangents, heights."""

    def __init__(self, point, samples, height=lambda s: 0.0):
        raw = [point(k / samples) for k in range(samples)]
        self.pts = raw
        self.n = samples
        lengths = [0.0]
        for k in range(samples):
            a, b = raw[k], raw[(k + 1) % samples]
            lengths.append(lengths[-1] + math.hypot(b[0] - a[0], b[1] - a[1]))
        self.length = lengths[-1]
        self.s = lengths[:-1]
        self.h = [height(s / self.length) for s in self.s]

    def tangent(self, k):
        a, b = self.pts[(k - 1) % self.n], self.pts[(k + 1) % self.n]
        dx, dz = b[0] - a[0], b[1] - a[1]
        ln = math.hypot(dx, dz)
        return dx / ln, dz / ln

    def left(self, k):
        tx, tz = self.tangent(k)
        return -tz, tx

    def nearest(self, x, z):
        best, bk = 1e18, 0
        for k, (px, pz) in enumerate(self.pts):
            d = (px - x) ** 2 + (pz - z) ** 2
            if d < best:
                best, bk = d, k
        return math.sqrt(best), bk

    def pose(self, k):
        """World position and yaw (degrees) of sample k, facing along the loop."""
        tx, tz = self.tangent(k)
        return (self.pts[k][0], self.h[k], self.pts[k][1]), math.degrees(math.atan2(tx, tz))


def ribbon(loop, inner, outer, lift, uv_scale=0.25):
    """A strip between two offsets from the centre line (left positive)."""
    p = Part()
    for k in range(loop.n + 1):
        kk = k % loop.n
        lx, lz = loop.left(kk)
        x, z = loop.pts[kk]
        y = loop.h[kk] + lift
        s = (loop.s[kk] if k < loop.n else loop.length) * uv_scale
        p.vertex((x + lx * inner, y, z + lz * inner), (0, 1, 0), (0, s))
        p.vertex((x + lx * outer, y, z + lz * outer), (0, 1, 0), (1, s))
    for k in range(loop.n):
        a = 2 * k
        p.quad(a, a + 1, a + 3, a + 2)
    up_facing(p)
    return p


def kerbs(loop, offset, width, height, every):
    """Raised kerb blocks along one edge, alternating two colours; each block
    has a bevelled top so the tyres roll over it."""
    red, white = Part(), Part()
    k = 0
    block = 0
    while k < loop.n:
        k2 = min(k + every, loop.n)
        part = red if block % 2 == 0 else white
        base = len(part.pos)
        for kk in range(k, k2 + 1):
            i = kk % loop.n
            lx, lz = loop.left(i)
            x, z = loop.pts[i]
            y = loop.h[i]
            for off, dy in ((offset - width / 2, 0.0), (offset - width / 4, height),
                            (offset + width / 4, height), (offset + width / 2, 0.0)):
                part.vertex((x + lx * off, y + dy, z + lz * off), (0, 1, 0), (off, kk))
        rows = k2 - k
        for r in range(rows):
            for c in range(3):
                a = base + r * 4 + c
                part.quad(a, a + 1, a + 5, a + 4)
        k = k2
        block += 1
    up_facing(red)
    up_facing(white)
    return red, white


def join(*parts):
    out = Part()
    for p in parts:
        base = len(out.pos)
        out.pos += p.pos
        out.nrm += p.nrm
        out.uv += p.uv
        out.tri += [(a + base, b + base, c + base) for a, b, c in p.tri]
    return out


# -------------------------------------------------------------- the car templates

def find_child(o, name):
    return next(c for c in o["children"] if c["name"] == name)


def drivable(template, source, mass, torque, top_speed):
    with open(os.path.join(ROOT, "templates", source + ".json")) as f:
        car = json.load(f)["object"]
    root = car["name"]
    fl = find_child(car, "FL")["position"]
    rl = find_child(car, "RL")["position"]
    radius = fl[1]  # the tyres rest on y = 0
    bumper_f = find_child(car, "Body_BumperF")["position"]
    bumper_r = find_child(car, "Body_BumperR")["position"]
    roof = find_child(car, "Body_Roof")["position"][1]
    width = 2 * abs(fl[0]) + 0.1
    # The body's box stops short of the bumpers: a bumper that comes off must
    # not start inside the car, or the two fly apart.
    length = bumper_f[2] - bumper_r[2] - 0.2
    # The body's box starts above the tyres' lower half, clear of kerbs; kept
    # low so the centre of mass sits low and the car doesn't tip on kerbs.
    bottom, top = radius * 0.9, min(roof, radius * 0.9 + 0.75)
    for c in car["children"]:
        n = c["name"]
        if n in ("FL", "FR", "RL", "RR"):
            c["components"] = [comp("WheelCollider", radius=round(radius, 3), mass=20, suspensionDistance=0.3,
                                    suspensionSpring=34000, suspensionDamper=4200,
                                    forwardFriction=1.1, sidewaysFriction=1.15)]
        for mc in c.get("components", []):
            if mc["component"] == "MeshRenderer" and n.startswith("Light_Head"):
                mc["material"] = LAMP_HEAD
            if mc["component"] == "MeshRenderer" and n.startswith("Light_Tail"):
                mc["material"] = LAMP_BRAKE
        if n in ("Body_BumperF", "Body_BumperR"):
            ahead = 0.12 if n == "Body_BumperF" else -0.12
            # A solid box inside the bumper: part of the car's body while attached,
            # and what the bumper lands on once it has come off.
            c["components"].append(comp("BoxCollider", center=[0, 0, 0], size=[width - 0.3, 0.22, 0.16]))
            # The trigger stands a little proud of the bumper, above kerb height.
            c["components"].append(comp("BoxCollider", isTrigger=True, center=[0, 0.02, ahead],
                                        size=[width - 0.1, 0.3, 0.3]))
            c["components"].append(comp("unattachBump", bump=f"{root}/{n}", mass=9))
    # Indicator lamps at the four corners, on the shared flasher material.
    head = find_child(car, "Light_HeadL")["position"]
    tail = find_child(car, "Light_TailL")["position"]
    for side, sx in (("L", -1), ("R", 1)):
        car["children"].append(sr.mesh_object(f"Indicator_F{side}", "builtin:box", LAMP_FLASH,
                                               position=[sx * (abs(head[0]) + 0.12), head[1] - 0.12, head[2] - 0.05],
                                               scale=[0.12, 0.06, 0.05]))
        car["children"].append(sr.mesh_object(f"Indicator_R{side}", "builtin:box", LAMP_FLASH,
                                               position=[sx * (abs(tail[0]) + 0.08), tail[1] - 0.14, tail[2] + 0.03],
                                               scale=[0.14, 0.06, 0.05]))
    car["tag"] = "Player"
    car["components"] = [
        comp("RigidBody", mass=mass, drag=0.02, angularDrag=0.3),
        comp("BoxCollider", center=[0, round((bottom + top) / 2, 3), round((bumper_f[2] + bumper_r[2]) / 2, 3)],
             size=[round(width, 3), round(top - bottom, 3), round(length, 3)]),
        comp("CarController", driveType="RearWheelDrive", maxMotorTorque=torque, maxBrakeTorque=9000,
             topSpeed=top_speed, maxSteeringAngle=30, steerSpeed=110, antiRoll=9000, rollInfluence=0.05,
             downforce=2.0, airDrag=0.35),
    ]
    with open(os.path.join(ROOT, "templates", template + ".json"), "w") as f:
        json.dump({"object": car}, f, indent=1)
        f.write("\n")
    print(f"templates/{template}.json written (wheelbase {fl[2] - rl[2]:.2f} m)")


# ------------------------------------------------------------------- scene UI

def call(operation, component, target):
    return {"target": target, "component": component, "operation": operation}


def label(name, anchor, pivot, position, size, value, font_size, color, alignment):
    return obj(name, components=[rect(anchor, anchor, pivot, position, size),
                                 text(value, font_size, color, alignment)])


def small_button(name, position, size, caption, calls):
    return obj(name, components=[
        rect((0, 1), (0, 1), (0, 1), position, size),
        comp("Image", color=BUTTON),
        comp("Button", onClick=calls),
    ], children=[
        obj("Accent", components=[rect((0, 0), (0, 1), (0, 0.5), (0, 0), (3, 0)),
                                  comp("Image", color=ACCENT, raycastTarget=False)]),
        label("Caption", (0.5, 0.5), (0.5, 0.5), (0, 0), size, caption, 17, TITLE, "MiddleCenter"),
    ])


def slider(name, y, caption, lo, hi, value, operation, tag=None):
    """A caption over a thin track with a fill and a round handle."""
    path = f"Tuning Canvas/Tuning Panel/{name}"
    return obj(name, tag=tag, components=[
        rect((0, 1), (0, 1), (0, 1), (20, y), (300, 44)),
        comp("Image", color=[0, 0, 0, 0]),  # the whole row takes the press
        comp("Slider", minValue=lo, maxValue=hi, value=value,
             fillRect=f"{path}/Track/Fill", handleRect=f"{path}/Track/Handle Area/Handle",
             onValueChanged=[dict(call(operation, "RuntimeWH", "Start Line"), dynamic=True)]),
    ], children=[
        label("Caption", (0, 1), (0, 1), (0, 0), (300, 20), caption, 15, MUTED, "MiddleLeft"),
        obj("Track", components=[rect((0, 0), (1, 0), (0.5, 0), (0, 8), (0, 6)),
                                 comp("Image", color=[1, 1, 1, 0.14])], children=[
            obj("Fill", components=[rect((0, 0), (0.5, 1), (0, 0.5), (0, 0), (0, 0)),
                                    comp("Image", color=ACCENT, raycastTarget=False)]),
            obj("Handle Area", components=[rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-16, 0))], children=[
                obj("Handle", components=[rect((0.5, 0), (0.5, 1), (0.5, 0.5), (0, 0), (16, 16)),
                                          comp("Image", sprite="textures/ui_disc.png", color=TITLE,
                                               raycastTarget=False)])]),
        ]),
    ])


def toggle(name, x, y, caption, operation):
    path = f"Tuning Canvas/Tuning Panel/{name}"
    return obj(name, components=[
        rect((0, 1), (0, 1), (0, 1), (x, y), (96, 34)),
        comp("Image", color=BUTTON),
        comp("Toggle", isOn=False, graphic=f"{path}/Check",
             onValueChanged=[dict(call(operation, "RuntimeWH", "Start Line"), dynamic=True)]),
    ], children=[
        obj("Check", components=[rect((0, 0), (0, 1), (0, 0.5), (0, 0), (6, 0)),
                                 comp("Image", color=ACCENT, raycastTarget=False)]),
        label("Caption", (0.5, 0.5), (0.5, 0.5), (4, 0), (96, 34), caption, 15, TITLE, "MiddleCenter"),
    ])


def tuning_canvas():
    sliders = [
        ("Front Suspension", "FRONT SUSPENSION  m", 0.3, 0.98, 0.3, "suspF", None, "front_wheel"),
        ("Rear Suspension", "REAR SUSPENSION  m", 0.3, 0.98, 0.3, "suspR", None, "back_wheel"),
        ("Front Camber", "FRONT CAMBER  deg", -8, 8, 0, "CMP_front", None, None),
        ("Rear Camber", "REAR CAMBER  deg", -8, 8, 0, "CMP_rear", None, None),
        ("Steering Preview", "STEERING PREVIEW  deg", -35, 35, 0, "Steer_anglerot", None, None),
        ("Max Steering", "MAX STEERING ANGLE  deg", 20, 55, 30, "OnValueChanged", None, "ster_angle"),
        ("Traction Ratio", "TRACTION CONTROL", 0, 1, 0.5, "TCS", "traction_control", None),
        ("Assist Ratio", "STEERING ASSIST", 0, 1, 0.5, "STA", "ster_asist", None),
        ("Limit Ratio", "STEERING LIMIT", 0, 1, 0.5, "STL", "ster_lmit", None),
    ]
    kids = [obj("Accent", components=[rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 3)),
                                      comp("Image", color=ACCENT, raycastTarget=False)]),
            label("Title", (0, 1), (0, 1), (20, -12), (300, 28), "TUNING", 22, TITLE, "MiddleLeft")]
    y = -48
    for name, caption, lo, hi, value, op, tag, _ in sliders:
        kids.append(slider(name, y, caption, lo, hi, value, op, tag))
        y -= 50
    kids += [toggle("TC Toggle", 20, y, "TC", "Tc"), toggle("Assist Toggle", 122, y, "ASSIST", "Sta"),
             toggle("Limit Toggle", 224, y, "LIMIT", "Stl")]
    y -= 46
    kids += [small_button("Settings", (20, y), (146, 38), "SETTINGS", [call("Settings", "RuntimeWH", "Start Line")]),
             small_button("Save", (174, y), (146, 38), "SAVE", [call("Save", "RuntimeWH", "Start Line")])]
    y -= 50
    lamps = [("Head Lamps", "HEAD", "Headlgihts"), ("Lamps Off", "OFF", "TurrnOF"),
             ("Flasher", "FLASH", "indcotrs"), ("Dash Lamp", "DASH", "Lamp")]
    kids.append(label("Lamps Caption", (0, 1), (0, 1), (20, y), (300, 20), "LAMPS", 15, MUTED, "MiddleLeft"))
    y -= 24
    for i, (name, caption, op) in enumerate(lamps):
        kids.append(small_button(name, (20 + i * 76, y), (70, 34), caption, [call(op, "LightSystem", "Car Lamps")]))
    y -= 44
    panel_height = -y + 10
    refs = {f: f"Tuning Canvas/Tuning Panel/{n}" for n, *_, f in sliders if f}
    return obj("Tuning Canvas", components=[
        comp("Canvas", sortingOrder=5),
        comp("CanvasScaler", referenceResolution=[1920, 1080]),
        comp("PointerRaycaster"),
    ], children=[
        obj("Tuning Panel", components=[rect((0, 1), (0, 1), (0, 1), (24, -24), (340, panel_height)),
                                        comp("Image", color=PANEL)], children=kids),
        garage.wide_button("Garage", (1, 0), (1, 0), (-36, 36), (200, 56), "<  GARAGE",
                           [call("Load", "SceneLink", "Track Services")]),
    ]), refs


# ---------------------------------------------------------------- scene parts

def box(name, material, position, scale, rotation=None, collider=True, **kw):
    extra = [comp("BoxCollider")] if collider else []
    return obj(name, position=position, rotation=rotation, scale=scale, components=[
        comp("MeshFilter", mesh="builtin:box"), comp("MeshRenderer", material=mat(material))] + extra, **kw)


def street_lamp(name, position, yaw):
    x, y, z = position
    return obj(name, position=[x, y, z], rotation=[0, yaw, 0], children=[
        obj("Pole", position=[0, 2.6, 0], scale=[0.16, 2.6, 0.16], components=[
            comp("MeshFilter", mesh="builtin:cylinder"), comp("MeshRenderer", material=mat("track_steel")),
            comp("CapsuleCollider", radius=0.5, height=2)]),
        obj("Arm", position=[0, 5.15, 0.6], scale=[0.1, 0.1, 1.3], components=[
            comp("MeshFilter", mesh="builtin:box"), comp("MeshRenderer", material=mat("track_steel"))]),
        obj("Lamp Head", position=[0, 5.0, 1.2], scale=[0.55, 0.2, 0.9], components=[
            comp("MeshFilter", mesh="builtin:box"), comp("MeshRenderer", material=STREET_LAMP)]),
    ])


def tree(name, position, size):
    x, y, z = position
    return obj(name, position=[x, y, z], children=[
        obj("Trunk", position=[0, 1.2 * size, 0], scale=[0.35 * size, 1.2 * size, 0.35 * size], components=[
            comp("MeshFilter", mesh="builtin:cylinder"), comp("MeshRenderer", material=mat("track_bark")),
            comp("CapsuleCollider", radius=0.5, height=2)]),
        obj("Crown", position=[0, 3.4 * size, 0], scale=[2.6 * size, 3.0 * size, 2.6 * size], components=[
            comp("MeshFilter", mesh="builtin:sphere"), comp("MeshRenderer", material=mat("track_leaves"))]),
    ])


def beacon_van(position, yaw):
    lamps = []
    for i, (x, m) in enumerate(zip((-0.6, -0.2, 0.2, 0.6), (BEACON[0], BEACON[2], BEACON[3], BEACON[1]))):
        lamps.append(obj(f"Beacon {i}", position=[x, 2.35, 0.6], scale=[0.36, 0.14, 0.26], components=[
            comp("MeshFilter", mesh="builtin:box"), comp("MeshRenderer", material=m)]))
    return obj("Beacon Van", position=position, rotation=[0, yaw, 0], components=[
        comp("SFTY", Blue1=BEACON[0], Blue2=BEACON[1], Yelllow1=BEACON[2], Yelllow2=BEACON[3]),
    ], children=[
        box("Body", "track_van", [0, 1.25, 0], [2.0, 1.9, 4.8]),
        box("Cab Glass", "track_glass_tower", [0, 1.6, 2.41], [1.8, 0.7, 0.02], collider=False),
        box("Stripe L", "track_kerb_red", [-1.01, 1.0, 0], [0.02, 0.25, 4.6], collider=False),
        box("Stripe R", "track_kerb_red", [1.01, 1.0, 0], [0.02, 0.25, 4.6], collider=False),
        box("Beacon Bar", "track_steel", [0, 2.24, 0.6], [1.7, 0.08, 0.3], collider=False),
        *lamps,
    ])


def cart(name, waypoints, speed, position):
    """A small kinematic cart that tours its waypoints and turns toward the next one."""
    return obj(name, position=position, components=[
        comp("BoxCollider", size=[1.4, 1.0, 2.2], center=[0, 0.6, 0]),
        comp("RigidBody", isKinematic=True, mass=300),
        comp("TATEWF", target=waypoints, speed=speed),
    ], children=[
        box("Body", "track_cart", [0, 0.6, 0], [1.4, 0.8, 2.2], collider=False),
        box("Roof", "track_concrete", [0, 1.35, -0.2], [1.3, 0.08, 1.4], collider=False),
        obj("Light", position=[0, 1.45, -0.2], scale=[0.3, 0.1, 0.3], components=[
            comp("MeshFilter", mesh="builtin:box"), comp("MeshRenderer", material=BEACON[2])]),
    ])


def sign(name, position, facing):
    """A sign on a post that turns to face the car's camera every frame."""
    return obj(name, position=position, children=[
        obj("Post", position=[0, 1.2, 0], scale=[0.12, 1.2, 0.12], components=[
            comp("MeshFilter", mesh="builtin:cylinder"), comp("MeshRenderer", material=mat("track_steel"))]),
        obj("Board", position=[0, 3.0, 0], components=[comp(facing[0], **facing[1])], children=[
            box("Face", "track_sign", [0, 0, 0], [2.6, 1.4, 0.1], collider=False),
            box("Frame", "track_kerb_white", [0, 0, -0.06], [2.8, 1.6, 0.04], collider=False),
        ]),
    ])


def demo_car(position, yaw):
    """The demo car: the hatchback's body on a plain box, moved by CameraCar."""
    with open(os.path.join(ROOT, "templates", "garage_hatchback.json")) as f:
        body = json.load(f)["object"]
    body["name"] = "Body"
    body["position"] = [0, -0.7, 0]
    # Its wheels are only looks: renamed so the tuning panel's wheel lookup by
    # name finds the player's wheels alone.
    for c in body["children"]:
        if c["name"] in ("FL", "FR", "RL", "RR"):
            c["name"] = "Demo " + c["name"]
    return obj("Demo Car", position=position, rotation=[0, yaw, 0], components=[
        comp("BoxCollider", size=[1.6, 1.4, 3.8]),
        comp("CameraCar", maxSpeed=8, turningSpeed=25),
    ], children=[body])


def sun(turn, offset):
    return obj("Sun", position=[0, 40, 0], components=[
        comp("Light", type="Directional", color=[1.0, 0.95, 0.88, 1], intensity=1.2),
        comp("DayNightCycle",
             nightDayColor={"colorKeys": [[0, [0.25, 0.3, 0.55]], [0.35, [0.95, 0.55, 0.35]], [1, [1.0, 0.96, 0.9]]]},
             maxIntensity=1.25, minIntensity=0.0, minPoint=-0.2,
             maxAmbient=0.75, minAmbient=0.1, minAmbientPoint=-0.2,
             nightDayFogColor={"colorKeys": [[0, [0.03, 0.04, 0.08]], [0.4, [0.6, 0.45, 0.4]],
                                             [1, [0.62, 0.7, 0.8]]]},
             fogDensityCurve=[[0, 0.012], [1, 0.004]], fogScale=1.0,
             dayAtmosphereThickness=1.0, nightAtmosphereThickness=2.2,
             daySpeed=1.0, rotationOffset=list(offset), skyTurn=turn),
    ])


def services(sky, fog):
    return obj("Track Services", components=[
        comp("SetGlobalShaderValue", cubeMap="cubemaps/showroom.json", cubeMapBlur="cubemaps/showroom_blur.json"),
        comp("RenderSettings", ambientLight=[0.42, 0.44, 0.48, 1], ambientIntensity=1.0, fog=True,
             fogMode="Exponential", fogColor=fog + [1], fogDensity=0.004, skybox=mat(sky)),
        comp("SceneLink", sceneName="garage", key="Escape"),
    ])


def common(spawn, spawn_yaw):
    """What every track has around the car: spawner, lamps, camera, HUD, panel."""
    canvas, _ = tuning_canvas()
    return [
        obj("Start Line", position=list(spawn), rotation=[0, spawn_yaw, 0], components=[
            comp("RuntimeWH", ObjSelected=[t for t, *_ in DRIVABLE],
                 front_wheel="Tuning Canvas/Tuning Panel/Front Suspension",
                 back_wheel="Tuning Canvas/Tuning Panel/Rear Suspension",
                 ster_angle="Tuning Canvas/Tuning Panel/Max Steering")]),
        obj("Car Lamps", components=[comp("LightSystem", headlightON=LAMP_HEAD, BreaklightsON=LAMP_BRAKE,
                                          FlsherON=LAMP_FLASH, FlehsarDelay=0.5)]),
        obj("Chase Camera", tag="MainCamera", position=[spawn[0], spawn[1] + 3, spawn[2] - 7], components=[
            comp("Camera", fieldOfView=55.0, nearClipPlane=0.1, farClipPlane=600.0, clearFlags="Skybox"),
            comp("ChaseCamera", distance=6.8, height=2.3, lookHeight=1.1)]),
        obj("Dashboard", components=[comp("HudMount", hud="hud")]),
        canvas,
    ]


def write_scene(path, doc):
    with open(os.path.join(ROOT, path), "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    print(f"{path} written: {len(doc['objects'])} root objects")


# ------------------------------------------------------------ track 1: harbour

def harbour():
    # A rounded rectangle 150 x 90 m with 24 m corners, driven anticlockwise.
    hx, hz, r = 75.0, 45.0, 24.0
    straight_x, straight_z = 2 * (hx - r), 2 * (hz - r)
    perimeter = 2 * straight_x + 2 * straight_z + 2 * math.pi * r

    def point(t):
        d = t * perimeter
        segs = [("s", (hx - r, -hz), (-1, 0), straight_x), ("c", (-(hx - r), -(hz - r)), -90, None),
                ("s", (-hx, -(hz - r)), (0, 1), straight_z), ("c", (-(hx - r), hz - r), 180, None),
                ("s", (-(hx - r), hz), (1, 0), straight_x), ("c", (hx - r, hz - r), 90, None),
                ("s", (hx, hz - r), (0, -1), straight_z), ("c", (hx - r, -(hz - r)), 0, None)]
        for kind, a, b, ln in segs:
            ln = ln if kind == "s" else math.pi * r / 2
            if d <= ln:
                if kind == "s":
                    return a[0] + b[0] * d, a[1] + b[1] * d
                ang = math.radians(b - 90 * d / ln)  # clockwise seen from above: x right, z up
                return a[0] + r * math.cos(ang), a[1] + r * math.sin(ang)
            d -= ln
        return hx - r, -hz

    loop = Loop(point, 480)
    flat = lambda x, z: 0.0
    ground = grid(420, 42, flat)
    road = ribbon(loop, -5.5, 5.5, 0.02)
    pavement = join(ribbon(loop, 6.3, 10.0, 0.015), ribbon(loop, -10.0, -6.3, 0.015))
    red_o, white_o = kerbs(loop, 5.9, 0.8, 0.07, 4)
    red_i, white_i = kerbs(loop, -5.9, 0.8, 0.07, 4)
    centre = Part()
    for k in range(0, loop.n, 8):
        seg = ribbon_segment(loop, k, 4, -0.1, 0.1, 0.03)
        centre = join(centre, seg)
    write_gltf("models/track1.gltf", "Harbour Loop", [
        ("Ground", [("Grass", ground)]),
        ("Road", [("Asphalt", road), ("Pavement", pavement)]),
        ("Kerbs", [("KerbRed", join(red_o, red_i)), ("KerbWhite", join(white_o, white_i))]),
        ("Lines", [("Line", centre)]),
    ])
    model = "models/track1.gltf"
    objs = [services("track_harbour_sky", [0.55, 0.62, 0.72]), sun(55, (0, -30, 0))]
    objs += [
        sr.mesh_object("Ground", f"{model}#Ground", mat("track_concrete"), extra=[comp("MeshCollider")]),
        sr.mesh_object("Road", f"{model}#Road", [mat("track_asphalt"), mat("track_pavement")],
                       extra=[comp("MeshCollider")]),
        sr.mesh_object("Kerbs", f"{model}#Kerbs", [mat("track_kerb_red"), mat("track_kerb_white")],
                       extra=[comp("MeshCollider")]),
        sr.mesh_object("Lines", f"{model}#Lines", mat("track_line")),
    ]
    spawn_k = 20
    spawn, yaw = loop.pose(spawn_k)
    objs.append(box("Start Stripe", "track_line", [spawn[0] - 6, 0.03, spawn[2]], [0.6, 0.01, 11],
                    rotation=[0, yaw + 90, 0], collider=False))
    # Warehouses along the harbour side (south), towers to the north, an
    # infield yard with containers and a crane.
    buildings = []
    for i in range(7):
        x = -90 + i * 30
        buildings.append(box(f"Warehouse {i}", ["track_brick", "track_concrete"][i % 2],
                             [x, 5 + 2 * (i % 3), -68], [24, 10 + 4 * (i % 3), 16]))
    for i in range(6):
        x = -80 + i * 32
        hgt = [38, 26, 52, 30, 44, 22][i]
        buildings.append(box(f"Tower {i}", "track_glass_tower", [x, hgt / 2, 70 + 6 * (i % 2)], [18, hgt, 18]))
    for side in (-1, 1):
        for i in range(3):
            buildings.append(box(f"Block {side} {i}", ["track_concrete", "track_brick"][i % 2],
                                 [side * 102, 7, -30 + i * 30], [18, 14, 22]))
    for i in range(8):
        buildings.append(box(f"Container {i}", ["track_kerb_red", "track_sign", "track_crane", "track_van"][i % 4],
                             [-36 + (i % 4) * 8, 1.3 + 2.6 * (i // 4), -14], [6, 2.6, 2.5]))
    buildings.append(box("Crane Leg A", "track_crane", [28, 9, -12], [1, 18, 1]))
    buildings.append(box("Crane Leg B", "track_crane", [28, 9, 4], [1, 18, 1]))
    buildings.append(box("Crane Beam", "track_crane", [20, 18.5, -4], [24, 1.2, 1.2], collider=False))
    objs += buildings
    # Street lamps on the outer pavement, one every 24 m, facing the road.
    for i, k in enumerate(range(0, loop.n, 24)):
        (x, y, z), yaw_k = loop.pose(k)
        lx, lz = loop.left(k)
        objs.append(street_lamp(f"Street Lamp {i}", [x + lx * 8.5, 0, z + lz * 8.5], yaw_k - 90))
    # The props.
    waypoints = [[-30, 0, 8], [30, 0, 8], [30, 0, 22], [-30, 0, 22]]
    objs += [obj(f"Yard Waypoint {i}", position=p) for i, p in enumerate(waypoints)]
    objs.append(cart("Yard Cart", [f"Yard Waypoint {i}" for i in range(4)], 6, waypoints[0]))
    objs.append(cart("Yard Cart 2", [f"Yard Waypoint {i}" for i in (2, 3, 0, 1)], 4.5, waypoints[2]))
    van_pos, van_yaw = loop.pose(spawn_k + 30)
    lx, lz = loop.left(spawn_k + 30)
    objs.append(beacon_van([van_pos[0] + lx * 8.2, 0, van_pos[2] + lz * 8.2], van_yaw))
    objs.append(sign("Welcome Sign", [spawn[0] - 20, 0, spawn[2] - 12], ("LookAt", {"target": "Chase Camera"})))
    objs.append(sign("Speed Camera", [-hx + 14, 0, 0], ("LookTarget", {"Target": "Chase Camera", "SmoothTime": 2})))
    objs.append(demo_car([-10, 0.75, 30], 90))
    objs += common((spawn[0], 0.4, spawn[2]), yaw)
    write_scene("scenes/track1.json", {"objects": objs})


def ribbon_segment(loop, k, count, inner, outer, lift):
    p = Part()
    for j in range(count + 1):
        kk = (k + j) % loop.n
        lx, lz = loop.left(kk)
        x, z = loop.pts[kk]
        y = loop.h[kk] + lift
        p.vertex((x + lx * inner, y, z + lz * inner), (0, 1, 0), (0, j))
        p.vertex((x + lx * outer, y, z + lz * outer), (0, 1, 0), (1, j))
    for j in range(count):
        a = 2 * j
        p.quad(a, a + 1, a + 3, a + 2)
    up_facing(p)
    return p


# ------------------------------------------------------------- track 2: canyon

def canyon():
    # An egg-shaped loop over hills; the road rises and falls by up to 7 m.
    def point(t):
        a = 2 * math.pi * t
        rad = 1 + 0.18 * math.sin(2 * a + 0.6) + 0.08 * math.sin(3 * a)
        return 95 * rad * math.cos(a), 70 * rad * math.sin(a)

    def road_height(t):
        return 4.0 * math.sin(2 * math.pi * t) + 2.5 * math.sin(4 * math.pi * t + 1.0)

    loop = Loop(point, 520, road_height)
    park = (0.0, 0.0, 26.0)  # the flat car park in the middle: centre x, z and radius

    def hills(x, z):
        return (6 * math.sin(x * 0.035) * math.cos(z * 0.04) + 4 * math.sin(x * 0.011 + z * 0.017 + 1.3)
                + 2.5 * math.cos(z * 0.05 - x * 0.02))

    cache = {}

    def height(x, z):
        key = (round(x, 3), round(z, 3))
        if key in cache:
            return cache[key]
        d, k = loop.nearest(x, z)
        base = hills(x, z)
        # Flat across the road and its verges, blending into the hills beyond.
        w = min(1.0, max(0.0, (d - 9.0) / 18.0))
        w = w * w * (3 - 2 * w)
        hgt = loop.h[k] - 0.12 + (base - loop.h[k] + 0.12) * w
        dp = math.hypot(x - park[0], z - park[1])
        wp = min(1.0, max(0.0, (dp - park[2]) / 16.0))
        wp = wp * wp * (3 - 2 * wp)
        hgt = -0.12 + (hgt + 0.12) * wp if dp < park[2] + 16 else hgt
        cache[key] = hgt
        return hgt

    ground = grid(360, 90, height)
    road = ribbon(loop, -5.0, 5.0, 0.0)
    verge = join(ribbon(loop, 5.6, 7.5, -0.04), ribbon(loop, -7.5, -5.6, -0.04))
    red_o, white_o = kerbs(loop, 5.3, 0.6, 0.06, 5)
    red_i, white_i = kerbs(loop, -5.3, 0.6, 0.06, 5)
    lines = Part()
    for k in range(0, loop.n, 10):
        lines = join(lines, ribbon_segment(loop, k, 5, -0.1, 0.1, 0.02))
    write_gltf("models/track2.gltf", "Canyon Run", [
        ("Ground", [("Grass", ground)]),
        ("Road", [("Asphalt", road), ("Verge", verge)]),
        ("Kerbs", [("KerbRed", join(red_o, red_i)), ("KerbWhite", join(white_o, white_i))]),
        ("Lines", [("Line", lines)]),
    ])
    model = "models/track2.gltf"
    objs = [services("track_canyon_sky", [0.62, 0.6, 0.58]), sun(40, (0, 30, 0))]
    objs += [
        sr.mesh_object("Ground", f"{model}#Ground", mat("track_grass"), extra=[comp("MeshCollider")]),
        sr.mesh_object("Road", f"{model}#Road", [mat("track_asphalt"), mat("track_pavement")],
                       extra=[comp("MeshCollider")]),
        sr.mesh_object("Kerbs", f"{model}#Kerbs", [mat("track_kerb_red"), mat("track_kerb_white")],
                       extra=[comp("MeshCollider")]),
        sr.mesh_object("Lines", f"{model}#Lines", mat("track_line")),
    ]
    spawn_k = loop.n // 4  # the gentlest bend, at the top of the egg
    spawn, yaw = loop.pose(spawn_k)
    # Trees off the road, on a fixed pseudo-random scatter.
    seed = 12345
    trees = 0
    while trees < 140:
        seed = (seed * 1103515245 + 12345) % (1 << 31)
        x = (seed % 3400) / 10 - 170
        seed = (seed * 1103515245 + 12345) % (1 << 31)
        z = (seed % 3400) / 10 - 170
        d, _ = loop.nearest(x, z)
        if d < 14 or math.hypot(x - park[0], z - park[1]) < park[2] + 6:
            continue
        objs.append(tree(f"Tree {trees}", [x, height(x, z) - 0.1, z], 0.8 + (seed % 7) / 10))
        trees += 1
    for i, k in enumerate(range(0, loop.n, 40)):
        (x, y, z), yaw_k = loop.pose(k)
        lx, lz = loop.left(k)
        objs.append(street_lamp(f"Street Lamp {i}", [x - lx * 8.0, y - 0.1, z - lz * 8.0], yaw_k + 90))
    for i, (x, z) in enumerate(((-18, -14), (18, -14), (-18, 14), (18, 14))):
        objs.append(street_lamp(f"Park Lamp {i}", [x, -0.12, z], 90 if x < 0 else -90))
    objs.append(box("Park Surface", "track_pavement", [0, -0.13, 0], [52, 0.02, 40], collider=False))
    waypoints = [[-15, -0.1, -10], [15, -0.1, -10], [15, -0.1, 10], [-15, -0.1, 10]]
    objs += [obj(f"Park Waypoint {i}", position=p) for i, p in enumerate(waypoints)]
    objs.append(cart("Park Cart", [f"Park Waypoint {i}" for i in range(4)], 5, waypoints[0]))
    van_pos, van_yaw = loop.pose(spawn_k + 26)
    lx, lz = loop.left(spawn_k + 26)
    objs.append(beacon_van([van_pos[0] - lx * 8.5, van_pos[1] - 0.1, van_pos[2] - lz * 8.5], van_yaw))
    sp2, _ = loop.pose(spawn_k + 60)
    objs.append(sign("Curve Sign", [sp2[0] + 9, sp2[1], sp2[2]], ("LookAt", {"target": "Chase Camera"})))
    sp3, _ = loop.pose(loop.n // 2)
    objs.append(sign("Speed Camera", [sp3[0] + 9, sp3[1], sp3[2]],
                     ("LookTarget", {"Target": "Chase Camera", "SmoothTime": 2})))
    objs.append(demo_car([0, 0.6, -4], 90))
    objs += common((spawn[0], spawn[1] + 0.4, spawn[2]), yaw)
    write_scene("scenes/track2.json", {"objects": objs})


def main():
    write_materials()
    for d in DRIVABLE:
        drivable(*d)
    harbour()
    canyon()


if __name__ == "__main__":
    main()

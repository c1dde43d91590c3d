#!/usr/bin/env python3
"""Writes the showroom scene, content/scenes/showroom.json, and its materials.

    python3 content/tools/make_showroom.py

The car's parts are read from content/models/sports_car.gltf, so the scene
always places each part where the model puts it (glTF's +x is the car's left;
the engine mirrors x on import, so x is negated here too).

World layout (engine axes: x right, y up, z forward; the car's nose is +z):
  - the car stands on a turntable plinth at the origin; its outer shell (paint
    panels, glass, trim) sits under "Car/Shell", the exploded view's node, so
    opening the exploded view flies the shell away and leaves the chassis,
    engine, interior, wheels, brakes, lamps and exhausts with their callouts;
  - the camera rig's pivot stands over the car, the camera on its -z axis;
  - "Flank Panels" holds the holographic bars, arcs and labels beside the car's
    left flank (shown while the camera looks from the left) and right flank;
  - "UI Space" is a flat world far below the floor in canvas units (1920 wide,
    origin at the screen's lower-left corner, 0.01 world units each), drawn
    over the screen by an orthographic camera of its own that OverlayCameraFit
    frames on the canvas rect for every screen shape: the button rings (under
    "Bottom Right", kept on the canvas's lower-right corner like the buttons'
    anchors) and the colour wheel's swatches live there, the swatches hit
    through that camera's physics raycaster, so the UI lock of the canvas
    leaves them working;
  - "Canvas" is the screen UI: title, exit button, the light and explode
    buttons with their labels, and the exploded view's callouts.

Standard library only.
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
MODEL = "models/sports_car.gltf"
UI_LAYER = 5
UI_MASK = 1 << UI_LAYER
UI_SPACE_Y = -5000.0   # far below the floor: out of every showroom ray and view
UI_UNIT = 0.01         # world units per canvas unit in the UI space

# Real paint colours of sports cars, in the wheel's order (index = swatch name).
PALETTE = [
    ("Rosso Corsa", (0.72, 0.02, 0.02)),
    ("Arancio Borealis", (0.93, 0.33, 0.03)),
    ("Giallo Modena", (0.96, 0.72, 0.04)),
    ("British Racing Green", (0.01, 0.20, 0.11)),
    ("Miami Blue", (0.00, 0.55, 0.78)),
    ("Midnight Blue", (0.03, 0.06, 0.20)),
    ("Ultraviolet", (0.28, 0.08, 0.50)),
    ("Nardo Grey", (0.42, 0.43, 0.43)),
    ("Glacier White", (0.88, 0.89, 0.90)),
    ("Obsidian Black", (0.02, 0.02, 0.025)),
]
START_COLOR = PALETTE[0][1]

# Parts that stay when the exploded view opens (everything else is shell).
STAYS = ("Chassis", "Engine_", "Interior_Seat", "Interior_Dash", "Interior_Steering", "Exhaust_",
         "Light_", "Brake_", "FL", "FR", "RL", "RR")

# Callout targets: (name, parent part, local offset). Each label stands above
# and to the right of its target, so targets close together on screen are
# set apart in height: the wheel's sits low on the hub, clear of the
# headlight's label just above it.
CALLOUTS = [
    ("Billboard_Engine", "Engine_Intake", (0.0, 0.12, 0.0)),
    ("Billboard_Front_Light", "Light_HeadL", (0.0, -0.08, 0.05)),
    ("Billboard_Wheel", "FL", (0.0, -0.16, 0.0)),
    ("Billboard_Brake_Disc", "Brake_RL", (0.0, 0.38, 0.0)),
    ("Billboard_Seats", "Interior_SeatR", (0.0, 0.3, 0.0)),
    ("Billboard_Exhaust", "Exhaust_R", (0.0, 0.0, -0.4)),
]

HOLO = [0.35, 0.85, 1.0]


def r3(v):
    return [round(float(x), 4) for x in v]


def obj(name, position=None, rotation=None, scale=None, components=None, children=None, layer=None,
        active=None, tag=None):
    o = {"name": name}
    if tag is not None:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    if position is not None:
        o["position"] = r3(position)
    if rotation is not None:
        o["rotation"] = r3(rotation)
    if scale is not None:
        o["scale"] = r3(scale)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def comp(kind, **fields):
    c = {"component": kind}
    c.update(fields)
    return c


def mesh_object(name, mesh, materials, **kw):
    mats = materials if isinstance(materials, list) else [materials]
    renderer = comp("MeshRenderer", materials=mats) if len(mats) > 1 else comp("MeshRenderer", material=mats[0])
    return obj(name, components=[comp("MeshFilter", mesh=mesh), renderer] + kw.pop("extra", []), **kw)


def set_layer(o, layer):
    o["layer"] = layer
    for c in o.get("children", []):
        set_layer(c, layer)
    return o


# ------------------------------------------------------------------ materials

def write_materials():
    mats = {
        "car_paint": {"shader": "CarPaint",
                      "colors": {"_MainColor": list(START_COLOR) + [1], "_TargetColor": list(START_COLOR) + [1]},
                      "floats": {"_WaveOffset": -5.5, "_Glossiness": 0.82, "_Metallic": 0.45},
                      "vectors": {"_StartPos": [0, 0.6, 0, 0]}},
        "floor": {"shader": "Standard", "colors": {"_Color": [0.055, 0.06, 0.068, 1]},
                  "floats": {"_Glossiness": 0.78, "_Metallic": 0.0}},
        "plinth": {"shader": "Standard", "colors": {"_Color": [0.09, 0.095, 0.105, 1]},
                   "floats": {"_Glossiness": 0.8, "_Metallic": 0.2}},
        "contact_shadow": {"shader": "Unlit", "renderQueue": 3000, "colors": {"_Color": [0, 0, 0, 1]},
                           "textures": {"_MainTex": "textures/contact_shadow.png"}},
        "holo_line": {"shader": "Unlit", "renderQueue": 3000, "colors": {"_Color": HOLO + [0.9]}},
        "holo_soft": {"shader": "Unlit", "renderQueue": 3000, "colors": {"_Color": HOLO + [0.35]}},
        "floor_glow": {"shader": "Unlit", "renderQueue": 3000, "colors": {"_Color": [0.25, 0.7, 1.0, 0.55]}},
        "floor_glow_soft": {"shader": "Unlit", "renderQueue": 3000, "colors": {"_Color": [0.25, 0.7, 1.0, 0.22]}},
        "ui_ring": {"shader": "Unlit", "renderQueue": 3000, "colors": {"_Color": [0.45, 0.9, 1.0, 0.95]}},
        "ui_ring_soft": {"shader": "Unlit", "renderQueue": 3000, "colors": {"_Color": [0.45, 0.9, 1.0, 0.35]}},
        "swatch_rim": {"shader": "Unlit", "colors": {"_Color": [0.92, 0.95, 1.0, 1]}},
        "showroom_sky": {"shader": "Sky", "colors": {"_SkyTint": [0.16, 0.2, 0.3, 1], "_GroundColor": [0.03, 0.032, 0.036, 1]},
                         "floats": {"_Exposure": 0.22, "_AtmosphereThickness": 0.6, "_SunSize": 0.001}},
    }
    for i, (_, rgb) in enumerate(PALETTE):
        mats[f"swatch_{i}"] = {"shader": "Unlit", "colors": {"_Color": list(rgb) + [1]}}
    out = os.path.join(ROOT, "materials")
    os.makedirs(out, exist_ok=True)
    for name, m in mats.items():
        with open(os.path.join(out, name + ".json"), "w") as f:
            json.dump(m, f)
            f.write("\n")


# ------------------------------------------------------------------------ car

def read_model(model=MODEL, root_name="SportsCar", paint="materials/car_paint.json"):
    """The parts of a car model as nested dicts (name, position, mesh,
    materials, children); its CarPaint primitives get the material `paint`."""
    with open(os.path.join(ROOT, model)) as f:
        g = json.load(f)
    nodes = g["nodes"]
    root = next(n for n in nodes if n["name"] == root_name)

    def materials_of(mesh_index):
        names = [g["materials"][p["material"]]["name"] for p in g["meshes"][mesh_index]["primitives"]]
        return [paint if n == "CarPaint" else f"{model}#{n}" for n in names]

    def build(index):
        n = nodes[index]
        assert "rotation" not in n and "scale" not in n, n["name"]
        t = n.get("translation", [0, 0, 0])
        o = {"name": n["name"], "position": [-t[0], t[1], t[2]]}
        if "mesh" in n:
            o["mesh"] = f"{model}#{g['meshes'][n['mesh']]['name']}"
            o["materials"] = materials_of(n["mesh"])
        o["children"] = [build(c) for c in n.get("children", [])]
        return o

    return [build(c) for c in root["children"]]


def part_object(p, collider):
    kids = [part_object(c, collider) for c in p["children"]]
    for name, parent, offset in CALLOUTS:
        if parent == p["name"]:
            kids.append(obj(name, position=offset))
    if "mesh" in p:
        # The parts that stay in the exploded view stop the pointer's and the
        # paint's rays where they are seen; the paint panels get their colliders
        # from the body paint at run time. The rest of the shell has none: a
        # mesh collider is rebuilt at every step of a scale tween.
        extra = [comp("MeshCollider")] if collider else []
        o = mesh_object(p["name"], p["mesh"], p["materials"], position=p["position"], children=kids or None,
                        extra=extra)
    else:
        o = obj(p["name"], position=p["position"], children=kids or None)
    return o


def car():
    parts = read_model()
    shell = [p for p in parts if not p["name"].startswith(STAYS)]
    stays = [p for p in parts if p["name"].startswith(STAYS)]
    panels = [p["name"] for p in shell if p["name"].startswith("Body")]
    assert len(panels) >= 8, panels
    targets = []
    for name, parent, _ in CALLOUTS:
        assert any(p["name"] == parent for p in stays), parent
        targets.append(f"Car/{parent}/{name}")
    return obj("Car", components=[
        comp("CarBodyColor"),
        comp("BillBoardEngine", billBoardTfs=targets),
    ], children=[
        obj("Shell", components=[comp("Explode", distance=1.6, offsetAxis=[1.0, 0.7, 0.55])],
            children=[part_object(p, False) for p in shell]),
    ] + [part_object(p, True) for p in stays])


def headlight_show():
    """The lens flares of the light show, at the lamps' places (their on positions)."""
    flares = [
        ("Flare_HeadL", (-0.72, 0.67, 2.16), [0.85, 0.93, 1.0], True),
        ("Flare_HeadR", (0.72, 0.67, 2.16), [0.85, 0.93, 1.0], True),
        ("Flare_InnerL", (-0.52, 0.62, 2.22), [0.7, 0.85, 1.0], False),
        ("Flare_InnerR", (0.52, 0.62, 2.22), [0.7, 0.85, 1.0], False),
    ]
    kids = []
    for name, pos, color, spot in flares:
        comps = [comp("LensFlare", brightness=0.0, color=color + [1], fadeSpeed=6.0)]
        if spot:
            comps.append(comp("Light", type="Spot", color=[0.9, 0.95, 1.0, 1], intensity=2.2, range=14.0,
                              spotAngle=55.0))
        kids.append(obj(name, position=pos, rotation=(14, 0, 0), components=comps))
    return obj("Headlight Show", components=[
        comp("LightFlare", children=[f"Headlight Show/{f[0]}" for f in flares], sizeMultiply=5.5),
    ], children=kids)


# ---------------------------------------------------------------- flank panels
# Panel coordinates: x runs to the right on screen, y up, the panel faces the
# camera on its side. Bars lie in the panel plane; length along x or y.

def bar(name, x, y, length, width, horizontal, grow_negative=False, material="materials/holo_line.json"):
    # A RectMesh lies in its local XZ plane and grows along local z; these
    # rotations stand it in the panel plane facing the viewer (-z of the panel).
    rotation = (0, 90, -90) if horizontal else (-90, 0, 0)
    return obj(name, position=(x, y, -0.01), rotation=rotation, components=[
        comp("MeshFilter"), comp("MeshRenderer", material=material),
        comp("RectMesh", m_Width=width, m_Length=length, widthAlign="Center",
             lengthAlign="Right" if grow_negative else "Left"),
    ])


def arc(name, x, y, radius, width, end, segments, material="materials/holo_line.json", begin=0.0):
    return obj(name, position=(x, y, -0.01), rotation=(-90, 0, 0), components=[
        comp("MeshFilter"), comp("MeshRenderer", material=material),
        comp("RingMesh", segment=segments, ringWidth=width, _ringRadius=radius, _angleBegin=begin, _angleEnd=end),
    ])


def label(name, x, y, text, height, anchor, color=None):
    """A 3D text whose lines are `height` world units tall."""
    font_size = 32
    return obj(name, position=(x, y, -0.02), components=[
        comp("TextMesh", text=text, color=(color or [0.82, 0.96, 1.0]) + [1],
             characterSize=round(height * 10 / font_size, 5), fontSize=font_size, anchor=anchor, alignment="Left"),
    ])


def dimension_ticks(prefix, points, horizontal, length=0.16):
    """Short bars that end a dimension line."""
    return [bar(f"{prefix}{i}", x, y, length, 0.01, horizontal) for i, (x, y) in enumerate(points)]


def panel(name, position, yaw, bars, rings, labels):
    timing = dict(minDuration=0.35, maxDuration=0.8, minDelay=0.0, maxDelay=0.3)
    return obj(name, position=position, rotation=(0, yaw, 0), children=[
        obj("Bars", components=[comp("RectMeshAnim", **timing)], children=bars),
        obj("Rings", components=[comp("RingMeshAnim", **timing)], children=rings),
        obj("Labels", components=[comp("TextMeshAnim", **timing)], children=labels),
    ])


def flank_panels():
    # Left flank (camera at -x): panel x = world -z, so the nose is on the left.
    wheel_x = -1.35
    left = panel("Left Group", (-1.08, 0, 0), 90, bars=[
        bar("Lead", wheel_x, 0.88, 0.92, 0.012, False),
        bar("Head", wheel_x, 1.8, 1.25, 0.012, True, grow_negative=True),
        bar("Length Line", -2.2, 0.03, 4.4, 0.012, True),
        *dimension_ticks("Length Tick", [(-2.2, 0.0), (2.2, 0.0)], False),
        bar("Power", 0.55, 1.95, 1.30, 0.035, True),
        bar("Torque", 0.55, 1.78, 1.12, 0.035, True),
        bar("Sprint", 0.55, 1.61, 1.42, 0.035, True),
        bar("Power Track", 0.55, 1.95, 1.6, 0.035, True, material="materials/holo_soft.json"),
        bar("Torque Track", 0.55, 1.78, 1.6, 0.035, True, material="materials/holo_soft.json"),
        bar("Sprint Track", 0.55, 1.61, 1.6, 0.035, True, material="materials/holo_soft.json"),
    ], rings=[
        arc("Wheel Arc", wheel_x, 0.34, 0.5, 0.022, 300, 60),
        arc("Wheel Arc Thin", wheel_x, 0.34, 0.57, 0.008, 345, 72),
        arc("Rear Wheel Arc", 1.3, 0.34, 0.5, 0.014, 240, 48, material="materials/holo_soft.json"),
    ], labels=[
        label("Wheel Title", wheel_x - 1.25, 1.84, "FORGED 20\" WHEELS", 0.15, "LowerLeft"),
        label("Wheel Detail", wheel_x - 1.25, 1.74, "Ardena Strada RS  255/35 R20", 0.075, "UpperLeft"),
        label("Length", 0.0, 0.07, "LENGTH  4 400 mm", 0.085, "LowerCenter"),
        label("Power Label", 0.5, 1.95, "POWER  620 hp", 0.08, "MiddleRight"),
        label("Torque Label", 0.5, 1.78, "TORQUE  720 Nm", 0.08, "MiddleRight"),
        label("Sprint Label", 0.5, 1.61, "0-100 km/h  3.1 s", 0.08, "MiddleRight"),
    ])
    # Right flank (camera at +x): panel x = world +z, so the nose is on the right.
    wheel_x = 1.35
    right = panel("Right Group", (1.08, 0, 0), -90, bars=[
        bar("Lead", wheel_x, 0.88, 1.0, 0.012, False),
        bar("Head", wheel_x, 1.88, 1.35, 0.012, True, grow_negative=True),
        bar("Lamp Lead", 1.97, 0.8, 0.55, 0.01, False),
        bar("Lamp Head", 1.97, 1.35, 0.7, 0.01, True),
        bar("Height Line", -2.45, 0.0, 1.25, 0.012, False),
        *dimension_ticks("Height Tick", [(-2.53, 0.0), (-2.53, 1.25)], True),
        bar("Wheelbase Line", -1.3, 0.03, 2.65, 0.012, True),
        *dimension_ticks("Wheelbase Tick", [(-1.3, 0.0), (1.35, 0.0)], False, length=0.1),
    ], rings=[
        arc("Brake Arc", wheel_x, 0.34, 0.5, 0.022, 300, 60),
        arc("Brake Arc Thin", wheel_x, 0.34, 0.57, 0.008, 345, 72),
        arc("Lamp Arc", 1.97, 0.66, 0.14, 0.012, 330, 36),
    ], labels=[
        label("Brake Title", wheel_x - 1.35, 1.92, "CARBON CERAMIC BRAKES", 0.15, "LowerLeft"),
        label("Brake Detail", wheel_x - 1.35, 1.82, "6-piston calipers  410 mm discs", 0.075, "UpperLeft"),
        label("Lamp Title", 2.05, 1.39, "LED MATRIX", 0.11, "LowerLeft"),
        label("Height", -2.62, 0.62, "HEIGHT\n1 250 mm", 0.085, "MiddleRight"),
        label("Wheelbase", 0.025, 0.07, "WHEELBASE  2 650 mm", 0.085, "LowerCenter"),
    ])
    return obj("Flank Panels", components=[
        comp("MeshAnimManager", leftRoot="Flank Panels/Left Group", rightRoot="Flank Panels/Right Group"),
    ], children=[left, right])


# ---------------------------------------------------------------- the room

def stage():
    rings = []
    for i, (radius, width, begin, end, mat) in enumerate([
        (3.3, 0.025, 0, 110, "floor_glow"), (3.3, 0.025, 180, 290, "floor_glow"),
        (3.42, 0.01, 40, 200, "floor_glow_soft"), (3.42, 0.01, 220, 380, "floor_glow_soft"),
        (3.5, 0.02, 90, 150, "floor_glow"), (3.5, 0.02, 270, 330, "floor_glow"),
    ]):
        rings.append(obj(f"Arc {i}", position=(0, -0.056 + 0.001 * i, 0), components=[
            comp("MeshFilter"), comp("MeshRenderer", material=f"materials/{mat}.json"),
            comp("RingMesh", segment=48, ringWidth=width, _ringRadius=radius, _angleBegin=begin, _angleEnd=end),
        ]))
    swing = []
    for i, (begin, end) in enumerate([(0, 16), (60, 76), (120, 136), (180, 196), (240, 256), (300, 316)]):
        swing.append(obj(f"Tick {i}", position=(0, -0.05, 0), components=[
            comp("MeshFilter"), comp("MeshRenderer", material="materials/floor_glow.json"),
            comp("RingMesh", segment=8, ringWidth=0.07, _ringRadius=3.75, _angleBegin=begin, _angleEnd=end),
        ]))
    return [
        obj("Floor", position=(0, -0.06, 0), components=[
            comp("MeshFilter", mesh="builtin:plane"), comp("MeshRenderer", material="materials/floor.json"),
        ], scale=(12, 1, 12)),
        obj("Floor Collider", position=(0, -0.56, 0), components=[comp("BoxCollider", size=[120, 1, 120])]),
        mesh_object("Plinth", "models/ui_shapes.gltf#Platform", "materials/plinth.json", scale=(3.2, 0.06, 3.2)),
        obj("Contact Shadow", position=(0, 0.003, 0), scale=(0.25, 1, 0.52), components=[
            comp("MeshFilter", mesh="builtin:plane"), comp("MeshRenderer", material="materials/contact_shadow.json"),
        ]),
        obj("Plinth Edge", position=(0, 0.002, 0), components=[
            comp("MeshFilter"), comp("MeshRenderer", material="materials/floor_glow.json"),
            comp("RingMesh", segment=128, ringWidth=0.025, _ringRadius=3.2, _angleBegin=0, _angleEnd=360),
        ]),
        obj("Floor Rings", components=[comp("RotateChildren", minSpeed=0.05, maxSpeed=0.2)], children=rings),
        obj("Floor Ticks", components=[comp("RotateYoyo", duration=6.0, targetAngle=[0, 50, 0])], children=swing),
        obj("Key Light", position=(0, 6, 0), rotation=(52, 35, 0), components=[
            comp("Light", type="Directional", color=[1.0, 0.97, 0.92, 1], intensity=0.95)]),
        obj("Ceiling Light Front", position=(0, 4.5, 3.5), components=[
            comp("Light", type="Point", color=[0.95, 0.97, 1.0, 1], intensity=1.3, range=11.0)]),
        obj("Ceiling Light Rear", position=(0, 4.5, -3.5), components=[
            comp("Light", type="Point", color=[0.95, 0.97, 1.0, 1], intensity=1.3, range=11.0)]),
        obj("Rim Light Left", position=(-5, 1.6, -1), components=[
            comp("Light", type="Point", color=[0.55, 0.75, 1.0, 1], intensity=1.0, range=9.0)]),
        obj("Rim Light Right", position=(5, 1.6, 1), components=[
            comp("Light", type="Point", color=[1.0, 0.8, 0.6, 1], intensity=0.9, range=9.0)]),
    ]


def camera_rig():
    return obj("Camera Rig", position=(0, 0.95, 0), rotation=(0, 145, 0), components=[
        comp("CameraOrbit",
             freeOrbitParameter=dict(limitXAngle=True, minXAngle=-2.0, maxXAngle=50.0, limitYAngle=False,
                                     minYAngle=0.0, maxYAngle=0.0, orbitSensitive=5.0, mouseMoveRotio=0.2),
             cameraRootTf="Camera Rig", cameraTf="Camera Rig/Main Camera",
             minDistance=5.5, maxDistance=14.0, mouseScroollRatio=1.0, zoomSensitive=4.0,
             # yaw 55..125: the camera looks at the car's left flank; 235..305 its right flank
             yMinAngles=[55.0, 235.0], yMaxAngles=[125.0, 305.0]),
    ], children=[
        obj("Main Camera", tag="MainCamera", position=(0, 0, -7.8), components=[
            comp("Camera", fieldOfView=40.0, nearClipPlane=0.1, farClipPlane=250.0, clearFlags="Skybox",
                 cullingMask=-1 & ~UI_MASK, depth=0),
            comp("PhysicsRaycaster"),
        ]),
    ])


def services():
    return obj("Showroom Services", components=[
        comp("Global", mainCameraTransform="Camera Rig/Main Camera", mainCamera="Camera Rig/Main Camera"),
        comp("AudioSource", playOnEnable=False, volume=0.8),
        comp("SoundManager", audioSource="Showroom Services", lightOpen="sounds/light_open.wav",
             lightClose="sounds/light_close.wav", explode="sounds/explode.wav", colorWheel="sounds/color_wheel.wav",
             carColorChange="sounds/car_color_change.wav"),
        comp("MouseLock", raycaster="Canvas"),
        comp("ScreenResize", canvasScaler="Canvas"),
        comp("SetGlobalShaderValue", cubeMap="cubemaps/showroom.json", cubeMapBlur="cubemaps/showroom_blur.json"),
        comp("Exit"),
        comp("SceneLink", sceneName="garage", key="None"),  # the garage button's way there
        comp("RenderSettings", ambientLight=[0.26, 0.28, 0.32, 1], ambientIntensity=1.0, fog=True,
             fogMode="Linear", fogColor=[0.05, 0.07, 0.12, 1], fogStartDistance=14.0, fogEndDistance=48.0,
             skybox="materials/showroom_sky.json"),
    ])


# ----------------------------------------------------------------- UI space

# Button centres from the canvas's lower-right corner; the rings use the same offsets.
LIGHT_BUTTON = (-280, 130)
EXPLODE_BUTTON = (-120, 130)


def ui_ring(name, centre):
    arcs = [
        ("Arc", 53.0, 4.0, 320.0, 64, "materials/ui_ring.json"),
        ("Arc Outer", 61.0, 1.5, 360.0, 72, "materials/ui_ring_soft.json"),
    ]
    kids = []
    for arc_name, radius, width, end, segments, mat in arcs:
        # The ring stands facing the UI camera; the arcs start at 12 o'clock.
        kids.append(obj(arc_name, rotation=(0, -90, 0), components=[
            comp("MeshFilter"), comp("MeshRenderer", material=mat),
            comp("RingMesh", segment=segments, ringWidth=width, _ringRadius=radius, _angleBegin=0, _angleEnd=end),
        ]))
    return obj(name, position=(centre[0], centre[1], 0), rotation=(-90, 0, 0), components=[
        comp("RingMeshAnim", minDuration=0.4, maxDuration=0.7, minDelay=0.0, maxDelay=0.1, animAtStart=True),
    ], children=kids)


def ui_space():
    wheel_scale = 30.0  # a swatch disc is 1 unit in radius: 30 canvas units on screen
    swatches = []
    n = len(PALETTE)
    for i in range(n):
        a = math.radians(90 - 360.0 * i / n)
        r = 3.9
        swatches.append(mesh_object(str(i), "models/ui_shapes.gltf#Swatch", f"materials/swatch_{i}.json",
                                    position=(r * math.cos(a), r * math.sin(a), 0), children=[
            mesh_object("Rim", "models/ui_shapes.gltf#Swatch", "materials/swatch_rim.json",
                        position=(0, 0, 0.05), scale=(1.12, 1.12, 1)),
        ]))
    wheel = obj("Color Wheel", scale=(wheel_scale, wheel_scale, wheel_scale), children=swatches)
    # Framed for a 16:9 screen here; OverlayCameraFit re-frames it for the actual one.
    camera = obj("UI Camera", position=(960, 540, -500), components=[
        comp("Camera", orthographic=True, orthographicSize=540 * UI_UNIT, nearClipPlane=0.1, farClipPlane=20.0,
             clearFlags="Depth", cullingMask=UI_MASK, depth=1),
        comp("PhysicsRaycaster", eventMask=UI_MASK),
    ])
    picker = obj("Color Picker", components=[
        comp("ColorWheelAnim"),
        comp("ColorWheel", colorTfs=[f"UI Space/Color Wheel/{i}" for i in range(n)],
             rootTransform="UI Space/Color Wheel", anim="UI Space/Color Picker",
             colors=[list(rgb) + [1] for _, rgb in PALETTE]),
    ])
    corner = obj("Bottom Right", position=(1920, 0, 0), children=[
        ui_ring("Light Ring", LIGHT_BUTTON), ui_ring("Explode Ring", EXPLODE_BUTTON),
    ])
    space = obj("UI Space", position=(0, UI_SPACE_Y, 0), scale=(UI_UNIT, UI_UNIT, UI_UNIT), components=[
        comp("OverlayCameraFit", overlayCamera="UI Space/UI Camera", canvas="Canvas",
             bottomRightAnchor="UI Space/Bottom Right"),
    ], children=[camera, corner, picker, wheel])
    return set_layer(space, UI_LAYER)


# -------------------------------------------------------------------- canvas

def rect(anchor_min, anchor_max, pivot, position, size):
    return comp("UIRect", anchorMin=list(anchor_min), anchorMax=list(anchor_max), pivot=list(pivot),
                anchoredPosition=list(position), sizeDelta=list(size))


def text(value, size, color, alignment, **extra):
    return comp("Text", text=value, fontSize=size, color=color, alignment=alignment, raycastTarget=False, **extra)


def toggle_button(name, centre, icon, caption, behaviour):
    path = f"Canvas/{name}"
    return obj(name, components=[
        rect((1, 0), (1, 0), (0.5, 0.5), centre, (92, 92)),
        comp("Image", sprite="textures/ui_disc.png", color=[0.03, 0.05, 0.08, 0.72]),
        comp("Button", onClick=[{"target": path, "component": behaviour, "operation": "ClickButton"}]),
        comp("ButtonAnim", tweenText=f"{path}/State", ringMeshAnim=f"UI Space/Bottom Right/{name.replace('Button', 'Ring')}"),
        comp(behaviour, anim=path),
    ], children=[
        obj("Icon", components=[rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (54, 54)),
                                comp("Image", sprite=icon, color=[0.6, 0.92, 1.0, 1], raycastTarget=False)]),
        obj("State", components=[rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, -80), (140, 30)),
                                 text("OFF", 24, [0.75, 0.95, 1.0, 1], "MiddleCenter"), comp("TweenText")]),
        obj("Caption", components=[rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, -106), (160, 24)),
                                   text(caption, 16, [0.55, 0.62, 0.7, 1], "MiddleCenter")]),
    ])


def callout_template():
    return obj("Callout", components=[
        rect((0, 0), (0, 0), (0, 0), (0, 0), (10, 10)),
        comp("CanvasGroup", alpha=0.0, interactable=False, blocksRaycasts=False),
        comp("BillBoardItem", canvasGroup="Canvas/Callouts/Callout", uiText="Canvas/Callouts/Callout/Inner/Label"),
    ], children=[
        obj("Inner", components=[rect((0, 0), (0, 0), (0, 0), (0, 0), (10, 10))], children=[
            obj("Dot", components=[rect((0, 0), (0, 0), (0.5, 0.5), (0, 0), (14, 14)),
                                   comp("Image", sprite="textures/ui_disc.png", color=[0.45, 0.9, 1.0, 1],
                                        raycastTarget=False)]),
            obj("Stem", components=[rect((0, 0), (0, 0), (0.5, 0), (0, 8), (2, 40)),
                                    comp("Image", color=[0.45, 0.9, 1.0, 0.9], raycastTarget=False)]),
            obj("Box", components=[rect((0, 0), (0, 0), (0, 0), (-8, 48), (176, 36)),
                                   comp("Image", color=[0.02, 0.04, 0.07, 0.78], raycastTarget=False)]),
            obj("Accent", components=[rect((0, 0), (0, 0), (0, 0), (-8, 48), (4, 36)),
                                      comp("Image", color=[0.45, 0.9, 1.0, 1], raycastTarget=False)]),
            obj("Label", components=[rect((0, 0), (0, 0), (0, 0), (4, 50), (164, 32)),
                                     text("", 20, [0.92, 0.97, 1.0, 1], "MiddleLeft")]),
        ]),
    ])


def canvas():
    return obj("Canvas", components=[
        comp("Canvas", sortingOrder=0),
        comp("CanvasScaler", referenceResolution=[1920, 1080]),
        comp("PointerRaycaster"),
    ], children=[
        obj("Callouts", components=[rect((0, 0), (1, 1), (0, 0), (0, 0), (0, 0)),
                                    comp("BillBoard", itemObject="Canvas/Callouts/Callout")],
            children=[callout_template()]),
        obj("Title", components=[rect((0, 1), (0, 1), (0, 1), (64, -48), (900, 64)),
                                 text("AURORA GT", 56, [0.95, 0.97, 1.0, 1], "UpperLeft")]),
        obj("Subtitle", components=[rect((0, 1), (0, 1), (0, 1), (66, -116), (1100, 30)),
                                    text("Tap the body to repaint  -  drag to orbit  -  scroll to zoom", 22,
                                         [0.55, 0.62, 0.7, 1], "UpperLeft")]),
        obj("Exit Button", components=[
            rect((1, 1), (1, 1), (0.5, 0.5), (-72, -72), (64, 64)),
            comp("Image", sprite="textures/ui_disc.png", color=[0.03, 0.05, 0.08, 0.72]),
            comp("Button", onClick=[{"target": "Showroom Services", "component": "Exit", "operation": "Btn_Close"}]),
        ], children=[
            obj("Icon", components=[rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (36, 36)),
                                    comp("Image", sprite="textures/icon_close.png", color=[0.8, 0.86, 0.92, 1],
                                         raycastTarget=False)]),
        ]),
        obj("Garage Button", components=[
            rect((1, 1), (1, 1), (1, 0.5), (-128, -72), (200, 56)),
            comp("Image", color=[0.03, 0.05, 0.08, 0.72]),
            comp("Button", onClick=[{"target": "Showroom Services", "component": "SceneLink", "operation": "Load"}]),
        ], children=[
            obj("Accent", components=[rect((0, 0), (0, 1), (0, 0.5), (0, 0), (4, 0)),
                                      comp("Image", color=[0.45, 0.9, 1.0, 1], raycastTarget=False)]),
            obj("Caption", components=[rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (200, 56)),
                                       text("GARAGE  >", 22, [0.95, 0.97, 1.0, 1], "MiddleCenter")]),
        ]),
        obj("Showcase Button", components=[
            rect((1, 1), (1, 1), (1, 0.5), (-128, -140), (200, 56)),
            comp("Image", color=[0.03, 0.05, 0.08, 0.72]),
            comp("SceneLink", sceneName="showcase", key="None"),
            comp("Button", onClick=[{"target": "Canvas/Showcase Button", "component": "SceneLink",
                                     "operation": "Load"}]),
        ], children=[
            obj("Accent", components=[rect((0, 0), (0, 1), (0, 0.5), (0, 0), (4, 0)),
                                      comp("Image", color=[0.45, 0.9, 1.0, 1], raycastTarget=False)]),
            obj("Caption", components=[rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (200, 56)),
                                       text("SHOWCASE  >", 22, [0.95, 0.97, 1.0, 1], "MiddleCenter")]),
        ]),
        toggle_button("Light Button", LIGHT_BUTTON, "textures/icon_light.png", "HEADLIGHTS", "UILightFlare"),
        toggle_button("Explode Button", EXPLODE_BUTTON, "textures/icon_explode.png", "EXPLODED VIEW", "UIExplode"),
    ])


def main():
    write_materials()
    scene = {"objects": [services(), camera_rig(), *stage(), car(), headlight_show(), flank_panels(), ui_space(),
                         canvas()]}
    path = os.path.join(ROOT, "scenes", "showroom.json")
    with open(path, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")
    print(f"{os.path.relpath(path)} written")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the paint showcase scene, content/scenes/showcase.json, and its materials.

    python3 content/tools/make_showcase.py

The showroom's car and stage (make_showroom.py) in a scene of their own:
  - the car stands on the plinth at the origin, tagged "Player" on layer 8 with
    one box collider round the body; its front wheels carry colliders of
    their own, so a tap on a wheel makes it the orbit target and a tap on the
    body brings the camera back to the car;
  - "Main Camera" starts high and far and glides into its orbit (MyCamera);
    AutoDOF keeps the depth of field focused on what lies straight ahead;
  - four glass banners tagged "obstacle" stand between the car and some of the
    camera's angles; each fades out ("_Transparency") while it blocks the view;
  - the canvas holds one button per paint (solid, metallic, pearl, matte: each
    a Buttons giving every body panel its material) and a way back to the
    showroom, which Escape takes too.

Standard library only.
"""
import json
import math
import os

import make_showroom as room
from make_showroom import comp, obj, rect, text

ROOT = room.ROOT
PLAYER_LAYER = 8

# (button caption, material file, material, swatch colour)
PAINTS = [
    ("SOLID", "paint_solid",
     {"shader": "CarPaint", "colors": {"_MainColor": [0.72, 0.02, 0.02, 1], "_TargetColor": [0.72, 0.02, 0.02, 1]},
      "floats": {"_Glossiness": 0.72, "_Metallic": 0.0}},
     [0.72, 0.02, 0.02]),
    ("METALLIC", "paint_metallic",
     {"shader": "CarPaint", "colors": {"_MainColor": [0.03, 0.2, 0.52, 1], "_TargetColor": [0.03, 0.2, 0.52, 1]},
      "floats": {"_Glossiness": 0.9, "_Metallic": 0.85}},
     [0.1, 0.35, 0.8]),
    ("PEARL", "paint_pearl",
     {"shader": "CarPaint", "colors": {"_MainColor": [0.76, 0.75, 0.72, 1], "_TargetColor": [0.76, 0.75, 0.72, 1]},
      "floats": {"_Glossiness": 0.93, "_Metallic": 0.35}},
     [0.93, 0.92, 0.88]),
    ("MATTE", "paint_matte",
     {"shader": "Standard", "colors": {"_Color": [0.16, 0.17, 0.18, 1]},
      "floats": {"_Glossiness": 0.22, "_Metallic": 0.0}},
     [0.3, 0.31, 0.33]),
]
START_PAINT = "materials/paint_metallic.json"

BANNER = {"shader": "Fade", "colors": {"_Color": [0.1, 0.32, 0.5, 0.78]},
          "floats": {"_Transparency": 1.0, "_Glossiness": 0.9, "_Metallic": 0.0}}
BANNER_EDGE = {"shader": "Fade", "colors": {"_Color": [0.45, 0.9, 1.0, 0.95]}, "floats": {"_Transparency": 1.0}}

# Banner yaws round the car (degrees, 0 = behind it on -z, as the camera's yaw).
BANNER_YAWS = (20, 110, 200, 290)
BANNER_RADIUS = 4.9


def write_materials():
    mats = {name: m for _, name, m, _ in PAINTS}
    mats["showcase_banner"] = BANNER
    mats["showcase_banner_edge"] = BANNER_EDGE
    for name, m in mats.items():
        with open(os.path.join(ROOT, "materials", name + ".json"), "w") as f:
            json.dump(m, f)
            f.write("\n")


def car_parts():
    parts = room.read_model()
    panels = []

    def build(p):
        kids = [build(c) for c in p["children"]]
        extra = []
        if p["name"] in ("FL", "FR"):
            extra = [comp("SphereCollider", radius=0.37)]
        if "mesh" in p:
            mats = [START_PAINT if m == "materials/car_paint.json" else m for m in p["materials"]]
            o = room.mesh_object(p["name"], p["mesh"], mats, position=p["position"], children=kids or None,
                                 extra=extra)
        else:
            o = obj(p["name"], position=p["position"], children=kids or None, components=extra or None)
        if extra:
            o["tag"] = "Player"
            o["layer"] = PLAYER_LAYER
        if p["name"].startswith("Body"):
            panels.append("Car/" + p["name"])
        return o

    children = [build(p) for p in parts]
    car = obj("Car", tag="Player", layer=PLAYER_LAYER, components=[
        comp("BoxCollider", center=[0, 0.72, 0], size=[1.9, 1.3, 4.45]),
    ], children=children)
    return car, panels


def banners():
    kids = []
    for i, yaw in enumerate(BANNER_YAWS):
        a = math.radians(yaw)
        # The camera at yaw y sits at -forward(y): x = -sin y, z = -cos y.
        pos = (-BANNER_RADIUS * math.sin(a), 1.55, -BANNER_RADIUS * math.cos(a))
        kids.append(obj(f"Banner {i}", tag="obstacle", position=pos, rotation=(0, yaw, 0), components=[
            comp("MeshFilter", mesh="builtin:box"), comp("MeshRenderer", material="materials/showcase_banner.json"),
            comp("BoxCollider"),
        ], scale=(1.7, 3.1, 0.05), children=[
            obj("Edge", position=(0, 0.505, 0), scale=(1.0, 0.012, 1.2), components=[
                comp("MeshFilter", mesh="builtin:box"),
                comp("MeshRenderer", material="materials/showcase_banner_edge.json")]),
        ]))
    return obj("Banners", children=kids)


def camera():
    # Starts far and high, turned as the orbit will be (pitch 14, yaw 140):
    # the glide only pulls it in.
    pitch, yaw, far = 14.0, 140.0, 17.0
    p, y = math.radians(pitch), math.radians(yaw)
    forward = (math.cos(p) * math.sin(y), -math.sin(p), math.cos(p) * math.cos(y))
    pos = (-forward[0] * far, 0.75 - forward[1] * far + 2.5, -forward[2] * far)
    return obj("Main Camera", tag="MainCamera", position=pos, rotation=(pitch, yaw, 0), components=[
        comp("Camera", fieldOfView=40.0, nearClipPlane=0.1, farClipPlane=250.0, clearFlags="Skybox",
             cullingMask=-1 & ~room.UI_MASK),
        comp("DepthOfField", focalDistance=8.0, focalRange=2.2, aperture=0.35, maxBlur=0.8),
        comp("AutoDOF", delay=2.0),
        comp("MyCamera",
             Rotation=dict(targetObject="Car", averageDistance=8.5, DistanceMinMax=[6.0, 12.0], YLimit=[-3.0, 25.0],
                           idleWait=3.0, Optimizer=0.3),
             # Taps every frame: at 60 frames a second every sixth frame has
             # no physics step, and a click in it would be missed.
             RaysCaster=dict(layer=PLAYER_LAYER, Tag="Player", refreshrate=0.25, Frame="EveryFrame")),
    ])


def services():
    return obj("Showcase Services", components=[
        comp("SetGlobalShaderValue", cubeMap="cubemaps/showroom.json", cubeMapBlur="cubemaps/showroom_blur.json"),
        comp("RenderSettings", ambientLight=[0.26, 0.28, 0.32, 1], ambientIntensity=1.0, fog=True,
             fogMode="Linear", fogColor=[0.05, 0.07, 0.12, 1], fogStartDistance=14.0, fogEndDistance=48.0,
             skybox="materials/showroom_sky.json"),
        comp("LoadSceneOnKey", sceneName="showroom", key="Escape"),
    ])


def paint_button(i, caption, material, swatch, panels):
    x = -3 * 95 + i * 190  # four buttons side by side at the bottom centre
    return obj(f"{caption.title()} Button", components=[
        rect((0.5, 0), (0.5, 0), (0.5, 0), (x, 56), (172, 118)),
        comp("Image", sprite="textures/ui_disc.png", color=[0.03, 0.05, 0.08, 0.0]),
        comp("Button"),
        comp("Buttons", Mat=f"materials/{material}.json", PaintObject=panels),
    ], children=[
        obj("Swatch Rim", components=[rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -4), (76, 76)),
                                      comp("Image", sprite="textures/ui_disc.png", color=[0.45, 0.9, 1.0, 0.85],
                                           raycastTarget=False)]),
        obj("Swatch", components=[rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -8), (68, 68)),
                                  comp("Image", sprite="textures/ui_disc.png", color=swatch + [1],
                                       raycastTarget=False)]),
        obj("Caption", components=[rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 4), (172, 28)),
                                   text(caption, 20, [0.82, 0.95, 1.0, 1], "MiddleCenter")]),
    ])


def canvas(panels):
    back = obj("Back Button", components=[
        rect((1, 1), (1, 1), (1, 1), (-48, -44), (300, 56)),
        comp("Image", color=[0.03, 0.05, 0.08, 0.72]),
        comp("Button", onClick=[{"target": "Showcase Services", "component": "LoadSceneOnKey",
                                 "operation": "LoadScene"}]),
    ], children=[
        obj("Accent", components=[rect((0, 0), (0, 1), (0, 0.5), (0, 0), (4, 0)),
                                  comp("Image", color=[0.45, 0.9, 1.0, 1], raycastTarget=False)]),
        obj("Label", components=[rect((0, 0), (1, 1), (0.5, 0.5), (6, 0), (-12, 0)),
                                 text("BACK TO SHOWROOM  (Esc)", 20, [0.9, 0.96, 1.0, 1], "MiddleCenter")]),
    ])
    return obj("Canvas", components=[
        comp("Canvas", sortingOrder=0),
        comp("CanvasScaler", referenceResolution=[1920, 1080]),
        comp("PointerRaycaster"),
    ], children=[
        obj("Title", components=[rect((0, 1), (0, 1), (0, 1), (64, -48), (900, 64)),
                                 text("PAINT SHOWCASE", 56, [0.95, 0.97, 1.0, 1], "UpperLeft")]),
        obj("Subtitle", components=[rect((0, 1), (0, 1), (0, 1), (66, -116), (1300, 30)),
                                    text("Pick a paint  -  drag to orbit  -  scroll to zoom  -  tap a wheel or the "
                                         "body to focus on it", 22, [0.55, 0.62, 0.7, 1], "UpperLeft")]),
        obj("Paint Bar", components=[rect((0.5, 0), (0.5, 0), (0.5, 0), (0, 40), (800, 150)),
                                     comp("Image", color=[0.02, 0.04, 0.07, 0.6], raycastTarget=False)]),
        *[paint_button(i, caption, name, swatch, panels) for i, (caption, name, _, swatch) in enumerate(PAINTS)],
        back,
    ])


def main():
    write_materials()
    car, panels = car_parts()
    assert len(panels) >= 8, panels
    scene = {"objects": [services(), camera(), *room.stage(), car, banners(), canvas(panels)]}
    path = os.path.join(ROOT, "scenes", "showcase.json")
    with open(path, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")
    index_path = os.path.join(ROOT, "scenes", "index.json")
    with open(index_path) as f:
        index = json.load(f)
    if "showcase" not in index["scenes"]:
        index["scenes"].append("showcase")
        with open(index_path, "w") as f:
            json.dump(index, f)
            f.write("\n")
    print(f"{os.path.relpath(path)} written")


if __name__ == "__main__":
    main()

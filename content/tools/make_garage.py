#!/usr/bin/env python3
"""Writes the garage scene and the cars' garage templates.

    python3 content/tools/make_garage.py

Outputs (content/):
  scenes/garage.json          the garage: the cars on a turntable, the car and
                              track lists with their buttons, the details panel
  templates/garage_*.json     one template per car, in the garage's car order
  materials/garage_*.json     each car's paint

The track scenes and the drivable cars come from content/tools/make_tracks.py.

The cars' parts are read from their models (content/tools/make_car.py writes
them). The look is the showroom's: its floor, lights, rings, cube maps and UI
colours (content/tools/make_showroom.py), whose helpers build the objects here.

Canvas layout (1920 x 1080 canvas units, the screen's lower-left corner at 0):
the title at the top left, the way back to the showroom at the top right, the
car's name with its previous/next arrows and SELECT CAR at the bottom centre,
the track card (preview, name, arrows, DETAILS and DRIVE) at the right.
DETAILS blurs the screen behind a larger preview of the track.

Standard library only.
"""
import json
import os

import make_showroom as sr
from make_showroom import comp, obj, rect, text

ROOT = sr.ROOT

# The cars in the garage's order: (name shown, model, root node, template, paint).
CARS = [
    ("AURORA GT", "models/sports_car.gltf", "SportsCar", "garage_coupe", (0.72, 0.02, 0.02)),
    ("NOVA HATCH", "models/hatchback.gltf", "Hatchback", "garage_hatchback", (0.02, 0.3, 0.62)),
    ("TERRA ESTATE", "models/estate.gltf", "Estate", "garage_estate", (0.45, 0.47, 0.45)),
]
# The tracks in the garage's order: (name shown, scene, preview picture).
TRACKS = [
    ("HARBOUR LOOP", "track1", "textures/track1_preview.png"),
    ("CANYON RUN", "track2", "textures/track2_preview.png"),
]

ACCENT = [0.45, 0.9, 1.0, 1]
PANEL = [0.02, 0.04, 0.07, 0.78]
PANEL_SOLID = [0.02, 0.035, 0.06, 0.94]
BUTTON = [0.03, 0.05, 0.08, 0.72]
TITLE = [0.95, 0.97, 1.0, 1]
MUTED = [0.55, 0.62, 0.7, 1]
CLICK = "sounds/button_click.wav"


def paint_material(name):
    return f"materials/{name}_paint.json"


def write_materials():
    mats = {}
    for _, _, _, template, rgb in CARS:
        mats[f"{template}_paint"] = {
            "shader": "CarPaint",
            "colors": {"_MainColor": list(rgb) + [1], "_TargetColor": list(rgb) + [1]},
            "floats": {"_WaveOffset": -5.5, "_Glossiness": 0.82, "_Metallic": 0.45},
            "vectors": {"_StartPos": [0, 0.6, 0, 0]}}
    for name, m in mats.items():
        with open(os.path.join(ROOT, "materials", name + ".json"), "w") as f:
            json.dump(m, f)
            f.write("\n")


# ----------------------------------------------------------------------- cars

def part_object(p):
    kids = [part_object(c) for c in p["children"]]
    if "mesh" in p:
        return sr.mesh_object(p["name"], p["mesh"], p["materials"], position=p["position"], children=kids or None)
    return obj(p["name"], position=p["position"], children=kids or None)


def car_object(name, model, root, template, active=None):
    parts = sr.read_model(model, root, paint_material(template))
    return obj(name, active=active, children=[part_object(p) for p in parts])


def write_templates():
    os.makedirs(os.path.join(ROOT, "templates"), exist_ok=True)
    for name, model, root, template, _ in CARS:
        path = os.path.join(ROOT, "templates", template + ".json")
        with open(path, "w") as f:
            json.dump({"object": car_object(name.title(), model, root, template)}, f, indent=1)
            f.write("\n")


# ---------------------------------------------------------------- the garage

def stage():
    """The showroom's floor, rings and lights; the plinth and the cars' contact
    shadow turn with the turntable."""
    kept = [o for o in sr.stage() if o["name"] not in ("Plinth", "Contact Shadow")]
    plinth = next(o for o in sr.stage() if o["name"] == "Plinth")
    shadow = next(o for o in sr.stage() if o["name"] == "Contact Shadow")
    cars = [car_object(name, model, root, template, active=(i == 0))
            for i, (name, model, root, template, _) in enumerate(CARS)]
    # Starting with the nose turned towards the camera.
    turntable = obj("Turntable", rotation=(0, 215, 0), components=[comp("Turntable", degreesPerSecond=9.0)],
                    children=[plinth, shadow] + cars)
    return kept + [turntable]


def camera():
    # Looking straight ahead, 1.4 to the right of the car, so that the car
    # stands left of the middle, clear of the track card.
    return obj("Main Camera", tag="MainCamera", position=(1.4, 2.0, -8.6), rotation=(13.5, 0, 0), components=[
        comp("Camera", fieldOfView=40.0, nearClipPlane=0.1, farClipPlane=250.0, clearFlags="Skybox", depth=0),
        comp("ScreenBlur", enabled=False, strength=1.6, iterations=3),
    ])


def services():
    return obj("Garage Services", components=[
        comp("SetGlobalShaderValue", cubeMap="cubemaps/showroom.json", cubeMapBlur="cubemaps/showroom_blur.json"),
        comp("RenderSettings", ambientLight=[0.26, 0.28, 0.32, 1], ambientIntensity=1.0, fog=True,
             fogMode="Linear", fogColor=[0.05, 0.07, 0.12, 1], fogStartDistance=14.0, fogEndDistance=48.0,
             skybox="materials/showroom_sky.json"),
        comp("SceneLink", sceneName="showroom", key="Escape"),
    ])


def selection():
    """The object with both lists: one arrow key pages the car and the track."""
    return obj("Selection", components=[
        # The car buttons click through the same source (Play), so every button sounds alike.
        comp("AudioSource", clip=CLICK, playOnEnable=False, volume=0.6),
        comp("CarSelector", car=[{"name": name, "carObj": f"Turntable/{name}"} for name, *_ in CARS],
             CarName="Canvas/Car Bar/Car Name", Select="Canvas/Car Bar/Select Car"),
        comp("MapLoader", track=[{"name": n, "SceneName": s, "image": img} for n, s, img in TRACKS],
             TrackName="Canvas/Track Card/Track Name", TrackImage="Canvas/Track Card/Preview",
             Select="Canvas/Track Card/Drive", ButtonSound=CLICK, Blur="Main Camera:ScreenBlur"),
        comp("TrackPreview", mapLoader="Selection:MapLoader",
             names=["Canvas/Track Card/Track Name", "Canvas/Details/Box/Track Name"],
             images=["Canvas/Track Card/Preview", "Canvas/Details/Box/Preview"]),
        comp("PanelSwitch", panel="Canvas/Details"),
    ])


def call(operation, component, target="Selection"):
    return {"target": target, "component": component, "operation": operation}


CLICK_CALL = call("Play", "AudioSource")


def label(name, anchor, pivot, position, size, value, font_size, color, alignment):
    return obj(name, components=[rect(anchor, anchor, pivot, position, size),
                                 text(value, font_size, color, alignment)])


def arrow_button(name, anchor, position, glyph, calls, diameter=72):
    return obj(name, components=[
        rect(anchor, anchor, (0.5, 0.5), position, (diameter, diameter)),
        comp("Image", sprite="textures/ui_disc.png", color=BUTTON),
        comp("Button", onClick=calls),
    ], children=[
        obj("Ring", components=[rect((0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (diameter, diameter)),
                                comp("Image", sprite="textures/ui_disc.png", color=[0.45, 0.9, 1.0, 0.16],
                                     raycastTarget=False)]),
        label("Glyph", (0.5, 0.5), (0.5, 0.5), (0, 3), (diameter, diameter), glyph, int(diameter * 0.55), ACCENT,
              "MiddleCenter"),
    ])


def wide_button(name, anchor, pivot, position, size, caption, calls, primary=False):
    fill = [0.08, 0.32, 0.42, 0.9] if primary else BUTTON
    return obj(name, components=[
        rect(anchor, anchor, pivot, position, size),
        comp("Image", color=fill),
        comp("Button", onClick=calls),
    ], children=[
        obj("Accent", components=[rect((0, 0), (0, 1), (0, 0.5), (0, 0), (4, 0)),
                                  comp("Image", color=ACCENT, raycastTarget=False)]),
        label("Caption", (0.5, 0.5), (0.5, 0.5), (0, 0), size, caption, 24, TITLE, "MiddleCenter"),
    ])


def car_bar():
    bottom = (0.5, 0)
    # Kept low and compact: on a wide phone the canvas is only 864 units tall
    # and a taller bar would sit on the turntable's front rings.
    return obj("Car Bar", components=[rect(bottom, bottom, (0.5, 0), (-260, 28), (760, 206))], children=[
        label("Caption", (0.5, 1), (0.5, 1), (0, 0), (700, 26), "CAR", 22, MUTED, "MiddleCenter"),
        label("Car Name", (0.5, 1), (0.5, 1), (0, -24), (560, 64), "", 50, TITLE, "MiddleCenter"),
        arrow_button("Previous Car", (0.5, 1), (-330, -56), "<", [call("Previous", "CarSelector"), CLICK_CALL]),
        arrow_button("Next Car", (0.5, 1), (330, -56), ">", [call("Next", "CarSelector"), CLICK_CALL]),
        wide_button("Select Car", (0.5, 0), (0.5, 0), (0, 12), (300, 64), "SELECT CAR",
                    [call("SelectFunc", "CarSelector"), CLICK_CALL], primary=True),
    ])


def track_card():
    right = (1, 0.5)
    return obj("Track Card", components=[rect(right, right, (1, 0.5), (-56, -20), (460, 520)),
                                         comp("Image", color=PANEL)], children=[
        obj("Accent", components=[rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 4)),
                                  comp("Image", color=ACCENT, raycastTarget=False)]),
        label("Caption", (0, 1), (0, 1), (28, -24), (400, 30), "TRACK", 22, MUTED, "MiddleLeft"),
        obj("Preview", components=[rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -66), (404, 228)),
                                   comp("Image", sprite=TRACKS[0][2], raycastTarget=False)]),
        label("Track Name", (0.5, 1), (0.5, 1), (0, -326), (300, 50), TRACKS[0][0], 34, TITLE, "MiddleCenter"),
        arrow_button("Previous Track", (0.5, 1), (-180, -351), "<", [call("Previous", "MapLoader")], 56),
        arrow_button("Next Track", (0.5, 1), (180, -351), ">", [call("Next", "MapLoader")], 56),
        wide_button("Details", (0.5, 0), (0.5, 0), (-106, 28), (192, 64), "DETAILS",
                    [call("ActivateBlur", "MapLoader"), call("Open", "PanelSwitch")]),
        wide_button("Drive", (0.5, 0), (0.5, 0), (106, 28), (192, 64), "DRIVE",
                    [call("SelectFunc", "MapLoader")], primary=True),
    ])


def details_panel():
    centre = (0.5, 0.5)
    return obj("Details", active=False, components=[rect((0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0)),
                                                     comp("Image", color=[0.0, 0.01, 0.03, 0.45])], children=[
        # Set a little below the middle and short enough to stay clear of the
        # title on a wide phone, whose canvas is 864 units tall.
        obj("Box", components=[rect(centre, centre, (0.5, 0.5), (0, -36), (760, 630)),
                               comp("Image", color=PANEL_SOLID)], children=[
            obj("Accent", components=[rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 4)),
                                      comp("Image", color=ACCENT, raycastTarget=False)]),
            label("Caption", (0, 1), (0, 1), (40, -26), (600, 30), "TRACK DETAILS", 22, MUTED, "MiddleLeft"),
            label("Track Name", (0, 1), (0, 1), (40, -58), (680, 60), TRACKS[0][0], 44, TITLE, "MiddleLeft"),
            obj("Preview", components=[rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -128), (680, 383)),
                                       comp("Image", sprite=TRACKS[0][2], raycastTarget=False)]),
            label("Hint", (0, 0), (0, 0), (40, 28), (460, 64),
                  "DRIVE starts with the confirmed car.\nEscape on the track leads back here.", 22, MUTED,
                  "MiddleLeft"),
            wide_button("Close", (1, 0), (1, 0), (-40, 30), (180, 60), "CLOSE",
                        [call("Back", "MapLoader"), call("Close", "PanelSwitch")]),
        ]),
    ])


def canvas():
    return obj("Canvas", components=[
        comp("Canvas", sortingOrder=0),
        comp("CanvasScaler", referenceResolution=[1920, 1080]),
        comp("PointerRaycaster"),
    ], children=[
        label("Title", (0, 1), (0, 1), (64, -48), (900, 64), "GARAGE", 56, TITLE, "UpperLeft"),
        label("Subtitle", (0, 1), (0, 1), (66, -116), (1100, 30),
              "Pick a car, confirm it, choose a track and drive  -  arrow keys page both", 22, MUTED, "UpperLeft"),
        wide_button("Showroom", (1, 1), (1, 1), (-56, -48), (240, 60), "<  SHOWROOM",
                    [call("Load", "SceneLink", "Garage Services")]),
        car_bar(),
        track_card(),
        details_panel(),
    ])


def garage():
    return {"objects": [services(), selection(), camera(), *stage(), canvas()]}


def write(path, doc):
    with open(os.path.join(ROOT, path), "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    print(f"{path} written")


def main():
    write_materials()
    write_templates()
    write("scenes/garage.json", garage())


if __name__ == "__main__":
    main()

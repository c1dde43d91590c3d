#!/usr/bin/env python3
"""Writes the garage scene, its two stand-in track scenes and the car templates.

    python3 content/tools/make_garage.py

Outputs (content/):
  scenes/garage.json          the garage: the cars on a turntable, the car and
                              track lists with their buttons, the details panel
  scenes/track1.json, track2.json
                              flat tracks with a CarSpawner: the confirmed car
                              arrives at the start line; Escape leads back
  templates/garage_*.json     one template per car, in the garage's car order
  materials/garage_*.json     each car's paint and the tracks' ground and sky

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
    mats.update({
        "garage_asphalt": {"shader": "Standard", "colors": {"_Color": [0.11, 0.115, 0.12, 1]},
                           "floats": {"_Glossiness": 0.35, "_Metallic": 0.0}},
        "garage_sand": {"shader": "Standard", "colors": {"_Color": [0.55, 0.36, 0.2, 1]},
                        "floats": {"_Glossiness": 0.1, "_Metallic": 0.0}},
        "garage_rock": {"shader": "Standard", "colors": {"_Color": [0.42, 0.24, 0.14, 1]},
                        "floats": {"_Glossiness": 0.15, "_Metallic": 0.0}},
        "garage_line": {"shader": "Unlit", "colors": {"_Color": [0.92, 0.93, 0.9, 1]}},
        "garage_kerb_red": {"shader": "Unlit", "colors": {"_Color": [0.75, 0.06, 0.05, 1]}},
        "garage_harbour_sky": {"shader": "Sky", "colors": {"_SkyTint": [0.35, 0.5, 0.75, 1],
                                                          "_GroundColor": [0.12, 0.13, 0.15, 1]},
                               "floats": {"_Exposure": 1.0, "_AtmosphereThickness": 0.9, "_SunSize": 0.04}},
        "garage_canyon_sky": {"shader": "Sky", "colors": {"_SkyTint": [0.85, 0.5, 0.3, 1],
                                                         "_GroundColor": [0.3, 0.18, 0.1, 1]},
                              "floats": {"_Exposure": 1.1, "_AtmosphereThickness": 1.6, "_SunSize": 0.05}},
    })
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
    return obj("Main Camera", tag="MainCamera", position=(1.4, 2.0, -8.6), rotation=(12, 0, 0), components=[
        comp("Camera", fieldOfView=40.0, nearClipPlane=0.1, farClipPlane=250.0, clearFlags="Skybox", depth=0),
        comp("ScreenBlur", enabled=False, strength=1.6, iterations=3),
    ])


def services():
    return obj("Garage Services", components=[
        comp("SetGlobalShaderValue", cubeMap="cubemaps/showroom.json", cubeMapBlur="cubemaps/showroom_blur.json"),
        comp("RenderSettings", ambientLight=[0.26, 0.28, 0.32, 1], ambientIntensity=1.0, fog=True,
             fogMode="Linear", fogColor=[0.05, 0.07, 0.12, 1], fogStartDistance=14.0, fogEndDistance=48.0,
             skybox="materials/showroom_sky.json"),
        comp("LoadSceneOnKey", sceneName="showroom", key="Escape"),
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
    return obj("Car Bar", components=[rect(bottom, bottom, (0.5, 0), (-260, 40), (760, 250))], children=[
        label("Caption", (0.5, 1), (0.5, 1), (0, 0), (700, 30), "CAR", 22, MUTED, "MiddleCenter"),
        label("Car Name", (0.5, 1), (0.5, 1), (0, -34), (560, 70), "", 52, TITLE, "MiddleCenter"),
        arrow_button("Previous Car", (0.5, 1), (-330, -70), "<", [call("Previous", "CarSelector"), CLICK_CALL]),
        arrow_button("Next Car", (0.5, 1), (330, -70), ">", [call("Next", "CarSelector"), CLICK_CALL]),
        wide_button("Select Car", (0.5, 0), (0.5, 0), (0, 20), (300, 64), "SELECT CAR",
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
        obj("Box", components=[rect(centre, centre, (0.5, 0.5), (0, 0), (860, 660)), comp("Image", color=PANEL_SOLID)],
            children=[
            obj("Accent", components=[rect((0, 1), (1, 1), (0.5, 1), (0, 0), (0, 4)),
                                      comp("Image", color=ACCENT, raycastTarget=False)]),
            label("Caption", (0, 1), (0, 1), (40, -28), (600, 30), "TRACK DETAILS", 22, MUTED, "MiddleLeft"),
            label("Track Name", (0, 1), (0, 1), (40, -64), (780, 60), TRACKS[0][0], 44, TITLE, "MiddleLeft"),
            obj("Preview", components=[rect((0.5, 1), (0.5, 1), (0.5, 1), (0, -136), (720, 405)),
                                       comp("Image", sprite=TRACKS[0][2], raycastTarget=False)]),
            label("Hint", (0, 0), (0, 0), (40, 34), (520, 60),
                  "DRIVE starts with the confirmed car.\nEscape on the track leads back here.", 20, MUTED,
                  "MiddleLeft"),
            wide_button("Close", (1, 0), (1, 0), (-40, 32), (180, 60), "CLOSE",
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
                    [call("LoadScene", "LoadSceneOnKey", "Garage Services")]),
        car_bar(),
        track_card(),
        details_panel(),
    ])


def garage():
    return {"objects": [services(), selection(), camera(), *stage(), canvas()]}


# ----------------------------------------------------------------- the tracks

def track(ground, sky, fog, props):
    """A flat stand-in track: ground, sun, props, a chase camera, the spawner."""
    return {"objects": [
        obj("Track Services", components=[
            comp("SetGlobalShaderValue", cubeMap="cubemaps/showroom.json",
                 cubeMapBlur="cubemaps/showroom_blur.json"),
            comp("RenderSettings", ambientLight=[0.42, 0.44, 0.48, 1], ambientIntensity=1.0, fog=True,
                 fogMode="Linear", fogColor=fog + [1], fogStartDistance=40.0, fogEndDistance=220.0,
                 skybox=f"materials/{sky}.json"),
            comp("LoadSceneOnKey", sceneName="garage", key="Escape"),
        ]),
        obj("Ground", components=[comp("MeshFilter", mesh="builtin:plane"),
                                  comp("MeshRenderer", material=f"materials/{ground}.json")], scale=(40, 1, 40)),
        obj("Ground Collider", position=(0, -0.5, 0), components=[comp("BoxCollider", size=[400, 1, 400])]),
        obj("Sun", position=(0, 20, 0), rotation=(42, -35, 0), components=[
            comp("Light", type="Directional", color=[1.0, 0.96, 0.9, 1], intensity=1.2)]),
        *props,
        obj("Chase Camera", tag="MainCamera", position=(-2.6, 2.4, -7.0), rotation=(11, 20, 0), components=[
            comp("Camera", fieldOfView=50.0, nearClipPlane=0.1, farClipPlane=400.0, clearFlags="Skybox")]),
        obj("Start Line", components=[comp("CarSpawner", ObjSelected=[t for *_, t, _ in CARS])]),
    ]}


def flat(name, mat, position, scale, rotation=None):
    return obj(name, position=position, rotation=rotation, scale=scale, components=[
        comp("MeshFilter", mesh="builtin:box"), comp("MeshRenderer", material=f"materials/{mat}.json")])


def harbour_props():
    props = [flat("Start Stripe", "garage_line", (0, 0.005, 2.6), (9.0, 0.01, 0.5))]
    for side in (-1, 1):
        props.append(flat(f"Edge Line {side}", "garage_line", (side * 4.5, 0.005, 40), (0.2, 0.01, 120)))
        for k in range(16):
            mat = "garage_kerb_red" if k % 2 else "garage_line"
            props.append(flat(f"Kerb {side} {k}", mat, (side * 5.0, 0.04, -6 + 3.0 * k), (0.6, 0.08, 3.0)))
    for k in range(12):
        props.append(flat(f"Centre Dash {k}", "garage_line", (0, 0.005, 6 + 8 * k), (0.18, 0.01, 3.5)))
    for k in range(6):
        props.append(flat(f"Container {k}", ["garage_kerb_red", "garage_rock", "garage_line"][k % 3],
                          (-14 - 3 * (k % 2), 1.3, 8 + 7 * k), (2.5, 2.6, 6.0)))
    return props


def canyon_props():
    props = [flat("Start Stripe", "garage_line", (0, 0.005, 2.6), (9.0, 0.01, 0.5)),
             flat("Road", "garage_asphalt", (0, 0.003, 40), (8.0, 0.01, 120))]
    rocks = [(-12, 3.5, 18, 7, 7, 10, 8), (14, 5, 26, 9, 10, 12, -12), (-20, 7, 52, 12, 14, 16, 20),
             (22, 6, 60, 14, 12, 18, 5), (-9, 2, 36, 4, 4, 5, 35), (10, 2.5, 10, 4, 5, 4, -25),
             (0, 12, 120, 40, 24, 16, 0)]
    for i, (x, y, z, sx, sy, sz, yaw) in enumerate(rocks):
        props.append(flat(f"Rock {i}", "garage_rock", (x, y, z), (sx, sy, sz), rotation=(0, yaw, 0)))
    return props


def write(path, doc):
    with open(os.path.join(ROOT, path), "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    print(f"{path} written")


def main():
    write_materials()
    write_templates()
    write("scenes/garage.json", garage())
    write("scenes/track1.json", track("garage_asphalt", "garage_harbour_sky", [0.55, 0.65, 0.78], harbour_props()))
    write("scenes/track2.json", track("garage_sand", "garage_canyon_sky", [0.78, 0.55, 0.38], canyon_props()))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes what every level load needs besides the level itself: the shared level materials and
block materials, the backdrop mesh, the three scene-size bounds objects (ground, walls, backdrop and
start point of each size), the level controller's and orbit camera's values in the main scene, and
the trial level of the tests. The designed levels are compiled from assets/models/ by the
levelcompiler program.

Deterministic; run it after changing a look and commit what it writes:
    python3 tools/levels/make_levels.py
"""
import io
import json
import math
import os
import zipfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
RES = os.path.join(ROOT, "assets", "Resources")

# ------------------------------------------------------------------ helpers


def write_json(path, doc, indent=1):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=indent, ensure_ascii=False)
        f.write("\n")


def prefab(root):
    return {"format": "wirebuild-prefab", "version": 1, "root": root}


def node(name, components=None, children=None, **extra):
    n = {"name": name}
    n.update(extra)
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def ref(path):
    return {"object": path}


def shade(hex_color, f):
    """The colour darkened (f < 1) or lightened toward white (f > 1)."""
    c = [int(hex_color[i:i + 2], 16) for i in (1, 3, 5)]
    if f <= 1:
        c = [round(v * f) for v in c]
    else:
        c = [round(v + (255 - v) * (f - 1)) for v in c]
    return "#" + "".join("%02X" % max(0, min(255, v)) for v in c)


# ------------------------------------------------------------------ materials

LEVEL_MAT = "Material/Level/"
BLOCK_MAT = "Material/Block/"

# Block colours: pastels with saturated accents (ART.md): each gives a six-colour material whose up
# face is the light colour, the sides a step darker, fading to a deeper low colour near the ground.
BLOCK_COLOURS = {
    "Cream": "#FFF4D6", "Coral": "#FF7F6E", "Teal": "#2EC4B6", "Mint": "#9CF2D6", "Sky": "#8FD3FF",
    "Indigo": "#5B6CFF", "Peach": "#FFC49B", "Lemon": "#FFE66D", "Plum": "#B45CFF", "Lilac": "#D7B8FF",
    "Terracotta": "#D9704A", "Olive": "#8FA65B", "Ivory": "#FFFBEA", "Wood": "#B9804A",
}


def block_material(name, colour):
    write_json(os.path.join(RES, BLOCK_MAT + name + ".mat.json"), {
        "shader": "Wirebuild/SixColor",
        "colors": {
            "_ColorUP": shade(colour, 1.12), "_ColorLeft": colour, "_ColorRight": shade(colour, 0.86),
            "_ColorUP_Low": shade(colour, 0.84), "_ColorLeft_Low": shade(colour, 0.8),
            "_ColorRight_Low": shade(colour, 0.7)},
        "floats": {"_GradientLow": -1.0, "_GradientHigh": 3.0},
    })
    return BLOCK_MAT + name


def level_materials():
    # Unbuilt blocks: edges over faint glassy faces, so the model reads before it is built. The
    # grounds of the colour groups are light, so the edges are a soft slate rather than white.
    write_json(os.path.join(RES, LEVEL_MAT + "Wireframe.mat.json"), {
        "shader": "Wirebuild/Wireframe", "color": "#5E7C9CB4", "colors": {"_FaceColor": "#FFFFFF52"}})
    # The other three are coloured per level from the colour group (the values here are the first
    # group's, what a level shows if its group is unknown).
    write_json(os.path.join(RES, LEVEL_MAT + "Ground.mat.json"), {"shader": "Wirebuild/Lit", "color": "#F7F1E3"})
    write_json(os.path.join(RES, LEVEL_MAT + "Background.mat.json"), {
        "shader": "Wirebuild/Gradient",
        "colors": {"_ColorUP": "#9ED8F5", "_ColorUP_Low": "#3BB3A4", "_ColorLeft": "#A8E6CF", "_ColorLeft_Low": "#3BB3A4",
                   "_ColorRight": "#F4A896", "_ColorRight_Low": "#3BB3A4"},
        "floats": {"_Cull": 0}})
    write_json(os.path.join(RES, LEVEL_MAT + "Wall.mat.json"), {
        "shader": "Wirebuild/SixColor",
        "colors": {"_ColorUP": "#F7F1E3", "_ColorUP_Low": "#1F7A73", "_ColorLeft": "#A8E6CF", "_ColorLeft_Low": "#1F7A73",
                   "_ColorRight": "#3BB3A4", "_ColorRight_Low": "#1F7A73"},
        "floats": {"_GradientLow": -1.0, "_GradientHigh": 0.6}})


def backdrop_mesh():
    """An open cylinder seen from inside, closed below by a disc in the low colour; u runs 0 -> 1 -> 0
    around it so the gradient has no seam."""
    segs, pos, nrm, uv, idx = 48, [], [], [], []
    for i in range(segs + 1):
        a = 2 * math.pi * i / segs
        x, z = math.sin(a) * 0.5, math.cos(a) * 0.5
        u = 1 - abs(2.0 * i / segs - 1)
        for y, v in ((-0.5, 0.0), (0.5, 1.0)):
            pos += [round(x, 5), y, round(z, 5)]
            nrm += [round(-x * 2, 5), 0, round(-z * 2, 5)]
            uv += [round(u, 5), v]
    for i in range(segs):
        b = i * 2
        idx += [b, b + 2, b + 1, b + 1, b + 2, b + 3]
    centre = len(pos) // 3
    pos += [0, -0.5, 0]
    nrm += [0, 1, 0]
    uv += [0.5, 0.0]
    for i in range(segs):
        idx += [centre, i * 2 + 2, i * 2]
    write_json(os.path.join(RES, "Mesh", "Level", "Backdrop.mesh.json"),
               {"positions": pos, "normals": nrm, "uvs": uv, "indices": idx}, indent=None)


# ------------------------------------------------------------------ bounds objects

# Scene sizes: ground half-width, where the builder starts, backdrop radius.
# The designed levels are laid out on these grounds (the level compiler takes a size's ground as the
# grid its blocks may use and its start as the builder's): a small model of up to 17 cells across on
# "S", up to 23 on "M", the largest (29 across) on "L", each with room to walk round it and the start
# in front (-z; the small start stays where the trial level of the tests expects it).
SIZES = {"SmallBounds": (12, (0, 0, -6), 60), "MidBounds": (15, (0, 0, -12), 72), "LargeBounds": (18, (0, 0, -15), 88)}


def bounds_object(name, half, start, backdrop):
    wall = []
    for i, (pos, scale) in enumerate([((0, 0.15, half + 0.35), (2 * half + 1.4, 0.5, 0.7)),
                                      ((0, 0.15, -half - 0.35), (2 * half + 1.4, 0.5, 0.7)),
                                      ((half + 0.35, 0.15, 0), (0.7, 0.5, 2 * half)),
                                      ((-half - 0.35, 0.15, 0), (0.7, 0.5, 2 * half))]):
        wall.append(node("Wall%d" % i, [{"type": "MeshFilter", "mesh": "Mesh/Cube"},
                                        {"type": "MeshRenderer", "material": LEVEL_MAT + "Wall"},
                                        {"type": "BoxCollider"}],
                         position=list(pos), scale=list(scale), tag="Ground"))
    root = node(name, [{"type": "LevelSetting", "groundBounds": ref("Ground"), "start": ref("Start")}], [
        node("Ground", [{"type": "MeshFilter", "mesh": "Mesh/Cube"},
                        {"type": "MeshRenderer", "material": LEVEL_MAT + "Ground"},
                        {"type": "BoxCollider"}],
             tag="Ground", position=[0, -0.5, 0], scale=[2 * half, 1, 2 * half]),
        node("Walls", children=wall),
        node("Backdrop", [{"type": "MeshFilter", "mesh": "Mesh/Level/Backdrop"},
                          {"type": "MeshRenderer", "material": LEVEL_MAT + "Background"}],
             # The horizon (the gradient's middle) a little above the ground.
             position=[0, 4, 0], scale=[2 * backdrop, backdrop * 1.4, 2 * backdrop]),
        node("Start", position=list(start)),
    ])
    write_json(os.path.join(RES, "Prefab", "Level", "Common", name + ".prefab.json"), prefab(root))


# ------------------------------------------------------------------ levels

MODELS = [("Cube", "Effect_Cube"), ("Cylinder", "Effect_Circle"), ("Slope", "Effect_Cube"),
          ("HalfBlock", "Effect_Cube"), ("Quad", "Effect_Quad")]


class Piece:
    def __init__(self, name):
        self.name, self.blocks = name, []

    def add(self, x, y, z, colour, mesh="Cube", euler=None):
        self.blocks.append((x, y, z, colour, mesh, euler))
        return self

    def box(self, x0, x1, y0, y1, z0, z1, colour, hollow=False, mesh="Cube"):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                for z in range(z0, z1 + 1):
                    edge = x in (x0, x1) or z in (z0, z1)
                    if not hollow or edge:
                        self.add(x, y, z, colour, mesh)
        return self

    def nodes(self):
        out = []
        for i, (x, y, z, colour, mesh, euler) in enumerate(self.blocks):
            extra = {"euler": list(euler)} if euler else {}
            out.append(node("b%d" % i, [{"type": "MeshFilter", "mesh": "Mesh/" + mesh},
                                       {"type": "MeshRenderer", "material": BLOCK_MAT + colour},
                                       {"type": "BoxCollider", "isTrigger": True},
                                       {"type": "BlockObject"}, {"type": "BlockAction"}],
                            tag="BlockObject", position=[x, y + 0.5, z], **extra))
        return out


def group(piece, finish=True, extra_components=None, **kw):
    comps = [{"type": "BlockGroup", "playFinishEffect": finish}] + (extra_components or [])
    return node(piece.name, comps, piece.nodes(), **kw)


def main_scene():
    path = os.path.join(RES, "Scenes", "Main_Project_1.scene.json")
    with open(path) as f:
        scene = json.load(f)
    roots = {r["name"]: r for r in scene["roots"]}
    main = roots["MainProcess"]
    main["components"] = [
        {"type": "MainProcessManager"},
        {"type": "GamePlay",
         "arrMeshName": [m for m, _ in MODELS],
         "arrModels": [ref("MainProcess/Models/" + m) for m, _ in MODELS],
         "arrBlockEffect": [e for _, e in MODELS],
         "materialWireframe": LEVEL_MAT + "Wireframe", "materialGround": LEVEL_MAT + "Ground",
         "materialBackground": LEVEL_MAT + "Background", "materialWall": LEVEL_MAT + "Wall",
         "rebornMode": False},
        {"type": "Firework", "enabled": False,
         "fireDeltaTimeS": 0.45, "radiusS": 5, "startYS": 0, "minYS": 6, "maxYS": 9,
         "fireDeltaTimeM": 0.4, "radiusM": 7, "startYM": 0, "minYM": 8, "maxYM": 11,
         "fireDeltaTimeL": 0.35, "radiusL": 9, "startYL": 0, "minYL": 10, "maxYL": 14,
         "fireToOutSide": True},
    ]
    main["children"] = [node("Models", children=[node(m, [{"type": "MeshFilter", "mesh": "Mesh/" + m}]) for m, _ in MODELS],
                             active=False)]
    cam = roots["Main Camera"]
    cam["components"] = [c for c in cam["components"] if c["type"] != "CameraRotationAround"] + [{
        # Behind and above the builder, the model in the middle of the picture above it.
        "type": "CameraRotationAround", "orbiterCenter": [0, 1.5, 0], "orbiterCenterOffset": [0, 0, 3],
        "radius": -12, "xAngle": 35, "moveSpeed": 6, "speed": 4,
        # The end flight frames the whole finished model between the clear screen's header and
        # buttons, also in portrait, where the picture is narrow: the look-at point sits below the
        # models' middle so they stand a little above the centre of the screen.
        "endCutLookAtPositonSmall": [0, 4, 0], "endCutPositionSmall": [18, 23.2, -30],
        "endCutLookAtPositonMid": [0, 6.8, 0], "endCutPositionMid": [22.2, 28.9, -38.2],
        "endCutLookAtPositonLarge": [0, 6, 0], "endCutPositionLarge": [28.2, 37.9, -47.8],
        # After the flight the finished model turns slowly; a drag or the camera-turn keys steer it.
        "enableEndAutoRotate": True, "endCutAutoRotateAngle": 0.4, "enableCutAutoRotateByUser": True}]
    write_json(path, scene)


TRIAL = os.path.join(ROOT, "tests", "e2e", "data", "Standalone", "Level")


def look(name, position, scale, colour, mesh="Cube", **kw):
    """A part that is only seen: drawn by its own renderer, without a collider."""
    return node(name, [{"type": "MeshFilter", "mesh": "Mesh/" + mesh},
                       {"type": "MeshRenderer", "material": BLOCK_MAT + colour}],
                position=list(position), scale=list(scale), **kw)


def trial_level():
    """A short straight walk from the start of a small stage toward its centre that meets every kind
    of level object: deadly spikes behind the start, a gate of blocks, a pressure plate that lights a
    lamp, an airflow that lifts the builder past two floating blocks, a sliding platform that carries
    it sideways, and a row of blocks at the end. Walking back from the start dies on the spikes;
    walking ahead clears the level. The whole walk stays within the camera's still circle, so "up
    the screen" keeps meaning "toward the centre"."""
    gate = Piece("Gate")
    for x in (-1, 0, 1):
        gate.add(x, 0, -3.5, "Coral").add(x, 1, -3.5, "Peach")
    kite = Piece("Kite").add(0, 2, -0.5, "Sky").add(0, 3, 0.5, "Indigo")
    row = Piece("Row")
    for x in (-1, 0, 1):
        row.add(x, 0, 3.2, "Teal").add(x, 1, 3.2, "Mint")
    lamp = node("Lamp", active=False, position=[2.5, 0, -2], children=[
        look("Post", (0, 0.75, 0), (0.2, 1.5, 0.2), "Wood"),
        look("Light", (0, 1.6, 0), (0.45, 0.45, 0.45), "Lemon"),
    ])
    plate = node("Plate", [{"type": "MeshFilter", "mesh": "Mesh/Cube"},
                           {"type": "MeshRenderer", "material": BLOCK_MAT + "Lemon"},
                           {"type": "BoxCollider", "isTrigger": True, "size": [1, 20, 1]},
                           {"type": "BlockTrigger", "activeObject": ref("Lamp")}],
                 position=[0, 0.02, -2], scale=[1.6, 0.04, 1.0])
    spikes = node("Spikes", tag="GameTrigger", position=[0, 0, -8.2], children=[
        look("Spike%d" % i, (x, 0.3, 0), (0.35, 0.6, 0.35), "Plum", euler=[45, 0, 45])
        for i, x in enumerate((-0.8, -0.4, 0, 0.4, 0.8))],
        components=[{"type": "BoxCollider", "center": [0, 0.4, 0], "size": [2.2, 0.8, 0.6]},
                    {"type": "GameTrigger", "triggerType": 3}])
    airflow = node("Airflow", position=[0, 0, -0.5], children=[
        look("Fan", (0, 0.05, 0), (1.6, 0.1, 1.6), "Indigo", "Cylinder"),
    ], components=[{"type": "BoxCollider", "isTrigger": True, "center": [0, 1.25, 0], "size": [2.4, 2.5, 1.2]},
                   {"type": "DirectionalAirflow", "continuousTrigger": True, "frequency": 0.1, "strength": 34}])
    deck = node("Deck", tag="Floor", position=[-0.3, 0.04, 1.5], scale=[2.4, 0.08, 1.4], components=[
        {"type": "MeshFilter", "mesh": "Mesh/Cube"},
        {"type": "MeshRenderer", "material": BLOCK_MAT + "Wood"},
        {"type": "BoxCollider"},
        {"type": "BlockInteractive", "interactiveType": 2},
        {"type": "MoveingTo", "start": [-0.3, 0.04, 1.5], "toPosition": [0.3, 0.04, 1.5], "timeSpeed": 0.8,
         "loop": True}])
    children = [group(gate), group(kite), group(row), lamp, plate, spikes, airflow, deck]
    return node("level_001", [{"type": "Level", "lowY": 0.0}], children)


def write_archive(folder, name, root):
    doc = json.dumps(prefab(root), indent=1, ensure_ascii=False) + "\n"
    os.makedirs(folder, exist_ok=True)
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as z:
        info = zipfile.ZipInfo(name + ".prefab.json", date_time=(2020, 1, 1, 0, 0, 0))
        info.compress_type = zipfile.ZIP_DEFLATED
        info.external_attr = 0o644 << 16
        z.writestr(info, doc)
    with open(os.path.join(folder, name + ".ab"), "wb") as f:
        f.write(buf.getvalue())


def main():
    level_materials()
    for n, c in BLOCK_COLOURS.items():
        block_material(n, c)
    backdrop_mesh()
    for name, (half, start, backdrop) in SIZES.items():
        bounds_object(name, half, start, backdrop)
    main_scene()
    write_archive(TRIAL, "level_001", trial_level())


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the builder: the player object prefab "Prefab/Character/PlayerObject", its model's
materials and meshes, its four animation clips ("idle", "run01", "run02", "lose") and the animator
controller that names them, all under assets/Resources/Prefab/Character/.

Deterministic; run it after changing the look or a motion and commit what it writes:
    python3 tools/character/make_character.py

The builder is a small blocky character about 1.1 units tall standing on its object's origin and
facing +z: a hard hat, a big head, an orange vest, blue trousers and a red horseshoe magnet worn as
a backpack. Parts are unit cubes scaled into place under joint objects, so a clip turns a joint
(shoulder, hip, neck) and the part swings about it. Everything is coloured by the six-colour shader
(top faces light, side faces a step darker), like the level's blocks.
"""
import json
import math
import os
import re

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "Resources", "Prefab", "Character")
STORE = "Prefab/Character/"

# ------------------------------------------------------------------ colours and materials

COLOURS = {
    "Helmet": "#FFC93C",
    "Skin": "#FFD3B0",
    "Vest": "#FF7B39",
    "Stripe": "#FFF3B8",
    "Trousers": "#3F5FC4",
    "Shoe": "#3B3D52",
    "Eye": "#2A2B38",
    "Magnet": "#EE3E4E",
    "MagnetTip": "#E3EAF2",
    "Vane": "#FF4F8E",
}


def shade(hex_colour, k):
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    return "#%02X%02X%02XFF" % tuple(max(0, min(255, int(round(c * k)))) for c in (r, g, b))


NUMBER_LIST = re.compile(r"\[\s*(-?[\d.e+-]+(?:,\s*-?[\d.e+-]+)*)\s*\]")


def write_json(relative, doc, indent=1):
    """Indented JSON with every list of plain numbers (a key, a position) kept on one line."""
    path = os.path.join(ROOT, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    text = json.dumps(doc, indent=indent)
    text = NUMBER_LIST.sub(lambda m: "[" + ", ".join(v.strip() for v in m.group(1).split(",")) + "]", text)
    with open(path, "w") as f:
        f.write(text + "\n")


def six_colour_material(name, hex_colour):
    # Top faces in the colour, faces along x a step darker, faces along z two steps, undersides
    # darker still. The gradient band lies far below the world, so height never changes the colour.
    up, left, right, low = shade(hex_colour, 1.0), shade(hex_colour, 0.86), shade(hex_colour, 0.74), shade(hex_colour, 0.6)
    write_json("Material/" + name + ".mat.json", {
        "shader": "Wirebuild/SixColor",
        "color": up,
        "colors": {"_ColorUP": up, "_ColorLeft": left, "_ColorRight": right,
                   "_ColorUP_Low": low, "_ColorLeft_Low": left, "_ColorRight_Low": right},
        "floats": {"_GradientLow": -1000, "_GradientHigh": -999},
    }, indent=2)
    return STORE + "Material/" + name


def ring_material():
    write_json("Material/MagnetRing.mat.json",
               {"shader": "Wirebuild/Unlit", "color": "#FFFFFF8C", "renderQueue": 3000}, indent=2)
    return STORE + "Material/MagnetRing"


# ------------------------------------------------------------------ meshes

def r4(v):
    return round(v, 4) + 0.0  # no "-0.0" in the files


def ring_mesh(radius=1.0, width=0.07, segments=48):
    """A flat ring on the ground (both faces), the magnet's range at radius 1."""
    pos, nrm, tris = [], [], []
    inner, outer = radius - width / 2, radius + width / 2
    for i in range(segments + 1):
        a = 2 * math.pi * i / segments
        for rr in (inner, outer):
            pos += [r4(math.cos(a) * rr), 0, r4(math.sin(a) * rr)]
            nrm += [0, 1, 0]
    for i in range(segments):
        a, b, c, d = 2 * i, 2 * i + 1, 2 * i + 2, 2 * i + 3
        tris += [a, c, b, b, c, d, a, b, c, b, d, c]
    write_json("Mesh/MagnetRing.mesh.json", {"positions": pos, "normals": nrm, "submeshes": [tris]})
    return STORE + "Mesh/MagnetRing"


def arrow_mesh(length=0.62, width=0.42, shaft=0.17, head=0.3, thickness=0.08):
    """A flat arrow pointing along +z, centred on its object, with flat-shaded faces."""
    z0, zh, z1 = -length / 2, -length / 2 + (length - head), length / 2
    outline = [(-shaft / 2, z0), (shaft / 2, z0), (shaft / 2, zh), (width / 2, zh), (0, z1), (-width / 2, zh),
               (-shaft / 2, zh)]  # counter-clockwise seen from above
    pos, nrm, tris = [], [], []

    def face(points, normal):
        base = len(pos) // 3
        for p in points:
            pos.extend(r4(c) for c in p)
            nrm.extend(normal)
        return base

    y0, y1 = -thickness / 2, thickness / 2
    # Top and bottom: the shaft's quad and the head's triangle.
    for y, n, flip in ((y1, [0, 1, 0], False), (y0, [0, -1, 0], True)):
        b = face([(x, y, z) for x, z in outline], n)
        for t in ((0, 1, 2), (0, 2, 6), (3, 4, 5)):
            a, c, d = (b + i for i in t)
            # Front faces wind clockwise seen from outside (left-handed); from above the outline is
            # counter-clockwise, so the top takes it reversed.
            tris += [a, c, d] if flip else [a, d, c]
    # Sides.
    for i in range(len(outline)):
        (xa, za), (xb, zb) = outline[i], outline[(i + 1) % len(outline)]
        ex, ez = xb - xa, zb - za
        el = math.hypot(ex, ez)
        n = [r4(ez / el), 0, r4(-ex / el)]  # outward for a counter-clockwise outline
        b = face([(xa, y0, za), (xb, y0, zb), (xb, y1, zb), (xa, y1, za)], n)
        tris += [b, b + 2, b + 1, b, b + 3, b + 2]
    write_json("Mesh/WeatherVaneArrow.mesh.json", {"positions": pos, "normals": nrm, "submeshes": [tris]})
    return STORE + "Mesh/WeatherVaneArrow"


# ------------------------------------------------------------------ the model

def obj(name, position=(0, 0, 0), components=None, children=None, **extra):
    o = {"name": name}
    if any(position):
        o["position"] = [r4(c) for c in position]
    o.update(extra)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


MATERIALS = {}
EYE_SIZE = (0.06, 0.085, 0.02)


def block(name, position, size, colour, mesh="Mesh/Cube"):
    """A drawn part: a unit cube scaled to `size`, centred at `position` of its joint."""
    return obj(name, position, [{"type": "MeshFilter", "mesh": mesh},
                                {"type": "MeshRenderer", "material": MATERIALS[colour]}],
               scale=[r4(c) for c in size])


def model():
    arm = lambda side: obj("Arm" + side, (0.275 * (-1 if side == "L" else 1), 0.33, 0), children=[
        block("Sleeve", (0, -0.11, 0), (0.12, 0.24, 0.13), "Vest"),
        block("Hand", (0, -0.275, 0), (0.11, 0.09, 0.11), "Skin"),
    ])
    leg = lambda side: obj("Leg" + side, (0.105 * (-1 if side == "L" else 1), 0, 0), children=[
        block("Thigh", (0, -0.12, 0), (0.15, 0.24, 0.16), "Trousers"),
        block("Shoe", (0, -0.265, 0.03), (0.16, 0.07, 0.23), "Shoe"),
    ])
    eye = lambda side: block("Eye" + side, (0.075 * (-1 if side == "L" else 1), 0.17, 0.161), EYE_SIZE, "Eye")
    head = obj("Head", (0, 0.38, 0), children=[
        block("Face", (0, 0.165, 0), (0.34, 0.31, 0.31), "Skin"),
        eye("L"), eye("R"),
        block("HatTop", (0, 0.345, -0.005), (0.37, 0.1, 0.35), "Helmet"),
        block("HatBrim", (0, 0.305, 0.04), (0.41, 0.035, 0.43), "Helmet"),
    ])
    backpack = obj("Backpack", (0, 0.2, -0.14), children=[
        block("Pack", (0, 0, -0.075), (0.3, 0.3, 0.15), "Magnet"),
        block("ProngL", (-0.09, 0.215, -0.075), (0.085, 0.14, 0.11), "Magnet"),
        block("ProngR", (0.09, 0.215, -0.075), (0.085, 0.14, 0.11), "Magnet"),
        block("TipL", (-0.09, 0.315, -0.075), (0.085, 0.06, 0.11), "MagnetTip"),
        block("TipR", (0.09, 0.315, -0.075), (0.085, 0.06, 0.11), "MagnetTip"),
    ])
    torso = obj("Torso", children=[
        block("Vest", (0, 0.2, 0), (0.42, 0.32, 0.28), "Vest"),
        block("Stripe", (0, 0.23, 0), (0.43, 0.045, 0.29), "Stripe"),
        block("Waist", (0, 0.03, 0), (0.41, 0.07, 0.27), "Trousers"),
        head, arm("L"), arm("R"), backpack,
    ])
    hips = obj("Hips", (0, 0.3, 0), children=[torso, leg("L"), leg("R")])
    return obj("Model", components=[{"type": "Animator", "controller": STORE + "Animation/Builder"}], children=[hips])


# ------------------------------------------------------------------ animation clips

HEAD = "Hips/Torso/Head"
ARM_L, ARM_R = "Hips/Torso/ArmL", "Hips/Torso/ArmR"
LEG_L, LEG_R = "Hips/LegL", "Hips/LegR"
TORSO, HIPS = "Hips/Torso", "Hips"
EYE_L, EYE_R = HEAD + "/EyeL", HEAD + "/EyeR"
REST_HIPS = (0, 0.3, 0)
FPS = 30  # keys per second of the sampled motions


def sampled(length, fn, fps=FPS):
    """Keys [t, x, y, z] of fn(t) every 1/fps s from 0 to length inclusive (linear between them)."""
    n = max(2, int(round(length * fps)))
    return [[r4(length * i / n)] + [r4(c) for c in fn(length * i / n)] for i in range(n + 1)]


def track(path, interpolation="linear", **channels):
    t = {"path": path, "interpolation": interpolation}
    t.update(channels)
    return t


def clip(name, length, loop, tracks):
    write_json("Animation/" + name + ".anim.json",
               {"format": "wirebuild-anim", "version": 1, "name": name, "length": length, "loop": loop,
                "tracks": tracks})
    return STORE + "Animation/" + name


def wave(t, period, phase=0.0):
    return math.sin(2 * math.pi * (t / period + phase))


def idle():
    # A gentle sway: the torso leans side to side, the head answers a little late, the arms hang
    # and drift, the chest breathes.
    L = 2.4
    return clip("idle", L, True, [
        track(TORSO, euler=sampled(L, lambda t: (1.5 * wave(t, L / 2), 0, 3.5 * wave(t, L))),
              scale=sampled(L, lambda t: (1, 1 + 0.025 * (0.5 + 0.5 * wave(t, L / 2, -0.25)), 1))),
        track(HEAD, euler=sampled(L, lambda t: (-2 * wave(t, L / 2), 4 * wave(t, L, -0.1), -2.5 * wave(t, L, -0.15)))),
        track(ARM_L, euler=sampled(L, lambda t: (4 * wave(t, L, 0.25), 0, -4 - 3 * wave(t, L)))),
        track(ARM_R, euler=sampled(L, lambda t: (-4 * wave(t, L, 0.25), 0, 4 - 3 * wave(t, L)))),
        track(HIPS, position=sampled(L, lambda t: (0.006 * wave(t, L), REST_HIPS[1], 0))),
    ])


def run(name, L, leg_swing, arm_swing, arm_base, lean, bob, elbow_out=0.0):
    # One stride each way per cycle: the legs swing opposite each other, each arm against its leg,
    # the hips bounce at every footfall and the body leans into the run.
    def leg(sign):
        return lambda t: (sign * leg_swing * wave(t, L), 0, 0)

    def arm(sign, side):
        return lambda t: (arm_base - sign * arm_swing * wave(t, L), 0, side * (elbow_out + 4))

    return clip(name, L, True, [
        track(LEG_L, euler=sampled(L, leg(1))),
        track(LEG_R, euler=sampled(L, leg(-1))),
        track(ARM_L, euler=sampled(L, arm(1, -1))),
        track(ARM_R, euler=sampled(L, arm(-1, 1))),
        track(HIPS, position=sampled(L, lambda t: (0, REST_HIPS[1] + bob * abs(wave(t, L)), 0)),
              euler=sampled(L, lambda t: (0, 6 * wave(t, L), 0))),
        track(TORSO, euler=sampled(L, lambda t: (lean + 2 * abs(wave(t, L)), -4 * wave(t, L), 0))),
        track(HEAD, euler=sampled(L, lambda t: (-lean * 0.6, 3 * wave(t, L), 0))),
    ])


def lose():
    # Tips over backwards and falls flat on its backpack: a startled lean forward with arms
    # thrown up, the fall gathering speed, a small bounce on landing, then lying still with arms
    # and legs spread and eyes squeezed shut.
    L = 1.3
    t_tip, t_land, t_bounce, t_rest = 0.28, 0.62, 0.76, 0.9
    lie = -90.0
    lift = 0.33  # the backpack's depth: lying on it keeps the model above the ground

    def fall_angle(t):
        if t <= t_tip:
            return 8 * math.sin(math.pi * t / t_tip)  # a little forward first
        if t <= t_land:
            u = (t - t_tip) / (t_land - t_tip)
            return lie * u * u  # gathering speed like a fall
        if t <= t_rest:
            u = (t - t_land) / (t_rest - t_land)
            return lie + 7 * math.sin(math.pi * u)  # bounces up a little and settles
        return lie

    def model_placement(t):
        a = fall_angle(t)
        k = min(1.0, max(0.0, -a / -lie)) if a < 0 else 0.0
        return (0, lift * k, 0)

    def ease(t, t0, t1):
        u = min(1.0, max(0.0, (t - t0) / (t1 - t0)))
        return u * u * (3 - 2 * u)

    arms_up = lambda t: ease(t, 0.0, t_tip)
    arms_out = lambda t: ease(t, t_land - 0.05, t_rest)

    def arm(side):
        return lambda t: (-150 * arms_up(t) * (1 - arms_out(t)) - 20 * arms_out(t), 0,
                          side * (10 * arms_up(t) * (1 - arms_out(t)) + 75 * arms_out(t)))

    def leg(side):
        return lambda t: (-25 * arms_up(t) * (1 - arms_out(t)) + 10 * arms_out(t) * (1 if side < 0 else -1), 0,
                          side * 14 * arms_out(t))

    # Scale keys are the part's whole local scale: the eyes keep their width and depth.
    shut = lambda t: (EYE_SIZE[0], EYE_SIZE[1] * (1 - 0.75 * ease(t, t_land, t_land + 0.08)), EYE_SIZE[2])
    return clip("lose", L, False, [
        track("", euler=sampled(L, lambda t: (fall_angle(t), 0, 0)), position=sampled(L, model_placement)),
        track(ARM_L, euler=sampled(L, arm(-1))),
        track(ARM_R, euler=sampled(L, arm(1))),
        track(LEG_L, euler=sampled(L, leg(-1))),
        track(LEG_R, euler=sampled(L, leg(1))),
        track(HEAD, euler=sampled(L, lambda t: (-18 * arms_up(t) * (1 - arms_out(t)) + 10 * arms_out(t), 0,
                                                12 * arms_out(t)))),
        track(EYE_L, scale=sampled(L, shut)),
        track(EYE_R, scale=sampled(L, shut)),
    ])


def controller(clips):
    write_json("Animation/Builder.controller.json", {
        "format": "wirebuild-animator", "version": 1, "defaultState": "idle", "defaultTransition": 0.15,
        "states": [{"name": n, "clip": clips[n]} for n in ("idle", "lose", "run01", "run02")],
        "transitions": [
            {"from": "*", "to": "lose", "duration": 0.08},
            {"from": "lose", "to": "idle", "duration": 0},  # a revived builder stands up at once
            {"from": "run01", "to": "run02", "duration": 0.1},
            {"from": "run02", "to": "run01", "duration": 0.1},
        ]}, indent=2)
    return STORE + "Animation/Builder"


# ------------------------------------------------------------------ the player object

# The builder's own values (PlayerController). The camera distance coupling belongs to the orbit
# camera's tuning; 0 leaves the distance as the camera has it.
PLAYER_CONTROLLER = {"type": "PlayerController", "moveSpeed": 4.0, "rotateSpeed": 8.0, "initGravityLength": 1.0,
                     "cameraCenterRadius": 0.0, "cameraScaleRadius": 0.0,
                     "shoot": {"object": "shoot"}, "weatherVane": {"object": "weatherVane"}}

# The magnet's volume: a vertical capsule around the builder (its radius is set from
# initGravityLength when the builder is created), tall enough to reach the upper storeys of a model
# the builder walks past. A vertical capsule keeps its shape whichever way the magnet is turned.
MAGNET_CAPSULE = {"type": "CapsuleCollider", "isTrigger": True, "center": [0, 7.5, 0], "radius": 1.0, "height": 17.0,
                  "direction": 1}

# The building range: 5 blocks may start per window of 0.5 s. The range ring under it ("Magnet/Ring")
# is drawn at radius 1; the magnet scales it to its radius.
MAGNET_COMPONENTS = [{"type": "Magnet", "buildingSpeed": 0.5, "buildingPreCountMax": 5}]


def player_object(ring_mesh_path, ring_mat, arrow_path):
    magnet = obj("Magnet", components=[MAGNET_CAPSULE] + MAGNET_COMPONENTS, children=[
        obj("Ring", (0, 0.03, 0), [{"type": "MeshFilter", "mesh": ring_mesh_path},
                                   {"type": "MeshRenderer", "material": ring_mat, "castShadows": False}]),
    ])
    # Flying blocks start between the hands, a little in front of the chest.
    shoot = obj("shoot", (0, 0.42, 0.32))
    # The hint pointer floats above the hard hat and points along its own forward; the level turns
    # it toward the block to build next.
    vane = obj("weatherVane", (0, 1.42, 0), children=[
        block("Arrow", (0, 0, 0.05), (1, 1, 1), "Vane", mesh=arrow_path),
    ])
    root = obj("PlayerObject", tag="Player", components=[
        PLAYER_CONTROLLER,
        {"type": "Rigidbody", "mass": 1.0, "constraints": 112},  # the simulation never tips it over
        {"type": "CapsuleCollider", "isTrigger": False, "center": [0, 0.55, 0], "radius": 0.28, "height": 1.1,
         "direction": 1},
        {"type": "AnimationController", "animator": {"component": "Model", "type": "Animator"},
         "aniName": ["idle", "lose", "run01", "run02"]},
    ], children=[model(), shoot, vane, magnet])
    write_json("PlayerObject.prefab.json", {"format": "wirebuild-prefab", "version": 1, "root": root})


def main():
    for name, colour in COLOURS.items():
        MATERIALS[name] = six_colour_material(name, colour)
    clips = {"idle": idle(),
             "run01": run("run01", 0.42, leg_swing=38, arm_swing=42, arm_base=-6, lean=9, bob=0.045),
             # Running with the arms held out in front, hands ready to send blocks flying.
             "run02": run("run02", 0.36, leg_swing=42, arm_swing=10, arm_base=-70, lean=12, bob=0.05, elbow_out=8),
             "lose": lose()}
    controller(clips)
    player_object(ring_mesh(), ring_material(), arrow_mesh())


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the game's effect templates: the twelve effect prefabs under
assets/Resources/Prefab/Effect/, their particle materials and the soft sprite pictures.

Deterministic; run it after changing a look and commit what it writes:
    python3 tools/effects/make_effects.py
"""
import json
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "Resources", "Prefab", "Effect")
STORE = "Prefab/Effect/"

# Palette: pastels with a saturated accent (mint/teal/coral/cream, sky/indigo/peach, lilac/plum/lemon).
MINT, TEAL, CORAL, CREAM = "#9CF2D6FF", "#2EC4B6FF", "#FF6F61FF", "#FFF4D6FF"
SKY, INDIGO, PEACH, WHITE = "#8FD3FFFF", "#5B6CFFFF", "#FFC49BFF", "#FFFFFFFF"
LILAC, PLUM, LEMON, GOLD = "#D7B8FFFF", "#B45CFFFF", "#FFF07AFF", "#FFD34DFF"
FADE = "#FFFFFF00"  # multiplies the start colour at the end of life: fade out


# ------------------------------------------------------------------ pictures

def png(path, size, alpha_at):
    rows = b""
    for y in range(size):
        row = bytearray([0])
        for x in range(size):
            a = max(0.0, min(1.0, alpha_at((x + 0.5) / size * 2 - 1, (y + 0.5) / size * 2 - 1)))
            row += bytes([255, 255, 255, int(round(a * 255))])
        rows += bytes(row)

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def soft_dot(x, y):
    r = math.hypot(x, y)
    core = max(0.0, 1.0 - r / 0.45)
    glow = max(0.0, 1.0 - r) ** 2
    return min(1.0, core * 1.2 + glow * 0.7)


def sparkle(x, y):
    # A four-pointed star with a round core.
    r = math.hypot(x, y)
    rays = max(0.0, 1.0 - abs(x) / 0.12 - abs(y)) + max(0.0, 1.0 - abs(y) / 0.12 - abs(x))
    core = max(0.0, 1.0 - r / 0.3)
    return min(1.0, rays + core) * max(0.0, 1.0 - r)


# ------------------------------------------------------------------ prefab pieces

def material(name, shader, texture=None, queue=3000, color=WHITE, floats=None):
    doc = {"shader": shader, "color": color}
    if queue >= 0:
        doc["renderQueue"] = queue
    if floats:
        doc["floats"] = floats
    if texture:
        doc["texture"] = STORE + "Texture/" + texture
    with open(os.path.join(ROOT, "Material", name + ".mat.json"), "w") as f:
        json.dump(doc, f, indent=2)
        f.write("\n")
    return STORE + "Material/" + name


def particles(**fields):
    """A ParticleSystem with the game's effect defaults: one burst at the start, world space, fading."""
    p = {"type": "ParticleSystem", "duration": 1.0, "emissionRate": 0, "colorOverLifetime": True, "endColor": FADE}
    p.update(fields)
    return p


def node(name, components, children=None, **extra):
    n = {"name": name}
    n.update(extra)
    n["components"] = components
    if children:
        n["children"] = children
    return n


def write(name, root):
    doc = {"format": "wirebuild-prefab", "version": 1, "root": root}
    with open(os.path.join(ROOT, name + ".prefab.json"), "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def main():
    os.makedirs(os.path.join(ROOT, "Material"), exist_ok=True)
    os.makedirs(os.path.join(ROOT, "Texture"), exist_ok=True)
    png(os.path.join(ROOT, "Texture", "SoftDot.png"), 64, soft_dot)
    png(os.path.join(ROOT, "Texture", "Sparkle.png"), 64, sparkle)
    dot = material("EffectDot", "Wirebuild/Particle", "SoftDot")
    star = material("EffectSparkle", "Wirebuild/Particle", "Sparkle")
    flat = material("EffectFlat", "Wirebuild/Particle")
    cube = material("EffectCube", "Wirebuild/Lit", queue=-1)  # opaque: cubes shrink away instead of fading

    def cubes(count, c1, c2, speed=(3.5, 5.5), cone=25, gravity=0.7, life=(0.7, 0.95), size=(0.18, 0.3), **kw):
        return particles(bursts=[{"time": 0, "count": count}], shape=2, coneAngle=cone, shapeRadius=kw.pop("radius", 0.3),
                         startSpeed=speed[0], startSpeedMax=speed[1], gravityModifier=gravity,
                         startLifetime=life[0], startLifetimeMax=life[1], startSize=size[0], startSizeMax=size[1],
                         endSize=kw.pop("endSize", 0.0), startColor=c1, startColor2=c2, renderMode=1,
                         colorOverLifetime=False, mesh="Mesh/Cube", material=cube, **kw)

    def confetti(count, c1, c2, speed=(3.0, 5.0), cone=45, gravity=0.6, life=(0.7, 0.95), size=(0.2, 0.32), **kw):
        return particles(bursts=[{"time": 0, "count": count}], shape=2, coneAngle=cone, shapeRadius=kw.pop("radius", 0.3),
                         startSpeed=speed[0], startSpeedMax=speed[1], gravityModifier=gravity,
                         startLifetime=life[0], startLifetimeMax=life[1], startSize=size[0], startSizeMax=size[1],
                         endSize=kw.pop("endSize", 0.5), startColor=c1, startColor2=c2, renderMode=1,
                         mesh="Mesh/Quad", material=flat, **kw)

    def sparks(count, c1, c2, speed=(2.0, 4.0), cone=80, gravity=0.3, life=(0.5, 0.85), size=(0.25, 0.45), mat=None, **kw):
        return particles(bursts=[{"time": kw.pop("at", 0), "count": count}], shape=kw.pop("shape", 2), coneAngle=cone,
                         shapeRadius=kw.pop("radius", 0.2), startSpeed=speed[0], startSpeedMax=speed[1],
                         gravityModifier=gravity, startLifetime=life[0], startLifetimeMax=life[1],
                         startSize=size[0], startSizeMax=size[1], endSize=kw.pop("endSize", 0.3),
                         startColor=c1, startColor2=c2, material=mat or dot, **kw)

    def flash(color, size=1.4, life=0.22, at=0):
        return particles(bursts=[{"time": at, "count": 1}], shape=0, startSpeed=0, startLifetime=life,
                         startSize=size, endSize=1.5, startColor=color, startColor2=color, material=dot,
                         randomRotation=False)

    # 1. Revive at the start point: a column of light rising from a ring, a few cubes thrown up.
    write("Effect_BP_31_R", node("Effect_BP_31_R", [
        particles(duration=0.45, emissionRate=150, shape=2, coneAngle=4, shapeRadius=0.6, startSpeed=3.0,
                  startSpeedMax=5.0, startLifetime=0.35, startLifetimeMax=0.5, startSize=0.3, startSizeMax=0.5,
                  endSize=0.3, startColor=TEAL, startColor2=WHITE, material=dot)], [
        node("Ring", [sparks(40, WHITE, MINT, speed=(3.0, 3.6), cone=88, gravity=0.0, life=(0.35, 0.5),
                             size=(0.3, 0.45), radius=0.1)]),
        node("Cubes", [cubes(10, MINT, TEAL, speed=(3.0, 4.5), cone=20, gravity=1.0, life=(0.6, 0.85))]),
        node("Flash", [flash("#CFFFF2B0", size=1.6, life=0.25)]),
    ]))

    # 2-4. Flying copies of a block (cylinder, cube and flat tile models): the block's mesh, whose
    # material the flight sets to the block's own, shedding a few sparkles on the way.
    block = material("EffectBlock", "Wirebuild/Lit", queue=-1, color=CREAM)
    tile = material("EffectTile", "Wirebuild/Lit", queue=-1, color=CREAM, floats={"_Cull": 0})

    def flying(name, mesh, mat):
        write(name, node(name, [
            {"type": "MeshFilter", "mesh": "Mesh/" + mesh},
            {"type": "MeshRenderer", "material": mat},
            {"type": "BlockEffect"},
        ], [
            node("Sparkles", [particles(duration=0.6, emissionRate=40, shape=1, shapeRadius=0.85, startSpeed=0.3,
                                        startSpeedMax=0.8, startLifetime=0.3, startLifetimeMax=0.4, startSize=0.25,
                                        startSizeMax=0.4, endSize=0.2, startColor=WHITE, startColor2=LEMON,
                                        material=star)]),
        ]))

    flying("Effect_Circle", "Cylinder", block)
    flying("Effect_Cube", "Cube", block)
    flying("Effect_Quad", "Quad", tile)

    # 5. The first cube's trail: a ribbon with a few sparkles shed along it. It follows the flying
    # copy through most of its one-second flight and goes back to its pool when the ribbon has faded;
    # its own return timer (longer than its life) keeps the level's one-second timer off it.
    write("Effect_FirstCube", node("Effect_FirstCube", [
        {"type": "FistCubeEffect", "followTime": 0.9, "lifeTime": 1.4},
        {"type": "ReturnToPoolAfterTime", "time": 2.0},
    ], [
        node("Trail", [
            {"type": "TrailRenderer", "time": 0.45, "startWidth": 0.4, "endWidth": 0.0, "startColor": LEMON,
             "endColor": "#FF6F6100", "minVertexDistance": 0.05, "material": flat},
            particles(looping=True, duration=1.0, emissionRate=45, shape=0, startSpeed=0.2, startSpeedMax=0.6,
                      startLifetime=0.3, startLifetimeMax=0.5, startSize=0.14, startSizeMax=0.24, endSize=0.1,
                      startColor=LEMON, startColor2=WHITE, material=star),
        ]),
    ]))

    # 6-9. A piece is finished: short bursts thrown up from its top, rising and fading within the second.
    up = dict(speed=(4.5, 6.5), cone=30, gravity=0.9)
    write("Effect_Finish01", node("Effect_Finish01", [cubes(24, MINT, TEAL, **up)], [
        node("Sparkles", [sparks(20, WHITE, MINT, speed=(1.5, 3.0), cone=60, gravity=-0.05,
                                 life=(0.5, 0.8), mat=star, size=(0.3, 0.5))]),
        node("Flash", [flash("#FFFFFFA0", size=1.8)]),
    ]))
    write("Effect_Finish02", node("Effect_Finish02", [confetti(40, CORAL, LEMON, speed=(4.0, 6.0), cone=40, gravity=0.8)], [
        node("Flash", [flash("#FFE0C8A0", size=1.8)]),
    ]))
    write("Effect_Finish03", node("Effect_Finish03", [
        sparks(32, SKY, WHITE, speed=(1.5, 3.0), cone=180, gravity=-0.2, life=(0.55, 0.85), mat=star,
               size=(0.35, 0.6), shape=1, radius=0.9)], [
        node("Cubes", [cubes(12, SKY, INDIGO, **up)]),
    ]))
    write("Effect_Finish04", node("Effect_Finish04", [cubes(16, LILAC, PLUM, **up)], [
        node("Confetti", [confetti(18, LEMON, WHITE, speed=(3.5, 5.5), cone=45, gravity=0.8)]),
        node("Flash", [flash("#F0E0FFA0", size=1.8)]),
    ]))

    # 10-12. Fireworks: the rocket rises (its mover lifts the root), sheds sparks and a short trail;
    # at the top two shells of sparks in two colours burst and fall softly while they fade.
    rise = 0.85  # seconds: the burst comes when the fastest rocket has arrived

    def firework(name, c1, c2, sound):
        # Big and bright against any sky: 80 sparks in two shells, wide and slow to fade, and a
        # flash that lights the whole burst.
        write(name, node(name, [
            {"type": "PoolObjectParticleExtension", "isForceLifeTime": True, "forceLifeTime": 3.1},
            {"type": "TrailRenderer", "time": 0.35, "startWidth": 0.45, "endWidth": 0.0, "startColor": "#FFF4D6FF",
             "endColor": "#FFD34D00", "minVertexDistance": 0.05, "material": flat},
            particles(duration=rise, emissionRate=80, shape=0, startSpeed=0.1, startSpeedMax=0.5,
                      gravityModifier=0.2, startLifetime=0.25, startLifetimeMax=0.45, startSize=0.4,
                      startSizeMax=0.55, endSize=0.25, startColor=CREAM, startColor2=GOLD, material=dot),
            {"type": "SystemSoundEffect", "audioPath": "Sound/" + sound, "delayTime": 0},
            # Lifts the rocket from its launch point to its burst point (the launcher plays it).
            {"type": "MoveingTo"},
        ], [
            node("ShellA", [sparks(46, c1, c1, at=rise, shape=0, speed=(9.0, 10.5), gravity=0.35,
                                   life=(1.7, 2.1), size=(1.3, 1.6), endSize=0.5)]),
            node("ShellB", [sparks(34, c2, c2, at=rise, shape=0, speed=(5.5, 6.5), gravity=0.35,
                                   life=(1.6, 2.0), size=(1.1, 1.4), endSize=0.5)]),
            node("Flash", [flash("#FFFFFFE0", size=7.5, life=0.3, at=rise)]),
        ]))

    firework("Effect_Fireworks01", CORAL, LEMON, "Fireworks01")
    firework("Effect_Fireworks02", SKY, MINT, "Fireworks02")
    firework("Effect_Fireworks03", PLUM, GOLD, "Fireworks03")


if __name__ == "__main__":
    main()

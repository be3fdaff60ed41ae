#!/usr/bin/env python3
"""Writes the twelve block models of the designed levels as voxel text under assets/models/ (one
"x y z colour" line per voxel, y up, the palette in a "# palette:" comment). Deterministic; the
written files are committed, hand edits are welcome, and `albumpictures` renders them."""
import math
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "models")


class Model:
    def __init__(self, name, palette):
        self.name, self.palette, self.cells = name, palette, {}

    def box(self, x0, y0, z0, x1, y1, z1, c):
        for x in range(x0, x1 + 1):
            for y in range(y0, y1 + 1):
                for z in range(z0, z1 + 1):
                    self.cells[(x, y, z)] = c

    def hollow(self, x0, y0, z0, x1, y1, z1, c):
        for x in range(x0, x1 + 1):
            for y in range(y0, y1 + 1):
                for z in range(z0, z1 + 1):
                    if x in (x0, x1) or z in (z0, z1):
                        self.cells[(x, y, z)] = c

    def cyl(self, cx, cz, r, y0, y1, c, hollow=False):
        for x in range(int(cx - r) - 1, int(cx + r) + 2):
            for z in range(int(cz - r) - 1, int(cz + r) + 2):
                d = math.hypot(x - cx, z - cz)
                if d <= r + 0.01 and (not hollow or d > r - 1.2):
                    for y in range(y0, y1 + 1):
                        self.cells[(x, y, z)] = c

    def cone(self, cx, cz, r, y0, h, c):
        for i in range(h):
            self.cyl(cx, cz, r * (1 - i / h), y0 + i, y0 + i, c)

    def set(self, x, y, z, c):
        self.cells[(x, y, z)] = c

    def clear(self, x, y, z):
        self.cells.pop((x, y, z), None)

    def write(self):
        path = os.path.join(OUT, self.name + ".txt")
        with open(path, "w") as f:
            f.write("# %s: block model for a designed level and its album picture\n" % self.name)
            f.write("# palette: %s\n" % ",".join(self.palette))
            for (x, y, z), c in sorted(self.cells.items(), key=lambda kv: (kv[0][1], kv[0][2], kv[0][0])):
                f.write("%d %d %d %d\n" % (x, y, z, c))
        print("wrote", os.path.relpath(path), len(self.cells), "voxels")


def cottage():
    # The first level: a small house, quickly built.
    m = Model("cottage", ["#F6E7C8", "#E0674F", "#8B5A3C", "#7FC8E8", "#6DBE6D", "#B0B0B0", "#EEF1F4"])
    m.box(-4, 0, -4, 4, 0, 3, 4)                        # lawn
    m.hollow(-3, 1, -2, 3, 4, 2, 0)                      # walls
    for i in range(3):                                   # gable roof
        m.box(-4, 5 + i, -3 + i, 4, 5 + i, -3 + i, 1)
        m.box(-4, 5 + i, 3 - i, 4, 5 + i, 3 - i, 1)
        m.box(-3, 5 + i, -2 + i, -3, 5 + i, 2 - i, 0)
        m.box(3, 5 + i, -2 + i, 3, 5 + i, 2 - i, 0)
    m.box(-4, 8, 0, 4, 8, 0, 1)
    m.box(2, 6, 1, 2, 9, 1, 5)                           # chimney
    m.box(0, 1, -2, 0, 2, -2, 2)                         # door
    for x in (-2, 2):
        m.set(x, 3, -2, 3)                               # windows
    m.set(-3, 3, 0, 3)
    for x in (-4, 4):
        m.set(x, 1, -4, 4)                               # fence posts
    for (x, y, z) in [(2, 11, 1), (2, 12, 1), (1, 12, 1), (2, 13, 2), (1, 13, 1)]:
        m.set(x, y, z, 6)                                # a puff of smoke over the chimney
    return m


def windmill():
    m = Model("windmill", ["#F3E3C3", "#C0563F", "#7A5234", "#FFFFFF", "#78C27A", "#8B5A3C"])
    m.box(-6, 0, -6, 6, 0, 6, 4)
    for y in range(1, 10):
        r = 3.6 - y * 0.1
        m.cyl(0, 0, r, y, y, 0)
    m.cone(0, 0, 3.4, 10, 3, 1)
    m.box(0, 8, -5, 0, 8, -4, 2)                         # hub
    for (dx, dy) in [(1, 0), (-1, 0), (0, 1), (0, -1)]:   # four sails: a spar and a cloth beside it
        for s in range(1, 8):
            m.set(dx * s, 8 + dy * s, -6, 5)
            if s >= 3:
                for w in (1, 2):
                    # the cloth trails the spar, turning the same way round on every arm
                    m.set(dx * s - dy * w, 8 + dy * s + dx * w, -6, 3)
    m.box(-1, 1, -4, 0, 3, -4, 2)
    m.box(-1, 5, -4, 0, 5, -4, 2)
    return m


def lighthouse():
    m = Model("lighthouse", ["#FFFFFF", "#E04E4E", "#2F3B52", "#FFD54A", "#8FA3B0", "#5AB0E0", "#FFF3B0"])
    m.cyl(0, 0, 6, 0, 0, 5)
    m.cyl(0, 0, 4.5, 1, 1, 4)
    for y in range(2, 11):
        r = 3.1 - (y - 2) * 0.08
        m.cyl(0, 0, r, y, y, 1 if (y // 2) % 2 == 0 else 0)
    m.cyl(0, 0, 2.8, 11, 11, 2)
    m.cyl(0, 0, 1.6, 12, 13, 3)
    m.cone(0, 0, 2.6, 14, 2, 1)
    m.box(-1, 2, -3, 0, 4, -3, 2)
    for x in range(2, 8):                                # the light's beam, both ways
        m.set(x, 12, 0, 6); m.set(-x, 12, 0, 6)
    return m


def tree():
    m = Model("tree", ["#8B5A3C", "#4CAF50", "#2E7D32", "#81C784", "#E05A5A", "#7CC47F", "#4FA3E0", "#FFD54A"])
    m.box(-5, 0, -5, 5, 0, 5, 5)
    m.box(-1, 1, -1, 1, 7, 1, 0)
    for (cx, cy, cz, r, c) in [(0, 10, 0, 4.5, 1), (-2.5, 8, -1, 3, 2), (2.5, 9, 1, 3, 3), (0, 13, 0.5, 3, 3)]:
        for x in range(-8, 9):
            for y in range(0, 18):
                for z in range(-8, 9):
                    if (x - cx) ** 2 + (y - cy) ** 2 + (z - cz) ** 2 <= r * r:
                        m.set(x, y, z, c)
    for (x, y, z) in [(-3, 9, -4), (3, 11, -3), (0, 8, -5), (-4, 11, 1), (2, 13, -3), (-2, 12, -4),
                      (4, 8, -1), (-5, 8, -2), (1, 10, -5), (3, 14, 1)]:
        m.set(x, y, z, 4)                                # apples on the side facing the builder
    for (x, y, z, c) in [(0, 12, -7, 6), (1, 12, -7, 6), (-1, 12, -7, 6), (0, 13, -7, 6), (0, 12, -8, 7),
                         (0, 13, -6, 6), (1, 13, -7, 6), (-1, 13, -7, 6)]:
        m.set(x, y, z, c)                                # a little bird in front of the crown
    return m


def car():
    m = Model("car", ["#E84B3C", "#2B2B2B", "#9ED8F0", "#F5F5F5", "#FFD54A", "#B0B0B0"])
    m.box(-7, 2, -3, 7, 4, 3, 0)
    m.box(-3, 5, -3, 4, 7, 3, 0)
    m.box(-3, 5, -3, 3, 6, -3, 2); m.box(-3, 5, 3, 3, 6, 3, 2)
    m.box(-4, 5, -2, -4, 6, 2, 2); m.box(4, 5, -2, 4, 6, 2, 2)
    m.box(-3, 7, -2, 3, 7, 2, 0)
    for x in (-5, 4):
        for z in (-3, 3):
            m.box(x, 0, z + (-1 if z < 0 else 1) * 0, x + 1, 2, z, 1)
            m.set(x, 1, z - 1 if z < 0 else z + 1, 5); m.set(x + 1, 1, z - 1 if z < 0 else z + 1, 5)
    m.box(-8, 3, -2, -8, 3, -1, 4); m.box(-8, 3, 1, -8, 3, 2, 4)
    m.box(8, 3, -2, 8, 3, 2, 3)
    return m


def boat():
    m = Model("boat", ["#24456B", "#FFFFFF", "#E0674F", "#8B5A3C", "#FFD54A", "#5AB0E0"])
    for y in range(0, 4):
        w = 2 + y
        m.box(-6 - y + 1, y + 1, -w + 1, 6 + y, y + 1, w - 1, 0 if y < 3 else 1)
    m.box(-4, 5, -2, 2, 6, 2, 1)
    m.box(-3, 7, -1, 1, 7, 1, 2)
    m.box(4, 5, 0, 4, 14, 0, 3)
    for y in range(6, 14):
        m.box(5, y, 0, 5 + (14 - y) // 2, y, 0, 1)
    m.box(4, 15, 0, 5, 15, 0, 2)
    m.box(-10, 0, -6, 12, 0, 6, 5)
    return m


def castle():
    m = Model("castle", ["#C9C2B4", "#9E9586", "#3F6FB5", "#E0674F", "#6D4C3D", "#78C27A"])
    m.box(-8, 0, -8, 8, 0, 8, 5)
    m.cyl(0, 0, 4.5, 1, 9, 0)
    for a in range(16):
        t = a * math.pi / 8
        if a % 2 == 0:
            m.set(round(math.cos(t) * 4.5), 10, round(math.sin(t) * 4.5), 1)
    m.cone(0, 0, 3.8, 10, 4, 2)
    m.box(0, 14, 0, 0, 15, 0, 4); m.box(1, 14, 0, 2, 15, 0, 3)
    m.box(-1, 1, -5, 1, 3, -5, 4)
    for y in (5, 7):
        m.set(0, y, -5, 4); m.set(-5, y, 0, 4)
    return m


def robot():
    m = Model("robot", ["#B8C4CC", "#5C6B75", "#4FC3F7", "#FF7043", "#FFD54A", "#2B2B2B"])
    m.box(-3, 0, -1, -1, 3, 1, 1); m.box(1, 0, -1, 3, 3, 1, 1)       # legs
    m.box(-4, 4, -2, 4, 9, 2, 0)                                      # body
    m.box(-2, 5, -3, 2, 7, -3, 2)                                     # chest light
    m.set(0, 6, -3, 4)
    m.box(-6, 5, -1, -5, 9, 1, 1); m.box(5, 5, -1, 6, 9, 1, 1)        # arms
    m.box(-3, 10, -2, 3, 13, 2, 0)                                    # head
    m.box(-2, 12, -3, -1, 12, -3, 5); m.box(1, 12, -3, 2, 12, -3, 5)
    m.box(-1, 11, -3, 1, 11, -3, 3)
    m.set(0, 14, 0, 1); m.set(0, 15, 0, 3)
    return m


def cat():
    m = Model("cat", ["#F2A65A", "#FFFFFF", "#2B2B2B", "#F48FB1", "#C8773A", "#78C27A"])
    m.box(-3, 0, -5, 3, 5, 4, 0)                                      # body
    m.box(-2, 0, -5, 2, 4, -5, 1)                                     # chest
    m.box(-4, 5, -7, 4, 11, -1, 0)                                    # head
    for y in (6, 8):
        m.box(-4, y, -7, 4, y, -1, 4)
    m.box(-4, 12, -6, -3, 13, -4, 0); m.box(3, 12, -6, 4, 13, -4, 0)  # ears
    m.set(-3, 12, -6, 3); m.set(3, 12, -6, 3)
    m.box(-3, 9, -8, -2, 10, -8, 2); m.box(2, 9, -8, 3, 10, -8, 2)    # eyes
    m.box(-1, 7, -8, 1, 7, -8, 1); m.set(0, 8, -8, 3)
    for z in range(5, 9):
        m.set(0, 1 + (z - 5) * 2, z, 4); m.set(0, 2 + (z - 5) * 2, z, 4)
    return m


def rocket():
    m = Model("rocket", ["#F5F5F5", "#E84B3C", "#4FC3F7", "#FFB300", "#FF7043", "#8FA3B0", "#5C6B75", "#FFD54A",
                         "#E6EBEF"])
    m.cyl(0, 0, 2.6, 3, 10, 0)
    m.cone(0, 0, 2.6, 11, 5, 1)
    m.box(-1, 8, -3, 1, 9, -3, 2)
    for (dx, dz) in [(1, 0), (-1, 0), (0, 1), (0, -1)]:
        for s in range(3, 6):
            m.box(dx * s, 3, dz * s, dx * s, 7 - s + 2, dz * s, 1)
    m.cyl(0, 0, 1.6, 2, 2, 5)
    m.cyl(0, 0, 1.4, 1, 1, 3)
    m.cyl(0, 0, 0.9, 0, 0, 4)
    for x in range(-7, 8):                               # the launch pad around the engine
        for z in range(-7, 8):
            if 6.5 >= math.hypot(x, z) > 1.8:
                m.set(x, 0, z, 6)
    for y in range(1, 15):                               # the gantry: two legs, rungs and an arm
        m.set(7, y, -1, 1); m.set(7, y, 1, 1)
        if y % 3 == 0:
            m.set(7, y, 0, 6)
    for x in (3, 4, 5, 6):
        m.set(x, 11, 0, 6)
    m.set(7, 15, 0, 7)
    for x in range(-4, 5):                               # the smoke the lift-off leaves on the pad
        for z in range(-4, 5):
            d = math.hypot(x, z)
            if 1.9 < d <= 3.6:
                m.set(x, 1, z, 8)
                if d > 2.6 and (x * 3 + z) % 3 != 0:
                    m.set(x, 2, z, 8)
    return m


def bridge():
    m = Model("bridge", ["#C0563F", "#8FA3B0", "#5AB0E0", "#E8E0D0", "#78C27A", "#2F3B52"])
    m.box(-14, 0, -4, 14, 0, 4, 2)                                    # water
    m.box(-14, 1, -4, -11, 4, 4, 4); m.box(11, 1, -4, 14, 4, 4, 4)    # banks
    m.box(-12, 5, -2, 12, 5, 2, 3)                                    # deck
    for x in (-6, 6):
        m.box(x - 1, 1, -2, x, 14, -2, 0); m.box(x - 1, 1, 2, x, 14, 2, 0)
        m.box(x - 1, 13, -2, x, 13, 2, 0)
    for x in range(-12, 13):
        # The cable hangs lowest mid-span and runs down from the towers to the deck at the ends.
        y = 7 + round(6 * (x / 6) ** 2) if abs(x) <= 6 else 13 - round((abs(x) - 6) * 7 / 6)
        m.set(x, y, -2, 0); m.set(x, y, 2, 0)
        if x % 2 == 0 and abs(x) != 6:
            for yy in range(6, y):
                m.set(x, yy, -2, 1); m.set(x, yy, 2, 1)
    return m


def pagoda():
    m = Model("pagoda", ["#C0392B", "#2F3B52", "#F3E3C3", "#FFD54A", "#78C27A", "#8B5A3C"])
    m.box(-7, 0, -7, 7, 0, 7, 4)
    y = 1
    for tier, half in enumerate([4, 3, 2]):
        m.box(-half, y, -half, half, y + 1, half, 0)
        m.box(-half + 1, y, -half, half - 1, y, -half, 2)
        r = half + 2
        m.box(-r, y + 2, -r, r, y + 2, r, 1)
        m.box(-r + 1, y + 3, -r + 1, r - 1, y + 3, r - 1, 1)
        for (sx, sz) in [(-r, -r), (r, -r), (-r, r), (r, r)]:
            m.set(sx, y + 3, sz, 1)
        y += 4
    m.box(0, y, 0, 0, y + 2, 0, 3)
    return m


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for make in (cottage, windmill, lighthouse, tree, car, boat, castle, robot, cat, rocket, bridge, pagoda):
        make().write()

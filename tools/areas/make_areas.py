#!/usr/bin/env python3
"""Writes the voxel text of the garden's area pieces under assets/areas/ (one "x y z colour" line
per block, y up, x across the course, z along it, the palette in a "# palette:" comment). The
declarations beside them (<name>.level) say how each is cut into pieces; levelcompiler turns both
into the area prefabs the level service lays out. Deterministic; the written files are committed,
hand edits are welcome."""
import os
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the models generator
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "albumpictures"))
from make_models import Model  # noqa: E402  (the same box and cell helpers as the models)

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "areas")


class Area(Model):
    def write(self, stem):
        path = os.path.join(OUT, stem + ".txt")
        with open(path, "w") as f:
            f.write("# %s: an area piece of the garden course\n" % self.name)
            f.write("# palette: %s\n" % ",".join(self.palette))
            for (x, y, z), c in sorted(self.cells.items(), key=lambda kv: (kv[0][1], kv[0][2], kv[0][0])):
                f.write("%d %d %d %d\n" % (x, y, z, c))
        print("wrote", os.path.relpath(path), len(self.cells), "blocks")


def start():
    a = Area("Start", ["#8B5A3C", "#E0674F", "#4CAF50", "#2E7D32"])
    for x in (-2, 2):                                    # the garden gate at the far edge
        a.box(x, 0, 2, x, 3, 2, 0)
    a.box(-2, 4, 2, 2, 4, 2, 1)
    for x in (-5, 5):                                    # a shrub on either side
        a.box(x - 1, 0, -1, x + 1, 1, 1, 2)
        a.set(x, 2, 0, 3)
    return a


def stones():
    a = Area("Area_00_0000", ["#B0B0B0"])
    for x in (-1, 1):                                    # stepping stones between two areas
        a.set(x, 0, 0, 0)
    return a


def hedges():
    a = Area("Area_01_0001", ["#2E7D32", "#4CAF50", "#81C784", "#8B5A3C"])
    for x0 in (-5, 3):                                   # two clipped hedges along the path
        a.box(x0, 0, -3, x0 + 2, 1, 3, 0)
        a.box(x0, 2, -3, x0 + 2, 2, 3, 1)
    for x in (-7, 7):                                    # topiary balls on trunks at the ends
        a.box(x, 0, 0, x, 1, 0, 3)
        for dx in (-1, 0, 1):
            for dy in (0, 1, 2):
                for dz in (-1, 0, 1):
                    if abs(dx) + abs(dy - 1) + abs(dz) <= 2 and 0 <= x + dx + 7 <= 14:
                        a.set(x + dx, 2 + dy, dz, 2)
    return a


def flowerbeds():
    a = Area("Area_02_0001", ["#8B5A3C", "#E05A5A", "#FFD54A", "#F48FB1", "#4CAF50"])
    for x0 in (-6, 3):                                   # two beds of soil, flowers on top
        a.box(x0, 0, -2, x0 + 3, 0, 2, 0)
        for x in range(x0, x0 + 4):
            for z in range(-2, 3):
                if (x + z) % 2 == 0:
                    a.set(x, 1, z, 1 + (x - z) % 3)
                else:
                    a.set(x, 1, z, 4)
    return a


def pond():
    a = Area("Area_03_0001", ["#5AB0E0", "#B0B0B0", "#FFFFFF", "#8FA3B0"])
    for x in range(-6, 7):
        for z in range(-2, 3):
            if (x / 6.5) ** 2 + (z / 2.8) ** 2 <= 1:
                a.set(x, 0, z, 0)                        # the water
    for x in range(-1, 2):                               # the fountain: basin, column, spray
        for z in range(-1, 2):
            if x or z:
                a.set(x, 1, z, 1)
    a.box(0, 1, 0, 0, 3, 0, 3)
    for (dx, dz) in [(1, 0), (-1, 0), (0, 1), (0, -1)]:
        a.set(dx, 4, dz, 2)
    a.set(0, 4, 0, 2)
    return a


def gazebo():
    a = Area("End", ["#FFFFFF", "#C0563F", "#FFD54A", "#8B5A3C"])
    for x in (-2, 2):                                    # four posts under a two-step roof
        for z in (-2, 2):
            a.box(x, 0, z, x, 3, z, 0)
    a.box(-3, 4, -2, 3, 4, 2, 1)
    a.box(-2, 5, -1, 2, 5, 1, 1)
    a.box(-1, 6, 0, 1, 6, 0, 1)
    a.box(0, 7, 0, 0, 8, 0, 3)                           # the weathervane's pole
    a.set(1, 8, 0, 2); a.set(-1, 8, 0, 2)                # and its arrow
    return a


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for stem, make in (("start", start), ("stones", stones), ("hedges", hedges), ("flowerbeds", flowerbeds),
                       ("pond", pond), ("gazebo", gazebo)):
        make().write(stem)

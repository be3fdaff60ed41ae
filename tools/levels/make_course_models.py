#!/usr/bin/env python3
"""Writes the block models and declarations of the designed levels from 14 on: each model's voxel
text (assets/models/<name>.txt) and the declaration beside it (<name>.level) that places its plates,
gates, switches, timestops, thrusters, trophies, platforms on paths and orbiting hazards around it.
The two are written together so the objects always stand clear of the blocks. Deterministic; run it
after changing a level, then `levelcompiler --all`, and commit what they write:
    python3 tools/levels/make_course_models.py
"""
import math
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "models")


class Model:
    def __init__(self, name, palette):
        self.name, self.palette, self.cells = name, palette, {}

    def box(self, x0, y0, z0, x1, y1, z1, c):
        for x in range(min(x0, x1), max(x0, x1) + 1):
            for y in range(min(y0, y1), max(y0, y1) + 1):
                for z in range(min(z0, z1), max(z0, z1) + 1):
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

    def dome(self, cx, cy, cz, r, c):
        for x in range(int(cx - r) - 1, int(cx + r) + 2):
            for z in range(int(cz - r) - 1, int(cz + r) + 2):
                for y in range(cy, cy + int(r) + 1):
                    d = math.sqrt((x - cx) ** 2 + (y - cy) ** 2 + (z - cz) ** 2)
                    if d <= r + 0.3:
                        self.cells[(x, y, z)] = c

    def cone(self, cx, cz, r, y0, h, c):
        for i in range(h):
            self.cyl(cx, cz, r * (1 - i / h), y0 + i, y0 + i, c)

    def set(self, x, y, z, c):
        self.cells[(x, y, z)] = c

    def clear(self, x, y, z):
        self.cells.pop((x, y, z), None)

    def write(self, declaration):
        path = os.path.join(OUT, self.name + ".txt")
        with open(path, "w") as f:
            f.write("# %s: block model for a designed level and its album picture\n" % self.name)
            f.write("# palette: %s\n" % ",".join(self.palette))
            for (x, y, z), c in sorted(self.cells.items(), key=lambda kv: (kv[0][1], kv[0][2], kv[0][0])):
                f.write("%d %d %d %d\n" % (x, y, z, c))
        with open(os.path.join(OUT, self.name + ".level"), "w") as f:
            f.write(declaration.lstrip("\n"))
        print("wrote", os.path.relpath(path), len(self.cells), "voxels")


def shrine():
    # A hill shrine: a red gate arch before a small hall on a stone terrace, two stone lanterns.
    m = Model("shrine", ["#E9E2D0", "#D8453B", "#3E3A4A", "#8FBF6A", "#F4E3B0", "#9A9488"])
    m.box(-8, 0, -6, 8, 0, 8, 3)                         # moss
    m.box(-6, 1, 0, 6, 1, 7, 5)                          # terrace
    m.hollow(-4, 2, 2, 4, 5, 6, 0)                       # hall walls
    m.box(-1, 2, 2, 1, 4, 2, 2)                          # doorway
    for i in range(4):                                   # stepped roof
        m.box(-6 + i, 6 + i, 0 + i, 6 - i, 6 + i, 8 - i, 2)
    m.box(-1, 10, 3, 1, 10, 5, 1)                        # ridge
    for x in (-5, 5):                                    # the arch's pillars
        m.box(x, 1, -4, x, 7, -4, 1)
    m.box(-7, 8, -4, 7, 8, -4, 1)                        # lintels
    m.box(-6, 6, -4, 6, 6, -4, 1)
    m.box(-8, 9, -4, -7, 9, -4, 2)
    m.box(7, 9, -4, 8, 9, -4, 2)
    for x in (-7, 7):                                    # lanterns
        m.box(x, 1, 3, x, 2, 3, 5)
        m.box(x - 1, 3, 2, x + 1, 3, 4, 4)
        m.box(x - 1, 4, 2, x + 1, 4, 4, 5)
        m.set(x, 5, 3, 5)
    m.write("""
# The hill shrine: a red gate arch before a small hall on a terrace, two stone lanterns. A plate
# beside the start opens the gate in the east fence to the ferry, a raft on a curving path round
# the back of the hall; a lantern spirit circles the moss.
level 14
model shrine.txt
size M
start 0 -12

piece Moss colour 3
piece Terrace colour 5 region -6 1 0 6 1 7
piece Hall colour 0 2 region -4 2 2 4 5 6
piece Roof colour 2 region -6 6 0 6 9 8
piece Ridge colour 1 region -1 10 3 1 10 5
piece Arch colour 1 2 region -8 1 -4 8 9 -4
piece Lanterns rest
  pulse 1.08 0.9

plate Step box 2 0 -13 3 0 -12 opens EastGate
  marker
gate EastGate box 13 0 -2 13 1 2
  move 0 -2 0 1 once
platform Ferry box 12 0 4 13 0 5
  path 0 0 6  -6 0 8  -12 0 8  -18 0 8  -24 0 6  -24 0 0  seconds 6
deadly Spirit box 0 1 1 0 1 1
  orbit 11
""")


def clocktower():
    # A square clock tower: a stone shaft on a plinth, a clock face on each side, a gilded cornice
    # and a green copper spire, its tip at the magnet's reach.
    m = Model("clocktower", ["#E6D9BF", "#FFFFFF", "#2F2F3A", "#4FA58A", "#C9A24A", "#7E6F5C"])
    m.box(-5, 0, -5, 5, 1, 5, 5)                         # plinth
    m.hollow(-3, 2, -3, 3, 11, 3, 0)                     # shaft
    for x, z in ((0, -3), (0, 3), (-3, 0), (3, 0)):      # slit windows
        m.box(x, 4, z, x, 5, z, 2)
    for (fx, fz) in ((0, -4), (0, 4), (-4, 0), (4, 0)):  # the faces and their hands
        for a in range(-2, 3):
            for b in range(7, 12):
                if abs(a) + abs(b - 9) < 4:             # a round face: a square less its corners
                    m.set(a, b, fz, 1) if fx == 0 else m.set(fx, b, a, 1)
        for a, b in ((0, 9), (0, 10), (1, 9)):
            m.set(a, b, fz, 2) if fx == 0 else m.set(fx, b, a, 2)
    m.box(-4, 12, -4, 4, 12, 4, 4)                       # cornice
    for i in range(3):                                   # spire, in steps to a point
        m.box(-3 + i, 13 + i, -3 + i, 3 - i, 13 + i, 3 - i, 3)
    m.write("""
# The clock tower: a stone shaft on a plinth, a clock face on each side under a gilded cornice and
# a copper spire. Pistons ram out of the plinth's corners and a bell-spirit circles the tower; the
# hourglass pickups by the start and behind the tower stop the clock for a few seconds.
level 15
model clocktower.txt
size M
start 0 -12

piece Plinth colour 5
piece Shaft colour 0 2 region -3 2 -3 3 11 3
piece Faces colour 1 2 except -3 0 -3 3 15 3
piece Cornice colour 4
piece Spire colour 3
  spin 0 1 0 20

timestop Hourglass box -4 0 -9 -4 0 -9 seconds 3
  marker
timestop BackGlass box 6 0 9 6 0 9 seconds 3
thruster RamWest box -12 0 -3 -12 1 -2
  move 2.5 0 0 0.6
thruster RamEast box 12 0 2 12 1 3
  move -2.5 0 0 0.7
deadly Bell box 0 1 0 0 1 0
  orbit 8.5
""")


def treasury():
    # A treasury on the large stage: a columned hall under a gold dome, its steps and two obelisks.
    m = Model("treasury", ["#F1EADB", "#D9B44A", "#B8AFA0", "#6C8FBF", "#7AB86B", "#8C6A4C"])
    m.box(-12, 0, -10, 12, 0, 10, 4)                     # lawn
    m.box(-9, 1, -7, 9, 1, 7, 2)                         # lower step
    m.box(-8, 2, -6, 8, 2, 6, 2)                         # upper step
    m.hollow(-6, 3, -3, 6, 8, 5, 0)                      # hall
    for x in range(-6, 7, 2):                            # portico columns
        m.box(x, 3, -5, x, 8, -5, 0)
    m.box(-7, 9, -6, 7, 9, 6, 2)                         # entablature
    m.box(-1, 3, -3, 1, 6, -3, 5)                        # door
    m.dome(0, 10, 1, 5, 1)                               # dome
    m.box(0, 15, 1, 0, 15, 1, 3)                         # lantern
    for x in (-11, 11):                                  # obelisks
        m.box(x, 1, -8, x, 7, -8, 2)
        m.set(x, 8, -8, 1)
    m.write("""
# The treasury: a columned hall under a gold dome on two broad steps, an obelisk at each front
# corner. The button behind the hall brings out the trophy, which clears the level at a touch; the
# plate by the east obelisk opens the two gates of the side lane. Rams guard the lane and the west.
level 16
model treasury.txt
size L
start 0 -15

piece Lawn colour 4
piece Steps colour 2 region -9 1 -7 9 2 7
piece Hall colour 0 5 region -7 3 -6 7 8 6
piece Entablature colour 2 region -7 9 -6 7 9 6
piece Dome colour 1 3 region -6 10 -5 6 15 7
piece Obelisks rest

switch Button box -3 0 13 -2 0 13 shows Trophy
  marker
trophy Trophy box 15 0 12 15 1 12
  hidden
plate LanePlate box 13 0 -12 14 0 -11 opens LaneGateNorth LaneGateSouth
gate LaneGateNorth box 13 0 6 17 1 6
  move 0 -2 0 1 once
gate LaneGateSouth box 13 0 -6 17 1 -6
  move 0 -2 0 1 once
thruster LaneRam box 17 0 0 17 1 1
  move -4 0 0 0.8
thruster WestRam box -17 0 3 -17 1 4
  move 3.5 0 0 0.7
deadly Sentry box -14 1 -13 -14 1 -13
  move 0 0 24 5
""")


def observatory():
    # An observatory: a round drum under a white dome, its telescope out of the slit, a stair.
    m = Model("observatory", ["#E8E4DA", "#FFFFFF", "#5A6B8C", "#3A3F4F", "#C7A06A", "#7DBA8A"])
    m.cyl(0, 0, 10.5, 0, 0, 5)                           # lawn
    m.cyl(0, 0, 8, 1, 1, 4)                              # deck
    m.cyl(0, 0, 6, 2, 7, 0, hollow=True)                 # drum
    m.box(-1, 2, -6, 1, 4, -6, 2)                        # door
    m.dome(0, 8, 0, 6, 1)                                # dome
    for y in range(8, 14):                               # the slit
        m.clear(0, y, -6 + (y - 8) // 2)
    for i in range(6):                                   # telescope
        m.box(0, 10 + i // 2, -3 - i, 0, 11 + i // 2, -3 - i, 3)
    for i in range(5):                                   # stair round the drum
        m.box(7, 1 + i, -4 + 2 * i, 8, 1 + i, -3 + 2 * i, 2)
    m.write("""
# The observatory: a round drum on a deck, its white dome split for the telescope, a stair up the
# east side. A barge on a winding path crosses the back; two comets circle the deck; the switch
# by the stair shows the trophy; the hourglass at the west stops the game's clock for four seconds.
level 17
model observatory.txt
size L
start 0 -15

piece Lawn colour 5
piece Deck colour 4 region -8 1 -8 8 1 8
piece Drum colour 0 2 region -6 2 -6 6 7 6
piece Dome colour 1
piece Telescope colour 3
  swing -12 0 0 2.5
piece Stair rest

platform Barge box -14 0 10 -13 0 11
  path 4 0 4  10 0 2  14 0 2  18 0 2  23 0 4  27 0 0  seconds 7
deadly CometNorth box 0 1 2 0 1 2
  orbit 12
deadly CometSouth box 0 2 -1 0 2 -1
  orbit 11
switch StairSwitch box 11 0 6 12 0 7 shows Trophy
trophy Trophy box -16 0 -4 -16 1 -4
  hidden
timestop Hourglass box -13 0 -10 -13 0 -10 seconds 4
  marker
""")


def line(m, a, b, c):
    """Cells along the straight line from a to b."""
    n = max(abs(b[i] - a[i]) for i in range(3)) or 1
    for k in range(n + 1):
        m.set(*(round(a[i] + (b[i] - a[i]) * k / n) for i in range(3)), c)


def ferriswheel():
    # A fair's big wheel: a ring with spokes and cabins on two A-frame legs, a ticket booth.
    m = Model("ferriswheel", ["#F3EFE6", "#E2574C", "#4A90C8", "#F2C14E", "#7DBB6E", "#8A8F98"])
    m.box(-9, 0, -6, 9, 0, 6, 4)                         # lawn
    for z in (-2, 2):                                    # legs
        for x in (-5, 5):
            line(m, (x, 1, z), (0, 8, z), 5)
        m.box(-6, 1, z, 6, 1, z, 5)
    m.box(0, 8, -1, 0, 8, 1, 5)                          # axle
    for a in range(0, 360, 4):                           # rim
        r = math.radians(a)
        m.set(round(6.4 * math.cos(r)), 8 + round(6.4 * math.sin(r)), 0, 1)
    for a in range(0, 360, 45):                          # spokes and cabins
        r = math.radians(a)
        for k in range(1, 6):
            m.set(round(k * math.cos(r)), 8 + round(k * math.sin(r)), 0, 3)
        cx, cy = round(6.4 * math.cos(r)), 8 + round(6.4 * math.sin(r))
        for dz in (-1, 1):
            m.set(cx, cy, dz, 2)
    m.set(0, 8, 0, 3)
    m.box(-8, 1, -5, -6, 3, -3, 0)                       # booth
    m.box(-8, 4, -5, -6, 4, -3, 1)
    m.write("""
# The big wheel: a red rim with yellow spokes and blue cabins on two grey A-frames, a ticket booth
# on the lawn. The wheel turns once it is built. A plate by the start opens the gate to the west
# corner; rams guard both sides, a balloon circles the fair and a guard patrols the back.
level 18
model ferriswheel.txt
size L
start 0 -15

piece Lawn colour 4
piece Booth colour 0 1 region -8 1 -5 -6 4 -3
piece Legs colour 5
piece Wheel colour 1 2 3 except -8 1 -5 -6 4 -3
  pivot 0 8 0
  spin 0 0 1 24

plate Ticket box -4 0 -14 -3 0 -13 opens CornerGate
  marker
gate CornerGate box -15 0 -10 -11 1 -10
  move 0 -2 0 1 once
thruster RamEast box 15 0 -2 15 1 -1
  move -4 0 0 0.6
thruster RamWest box -15 0 2 -15 1 3
  move 4 0 0 0.7
deadly Balloon box 0 1 0 0 1 0
  orbit 12
deadly Guard box -12 1 10 -12 1 10
  move 24 0 0 4
""")


def train():
    # A steam train on its rails: the engine with its boiler, cab and stack, a tender, two coaches.
    m = Model("train", ["#3B3F4A", "#C8463D", "#2F6E5B", "#F3D9A4", "#8F7A66", "#B9BEC6"])
    m.box(-15, 0, -2, 15, 0, 2, 4)                       # sleepers and ballast
    for z in (-1, 1):
        m.box(-15, 1, z, 15, 1, z, 5)                    # rails
    for x0 in (-13, -9, -3, 1, 6, 10):                   # wheels
        for z in (-2, 2):
            m.box(x0, 1, z, x0 + 1, 2, z, 0)
    m.box(-14, 3, -2, -5, 3, 2, 0)                       # engine frame
    m.cyl(0, 0, 0, 0, 0, 0)
    for x in range(-14, -7):                             # boiler
        for y in range(4, 7):
            for z in range(-2, 3):
                if (y - 5) ** 2 + z ** 2 <= 4.5:
                    m.set(x, y, z, 2)
    m.box(-14, 4, -1, -14, 6, 1, 0)                      # smokebox door
    m.box(-12, 7, 0, -12, 9, 0, 0)                       # stack
    m.box(-13, 10, -1, -11, 10, 1, 0)
    m.box(-7, 4, -2, -5, 8, 2, 1)                        # cab
    m.box(-8, 9, -3, -4, 9, 3, 0)
    m.box(-3, 3, -2, 2, 5, 2, 2)                         # tender
    for x0 in (4, 10):                                   # coaches
        m.box(x0 - 1, 3, -2, x0 + 4, 3, 2, 0)
        m.hollow(x0 - 1, 4, -2, x0 + 4, 6, 2, 1)
        for x in range(x0, x0 + 4, 2):
            m.set(x, 5, -2, 3), m.set(x, 5, 2, 3)
        m.box(x0 - 1, 7, -2, x0 + 4, 7, 2, 0)
    m.write("""
# The steam train: a green engine with its red cab and tall stack, a tender and two red coaches on
# a long line of rails; the smoke from the stack puffs once it is built. A handcar on a path runs
# beside the line; three guards cross the line's ends, a ram pushes in from the north; the
# hourglass by the start stops them, and the signal button at the far end brings out the trophy.
level 19
model train.txt
size L
start 0 -15

piece Track colour 4 5
piece Wheels colour 0 region -13 1 -2 12 2 2
piece Engine colour 0 2 region -14 3 -2 -8 9 2 except -8 9 -3 -8 9 3
piece Cab colour 0 1 region -8 3 -3 -4 9 3 except -8 3 -2 -8 8 2
piece Tender colour 2 region -3 3 -2 2 5 2
piece Coaches rest
piece Smoke colour 0 region -13 10 -1 -11 10 1
  pulse 1.3 0.6

platform Handcar box -15 0 6 -14 0 6
  path 6 0 2  12 0 -1  16 0 1  20 0 3  24 0 0  29 0 1  seconds 6
deadly GuardWest box -16 1 -9 -16 1 -9
  move 0 0 16 3.5
deadly GuardEast box 16 1 8 16 1 8
  move 0 0 -16 3
deadly GuardMiddle box 3 1 -10 3 1 -10
  move 0 0 6 2
thruster RamNorth box -2 0 12 -1 1 12
  move 0 0 -6 0.8
timestop Hourglass box 4 0 -14 4 0 -14 seconds 3
  marker
switch Signal box 17 0 -1 17 0 1 shows Trophy
  marker
trophy Trophy box -17 0 -14 -17 1 -14
  hidden
""")


def mushroom():
    # A mushroom house: a cream stem with a door and round windows under a red cap with white
    # spots, little mushrooms round it on the moss.
    m = Model("mushroom", ["#F4EBD9", "#D6403A", "#FFFFFF", "#6E4B33", "#88C06A", "#9BD1E5"])
    m.cyl(0, 0, 7.5, 0, 0, 4)                            # moss
    m.cyl(0, 0, 3, 1, 6, 0)                              # stem
    m.box(-1, 1, -3, 1, 3, -3, 3)                        # door
    m.set(3, 4, 0, 5), m.set(-3, 4, 0, 5), m.set(0, 4, 3, 5)
    for x in range(-7, 8):                               # cap
        for z in range(-7, 8):
            for y in range(7, 14):
                d = math.sqrt(x * x + z * z + ((y - 7) * 1.25) ** 2)
                if d <= 6.6:
                    m.set(x, y, z, 1)
    for (x, y, z) in ((0, 12, -3), (3, 11, -2), (-3, 10, -4), (4, 9, 3), (-4, 11, 2), (1, 13, 1), (-1, 9, 5), (5, 8, -3)):
        if (x, y, z) in m.cells:
            m.set(x, y, z, 2)
    for (x, z) in ((-6, -3), (5, 4), (-4, 5)):           # little mushrooms
        m.box(x, 1, z, x, 1, z, 0)
        m.box(x - 1, 2, z - 1, x + 1, 2, z + 1, 1)
    m.write("""
# The mushroom house: a cream stem with its door and round windows under a red cap spotted white,
# three little mushrooms on the moss. The cap wobbles when it is done. A firefly circles close and a
# beetle wider; a ram pushes from the east; the button behind the house brings out the trophy.
level 20
model mushroom.txt
size M
start 0 -12

piece Moss colour 4
piece Stem colour 0 3 5 region -3 1 -3 3 6 3
piece Cap colour 1 2 region -7 7 -7 7 13 7
  pulse 1.04 0.7
piece Little rest

deadly Firefly box 0 1 0 0 1 0
  orbit 9
deadly Beetle box 0 1 1 0 1 1
  orbit 12
thruster RamEast box 13 0 -4 13 1 -3
  move -3 0 0 0.6
switch Button box -2 0 12 -1 0 12 shows Trophy
  marker
trophy Trophy box 11 0 11 11 1 11
  hidden
""")


def balloon():
    # A hot-air balloon tethered on a field: a wicker basket, ropes, a striped envelope.
    m = Model("balloon", ["#C9A06A", "#E8574A", "#F6D25C", "#4A86C5", "#8BC47A", "#6B4A33"])
    m.box(-6, 0, -6, 6, 0, 6, 4)                         # field
    m.box(-2, 1, -2, 2, 3, 2, 0)                         # basket
    m.box(-1, 1, -1, 1, 3, 1, 5)
    for x in (-2, 2):                                    # ropes
        for z in (-2, 2):
            line(m, (x, 4, z), (x * 2, 7, z * 2), 5)
    for x in range(-6, 7):                               # envelope
        for z in range(-6, 7):
            for y in range(7, 16):
                d = math.sqrt(x * x + z * z + ((y - 11) * 1.15) ** 2)
                if d <= 5.6 and not (y < 9 and x * x + z * z < 4):
                    a = (math.degrees(math.atan2(z, x)) + 360) % 360
                    m.set(x, y, z, (1, 2, 3)[int(a // 40) % 3])
    m.write("""
# The hot-air balloon: a wicker basket on ropes under an envelope striped red, yellow and blue,
# tethered on a field; the envelope swells and settles once it is up. A raft on a path crosses
# behind; two kites circle; the hourglass by the start stops them for three seconds.
level 21
model balloon.txt
size M
start 0 -12

piece Field colour 4
piece Basket colour 0 5 region -2 1 -2 2 3 2
piece Ropes colour 5 except -2 1 -2 2 3 2
piece Envelope colour 1 2 3
  pulse 1.05 1.2

platform Raft box -13 0 9 -12 0 10
  path 6 0 3  12 0 1  18 0 3  20 0 3  22 0 1  25 0 0  seconds 6
deadly KiteNear box 0 1 0 0 1 0
  orbit 9
deadly KiteFar box 0 2 0 0 2 0
  orbit 10.5
timestop Hourglass box -4 0 -13 -4 0 -13 seconds 3
  marker
thruster RamWest box -14 0 -3 -14 1 -2
  move 4 0 0 0.7
""")


def snowman():
    # A snowman on a snowy mound: three snowballs, a carrot nose, coal eyes and buttons, a scarf,
    # a top hat and stick arms.
    m = Model("snowman", ["#F7FAFC", "#2B2D33", "#F08A2B", "#C8453E", "#8A6A4A", "#CFE3F0"])
    m.cyl(0, 0, 7.5, 0, 0, 5)                            # mound
    for cy, r in ((3, 3.6), (8, 2.7), (12, 2.0)):        # snowballs
        for x in range(-4, 5):
            for z in range(-4, 5):
                for y in range(cy - 4, cy + 4):
                    if y >= 1 and math.sqrt(x * x + z * z + (y - cy) ** 2) <= r + 0.2:
                        m.set(x, y, z, 0)
    m.set(0, 12, -3, 2), m.set(0, 12, -4, 2)             # nose
    m.set(-1, 13, -2, 1), m.set(1, 13, -2, 1)            # eyes
    for y in (5, 7, 9):
        m.set(0, y, -3 if y == 5 else -3, 1)
    m.box(-2, 10, -2, 2, 10, 2, 3)                       # scarf
    m.box(-2, 14, -2, 2, 14, 2, 1)                       # hat brim
    m.box(-1, 15, -1, 1, 15, 1, 1)
    line(m, (3, 9, 0), (6, 11, 0), 4)                    # arms
    line(m, (-3, 9, 0), (-6, 11, 0), 4)
    m.write("""
# The snowman: three snowballs on a snowy mound, a carrot nose, coal eyes and buttons, a red scarf,
# a top hat and stick arms that wave once they are on. A snowball circles the mound, two sledges
# cross the field, and the hourglass by the start stops them for three seconds.
level 22
model snowman.txt
size M
start 0 -12

piece Mound colour 5
piece Body colour 0 1 2 region -4 1 -4 4 6 4
piece Head colour 0 1 2 region -4 7 -4 4 13 4
piece Scarf colour 3
piece Hat colour 1 region -2 14 -2 2 15 2
piece Arms colour 4
  swing 0 0 8 0.8

deadly Snowball box 0 1 0 0 1 0
  orbit 10
deadly SledgeWest box -12 1 -6 -11 1 -6
  move 0 0 16 3
deadly SledgeEast box 11 1 8 12 1 8
  move 0 0 -16 2.8
timestop Hourglass box 4 0 -13 4 0 -13 seconds 3
  marker
""")


def teapot():
    # A teapot on a tray: a round body with a lid and knob, a spout and a handle, two cups.
    m = Model("teapot", ["#FFFFFF", "#5B8FD6", "#F2C14E", "#C98C5A", "#E7D5BD", "#D85C6A"])
    m.box(-9, 0, -7, 9, 0, 7, 3)                         # tray
    for x in range(-6, 7):                               # body
        for z in range(-6, 7):
            for y in range(1, 10):
                if math.sqrt(x * x + z * z + ((y - 5) * 1.25) ** 2) <= 5.8:
                    m.set(x, y, z, 0 if (y % 3) else 1)
    m.cyl(0, 0, 3, 10, 10, 1)                            # lid
    m.box(0, 11, 0, 0, 12, 0, 2)                         # knob
    for i in range(6):                                   # spout
        m.box(6 + i, 4 + i, 0, 6 + i, 5 + i, 0, 0)
    for y in range(3, 9):                                # handle
        m.set(-7 if y in (3, 8) else -8, y, 0, 1)
    m.set(-7, 3, 0, 1), m.set(-7, 8, 0, 1)
    for (x, z) in ((6, -5), (-5, 5)):                    # cups
        m.box(x - 1, 1, z - 1, x + 1, 2, z + 1, 5)
    m.write("""
# The teapot: a round white pot banded blue with its lid and gold knob, a long spout and a handle
# on a wooden tray, two pink cups; the lid rattles once it is on. Two sugar cubes circle the tray;
# rams push in from both sides; the switch behind the tray brings out the trophy.
level 23
model teapot.txt
size M
start 0 -12

piece Tray colour 3
piece Pot colour 0 1 region -6 1 -6 6 9 6 except 6 4 0 6 5 0
piece Spout colour 0 region 6 4 0 11 10 0
piece Handle colour 1 region -8 3 0 -7 8 0
piece Lid colour 1 2 region -3 10 -3 3 12 3
  pulse 1.06 0.3
piece Cups rest

deadly SugarNear box 0 1 0 0 1 0
  orbit 11
deadly SugarFar box 0 2 1 0 2 1
  orbit 12
thruster RamEast box 13 0 -5 13 1 -4
  move -3 0 0 0.5
thruster RamWest box -14 0 4 -14 1 5
  move 3 0 0 0.6
switch Button box -1 0 13 0 0 13 shows Trophy
trophy Trophy box 13 0 12 13 1 12
  hidden
""")


def gatehouse():
    # A castle gatehouse: two round towers with battlements either side of an arched gate, a
    # drawbridge over a moat, banners.
    m = Model("gatehouse", ["#C9C2B4", "#8E8778", "#5E86C8", "#6FB3D9", "#7EB86B", "#8C5A3C", "#D5493F"])
    m.box(-13, 0, -8, 13, 0, 8, 4)                       # green
    m.box(-12, 0, -4, 12, 0, -3, 3)                      # moat
    for cx in (-7, 7):                                   # towers
        m.cyl(cx, 3, 3.2, 1, 11, 0)
        m.cyl(cx, 3, 3.2, 12, 12, 1, hollow=True)
        for a in range(0, 360, 45):
            r = math.radians(a)
            m.set(cx + round(3.2 * math.cos(r)), 13, 3 + round(3.2 * math.sin(r)), 1)
        m.box(cx, 13, 3, cx, 15, 3, 5)
        m.set(cx + 1, 15, 3, 6), m.set(cx + 1, 14, 3, 6)
    m.box(-4, 1, 1, 4, 9, 5, 0)                          # gate block
    m.box(-2, 1, 1, 2, 6, 5, 1)                          # the passage
    for x in range(-4, 5, 2):
        m.set(x, 10, 1, 1)
    m.box(-2, 1, -2, 2, 1, 0, 5)                         # drawbridge
    m.write("""
# The gatehouse: two round towers with battlements and banners either side of the gate, a
# drawbridge over a blue moat on the green. The banners flutter once they are up. Three guards
# patrol, a ram pushes along the front, a crow circles; a plate by the start opens the postern in
# the west wall, and the hourglass stops the watch for three seconds.
level 24
model gatehouse.txt
size L
start 0 -15

piece Green colour 4
piece Moat colour 3
piece Towers colour 0 region -11 1 -1 -4 12 7 except -4 1 1 -4 10 5
piece TowersEast colour 0 region 4 1 -1 11 12 7 except 4 1 1 4 10 5
piece Battlements colour 1 region -11 12 -1 11 13 7
piece GateBlock colour 0 1 region -4 1 1 4 10 5
piece Bridge colour 5 region -2 1 -2 2 1 0
piece Poles colour 5 region -8 13 2 8 15 4
piece BannerWest colour 6 region -7 14 3 -5 15 3
  pivot -7 14 3
  swing 0 25 0 0.7
piece BannerEast colour 6 region 5 14 3 9 15 3
  pivot 7 14 3
  swing 0 -25 0 0.8

plate Lever box 3 0 -14 4 0 -13 opens Postern
  marker
gate Postern box -16 0 -2 -16 1 2
  move 0 -2 0 1 once
deadly GuardWest box -15 1 -12 -15 1 -12
  move 0 0 24 5
deadly GuardEast box 15 1 12 15 1 12
  move 0 0 -24 4.5
deadly GuardBack box -10 1 13 -10 1 13
  move 20 0 0 3.5
thruster RamFront box 16 0 -7 16 1 -6
  move -5 0 0 0.7
deadly Crow box 0 2 2 0 2 2
  orbit 12
timestop Hourglass box -5 0 -14 -5 0 -14 seconds 3
""")


def island():
    # A treasure island: a sandy isle in shallow water with a palm tree, a hut and an open chest.
    m = Model("island", ["#F2DDA4", "#7FC6E8", "#6B4A2E", "#4FAE5B", "#E8B53A", "#B0643C"])
    m.cyl(0, 0, 11.5, 0, 0, 1)                           # shallows
    m.cyl(-1, 0, 8, 0, 1, 0)                             # sand
    m.cyl(-1, 0, 5.5, 2, 2, 0)
    for i in range(10):                                  # palm trunk, leaning
        m.set(-4 + i // 4, 3 + i, -1, 2)
    for dx, dz in ((1, 0), (-1, 0), (0, 1), (0, -1), (1, 1), (-1, -1), (1, -1), (-1, 1)):
        for k in range(1, 5):
            m.set(-2 + dx * k, 12 - (k // 2), -1 + dz * k, 3)
    m.set(-2, 13, -1, 3)
    m.box(2, 3, 1, 5, 5, 4, 5)                           # hut
    m.box(1, 6, 0, 6, 6, 5, 4)
    m.box(2, 7, 1, 5, 7, 4, 4)
    m.box(-3, 3, 3, -1, 3, 4, 5)                         # chest
    m.box(-3, 4, 3, -1, 4, 4, 4)
    m.write("""
# The treasure island: a sandy isle in the shallows with a leaning palm, a thatched hut and a chest
# of gold; the palm sways once its crown is up. A boat on a path rounds the island; two gulls and a
# shark circle; rams push from the east and west; the shell switch brings out the trophy, and the
# hourglass holds them all for three seconds.
level 25
model island.txt
size L
start 0 -15

piece Shallows colour 1
piece Sand colour 0
piece Trunk colour 2
piece Crown colour 3
  pivot -2 11 -1
  swing 5 0 5 1.2
piece Hut colour 4 5 region 1 3 0 6 7 5
piece Chest rest

platform Boat box -15 0 8 -14 0 9
  path 6 0 5  14 0 6  20 0 4  26 0 2  29 0 -6  29 0 -14  seconds 7
deadly GullNear box 0 3 0 0 3 0
  orbit 10
deadly Shark box 0 1 0 0 1 0
  orbit 12
deadly GullFar box 0 2 0 0 2 0
  orbit 11
thruster RamEast box 17 0 -10 17 1 -9
  move -4 0 0 0.6
thruster RamWest box -17 0 -6 -17 1 -5
  move 4 0 0 0.6
switch Shell box -13 0 12 -12 0 12 shows Trophy
  marker
trophy Trophy box 15 0 14 15 1 14
  hidden
timestop Hourglass box 5 0 -14 5 0 -14 seconds 3
  marker
""")


if __name__ == "__main__":
    shrine()
    clocktower()
    treasury()
    observatory()
    ferriswheel()
    train()
    mushroom()
    balloon()
    snowman()
    teapot()
    gatehouse()
    island()

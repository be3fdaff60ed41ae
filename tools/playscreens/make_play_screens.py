#!/usr/bin/env python3
"""Writes the tap-to-start, play HUD, clear and failure screens as prefab documents under
assets/Resources/Prefab/UI/. Run from anywhere; the output is deterministic, so the written files
are committed and only regenerated when a layout changes.

Canvas units of 720 x 1280 in portrait; a landscape canvas is 1280 tall and as wide as the screen's
shape makes it (about 2276 at 16:9), so landscape layouts hang off the centre or the screen edges.
"""
import json
import os

FONT = "Font/CooperHewitt/CooperHewitt-Bold"
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "Resources", "Prefab", "UI")

# The game's accents (the confirm dialog uses the same ones).
TEAL_EDGE, TEAL_FACE = "#2E8B7FFF", "#4DB6ACFF"
CORAL_EDGE, CORAL_FACE = "#D2603FFF", "#FF8A65FF"
CREAM_EDGE, CREAM_FACE = "#D8CCB6FF", "#FFF8EBFF"
GOLD = "#FFC94AFF"
WHITE = "#FFFFFFFF"
NAVY = "#0B1A2E"
TEXT_OUTLINE = "#1E3A4A99"
# Text straight over the 3D view: the wireframe's white edges, a pale sky and the cream grounds all
# sit close to white, so these labels take a near-opaque navy outline and, where they are small, a
# soft navy backing.
OVER_VIEW_OUTLINE = "#0B1A2ED9"
OVER_VIEW_BACKING = "#0B1A2E59"

CENTRE = (0.5, 0.5)
TOP = (0.5, 1)
BOTTOM = (0.5, 0)
RIGHT = (1, 0.5)
# How far the centre of tap-to-start's landscape column sits from the right edge.
LANDSCAPE_COLUMN_FROM_RIGHT = 370


def rt(pos=(0, 0), size=(100, 100), anchor=CENTRE, pivot=(0.5, 0.5), stretch=False, anchor_max=None):
    if stretch:
        return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [size[0], size[1]]
                if size != (100, 100) else [0, 0], "anchoredPosition": list(pos)}
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
            "anchoredPosition": list(pos), "sizeDelta": list(size), "pivot": list(pivot)}


def full():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def image(color, shape=0, radius=0, raycast=False, **extra):
    c = {"type": "Image", "color": color}
    if shape:
        c["shape"] = shape
    if radius:
        c["cornerRadius"] = radius
    if not raycast:
        c["raycastTarget"] = False
    c.update(extra)
    return c


# Fixed words of the screens and their rows in Static/LocalizedText: these labels follow the language.
TEXT_IDS = {
    "BUILD IT!": 40201, "Walk into the wireframe to build it": 40202, "TAP TO START": 40203, "ALBUM": 40204,
    "Drag to walk": 40205, "Drag or use the arrow keys to walk": 40206,
    "LEVEL COMPLETE": 40301, "WELL BUILT!": 40302, "NEXT": 40303, "RESTART": 40304,
    "PAUSED": 40321, "RESUME": 40322,
    "OH NO!": 40311, "YOU BUILT": 40312, "Watch out! Give it another go": 40313, "RETRY": 40314, "HOME": 40315,
    "Drag to spin": 40211, "CLOSE": 40212, "HANDBOOK": 40213,
}


# The game's languages by their number (the save's "language"), for per-language font sizes.
LANGUAGES = {"English": 0, "TraditionalChinese": 1, "SimplifiedChinese": 2, "Japanese": 3, "Italian": 4,
             "Spanish": 5, "French": 6, "German": 7, "Persian": 8, "Vietnamese": 9}


def localized_font(size, scales):
    """A LocalizedFont: the label's size, and `scales` (language -> factor) for the languages whose
    words run longer than the English ones the box was drawn for."""
    return {"type": "LocalizedFont", "defaultFontSetting": {"language": 0, "size": size},
            "customFontSettings": [{"language": LANGUAGES[l], "size": round(size * f)} for l, f in scales.items()]}


def label(text, size, color=WHITE, align=4, outline=TEXT_OUTLINE, best_fit_min=None):
    comps = [{"type": "QuillonText", "text": text, "font": FONT, "fontSize": size, "alignment": align,
              "color": color, "raycastTarget": False}]
    if best_fit_min:
        comps[0].update({"resizeTextForBestFit": True, "resizeTextMinSize": best_fit_min, "resizeTextMaxSize": size})
    if outline:
        comps.append({"type": "Outline", "effectColor": outline, "effectDistance": [3, -3]})
    if text in TEXT_IDS:
        comps.append({"type": "LocalizedText", "id": TEXT_IDS[text]})
    return comps


def node(name, components, children=None, active=True):
    n = {"name": name, "components": components}
    if not active:
        n["active"] = False
    if children:
        n["children"] = children
    return n


def text_node(name, text, size, pos, box, anchor=CENTRE, **kw):
    return node(name, [rt(pos, box, anchor)] + label(text, size, **kw))


def button(path, name, screen, method, pos, size, caption, caption_size, edge, face, caption_color=WHITE,
           caption_outline="#00000066", anchor=CENTRE, icon=None):
    """A rounded button with a darker bottom edge, a pressed look and a bright outline while selected.
    `path` is the button's path from the screen root (bindings name objects by path)."""
    h = size[1]
    r = round(h / 4)
    me = path + "/" + name if path else name
    comps = [rt(pos, size, anchor), image(edge, 1, r, raycast=True),
             {"type": "Button", "pressedScale": 0.95, "pressedColor": "#C8C8C8FF", "selectedColor": WHITE,
              "highlightedColor": WHITE, "selectedLook": {"object": me + "/Glow"},
              "onClick": [{"target": {"object": ""}, "component": screen, "method": method}],
              "onSelect": [{"target": {"object": ""}, "component": screen, "method": "OnSelect",
                            "argument": {"object": me}}]}]
    face_children = []
    if icon:
        face_children.extend(icon)
    face_children.append(node("Label", [full()] + label(caption, caption_size, caption_color, outline=caption_outline)))
    children = [
        node("Glow", [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [22, 22]},
                      image(GOLD, 1, r + 10)]),
        node("Edge", [full(), image(edge, 1, r)]),
        node("Face", [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [0, 6],
                       "sizeDelta": [0, -12]}, image(face, 1, r - 2)], face_children),
    ]
    return node(name, comps, children)


def shadowed(name, pos, size, color, radius, anchor=CENTRE, children=None, shadow="#0B1A2E44"):
    """A rounded panel with a soft drop shadow under it (two siblings)."""
    return [node(name + "Shadow", [rt((pos[0], pos[1] - 12), size, anchor), image(shadow, 1, radius)]),
            node(name, [rt(pos, size, anchor), image(color, 1, radius)], children)]


def fit_text_boxes(n):
    """A label drops a line its box cannot hold, so every fixed-size label box is made at least one
    line (about 1.45 times the font size) tall."""
    comps = n.get("components", [])
    txt = next((c for c in comps if c.get("type") == "QuillonText"), None)
    rect = next((c for c in comps if c.get("type") == "RectTransform"), None)
    if txt and rect and rect.get("anchorMin") == rect.get("anchorMax") and "sizeDelta" in rect:
        need = round(txt["fontSize"] * 1.45)
        if rect["sizeDelta"][1] < need:
            rect["sizeDelta"][1] = need
    for c in n.get("children", []):
        fit_text_boxes(c)


def write(name, root):
    fit_text_boxes(root)
    doc = {"format": "wirebuild-prefab", "version": 1, "root": root}
    path = os.path.join(OUT, name + ".prefab.json")
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    print("wrote", os.path.relpath(path))


# ------------------------------------------------------------------------------------------ HUD

def level_circle(name, pos, disc, number_color, number_outline):
    return node(name, [rt(pos, (124, 124)), image(WHITE, 2)], [
        node("Disc", [rt((0, 0), (104, 104)), image(disc, 2)]),
        node("Number", [rt((0, 2), (104, 80))] + label("1", 48, number_color, outline=number_outline)),
    ])


def album_icon():
    """A little framed picture: a sky with a sun over a green hill."""
    return [node("Icon", [rt((0, 12), (64, 52)), image(TEAL_EDGE, 1, 8)], [
        node("Picture", [rt((0, 0), (54, 42)), image("#6EC6E8FF", 1, 5), {"type": "Mask"}], [
            node("Sun", [rt((14, 9), (14, 14)), image(GOLD, 2)]),
            node("Hill", [rt((-8, -26), (60, 36)), image("#7FD1AEFF", 2)]),
            node("Hill2", [rt((20, -30), (50, 34)), image("#52B788FF", 2)]),
        ]),
    ])]


def play_hud():
    bar_children = [
        # The track: a white capsule with a muted inside; the fill is clipped to the same capsule.
        node("TrackBorder", [rt((0, 24), (380, 58)), image(WHITE, 1, 29)]),
        node("Track", [rt((0, 24), (364, 42)), image("#B9D3DBFF", 1, 21)]),
        node("Fill", [rt((0, 24), (364, 42)),
                      image(CORAL_FACE, 1, 21, fillMethod=0, fillOrigin=0, fillAmount=0)]),
        node("Shine", [rt((0, 35), (340, 8)), image("#FFFFFF40", 1, 4)]),
        level_circle("CurrentLevel", (-262, 24), CORAL_FACE, WHITE, "#8A331F99"),
        level_circle("NextLevel", (262, 24), CREAM_FACE, TEAL_EDGE, None),
        # A soft capsule behind the percentage wide enough for "100%", so it reads over any backdrop.
        node("PercentBacking", [rt((0, -44), (170, 64)), image(OVER_VIEW_BACKING, 1, 32)]),
        node("Percent", [rt((0, -44), (300, 64))] + label("0%", 48, outline=OVER_VIEW_OUTLINE)),
    ]
    album = button("", "AlbumButton", "UIGamePlay", "OnClickAlbumButton", (-262, -330), (124, 124), "ALBUM", 22,
                   TEAL_EDGE, TEAL_FACE, anchor=TOP, icon=album_icon())
    # The caption sits under the icon.
    album["children"][2]["children"][-1]["components"][0] = rt((0, -38), (120, 34))
    album["active"] = False
    root = node("UIGamePlay", [full(), {
        "type": "UIGamePlay",
        "textCurrentLevel": {"component": "TopBar/CurrentLevel/Number", "type": "Text"},
        "textNextLevel": {"component": "TopBar/NextLevel/Number", "type": "Text"},
        "imageBlockCount": {"component": "TopBar/Fill", "type": "Image"},
        "textCurrentProcess": {"component": "TopBar/Percent", "type": "Text"},
        "albumGo": {"object": "AlbumButton"},
    }], [
        node("TopBar", [rt((0, -70), (660, 170), TOP, (0.5, 1))], bar_children),
        album,
    ])
    write("UIGamePlay", root)


def last_block_marker():
    """The marker at the edge of the view for a last block out of the picture: a pink disc (the
    builder's hint pointer's colour) with a white chevron that the game turns toward the block. The
    game puts "Marker"'s anchors where the block lies along the picture's edge."""
    pink, pink_edge = "#FF4F8EFF", "#B8285EFF"
    chevron = [node("Bar" + str(i), [rt((-6, 11 * s), (40, 12)), image(WHITE, 1, 6)]) for i, s in ((0, 1), (1, -1))]
    chevron[0]["euler"] = [0, 0, -45]
    chevron[1]["euler"] = [0, 0, 45]
    marker = node("Marker", [rt((0, 0), (112, 112)), image(WHITE, 2)], [
        node("Edge", [rt((0, -4), (100, 100)), image(pink_edge, 2)]),
        node("Disc", [rt((0, 0), (96, 96)), image(pink, 2)]),
        node("Pointer", [rt((0, 0), (96, 96))], [node("Chevron", [rt((16, 0), (48, 48))], chevron)]),
    ], active=False)
    write("LastBlockMarker", node("LastBlockMarker", [full()], [marker]))


# ------------------------------------------------------------------------------------------ Tap to start

# "TAP TO START" is longer in these languages than the one line its box holds at the English size.
TAP_TEXT_SCALES = {"Italian": 0.7, "Spanish": 0.72, "French": 0.75, "German": 0.72, "Vietnamese": 0.8}


def touch_hint(pos, scale_text, anchor=CENTRE):
    """A finger-tip ring with the pulsing caption under it."""
    return [
        node("TouchRing", [rt((pos[0], pos[1] + 150), (150, 150), anchor), image("#FFFFFF55", 2)], [
            node("TouchDot", [rt((0, 0), (78, 78)), image("#FFFFFFE6", 2)]),
        ]),
        node("TapText", [rt(pos, (640, 110), anchor)] + label("TAP TO START", scale_text, outline=OVER_VIEW_OUTLINE) +
             [localized_font(scale_text, TAP_TEXT_SCALES),
              {"type": "TapHintPulse", "period": 1.2, "scaleAmount": 0.07, "minAlpha": 0.7}]),
    ]


def chevron(name, size=24, thick=8, gap=7):
    """A ">" of two rounded bars, pointing along +x; turn its node to point elsewhere."""
    bars = [node("Bar" + str(i), [rt((-size / 6, gap * sgn), (size, thick)), image(WHITE, 1, thick / 2)])
            for i, sgn in ((0, 1), (1, -1))]
    bars[0]["euler"] = [0, 0, -45]
    bars[1]["euler"] = [0, 0, 45]
    return node(name, [rt((0, 0), (size * 2, size * 2))], bars)


def hand():
    """A pointing hand, its fingertip on the node's origin, in white with a navy edge; "Touch" is
    the ring under the fingertip that shows while it presses (WalkHelp)."""
    edge = "#0B1A2ECC"
    parts = [("Finger", (0, -26), (26, 60), 13, 0), ("Palm", (10, -72), (62, 62), 20, 0),
             ("Thumb", (-24, -62), (22, 42), 11, 35)]
    edges, faces = [], []
    for name, pos, size, r, turn in parts:
        e = node(name + "Edge", [rt(pos, (size[0] + 8, size[1] + 8)), image(edge, 1, r + 4)])
        f = node(name, [rt(pos, size), image(WHITE, 1, r)])
        if turn:
            e["euler"] = [0, 0, turn]
            f["euler"] = [0, 0, turn]
        edges.append(e)
        faces.append(f)
    touch = node("Touch", [rt((0, 0), (70, 70)), image("#FFFFFFCC", 2)])
    return node("Hand", [rt((-90, -10), (100, 100))], [touch] + edges + faces)


def arrow_keys():
    """The four arrow keys, cream caps with a darker bottom edge and a white-on-teal chevron."""
    caps = []
    for name, pos, turn in (("Up", (0, 38), 90), ("Left", (-72, -34), 180), ("Down", (0, -34), 270),
                            ("Right", (72, -34), 0)):
        ch = chevron("Chevron", 20, 7, 6)
        ch["euler"] = [0, 0, turn]
        caps.append(node(name, [rt(pos, (64, 64))], [
            node("Edge", [rt((0, -5), (64, 64)), image(TEAL_EDGE, 1, 16)]),
            node("Face", [rt((0, 0), (64, 60)), image(TEAL_FACE, 1, 16)], [ch]),
        ]))
    return node("Keys", [rt((150, -10), (220, 150))], caps)


def walk_help(layout, pos, anchor, scale=1.0):
    """How to walk: the dragging hand (WalkHelp moves it), the arrow keys beside it on a desktop,
    and a caption for each kind of device. `layout` is the layout's path from the screen root."""
    me = layout + "/WalkHelp/"
    n = node("WalkHelp", [rt(pos, (620, 260), anchor), {
        "type": "WalkHelp", "hand": {"object": me + "Hand"}, "keys": {"object": me + "Keys"},
        "touchCaption": {"object": me + "TouchCaption"}, "desktopCaption": {"object": me + "DesktopCaption"},
        "dragFrom": [-200, 10], "dragTo": [-40, 40], "touchOffset": [120, 0], "period": 1.8}], [
        node("CaptionBacking", [rt((0, -110), (600, 56)), image(OVER_VIEW_BACKING, 1, 28)]),
        node("TouchCaption", [rt((0, -110), (600, 56))] + label("Drag to walk", 32, "#FFF8EBFF",
                                                                outline=OVER_VIEW_OUTLINE, best_fit_min=22)),
        node("DesktopCaption", [rt((0, -110), (600, 56))] + label("Drag or use the arrow keys to walk", 32,
                                                                  "#FFF8EBFF", outline=OVER_VIEW_OUTLINE,
                                                                  best_fit_min=22)),
        arrow_keys(),
        hand(),
    ])
    if scale != 1.0:
        n["scale"] = [scale, scale, 1]
    return n


def tap_to_start():
    mobile = node("UI_Mobile", [full()], [
        node("Heading", [rt((0, -330), (640, 120), TOP)] + label("BUILD IT!", 96, outline=OVER_VIEW_OUTLINE,
                                                                  best_fit_min=60)),
        node("HelpBacking", [rt((0, -430), (620, 60), TOP), image(OVER_VIEW_BACKING, 1, 30)]),
        node("Help", [rt((0, -430), (600, 60), TOP)] + label("Walk into the wireframe to build it", 32, "#FFF8EBFF",
                                                             outline=OVER_VIEW_OUTLINE)),
        walk_help("UI_Mobile", (0, -610), TOP),
    ] + touch_hint((0, 240), 72, BOTTOM))
    mobile["children"][0]["name"] = "TextLevel"
    # A column along the right edge: the play camera keeps the model in the middle of the wide
    # view, so the card, the help and the tap caption stand beside it, not over the wireframe.
    x = -LANDSCAPE_COLUMN_FROM_RIGHT
    landscape = node("UI_Landscape", [full()], [
        node("NameCard", [rt((x, 170), (640, 170), RIGHT), image("#0B1A2E40", 1, 60)], [
            node("TextLevel_Landscape", [rt((0, 0), (600, 150))] + label("LEVEL 1", 110, outline=OVER_VIEW_OUTLINE,
                                                                          best_fit_min=60)),
        ]),
        node("HelpBacking", [rt((x, 50), (640, 64), RIGHT), image(OVER_VIEW_BACKING, 1, 32)]),
        node("Help", [rt((x, 50), (620, 60), RIGHT)] + label("Walk into the wireframe to build it", 36, "#FFF8EBFF",
                                                             outline=OVER_VIEW_OUTLINE, best_fit_min=24)),
        walk_help("UI_Landscape", (x, -50), RIGHT, 0.8),
    ] + touch_hint((x, -400), 80, RIGHT), active=False)
    root = node("UITapToStart", [full(), {
        "type": "UITapToStart",
        "UI_Mobile": {"object": "UI_Mobile"},
        "UI_Landscape": {"object": "UI_Landscape"},
        "textLevel": {"component": "UI_Mobile/TextLevel", "type": "QuillonText"},
        "textLevel_Landscape": {"component": "UI_Landscape/NameCard/TextLevel_Landscape", "type": "QuillonText"},
        "defaultButton": {"component": "TapArea", "type": "Button"},
    }], [
        # The whole screen takes the tap; it draws nothing itself.
        node("TapArea", [full(), image("#00000000", raycast=True),
                         {"type": "Button", "pressedColor": WHITE, "selectedColor": WHITE, "highlightedColor": WHITE,
                          "onClick": [{"target": {"object": ""}, "component": "UITapToStart",
                                       "method": "OnStartGame"}]}]),
        mobile,
        landscape,
    ])
    write("UITapToStart", root)


# ------------------------------------------------------------------------------------------ Results

def ribbon(name, pos, size, color, edge, text, text_size, anchor):
    w, h = size
    return node(name, [rt(pos, size, anchor), image(edge, 1, h / 3)], [
        node("Face", [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [0, 6],
                       "sizeDelta": [0, -12]}, image(color, 1, h / 3 - 2)]),
        node("Caption", [rt((0, 6), (w - 60, h - 20))] + label(text, text_size, outline="#8A331F99", best_fit_min=40)),
    ])


def sparkles(centre, spread, anchor):
    dots = [(-0.52, 0.2, 26), (-0.44, -0.35, 16), (0.5, 0.3, 22), (0.45, -0.3, 14), (-0.2, 0.62, 14), (0.25, 0.6, 18)]
    return [node("Spark%d" % i, [rt((centre[0] + dx * spread, centre[1] + dy * 160), (s, s), anchor),
                                  image(GOLD if i % 2 == 0 else WHITE, 2)]) for i, (dx, dy, s) in enumerate(dots)]


def clear_layout(name, landscape):
    prefix = name
    if landscape:
        header = ribbon("Ribbon", (0, -170), (900, 160), CORAL_FACE, CORAL_EDGE, "LEVEL COMPLETE", 84, TOP)
        sub = node("Subtitle", [rt((0, -290), (700, 60), TOP)] + label("WELL BUILT!", 44, CREAM_FACE))
        nxt = button(prefix, "NextButton", "UIGameClear", "ToNextLevel", (170, 180), (460, 150), "NEXT", 76,
                     TEAL_EDGE, TEAL_FACE, anchor=BOTTOM)
        rst = button(prefix, "RestartButton", "UIGameClear", "Restart", (-260, 170), (300, 104), "RESTART", 44,
                     CREAM_EDGE, CREAM_FACE, TEAL_EDGE, None, anchor=BOTTOM)
        sp = sparkles((0, -170), 900, TOP)
    else:
        header = ribbon("Ribbon", (0, -250), (640, 150), CORAL_FACE, CORAL_EDGE, "LEVEL COMPLETE", 72, TOP)
        sub = node("Subtitle", [rt((0, -365), (600, 60), TOP)] + label("WELL BUILT!", 44, CREAM_FACE))
        nxt = button(prefix, "NextButton", "UIGameClear", "ToNextLevel", (0, 330), (460, 150), "NEXT", 76,
                     TEAL_EDGE, TEAL_FACE, anchor=BOTTOM)
        rst = button(prefix, "RestartButton", "UIGameClear", "Restart", (0, 170), (300, 104), "RESTART", 44,
                     CREAM_EDGE, CREAM_FACE, TEAL_EDGE, None, anchor=BOTTOM)
        sp = sparkles((0, -250), 640, TOP)
    return node(name, [full()], sp + [header, sub, nxt, rst], active=not landscape)


def game_clear():
    root = node("UIGameClear", [full(), {
        "type": "UIGameClear",
        "UI_Mobile": {"object": "UI_Mobile"},
        "UI_NS": {"object": "UI_NS"},
        "defaultButton": {"component": "UI_NS/NextButton", "type": "Button"},
    }], [
        # A light veil only: the finished model behind stays in full view.
        node("Veil", [full(), image("#0B1A2E26", raycast=True)]),
        clear_layout("UI_Mobile", False),
        clear_layout("UI_NS", True),
    ])
    write("UIGameClear", root)


def over_layout(name, landscape):
    if landscape:
        gx, bx = -360, 380
        card = shadowed("Card", (gx, 40), (620, 520), CREAM_FACE, 60)
        texts = [
            node("Title", [rt((gx, 230), (560, 80))] + label("OH NO!", 64, CORAL_EDGE, outline=None)),
            node("Caption", [rt((gx, 150), (560, 60))] + label("YOU BUILT", 40, "#37474FFF", outline=None)),
            node("TextLevelProgress_NS", [rt((gx, 10), (580, 190))] + label("0.0%", 170, TEAL_EDGE, outline=None,
                                                                             best_fit_min=80)),
            node("Hint", [rt((gx, -140), (560, 60))] + label("Watch out! Give it another go", 34, "#37474FB3", outline=None)),
        ]
        retry = button(name, "RetryButton", "UIGameOver", "Restart", (bx, 90), (460, 150), "RETRY", 76,
                       TEAL_EDGE, TEAL_FACE)
        home = button(name, "HomeButton", "UIGameOver", "ToTitle", (bx, -90), (300, 104), "HOME", 44,
                      CREAM_EDGE, CREAM_FACE, TEAL_EDGE, None)
    else:
        # The card high and the buttons low, so the fallen builder shows between them: the camera
        # turns to put it there (CameraRotationAround::fallViewHeight, the middle of this gap).
        card = shadowed("Card", (0, 380), (600, 400), CREAM_FACE, 60)
        texts = [
            node("Title", [rt((0, 525), (540, 90))] + label("OH NO!", 72, CORAL_EDGE, outline=None)),
            node("Caption", [rt((0, 455), (540, 60))] + label("YOU BUILT", 40, "#37474FFF", outline=None)),
            node("TextLevelProgress", [rt((0, 340), (560, 160))] + label("0.0%", 150, TEAL_EDGE, outline=None,
                                                                          best_fit_min=80)),
            node("Hint", [rt((0, 228), (540, 56))] + label("Watch out! Give it another go", 34, "#37474FB3", outline=None)),
        ]
        retry = button(name, "RetryButton", "UIGameOver", "Restart", (0, -310), (460, 150), "RETRY", 76,
                       TEAL_EDGE, TEAL_FACE)
        home = button(name, "HomeButton", "UIGameOver", "ToTitle", (0, -470), (300, 104), "HOME", 44,
                      CREAM_EDGE, CREAM_FACE, TEAL_EDGE, None)
    return node(name, [full()], card + texts + [retry, home], active=not landscape)


def game_over():
    root = node("UIGameOver", [full(), {
        "type": "UIGameOver",
        "UI_Mobile": {"object": "UI_Mobile"},
        "UI_NS": {"object": "UI_NS"},
        "textLevelProgress": {"component": "UI_Mobile/TextLevelProgress", "type": "QuillonText"},
        "textLevelProgress_NS": {"component": "UI_NS/TextLevelProgress_NS", "type": "QuillonText"},
        "DefaultButton": {"component": "UI_NS/RetryButton", "type": "Button"},
    }], [
        # Dim enough for the card to stand out, light enough to see how the builder fell.
        node("Dim", [full(), image("#0B1A2E66", raycast=True)]),
        over_layout("UI_Mobile", False),
        over_layout("UI_NS", True),
    ])
    write("UIGameOver", root)


# ------------------------------------------------------------------------------------------ Pause

def game_pause():
    """One card for both orientations: a landscape canvas is 1280 tall too, so it fits either."""
    card = shadowed("Card", (0, 20), (600, 760), CREAM_FACE, 60)
    texts = [
        node("Title", [rt((0, 300), (540, 110))] + label("PAUSED", 84, CORAL_EDGE, outline=None, best_fit_min=48)),
        node("Divider", [rt((0, 230), (480, 8)), image("#D8CCB6FF", 1, 4)]),
    ]
    resume = button("", "ResumeButton", "UIGamePause", "Resume", (0, 90), (460, 150), "RESUME", 72,
                    TEAL_EDGE, TEAL_FACE)
    restart = button("", "RestartButton", "UIGamePause", "Restart", (0, -90), (360, 110), "RESTART", 44,
                     CREAM_EDGE, "#FFFFFFFF", TEAL_EDGE, None)
    home = button("", "HomeButton", "UIGamePause", "ToTitle", (0, -230), (360, 110), "HOME", 44,
                  CREAM_EDGE, "#FFFFFFFF", TEAL_EDGE, None)
    root = node("UIGamePause", [full(), {
        "type": "UIGamePause",
        "resumeButton": {"component": "ResumeButton", "type": "Button"},
        "defaultButton": {"component": "ResumeButton", "type": "Button"},
    }], [
        # The level stands still behind; the dim takes every tap that misses the card.
        node("Dim", [full(), image("#0B1A2E80", raycast=True)]),
    ] + card + texts + [resume, restart, home], active=False)
    write("UIGamePause", root)


if __name__ == "__main__":
    play_hud()
    last_block_marker()
    tap_to_start()
    game_clear()
    game_over()
    game_pause()

#!/usr/bin/env python3
"""Writes the album screen, its cell and the paged handbook as prefab documents under
assets/Resources/Prefab/UI/. Deterministic output; the written files are committed and only
regenerated when a layout changes.

One layout serves both orientations: the grid is a 720-unit column centred on the canvas (in
landscape the canvas is 1280 tall and wider than it is in portrait), the header hangs from the top
and the close button from the top-right corner.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "playscreens"))
from make_play_screens import (CORAL_EDGE, CORAL_FACE, CREAM_FACE, FONT, GOLD, NAVY, TEAL_EDGE, TEAL_FACE,  # noqa: E402
                               WHITE, button, full, image, label, node, rt, write)

PAPER = "#FCEFD9FF"
PAPER_DOTS = "#F3DDBBFF"
FRAME = "#FFFFFFFF"
SHADOW = "#0B1A2E33"
TOP = (0.5, 1)
BOTTOM = (0.5, 0)
TOP_RIGHT = (1, 1)

CELL = (212, 252)
PICTURE = 184


def raw_picture(name, size, pos=(0, 0)):
    return node(name, [rt(pos, (size, size)), {"type": "RawImage", "color": WHITE, "raycastTarget": False},
                       {"type": "StreamingAssetsImage"}])  # fills the raw image beside it


def album_cell():
    frame = node("OutFrame", [rt((0, 0), (CELL[0] - 8, CELL[1] - 8))], [
        node("Shadow", [rt((5, -7), (CELL[0] - 8, CELL[1] - 8)), image(SHADOW, 1, 14)]),
        node("Frame", [rt((0, 0), (CELL[0] - 8, CELL[1] - 8)), image(FRAME, 1, 14)]),
        node("Mat", [rt((0, 18), (PICTURE + 8, PICTURE + 8)), image("#E9E1D3FF", 1, 6)]),
        raw_picture("Picture", PICTURE, (0, 18)),
        node("Image_Unknow", [rt((0, 18), (PICTURE, PICTURE)), image("#1B2633D9", 1, 4)], [
            node("Ring", [rt((0, 4), (112, 112)), image("#FFFFFF22", 2)]),
            node("Mark", [rt((0, 4), (120, 140))] + label("?", 110, "#FFFFFFE6", outline="#00000066")),
        ]),
        node("Caption", [rt((0, -98), (150, 14)), image("#E9E1D3FF", 1, 7)]),
        node("Tape", [rt((0, CELL[1] / 2 - 10), (86, 30)), image("#FFE08AB3", 1, 4)]),
    ])
    root = node("UIAlbum_Grid", [rt((0, 0), CELL), image("#00000000", raycast=True),
                                 {"type": "Button", "pressedScale": 0.95, "pressedColor": "#E0E0E0FF",
                                  "selectedColor": WHITE, "highlightedColor": WHITE, "selectedLook": {"object": "Glow"},
                                  "onClick": [{"target": {"object": ""}, "component": "UIAlbum_Grid",
                                               "method": "OnClick"}]},
                                 {"type": "UIAlbum_Grid", "outFrame": {"object": "OutFrame"},
                                  "streamingImage": {"component": "OutFrame/Picture", "type": "StreamingAssetsImage"},
                                  "image_Unknow": {"object": "OutFrame/Image_Unknow"}}], [
        # The bright ring round the frame while keys or a controller are on the cell.
        node("Glow", [rt((0, 0), (CELL[0] + 10, CELL[1] + 10)), image(GOLD, 1, 22)]),
        frame])
    write("UIAlbum_Grid", root)


def close_button(path, screen, method, pos, anchor):
    b = button(path, "ExitButton", screen, method, pos, (124, 124), "X", 64, CORAL_EDGE, CORAL_FACE, anchor=anchor)
    # Round, not rounded.
    for n in [b] + b["children"]:
        for c in n["components"]:
            if c.get("type") == "Image":
                c["shape"] = 2
                c.pop("cornerRadius", None)
    return b


def header(title):
    return [
        node("HeaderShadow", [rt((0, -62), (400, 130), TOP, (0.5, 1)), image("#8A331F40", 1, 40)]),
        node("Header", [rt((0, -50), (400, 130), TOP, (0.5, 1)), image(CORAL_EDGE, 1, 40)], [
            node("Face", [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                           "anchoredPosition": [0, 6], "sizeDelta": [0, -12]}, image(CORAL_FACE, 1, 38)]),
            node("Title", [rt((0, 6), (370, 110))] + label(title, 80, outline="#8A331F99", best_fit_min=40)),
        ]),
    ]


def big_head_view(screen_path):
    """The large view: a dimmed cover that takes every drag, the framed picture that spins, a close
    button under it."""
    me = screen_path + "/BigHeadView" if screen_path else "BigHeadView"
    close = button(me, "CloseButton", "BigHeadView", "OnClickCloseButton", (0, 150), (300, 124), "CLOSE", 56,
                   TEAL_EDGE, TEAL_FACE, anchor=BOTTOM)
    for binding in close["components"][2]["onClick"] + close["components"][2]["onSelect"]:
        binding["target"] = {"object": me}
    return node("BigHeadView", [full(), image("#0B1A2EC8", raycast=True),
                                {"type": "BigHeadView", "bigHead": {"object": me + "/BigHead"},
                                 "defaultButton": {"component": me + "/CloseButton", "type": "Button"}}], [
        node("Hint", [rt((0, 430), (640, 60))] + label("Drag to spin", 40, CREAM_FACE)),
        node("BigHead", [rt((0, 60), (600, 640))], [
            node("Shadow", [rt((10, -14), (600, 640)), image("#00000055", 1, 26)]),
            node("Frame", [rt((0, 0), (600, 640)), image(FRAME, 1, 26)]),
            node("Mat", [rt((0, 26), (552, 552)), image("#E9E1D3FF", 1, 8)]),
            node("BigPicture", [rt((0, 26), (540, 540)), {"type": "RawImage", "color": WHITE,
                                                          "raycastTarget": False}]),
            node("Caption", [rt((0, -290), (360, 18)), image("#E9E1D3FF", 1, 9)]),
        ]),
        close,
    ], active=False)


def album():
    scroll = node("ScrollView", [
        {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
         "anchoredPosition": [0, -200], "sizeDelta": [720, -230]},
        {"type": "ScrollRect", "content": {"component": "ScrollView/Viewport/Content", "type": "RectTransform"},
         "viewport": {"component": "ScrollView/Viewport", "type": "RectTransform"}, "horizontal": False, "vertical": True}], [
        node("Viewport", [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 1],
                           "sizeDelta": [0, 0]}, image("#FFFFFF01", raycast=True), {"type": "Mask"}], [
            node("Content", [{"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                              "sizeDelta": [0, 1280]},
                             {"type": "GridLayoutGroup", "padding": [0, 0, 36, 0], "cellSize": list(CELL),
                              "spacing": [16, 34], "constraint": 1, "constraintCount": 3, "childAlignment": 1}]),
        ]),
    ])
    dots = [node("Dot%d" % i, [rt((x, y), (s, s)), image(PAPER_DOTS, 2)])
            for i, (x, y, s) in enumerate([(-300, 520, 60), (320, 380, 40), (-330, -240, 46), (310, -470, 70),
                                           (-600, 100, 90), (620, -60, 80), (-820, -420, 50), (840, 420, 60)])]
    root = node("UIAlbum", [full(), {
        "type": "UIAlbum",
        "gridContent": {"component": "ScrollView/Viewport/Content", "type": "RectTransform"},
        "viewPort": {"component": "ScrollView/Viewport", "type": "RectTransform"},
        "gridPrefab": "Prefab/UI/UIAlbum_Grid",
        "columnCount": 3,
        "bigheadView": {"component": "BigHeadView", "type": "BigHeadView"},
        "bigTextureImage": {"component": "BigHeadView/BigHead/BigPicture", "type": "RawImage"},
        "defaultButton": {"component": "ExitButton", "type": "Button"},
    }], [node("Paper", [full(), image(PAPER, raycast=True)])] + dots + [scroll] + header("ALBUM") + [
        close_button("", "UIAlbum", "OnExit", (-90, -90), TOP_RIGHT),
        big_head_view(""),
    ])
    write("UIAlbum", root)


def head(i):
    x, y = (i % 3 - 1) * 220, (1 - i // 3) * 230
    return node("Head%d" % i, [rt((x, y), (200, 212)), image(FRAME, 1, 16, raycast=True),
                               {"type": "Button", "pressedScale": 0.95, "pressedColor": "#E0E0E0FF",
                                "selectedColor": WHITE, "highlightedColor": WHITE,
                                "onClick": [{"target": {"object": ""}, "component": "UIIllustratedHandbook",
                                             "method": "OnClickHead", "argument": {"object": None}}]},
                               {"type": "StreamingAssetsImage",
                                "image": {"component": "RawImage", "type": "RawImage"}}], [
        node("RawImage", [rt((0, 0), (180, 180)), {"type": "RawImage", "color": WHITE, "raycastTarget": False}]),
        node("Text_?", [rt((0, 0), (180, 180))] + label("?", 110, "#FFFFFFE6", outline="#00000066")),
    ])


def handbook():
    groups = []
    for gname, gx in (("MainGroup", 0), ("DeputyGroup", 720)):
        heads = [head(i) for i in range(9)]
        groups.append(node(gname, [rt((gx, 0), (700, 700)), {"type": "HeadGroup"}], heads))
    # Each head's binding names its own object (the handbook finds the slot by its place).
    for g in groups:
        for h in g["children"]:
            h["components"][2]["onClick"][0]["argument"] = {"object": "HeadRect/%s/%s" % (g["name"], h["name"])}
            h["components"][3]["image"] = {"component": "HeadRect/%s/%s/RawImage" % (g["name"], h["name"]),
                                           "type": "RawImage"}
    root_target = {"object": ""}
    for g in groups:
        for h in g["children"]:
            h["components"][2]["onClick"][0]["target"] = root_target
    pages = node("PageButtons", [rt((0, 120), (600, 130), BOTTOM)], [
        button("PageButtons", "Button_PageUp", "UIIllustratedHandbook", "OnPageUp", (-200, 0), (160, 124), "<", 64,
               TEAL_EDGE, TEAL_FACE),
        node("Text_Page", [rt((0, 0), (220, 90))] + label("1/1", 60, NAVY, outline=None)),
        button("PageButtons", "Button_PageDown", "UIIllustratedHandbook", "OnPageDown", (200, 0), (160, 124), ">",
               64, TEAL_EDGE, TEAL_FACE),
    ])
    strip = node("HeadRect", [rt((0, 200), (720, 720)), image("#FFFFFF01", raycast=True),
                              {"type": "PageDragger", "uiHandbook": {"component": "", "type": "UIIllustratedHandbook"},
                               "mainGroup": {"component": "HeadRect/MainGroup", "type": "HeadGroup"},
                               "deputyGroup": {"component": "HeadRect/DeputyGroup", "type": "HeadGroup"},
                               "smoothSpeed": 8, "slideSpeed": 1}], groups)
    root = node("UIIllustratedHandbook", [full(), {
        "type": "UIIllustratedHandbook",
        "headRect": {"component": "HeadRect", "type": "PageDragger"},
        "pageButtons": {"object": "PageButtons"},
        "bigheadView": {"component": "BigHeadView", "type": "BigHeadView"},
        "bigTextureImage": {"component": "BigHeadView/BigHead/BigPicture", "type": "RawImage"},
        "text_Page": {"component": "PageButtons/Text_Page", "type": "Text"},
        "defaultButton": {"component": "ExitButton", "type": "Button"},
    }], [node("Paper", [full(), image(PAPER, raycast=True)]), strip] + header("HANDBOOK") + [
        pages,
        close_button("", "UIIllustratedHandbook", "OnExit", (-90, -90), TOP_RIGHT),
        big_head_view(""),
    ])
    write("UIIllustratedHandbook", root)


if __name__ == "__main__":
    album_cell()
    album()
    handbook()

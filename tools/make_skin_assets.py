#!/usr/bin/env python3
"""Generates Orlent's own skin: the description orlent.ini and its BMP images.

usage: make_skin_assets.py [OUTDIR]   (default: assets/skin beside this script's folder)

The look: a slate-blue caption with a vertical gradient, rounded top and bottom
corners cut out with magenta (the skin's transparent colour), flat caption
buttons that light up on hover (close turns red), and soft, light controls with
a blue accent. Every image is drawn here from numbers, so the skin can be
changed by editing this file and running it again. Only the standard library
is used; the output is deterministic.
"""
import os
import struct
import sys

MAGENTA = (255, 0, 255)

# Palette.
CAPTION_ACTIVE = ((62, 112, 176), (36, 76, 130))      # top row, bottom row
CAPTION_INACTIVE = ((168, 177, 189), (140, 150, 163))
OUTLINE_ACTIVE = (24, 52, 92)
OUTLINE_INACTIVE = (112, 120, 131)
HIGHLIGHT_ACTIVE = (104, 148, 204)
HIGHLIGHT_INACTIVE = (190, 198, 208)
FACE = (240, 242, 245)
WHITE = (255, 255, 255)
TEXT = (28, 32, 38)
GREY_TEXT = (150, 155, 162)
ACCENT = (0, 110, 200)
ACCENT_LIGHT = (214, 232, 250)
ACCENT_MID = (188, 216, 244)
CONTROL_EDGE = (170, 177, 187)
CLOSE_HOVER = (220, 48, 48)
CLOSE_PRESSED = (170, 30, 30)

CAPTION_HEIGHT = 30
SIDE = 6          # left and right border width
BOTTOM = 6        # bottom border height
CORNER = 7        # radius of the window's rounded corners
BUTTON_W, BUTTON_H = 28, 22
ICON_X, ICON_Y = 9, 7   # the window icon (16 x 16) at the caption's left
# Where the title starts inside the caption piece (which begins after the
# left border). Main windows: just right of the icon. Dialog frames have no
# icon and draw the title 16 px further left: still clear of the border.
TEXT_SHIFT = ICON_X + 16 + 1 - SIDE


class Image:
    def __init__(self, w, h, fill=MAGENTA):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def get(self, x, y):
        return self.px[y][x]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(y0, 0), min(y1, self.h)):
            for x in range(max(x0, 0), min(x1, self.w)):
                self.px[y][x] = c

    def crop(self, x0, y0, x1, y1):
        out = Image(x1 - x0, y1 - y0)
        out.px = [row[x0:x1] for row in self.px[y0:y1]]
        return out

    def paste(self, other, x0, y0):
        for y in range(other.h):
            for x in range(other.w):
                self.put(x0 + x, y0 + y, other.px[y][x])

    def mirrored(self):
        out = Image(self.w, self.h)
        out.px = [list(reversed(row)) for row in self.px]
        return out

    def bmp(self):
        stride = (self.w * 3 + 3) // 4 * 4
        data = bytearray()
        for row in reversed(self.px):
            line = bytearray()
            for r, g, b in row:
                line += bytes((b, g, r))
            line += b"\0" * (stride - len(line))
            data += line
        header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, self.w, self.h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
        return header + info + bytes(data)


def mix(a, b, t):
    return tuple(int(round(a[k] + (b[k] - a[k]) * t)) for k in range(3))


def strip(frames, vertical=False):
    """Frames side by side (or stacked when vertical) in one image."""
    w = frames[0].w if vertical else sum(f.w for f in frames)
    h = sum(f.h for f in frames) if vertical else frames[0].h
    out = Image(w, h)
    at = 0
    for f in frames:
        out.paste(f, 0 if vertical else at, at if vertical else 0)
        at += f.h if vertical else f.w
    return out


def inside_rounded(x, y, w, h, r):
    """Is pixel (x, y) inside a w x h rectangle with corners of radius r?"""
    cx = r if x < r else (w - 1 - r if x > w - 1 - r else x)
    cy = r if y < r else (h - 1 - r if y > h - 1 - r else y)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r + r * 0.5


def rounded(w, h, r, fill, edge=None, gradient=None):
    """A rounded rectangle on magenta; gradient is (top, bottom) colours."""
    img = Image(w, h)
    for y in range(h):
        for x in range(w):
            if not inside_rounded(x, y, w, h, r):
                continue
            outer = any(not (0 <= nx < w and 0 <= ny < h and inside_rounded(nx, ny, w, h, r))
                        for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)))
            if edge is not None and outer:
                img.put(x, y, edge)
            elif gradient is not None:
                img.put(x, y, mix(gradient[0], gradient[1], y / max(h - 1, 1)))
            else:
                img.put(x, y, fill)
    return img


# ---- window frame --------------------------------------------------------------

def window(active):
    """A whole small window frame; the border pieces are cut out of it."""
    w, h = 120, 90
    top, bottom = CAPTION_ACTIVE if active else CAPTION_INACTIVE
    outline = OUTLINE_ACTIVE if active else OUTLINE_INACTIVE
    highlight = HIGHLIGHT_ACTIVE if active else HIGHLIGHT_INACTIVE
    img = Image(w, h)
    for y in range(h):
        for x in range(w):
            if not inside_rounded(x, y, w, h, CORNER):
                continue
            edge = any(not (0 <= nx < w and 0 <= ny < h and inside_rounded(nx, ny, w, h, CORNER))
                       for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)))
            if edge:
                c = outline
            elif y == 1:
                c = highlight
            elif y < CAPTION_HEIGHT:
                c = mix(top, bottom, y / (CAPTION_HEIGHT - 1))
            else:
                c = bottom
            img.put(x, y, c)
    return img


def border_pieces():
    frames = [window(True), window(False)]
    w, h = frames[0].w, frames[0].h
    middle = 24
    # Left/right: the caption part, a middle band and the bottom corner.
    def side(img, x0):
        piece = Image(SIDE, CAPTION_HEIGHT + middle + BOTTOM)
        piece.paste(img.crop(x0, 0, x0 + SIDE, CAPTION_HEIGHT + middle), 0, 0)
        piece.paste(img.crop(x0, h - BOTTOM, x0 + SIDE, h), 0, CAPTION_HEIGHT + middle)
        return piece
    left = strip([side(f, 0) for f in frames])
    right = strip([side(f, w - SIDE) for f in frames])
    top = strip([f.crop(SIDE, 0, SIDE + 40, CAPTION_HEIGHT) for f in frames], vertical=True)
    bottom = strip([f.crop(SIDE, h - BOTTOM, SIDE + 40, h) for f in frames], vertical=True)
    return left, right, top, bottom


def text_back():
    """The caption's own rows, active over inactive: the background behind
    the title is drawn over the whole caption height, so it repeats the Top
    piece row for row and the outline and highlight run on under the title."""
    return strip([f.crop(SIDE + 12, 0, SIDE + 28, CAPTION_HEIGHT) for f in (window(True), window(False))],
                 vertical=True)


# ---- glyphs ----------------------------------------------------------------------

def glyph(kind, size=10):
    """A set of pixel offsets within size x size."""
    pts = set()
    n = size - 1
    if kind == "close":
        for i in range(size):
            pts |= {(i, i), (n - i, i)}
            if i < n:
                pts |= {(i + 1, i), (n - i - 1, i)}
    elif kind == "max":
        for i in range(size):
            pts |= {(i, 0), (i, 1), (i, n), (0, i), (n, i)}
    elif kind == "restore":
        for i in range(2, size):
            pts |= {(i, 2), (i, n), (2, i), (n, i)}
        for i in range(0, size - 2):
            pts |= {(i + 2, 0), (n, i)}
    elif kind == "min":
        pts |= {(i, n) for i in range(size)} | {(i, n - 1) for i in range(size)}
    elif kind in ("up", "down", "left", "right"):
        half = size // 2
        for row in range(half):
            for col in range(half - 1 - row, half + 1 + row):
                y = row + half // 2
                pts.add((col, y) if kind in ("up",) else
                        (col, n - y) if kind == "down" else
                        (y, col) if kind == "left" else (n - y, col))
    elif kind == "check":
        for i in range(3):
            pts |= {(1 + i, 4 + i), (1 + i, 5 + i)}
        for i in range(5):
            pts |= {(4 + i, 5 - i), (4 + i, 6 - i)}
    elif kind == "dot":
        c = n / 2
        pts |= {(x, y) for x in range(size) for y in range(size) if (x - c) ** 2 + (y - c) ** 2 <= (size / 3) ** 2}
    return pts


def draw_glyph(img, kind, colour, size=10):
    x0, y0 = (img.w - size) // 2, (img.h - size) // 2
    for x, y in glyph(kind, size):
        img.put(x0 + x, y0 + y, colour)
    return img


def caption_button(kind):
    hover = CLOSE_HOVER if kind == "close" else (255, 255, 255)
    frames = []
    for state in ("normal", "pressed", "hover", "disabled"):
        if state == "normal" or state == "disabled":
            img = Image(BUTTON_W, BUTTON_H)
        elif kind == "close":
            img = rounded(BUTTON_W, BUTTON_H, 4, CLOSE_PRESSED if state == "pressed" else hover)
        else:
            img = rounded(BUTTON_W, BUTTON_H, 4, (28, 58, 100) if state == "pressed" else (86, 134, 196))
        draw_glyph(img, kind, (196, 204, 214) if state == "disabled" else WHITE)
        frames.append(img)
    return strip(frames)


# ---- controls --------------------------------------------------------------------

# Five control states as most painters number them: normal, pressed,
# disabled, mouse over, focused/default.
STATES = [
    dict(gradient=((255, 255, 255), (236, 239, 243)), edge=CONTROL_EDGE),
    dict(gradient=(ACCENT_MID, ACCENT_LIGHT), edge=ACCENT),
    dict(gradient=((246, 247, 248), (240, 241, 243)), edge=(208, 211, 216)),
    dict(gradient=((240, 247, 255), ACCENT_LIGHT), edge=(80, 150, 220)),
    dict(gradient=((255, 255, 255), (236, 239, 243)), edge=ACCENT),
]


def control_frames(w, h, count, radius=3, decorate=None):
    frames = []
    for i in range(count):
        s = STATES[i % len(STATES)]
        img = rounded(w, h, radius, None, edge=s["edge"], gradient=s["gradient"])
        if decorate:
            decorate(img, i)
        frames.append(img)
    return frames


def push_button():
    def focus_ring(img, i):
        if i == 4:  # the default button: a second accent line inside
            inner = rounded(img.w - 2, img.h - 2, 2, None, edge=ACCENT, gradient=STATES[4]["gradient"])
            img.paste(inner, 1, 1)
    return strip(control_frames(24, 24, 5, 4, focus_ring))


def toggles(kind):
    """Check boxes and radio buttons: unchecked and checked in four states."""
    frames = []
    for checked in (False, True):
        for state in (0, 3, 1, 2):  # normal, mouse over, pressed, disabled
            s = STATES[state]
            r = 6 if kind == "radio" else 2
            img = rounded(13, 13, r, None, edge=s["edge"], gradient=s["gradient"])
            if checked:
                colour = GREY_TEXT if state == 2 else ACCENT
                draw_glyph(img, "dot" if kind == "radio" else "check", colour, 9 if kind == "check" else 7)
            frames.append(img)
    return strip(frames)


MENU_FACE = (252, 252, 253)


def menu_item():
    """Popup items: a resting or greyed item lies flat on the menu's face, so
    a long menu reads as a list rather than a stack of buttons; only the
    pressed and the selected item take the control look."""
    frames = control_frames(16, 20, 5, 3)
    for resting in (0, 2):  # normal, disabled
        frames[resting] = flat(16, 20, MENU_FACE)
    return strip(frames)


def arrows(kind, size=16, states=4):
    def arrow(img, i):
        draw_glyph(img, kind, GREY_TEXT if i == 2 else TEXT, 8)
    return control_frames(size, size, states, 2, arrow)


def scrollbar():
    # Arrow buttons up, down, left and right in four states each, then the
    # tracks, the thumbs and the size grip.
    frames = []
    for kind in ("up", "down", "left", "right"):
        frames += arrows(kind)
    track = Image(16, 16, (233, 236, 240))
    frames += [track, track]
    frames += control_frames(16, 16, 4, 3)
    grip = Image(16, 16, FACE)
    for k in range(3):
        for j in range(k + 1):
            grip.rect(12 - 4 * j, 12 - 4 * (k - j), 14 - 4 * j, 14 - 4 * (k - j), CONTROL_EDGE)
    frames.append(grip)
    return strip(frames)


def flat(w, h, colour, edge=None):
    img = Image(w, h, colour)
    if edge:
        img.rect(0, 0, w, 1, edge)
        img.rect(0, h - 1, w, h, edge)
        img.rect(0, 0, 1, h, edge)
        img.rect(w - 1, 0, w, h, edge)
    return img


def gradient_strip(w, h, top, bottom):
    img = Image(w, h)
    for y in range(h):
        img.rect(0, y, w, y + 1, mix(top, bottom, y / max(h - 1, 1)))
    return img


def tabs():
    frames = []
    for i, s in enumerate(STATES):
        img = rounded(20, 22, 3, None, edge=s["edge"], gradient=s["gradient"])
        img.rect(1, 21, 19, 22, s["gradient"][1] if i == 1 else s["edge"])
        frames.append(img)
    return strip(frames)


def images():
    left, right, top, bottom = border_pieces()
    out = {
        "left.bmp": left, "right.bmp": right, "top.bmp": top, "bottom.bmp": bottom,
        "textback.bmp": text_back(),
        "close.bmp": caption_button("close"), "maximize.bmp": caption_button("max"),
        "restore.bmp": caption_button("restore"), "minimize.bmp": caption_button("min"),
        "button.bmp": push_button(),
        "checkbox.bmp": toggles("check"), "radio.bmp": toggles("radio"),
        # The band's two frames, active above inactive: the engine reads them stacked.
        "menubar.bmp": strip([gradient_strip(12, 22, (250, 251, 252), (238, 241, 245)),
                              gradient_strip(12, 22, (244, 245, 247), (236, 238, 241))], vertical=True),
        "menuitem.bmp": menu_item(),
        "menuback.bmp": flat(16, 16, MENU_FACE, CONTROL_EDGE),
        "progress.bmp": strip([flat(12, 14, (230, 233, 237), CONTROL_EDGE)] * 2),
        "chunk.bmp": gradient_strip(8, 12, (64, 150, 232), ACCENT),
        "groupedge.bmp": strip([rounded(16, 16, 3, FACE, edge=CONTROL_EDGE)] * 2),
        "groupbox.bmp": gradient_strip(16, 18, (246, 248, 250), (234, 238, 243)),
        "tabs.bmp": tabs(), "tabborder.bmp": flat(16, 16, FACE, CONTROL_EDGE),
        "statusbar.bmp": strip([flat(12, 20, (232, 235, 239)), flat(12, 20, (232, 235, 239), CONTROL_EDGE),
                                flat(12, 20, (222, 226, 231))]),
        "tabpane.bmp": flat(16, 16, FACE, CONTROL_EDGE),
        "toolbars.bmp": strip(control_frames(22, 22, 5, 3)),
        "combobutton.bmp": strip(control_frames(17, 21, 4, 2)),
        # The combo box is composed frame by frame from these three, so they
        # share the push button's state order: normal, pressed, disabled,
        # mouse over (and focused, where there are five).
        "sunkedge.bmp": strip([rounded(20, 21, 2, WHITE, edge=s["edge"]) for s in STATES[:4]]),
        "extra.bmp": strip([draw_glyph(Image(9, 9), "down", GREY_TEXT if i == 2 else TEXT, 8) for i in range(5)]),
        "header.bmp": strip(control_frames(16, 22, 5, 0)),
        "scrollbar.bmp": scrollbar(),
        "hscroll.bmp": strip(control_frames(16, 16, 4, 3)),
        "vscroll.bmp": strip(control_frames(16, 16, 4, 3)),
        "hthumb.bmp": strip(control_frames(16, 16, 3, 3)),
        "vthumb.bmp": strip(control_frames(16, 16, 3, 3)),
        "updownh.bmp": strip(control_frames(12, 16, 8, 2)),
        "updownv.bmp": strip(control_frames(16, 10, 8, 2)),
        "updownhglyph.bmp": strip(sum(([draw_glyph(Image(8, 8), k, TEXT, 6) for _ in range(4)] for k in ("left", "right")), [])),
        "updownvglyph.bmp": strip(sum(([draw_glyph(Image(8, 8), k, TEXT, 6) for _ in range(4)] for k in ("up", "down")), [])),
        "track.bmp": flat(16, 4, (214, 219, 226), CONTROL_EDGE),
        "trackvert.bmp": flat(4, 16, (214, 219, 226), CONTROL_EDGE),
        "mdicontrols.bmp": strip([caption_button(k) for k in ("min", "restore", "close")]),
    }
    for name, size in (("thumbhorz", (11, 20)), ("thumbvert", (20, 11)), ("thumbleft", (20, 11)),
                       ("thumbright", (20, 11)), ("thumbup", (11, 20)), ("thumbdown", (11, 20))):
        out[name + ".bmp"] = strip(control_frames(size[0], size[1], 5, 3))
    return out


DESCRIPTION = """\
; Orlent's own skin. Generated by tools/make_skin_assets.py; edit the script,
; not this file.
[TitlebarSkin]
SkinName=Orlent Slate

[Personality]
Left=left.bmp
LeftTopHeight={caption}
LeftBotHeight={bottom}
LeftFrame=2
LeftStretch=1
LeftTrans=1
Right=right.bmp
RightTopHeight={caption}
RightBotHeight={bottom}
RightFrame=2
RightStretch=1
RightTrans=1
Top=top.bmp
TopTopHeight=0
TopBotHeight=0
TopFrame=2
TopStretch=1
TopTrans=0
Bottom=bottom.bmp
BottomTopHeight=0
BottomBotHeight=0
BottomFrame=2
BottomStretch=1
BottomTrans=0
TextBack=textback.bmp
Textbackground=0
TextShift={text_shift}
TextShiftVert=0
TextRightClip=100
TextAlignment=0
TXTBackleft=0
TXTBackRight=0
ActiveTextR=255
ActiveTextG=255
ActiveTextB=255
InActiveTextR=245
InActiveTextG=247
InActiveTextB=250
menuBar=menubar.bmp
TileMenu=1
TileLeftMenu=1
TileRightMenu=1

[Fonts]
FontHeight=14

[Colours]
WindowText=28,32,38
TitleTextActive=255,255,255
TitleTextNoActive=245,247,250
ButtonFace=240,242,245
ButtonText=28,32,38
ButtonHilight=120,150,190
Buttonlight=250,251,252
ButtonShadow=170,177,187
ButtonDkShadow=110,118,130
HilightText=255,255,255
Hilight=0,110,200
Menubar=246,247,249
MenuBarText=28,32,38
MenuText=28,32,38
Menu=252,252,253
Scrollbar=233,236,240

[Colour1]
color=0,110,200

[Colour2]
color=36,76,130

[Customcolors]
Color0=0,110,200
Color1=36,76,130
Color2=62,112,176
Color3=220,48,48
Color4=46,160,67
Color5=240,242,245
Color6=170,177,187
Color7=28,32,38
Color8=255,255,255
Color9=214,232,250

[BUTTON.CLOSE]
Action=0
Align=1
Xcoord={close_x}
Ycoord=4
Visibility=0
frame=4
ButtonImage=close.bmp

[BUTTON.MAXIMIZE]
Action=1
Align=1
Xcoord={max_x}
Ycoord=4
Visibility=2
Visibility1=6
frame=4
ButtonImage=maximize.bmp

[BUTTON.RESTORE]
Action=1
Align=1
Xcoord={max_x}
Ycoord=4
Visibility=1
Visibility1=6
frame=4
ButtonImage=restore.bmp

[BUTTON.MINIMIZE]
Action=2
Align=1
Xcoord={min_x}
Ycoord=4
Visibility=8
Visibility1=6
frame=4
ButtonImage=minimize.bmp

[BUTTON.ICON]
Action=3
Align=0
Xcoord={icon_x}
Ycoord={icon_y}
Visibility=0

[MDICONTROLS]
Image=mdicontrols.bmp

[Buttons]
Bitmap=button.bmp
LeftWidth=5
RightWidth=5
TopHeight=5
BottomHeight=5
Trans=1
Tile=0
CheckButton=checkbox.bmp
RadioButton=radio.bmp
CheckButtonFrame=8
RadioButtonFrame=8
NormalColour=-1
MouseOverColour=-1
PressedColour=-1
NormalColour2=28,32,38
MouseOverColour2=0,80,160
PressedColour2=0,60,130

[Progress]
Bitmap=progress.bmp
Style=0
LeftWidth=2
RightWidth=2
TopHeight=2
BottomHeight=2
Trans=0
Tile=0

[Progress.Chunk]
Image=chunk.bmp
Frame=1
LeftWidth=1
RightWidth=1
TopHeight=1
BottomHeight=1
Tile=0
"""

GENERIC = [
    # section, image, margins (left, top, right, bottom), extra lines
    ("GroupBoxEdge", "groupedge.bmp", (4, 4, 4, 4), "Trans=1"),
    ("GroupBox", "groupbox.bmp", (3, 3, 3, 3), "BackgroundAlignment=0\nBackgroundLeftShift=8\nBackgroundRightShift=8"),
    ("Tabs", "tabs.bmp", (4, 4, 4, 2), "Trans=1\nBorder=tabborder.bmp"),
    ("StatusBarEdges", "statusbar.bmp", (2, 2, 2, 2), ""),
    ("Tab.Pane", "tabpane.bmp", (2, 2, 2, 2), ""),
    ("ToolBars", "toolbars.bmp", (3, 3, 3, 3), "Trans=1"),
    ("ComboButton", "combobutton.bmp", (3, 3, 3, 3), "Trans=1"),
    ("SunkEdge", "sunkedge.bmp", (3, 3, 3, 3), "Trans=1"),
    ("ExtraImages", "extra.bmp", (0, 0, 0, 0), "Trans=1"),
    ("Headerbar", "header.bmp", (2, 2, 2, 2), "Frame=5"),
    ("MenuItem", "menuitem.bmp", (4, 4, 4, 4), "Trans=1\nNormalColour2=28,32,38\nMouseOverColour2=0,60,130"),
    ("MenuBackground", "menuback.bmp", (2, 2, 2, 2), ""),
    ("Scrollbar", "scrollbar.bmp", (3, 3, 3, 3), "Trans=1"),
    ("HorzScroll", "hscroll.bmp", (4, 3, 4, 3), "Trans=1"),
    ("VertScroll", "vscroll.bmp", (3, 4, 3, 4), "Trans=1"),
    ("HorzScrollThumb", "hthumb.bmp", (4, 3, 4, 3), "Trans=1\nFrameCount=3"),
    ("VertScrollThumb", "vthumb.bmp", (3, 4, 3, 4), "Trans=1\nFrameCount=3"),
    ("Trackbar.ThumbHorz", "thumbhorz.bmp", (3, 3, 3, 3), "Trans=1"),
    ("Trackbar.ThumbVert", "thumbvert.bmp", (3, 3, 3, 3), "Trans=1"),
    ("Trackbar.ThumbLeft", "thumbleft.bmp", (3, 3, 3, 3), "Trans=1"),
    ("Trackbar.ThumbRight", "thumbright.bmp", (3, 3, 3, 3), "Trans=1"),
    ("Trackbar.ThumbUp", "thumbup.bmp", (3, 3, 3, 3), "Trans=1"),
    ("Trackbar.ThumbDown", "thumbdown.bmp", (3, 3, 3, 3), "Trans=1"),
    ("UpDown.Horz", "updownh.bmp", (2, 2, 2, 2), "Trans=1\nGlyphImage=updownhglyph.bmp"),
    ("UpDown.Vert", "updownv.bmp", (2, 2, 2, 2), "Trans=1\nGlyphImage=updownvglyph.bmp"),
    ("Track", "track.bmp", (3, 1, 3, 1), "Frame=1"),
    ("TRACKVERT", "trackvert.bmp", (1, 3, 1, 3), "Frame=1"),
]


def description():
    text = DESCRIPTION.format(caption=CAPTION_HEIGHT, bottom=BOTTOM, text_shift=TEXT_SHIFT, icon_x=ICON_X,
                              icon_y=ICON_Y, close_x=SIDE + BUTTON_W + 2,
                              max_x=SIDE + 2 * BUTTON_W + 2, min_x=SIDE + 3 * BUTTON_W + 2)
    for section, image, (l, t, r, b), extra in GENERIC:
        text += (f"\n[{section}]\nImage={image}\nLeftWidth={l}\nTopHeight={t}\nRightWidth={r}\nBottomHeight={b}\n"
                 "Tile=0\nNormalColour=-1\nMouseOverColour=-1\nPressedColour=-1\n")
        if extra:
            text += extra + "\n"
    return text.replace("\n", "\r\n").encode("ascii")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    outdir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "skin")
    os.makedirs(outdir, exist_ok=True)
    for old in os.listdir(outdir):
        if old.endswith(".bmp") or old.endswith(".ini"):
            os.unlink(os.path.join(outdir, old))
    with open(os.path.join(outdir, "orlent.ini"), "wb") as f:
        f.write(description())
    for name, img in sorted(images().items()):
        with open(os.path.join(outdir, name), "wb") as f:
            f.write(img.bmp())


if __name__ == "__main__":
    main()

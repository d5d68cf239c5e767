#!/usr/bin/python3
"""Draws the game's sprites as vector drawings and writes them as PNG files.

Every sprite the content names is drawn here with cairo (Debian's python3-cairo) in one palette
and one style: flat shapes with a soft top-down shade and a dark outline. Each drawing is
rendered at twice the size it is shown (the manifests say 200 pixels per unit, so a sprite's
native size is its display size); the dark (locked) variants come from the same drawings
through a darker palette. Frames of panels and buttons are nine-slice sprites (a border in the
manifest). The names come from the design tables of make_content.py, so a row added there gets
its icon here, or the content check names the missing picture.

Written: content/StreamingAssets/AssetBundles/<bundle>/<asset>.png and each bundle's
manifest.json. The output is committed and the same on every machine with the same cairo.
"""
import colorsys
import json
import math
import os
import shutil
import sys

try:
    import cairo
except ImportError:  # the pyenv or venv interpreters do not see Debian's packages
    sys.exit("make_art.py needs python3-cairo (scripts/install-deps.sh); run it with /usr/bin/python3")

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_content as game  # noqa: E402

BUNDLES = os.path.join(game.CONTENT, "StreamingAssets", "AssetBundles")
SCALE = 2  # pixels per display point
PIXELS_PER_UNIT = 100 * SCALE

# Display sizes in points (the UI shows each kind at this size; the files are twice as big).
ICON = 48            # HUD and menu icons ("icons")
CREATURE = 72        # animal, item and mythical icons
OFFER = 80           # offer, booster, consumable and mole-booster icons
CATEGORY = 32        # animal and item category icons
SEED = 180           # the seed of the seed choice

# The palette: every drawing takes its colours from here.
OUTLINE = "#24301f"
CREAM = "#f7f0da"
LEAF = "#63b844"
LEAF_DARK = "#3c7d2c"
GOLD = "#f0b232"
ACORN_CAP = "#8b5a2b"
BARK = "#7a4e2b"
SOIL = "#6b4426"
WATER = "#3f92e6"
RED = "#e0453a"
SKY = "#9fd3f5"
GREY = "#9aa39e"
WHITE = "#ffffff"
BLACK = "#1f211e"
PINK = "#f49ac1"
PANEL = "#17301f"
PANEL_RIM = "#4f8a57"
BUTTON = "#5fa84a"
BUTTON_LIP = "#3b7430"
LOCKED = "#6f7873"
LOCKED_LIP = "#4c5450"
RARITY = {game.NORMAL: "#f4efe2", game.RARE: "#4fa7e3", game.EPIC: "#a66be8",
          game.LEGENDARY: "#f2b134"}


def rgb(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def lighter(c, amount):
    h, l, s = colorsys.rgb_to_hls(*c)
    return colorsys.hls_to_rgb(h, max(0.0, min(1.0, l + amount)), s)


class Pen:
    """Draws on a 100 x 100 grid. `tone` turns every colour: "normal", "dark" (the locked
    silhouette), "white" or "black" (one-colour category icons)."""

    def __init__(self, ctx, tone="normal"):
        self.ctx, self.tone = ctx, tone

    def colour(self, text):
        c = rgb(text)
        if self.tone == "dark":
            grey = 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2]
            return (0.16 + 0.14 * grey, 0.19 + 0.14 * grey, 0.22 + 0.14 * grey)
        if self.tone == "white":
            return (0.97, 0.97, 0.95)
        if self.tone == "black":
            return rgb(PANEL)
        return c

    def line_colour(self):
        return rgb("#10140f") if self.tone == "dark" else rgb(OUTLINE)

    def _paint(self, fill, line, width, alpha, shade):
        ctx = self.ctx
        if fill:
            c = self.colour(fill)
            if shade and self.tone in ("normal", "dark"):
                x0, y0, x1, y1 = ctx.fill_extents()
                grad = cairo.LinearGradient(0, y0, 0, y1)
                top = lighter(c, 0.10 if self.tone == "normal" else 0.04)
                bottom = lighter(c, -0.08)
                grad.add_color_stop_rgba(0, *top, alpha)
                grad.add_color_stop_rgba(1, *bottom, alpha)
                ctx.set_source(grad)
            else:
                ctx.set_source_rgba(*c, alpha)
            ctx.fill_preserve()
        if line:
            ctx.set_source_rgb(*self.line_colour())
            ctx.set_line_width(width)
            ctx.set_line_join(cairo.LINE_JOIN_ROUND)
            ctx.set_line_cap(cairo.LINE_CAP_ROUND)
            ctx.stroke_preserve()
        ctx.new_path()

    def shape(self, build, fill, line=True, width=3.2, alpha=1.0, shade=True):
        self.ctx.new_path()
        build(self.ctx)
        self._paint(fill, line, width, alpha, shade)

    def ellipse(self, cx, cy, rx, ry, fill, angle=0.0, **kw):
        def build(ctx):
            ctx.save()
            ctx.translate(cx, cy)
            ctx.rotate(math.radians(angle))
            ctx.scale(rx, ry)
            ctx.arc(0, 0, 1, 0, 2 * math.pi)
            ctx.restore()
        self.shape(build, fill, **kw)

    def circle(self, cx, cy, r, fill, **kw):
        self.ellipse(cx, cy, r, r, fill, **kw)

    def poly(self, points, fill, close=True, **kw):
        def build(ctx):
            ctx.move_to(*points[0])
            for p in points[1:]:
                ctx.line_to(*p)
            if close:
                ctx.close_path()
        self.shape(build, fill, **kw)

    def path(self, commands, fill, **kw):
        """Commands: ("M", x, y), ("L", x, y), ("C", x1, y1, x2, y2, x, y), ("Z",)."""
        def build(ctx):
            for cmd in commands:
                {"M": ctx.move_to, "L": ctx.line_to, "C": ctx.curve_to,
                 "Z": lambda: ctx.close_path()}[cmd[0]](*cmd[1:])
        self.shape(build, fill, **kw)

    def rect(self, x, y, w, h, r, fill, **kw):
        def build(ctx):
            rounded(ctx, x, y, w, h, r)
        self.shape(build, fill, **kw)

    def stroke(self, points, colour, width, curve=False, alpha=1.0):
        ctx = self.ctx
        ctx.new_path()
        ctx.move_to(*points[0])
        if curve:
            ctx.curve_to(*points[1], *points[2], *points[3])
        else:
            for p in points[1:]:
                ctx.line_to(*p)
        ctx.set_source_rgba(*self.colour(colour), alpha)
        ctx.set_line_width(width)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.stroke()

    def arc_stroke(self, cx, cy, r, a0, a1, colour, width):
        ctx = self.ctx
        ctx.new_path()
        ctx.arc(cx, cy, r, math.radians(a0), math.radians(a1))
        ctx.set_source_rgb(*self.colour(colour))
        ctx.set_line_width(width)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.stroke()

    def shine(self, cx, cy, rx, ry, angle=-30):
        """The highlight that gives a shape its volume (none on the one-colour tones)."""
        if self.tone != "normal":
            return
        self.ellipse(cx, cy, rx, ry, WHITE, angle, line=False, alpha=0.45, shade=False)

    def eye(self, cx, cy, r=3.2):
        if self.tone in ("white", "black"):
            return
        self.circle(cx, cy, r, BLACK, line=False, shade=False)
        if self.tone == "normal":
            self.circle(cx - r * 0.35, cy - r * 0.35, r * 0.35, WHITE, line=False, shade=False)


def rounded(ctx, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    ctx.close_path()


def star_points(cx, cy, outer, inner, count=5, turn=-90):
    points = []
    for i in range(count * 2):
        r = outer if i % 2 == 0 else inner
        a = math.radians(turn + 180.0 * i / count)
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return points


# --------------------------------------------------------------------------------------------
# The HUD's and the menus' icons.

def draw_leaf(p, cx=50, cy=50, size=1.0, angle=0, colour=LEAF):
    ctx = p.ctx
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(math.radians(angle))
    ctx.scale(size, size)
    ctx.translate(-50, -50)
    p.path([("M", 18, 84), ("C", 14, 44, 40, 14, 86, 14), ("C", 88, 58, 62, 86, 18, 84), ("Z",)],
           colour)
    p.stroke([(22, 80), (44, 56), (62, 38), (76, 26)], LEAF_DARK if colour == LEAF else OUTLINE,
             4.0, alpha=0.8)
    p.stroke([(44, 56), (44, 40)], LEAF_DARK, 3.0, alpha=0.6)
    p.stroke([(56, 45), (70, 48)], LEAF_DARK, 3.0, alpha=0.6)
    p.stroke([(22, 80), (10, 92)], LEAF_DARK, 5.0)
    p.shine(56, 30, 12, 5, -35)
    ctx.restore()


def draw_acorn(p, cx=50, cy=50, size=1.0, angle=0, body=GOLD, cap=ACORN_CAP):
    ctx = p.ctx
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(math.radians(angle))
    ctx.scale(size, size)
    ctx.translate(-50, -50)
    p.path([("M", 24, 46), ("C", 22, 72, 38, 88, 50, 94), ("C", 62, 88, 78, 72, 76, 46), ("Z",)],
           body)
    p.shine(38, 62, 5, 11, 15)
    p.path([("M", 16, 50), ("C", 14, 24, 86, 24, 84, 50), ("C", 70, 56, 30, 56, 16, 50), ("Z",)], cap)
    for x in (32, 44, 56, 68):
        p.stroke([(x, 34), (x - 6, 50)], OUTLINE, 2.0, alpha=0.35)
    p.rect(46, 10, 8, 20, 3, cap)
    ctx.restore()


def icon_eco(p):
    draw_leaf(p)


def icon_acorn(p):
    draw_acorn(p)


def icon_gear(p):
    teeth = 8
    points = []
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4) - math.pi / 2
        r = 44 if (i % 4) in (1, 2) else 33
        points.append((50 + r * math.cos(a), 50 + r * math.sin(a)))

    def build(ctx):
        ctx.move_to(*points[0])
        for q in points[1:]:
            ctx.line_to(*q)
        ctx.close_path()
        ctx.new_sub_path()
        ctx.arc_negative(50, 50, 13, 2 * math.pi, 0)
    p.shape(build, "#d5ddd6")
    p.shine(38, 32, 10, 4, -30)


def icon_zen(p):
    p.ellipse(50, 80, 40, 8, "#5cb6d9", alpha=0.9)
    for angle, colour in ((-62, "#f7b6cf"), (62, "#f7b6cf"), (-32, PINK), (32, PINK), (0, "#f27aa9")):
        ctx = p.ctx
        ctx.save()
        ctx.translate(50, 76)
        ctx.rotate(math.radians(angle))
        p.path([("M", 0, 0), ("C", -16, -16, -12, -44, 0, -56), ("C", 12, -44, 16, -16, 0, 0),
                ("Z",)], colour)
        ctx.restore()
    p.shine(46, 40, 3, 8, 0)


def icon_back(p):
    p.poly([(10, 50), (44, 18), (44, 36), (88, 36), (88, 64), (44, 64), (44, 82)], CREAM, width=4)


def icon_calendar(p):
    p.rect(12, 18, 76, 72, 10, CREAM)
    p.rect(12, 18, 76, 22, 10, RED)
    p.rect(12, 30, 76, 10, 0, RED, line=False)
    p.stroke([(12, 40), (88, 40)], OUTLINE, 3.2)
    for x in (32, 68):
        p.rect(x - 4, 8, 8, 20, 4, GREY)
    for row in range(3):
        for col in range(4):
            colour = LEAF if (row, col) == (1, 2) else "#cfc6ad"
            p.rect(20 + col * 16, 47 + row * 13, 11, 9, 2, colour, line=(row, col) == (1, 2),
                   width=2)


def icon_scroll(p):
    p.rect(20, 16, 60, 70, 4, "#f1deb0")
    for y in (32, 44, 56, 68):
        p.stroke([(30, y), (70 if y != 68 else 56, y)], "#a88a5a", 4)
    p.rect(12, 8, 76, 14, 7, "#d9b97a")
    p.rect(12, 80, 76, 14, 7, "#d9b97a")
    p.circle(70, 72, 9, RED)


def icon_frame(p):
    p.rect(8, 14, 84, 72, 6, "#b37a40", width=3.6)
    p.rect(20, 26, 60, 48, 2, SKY, width=2.6)
    p.path([("M", 20, 74), ("L", 20, 60), ("C", 34, 48, 46, 50, 56, 58), ("C", 64, 52, 72, 52, 80, 58),
            ("L", 80, 74), ("Z",)], LEAF, width=2.6)
    p.circle(66, 38, 7, GOLD, width=2.2)


def icon_cart(p):
    p.stroke([(6, 18), (20, 18), (30, 66), (80, 66)], OUTLINE, 6)
    p.poly([(22, 28), (92, 28), (84, 58), (29, 58)], GOLD, width=3.4)
    for x in (40, 56, 72):
        p.stroke([(x, 30), (x - 1, 56)], "#b57f1e", 3)
    p.stroke([(25, 43), (88, 43)], "#b57f1e", 3)
    p.circle(36, 80, 8, "#5d646b")
    p.circle(74, 80, 8, "#5d646b")


def icon_plus(p):
    p.poly([(40, 12), (60, 12), (60, 40), (88, 40), (88, 60), (60, 60), (60, 88), (40, 88),
            (40, 60), (12, 60), (12, 40), (40, 40)], CREAM, width=4)


def icon_lock(p):
    p.arc_stroke(50, 42, 20, 180, 360, OUTLINE, 15)
    p.arc_stroke(50, 42, 20, 180, 360, "#c3ccd2", 8)
    p.stroke([(30, 42), (30, 50)], "#c3ccd2", 8)
    p.stroke([(70, 42), (70, 50)], "#c3ccd2", 8)
    p.rect(18, 46, 64, 46, 10, GOLD, width=3.6)
    p.circle(50, 64, 7, OUTLINE, line=False, shade=False)
    p.poly([(46, 66), (54, 66), (56, 82), (44, 82)], OUTLINE, line=False, shade=False)
    p.shine(34, 54, 8, 3, 0)


def icon_seed(p):
    p.ellipse(50, 84, 40, 12, SOIL)
    p.path([("M", 50, 52), ("C", 48, 38, 50, 30, 52, 22)], None, width=4.5)
    p.stroke([(50, 54), (50, 38), (52, 24)], LEAF_DARK, 4)
    p.path([("M", 52, 26), ("C", 60, 10, 80, 10, 86, 16), ("C", 80, 30, 62, 34, 52, 26), ("Z",)], LEAF)
    p.path([("M", 50, 34), ("C", 42, 20, 24, 22, 18, 28), ("C", 26, 40, 42, 42, 50, 34), ("Z",)], LEAF)
    p.path([("M", 30, 58), ("C", 30, 40, 70, 40, 70, 58), ("C", 70, 78, 58, 86, 50, 88),
            ("C", 42, 86, 30, 78, 30, 58), ("Z",)], "#b7793f")
    p.path([("M", 28, 60), ("C", 26, 44, 74, 44, 72, 60), ("C", 62, 64, 38, 64, 28, 60), ("Z",)],
           ACORN_CAP)
    p.shine(42, 72, 4, 7, 15)


def icon_water(p):
    p.path([("M", 50, 8), ("C", 62, 30, 82, 48, 82, 64), ("C", 82, 82, 68, 94, 50, 94),
            ("C", 32, 94, 18, 82, 18, 64), ("C", 18, 48, 38, 30, 50, 8), ("Z",)], WATER)
    p.shine(36, 62, 5, 12, 15)


def icon_upgrade(p):
    p.poly([(50, 8), (88, 48), (64, 48), (64, 90), (36, 90), (36, 48), (12, 48)], GOLD, width=4)
    p.shine(50, 30, 6, 8, 0)


def icon_check(p):
    p.poly([(10, 52), (24, 38), (42, 56), (78, 16), (92, 30), (42, 84)], LEAF, width=4)


def icon_timer(p):
    p.rect(42, 4, 16, 12, 3, GREY)
    p.circle(50, 56, 38, CREAM, width=4)
    p.stroke([(50, 56), (50, 32)], OUTLINE, 6)
    p.stroke([(50, 56), (66, 64)], OUTLINE, 6)
    p.circle(50, 56, 5, RED, width=2)


def icon_star(p):
    p.poly(star_points(50, 54, 44, 19), CREAM, width=4)


def icon_star_gold(p):
    p.poly(star_points(50, 54, 44, 19), GOLD, width=4)
    p.shine(40, 38, 6, 3, -30)


def icon_notifier(p):
    p.circle(50, 50, 40, RED, width=5)
    p.shine(38, 34, 12, 6, -30)


def icon_close(p):
    for a in (45, -45):
        ctx = p.ctx
        ctx.save()
        ctx.translate(50, 50)
        ctx.rotate(math.radians(a))
        p.rect(-11, -42, 22, 84, 6, RED, width=4)
        ctx.restore()


def icon_video(p):
    p.rect(8, 22, 84, 58, 14, RED, width=4)
    p.poly([(40, 36), (66, 51), (40, 66)], WHITE, width=3)


def icon_camera(p):
    p.rect(10, 28, 80, 56, 10, "#5d646b")
    p.rect(34, 16, 32, 16, 4, "#5d646b")
    p.circle(50, 56, 20, "#9fc6e8", width=4)
    p.circle(50, 56, 9, "#2e5e8c", line=False)
    p.circle(78, 38, 4, GOLD, width=2)


def logo(p):
    """The splash's oak (drawn on 100 x 125): a crown of leaf clouds on a sturdy trunk, two
    acorns hanging from it, on a round of meadow."""
    p.ellipse(50, 116, 40, 7, LEAF_DARK, shade=False)
    p.path([("M", 40, 116), ("C", 44, 96, 42, 80, 40, 66), ("L", 60, 66), ("C", 58, 80, 56, 96, 60, 116),
            ("Z",)], BARK)
    p.stroke([(50, 78), (36, 64)], BARK, 6)
    p.stroke([(52, 74), (66, 60)], BARK, 6)
    for x, y, r in ((26, 50, 20), (74, 50, 20), (50, 58, 22), (36, 33, 21), (64, 33, 21),
                    (50, 24, 21)):
        p.circle(x, y, r, LEAF)
    for x, y, r in ((50, 40, 20), (32, 46, 13), (68, 46, 13)):
        p.circle(x, y, r, LEAF, line=False)
    p.shine(42, 18, 12, 6, -20)
    draw_acorn(p, 30, 66, 0.16, -10)
    draw_acorn(p, 72, 64, 0.16, 12)


def badge_buy(p):
    """The badge of an item still to be bought: the eco leaf on a golden disc."""
    p.circle(50, 50, 44, GOLD, width=4)
    draw_leaf(p, 50, 52, 0.62)


def badge_in_use(p):
    """The badge of an item standing in another socket: two arrows swapping on a blue disc."""
    p.circle(50, 50, 44, WATER, width=4)
    p.arc_stroke(50, 50, 24, 200, 330, OUTLINE, 11)
    p.arc_stroke(50, 50, 24, 200, 330, CREAM, 6)
    p.arc_stroke(50, 50, 24, 20, 150, OUTLINE, 11)
    p.arc_stroke(50, 50, 24, 20, 150, CREAM, 6)
    p.poly([(78, 32), (80, 52), (64, 42)], CREAM, width=2.4)
    p.poly([(22, 68), (20, 48), (36, 58)], CREAM, width=2.4)


UI_ICONS = {
    "Eco": icon_eco, "Acorn": icon_acorn, "Gear": icon_gear, "Zen": icon_zen, "Back": icon_back,
    "Calendar": icon_calendar, "Scroll": icon_scroll, "Frame": icon_frame, "Cart": icon_cart,
    "Plus": icon_plus, "Lock": icon_lock, "Water": icon_water, "Upgrade": icon_upgrade,
    "Check": icon_check, "Timer": icon_timer, "Star": icon_star, "StarGold": icon_star_gold,
    "Notifier": icon_notifier, "Close": icon_close, "Video": icon_video, "Camera": icon_camera,
    "BadgeBuy": badge_buy, "BadgeInUse": badge_in_use,
}

# --------------------------------------------------------------------------------------------
# The animals: each by its shape, in its row's colour.


def wing_pair(p, colour, spots, lower, pointed=False):
    for side in (-1, 1):
        ctx = p.ctx
        ctx.save()
        ctx.translate(50, 50)
        ctx.scale(side, 1)
        if pointed:
            p.path([("M", 2, -4), ("C", 14, -40, 40, -44, 44, -30), ("C", 46, -14, 30, 0, 2, 4),
                    ("Z",)], colour)
        else:
            p.path([("M", 2, -4), ("C", 10, -44, 46, -46, 44, -20), ("C", 42, -4, 22, 2, 2, 4),
                    ("Z",)], colour)
        p.path([("M", 2, 4), ("C", 30, 2, 40, 22, 28, 34), ("C", 18, 42, 6, 30, 2, 8), ("Z",)], lower)
        for x, y, r, c in spots:
            p.circle(x, y, r, c, line=False, shade=False)
        ctx.restore()


def animal_butterfly_v1(p, colour):
    wing_pair(p, colour, [(30, -28, 6, BLACK), (36, -14, 3, WHITE), (22, 22, 4, BLACK)], "#f08a2c")
    p.ellipse(50, 52, 5, 24, BLACK)
    p.stroke([(48, 30), (40, 14)], BLACK, 2.6)
    p.stroke([(52, 30), (60, 14)], BLACK, 2.6)


def animal_butterfly_v2(p, colour):
    wing_pair(p, colour, [(26, -22, 4, "#f08a2c"), (20, 20, 3, "#f08a2c")], "#e6dc86",
              pointed=True)
    p.ellipse(50, 52, 4.5, 22, "#5a6b3c")
    p.stroke([(48, 32), (42, 16)], "#5a6b3c", 2.4)
    p.stroke([(52, 32), (58, 16)], "#5a6b3c", 2.4)


def animal_caterpillar(p, colour):
    segments = [(20, 66), (32, 58), (44, 62), (56, 56), (68, 60)]
    for x, y in segments:
        p.circle(x, y, 11, colour)
        if p.tone == "normal":
            p.circle(x, y + 6, 2.5, "#f6d55c", line=False, shade=False)
    p.circle(80, 46, 14, colour)
    p.eye(84, 43)
    p.stroke([(78, 33), (74, 20)], OUTLINE, 2.6)
    p.stroke([(86, 34), (92, 22)], OUTLINE, 2.6)
    for x, y in segments:
        p.stroke([(x, y + 10), (x, y + 16)], OUTLINE, 3)


def animal_beetle(p, colour):
    for y in (42, 56, 70):
        p.stroke([(24, y - 6), (76, y + 6)], OUTLINE, 3.2)
        p.stroke([(76, y - 6), (24, y + 6)], OUTLINE, 3.2)
    p.circle(50, 24, 10, BLACK)
    p.stroke([(46, 16), (38, 6)], OUTLINE, 2.6)
    p.stroke([(54, 16), (62, 6)], OUTLINE, 2.6)
    p.ellipse(50, 58, 25, 32, colour)
    p.stroke([(50, 28), (50, 90)], OUTLINE, 3)
    p.shine(40, 44, 5, 12, 10)
    p.shine(60, 44, 5, 12, -10)


def animal_bee(p, colour):
    p.ellipse(38, 30, 14, 20, WHITE, -25, alpha=0.75)
    p.ellipse(60, 28, 14, 20, WHITE, 25, alpha=0.75)
    p.poly([(84, 58), (96, 62), (84, 66)], BLACK)
    p.ellipse(52, 62, 32, 22, colour)
    ctx = p.ctx
    ctx.save()
    ctx.new_path()
    ctx.arc(52, 62, 30, 0, 2 * math.pi)
    ctx.clip()
    for x in (46, 60, 74):
        p.rect(x, 36, 7, 52, 0, BLACK, line=False, shade=False)
    ctx.restore()
    p.circle(20, 58, 13, BLACK)
    p.eye(16, 55, 2.6) if p.tone != "normal" else p.circle(16, 55, 3, WHITE, line=False, shade=False)
    p.stroke([(18, 46), (12, 34)], OUTLINE, 2.4)
    p.stroke([(24, 46), (28, 34)], OUTLINE, 2.4)


def animal_snail(p, colour):
    p.path([("M", 8, 80), ("C", 8, 70, 20, 66, 30, 66), ("L", 86, 66), ("C", 92, 66, 94, 80, 86, 82),
            ("L", 14, 84), ("Z",)], "#d9c7a5")
    p.stroke([(20, 66), (14, 44)], OUTLINE, 3)
    p.stroke([(28, 66), (28, 46)], OUTLINE, 3)
    p.circle(14, 44, 3.5, BLACK, line=False)
    p.circle(28, 46, 3.5, BLACK, line=False)
    p.circle(58, 46, 28, colour)
    ctx = p.ctx
    ctx.new_path()
    for i in range(120):
        t = i / 119.0 * 3.2 * math.pi
        r = 2 + 22 * (1 - t / (3.2 * math.pi))
        x, y = 58 + r * math.cos(t), 46 + r * math.sin(t)
        (ctx.move_to if i == 0 else ctx.line_to)(x, y)
    ctx.set_source_rgba(*rgb(OUTLINE), 0.7)
    ctx.set_line_width(3)
    ctx.stroke()
    p.shine(48, 30, 8, 4, -30)


def bird_body(p, colour, belly, beak, upright=False, tail=None):
    if upright:
        p.poly([(56, 84), (66, 98), (48, 96)], tail or colour)
        p.ellipse(50, 56, 26, 34, colour)
        p.ellipse(52, 64, 16, 22, belly, line=False)
    else:
        p.poly([(20, 60), (4, 48), (8, 70)], tail or colour)
        p.ellipse(50, 60, 34, 26, colour)
        p.ellipse(56, 70, 22, 14, belly, line=False)
        p.path([("M", 30, 52), ("C", 40, 44, 60, 48, 62, 62), ("C", 50, 66, 36, 64, 30, 52), ("Z",)],
               lighter_hex(colour, -0.12))
    p.stroke([(44, 84), (42, 94)], "#e07a2e", 3)
    p.stroke([(56, 84), (58, 94)], "#e07a2e", 3)
    return beak


def lighter_hex(text, amount):
    c = lighter(rgb(text), amount)
    return "#%02x%02x%02x" % tuple(int(round(v * 255)) for v in c)


def animal_smallbird(p, colour):
    bird_body(p, "#9c6b43", "#ecd9b5", None)
    p.circle(72, 40, 16, "#9c6b43")
    p.path([("M", 62, 30), ("C", 66, 24, 80, 24, 84, 32), ("C", 76, 32, 68, 34, 62, 30), ("Z",)],
           colour)
    p.poly([(86, 40), (98, 44), (86, 48)], "#f2a93b")
    p.eye(76, 38)


def animal_woodpecker(p, colour):
    p.poly([(40, 80), (30, 98), (46, 94)], BLACK)
    p.ellipse(46, 58, 20, 30, BLACK)
    p.ellipse(52, 62, 11, 20, WHITE, line=False)
    p.circle(56, 28, 15, WHITE)
    p.path([("M", 42, 24), ("C", 44, 8, 66, 8, 70, 20), ("C", 60, 22, 50, 24, 42, 24), ("Z",)], colour)
    p.poly([(68, 26), (96, 30), (68, 34)], "#8a8f96")
    p.eye(60, 27)
    p.stroke([(50, 88), (56, 94)], "#8a8f96", 3)


def animal_owl(p, colour):
    p.poly([(26, 24), (30, 6), (42, 20)], colour)
    p.poly([(74, 24), (70, 6), (58, 20)], colour)
    p.ellipse(50, 56, 34, 38, colour)
    p.ellipse(50, 66, 20, 22, lighter_hex(colour, 0.12), line=False)
    for x in (36, 64):
        p.circle(x, 38, 12, WHITE)
        p.circle(x, 38, 7, GOLD, line=False)
        p.eye(x, 38, 4)
    p.poly([(45, 48), (55, 48), (50, 58)], "#e89a2c", width=2)
    for x in (40, 50, 60):
        p.stroke([(x - 4, 72), (x, 76), (x + 4, 72)], OUTLINE, 2, alpha=0.5)


def animal_squirrel(p, colour):
    p.path([("M", 40, 86), ("C", 4, 86, 2, 40, 18, 22), ("C", 30, 8, 48, 16, 44, 32),
            ("C", 40, 44, 26, 44, 30, 60), ("C", 32, 72, 44, 78, 40, 86), ("Z",)],
           lighter_hex(colour, -0.08))
    p.ellipse(58, 66, 18, 22, colour)
    p.ellipse(62, 72, 9, 12, "#f3e3c8", line=False)
    p.circle(66, 38, 16, colour)
    p.poly([(58, 26), (60, 12), (68, 24)], colour)
    p.eye(72, 36)
    p.circle(81, 41, 2.6, BLACK, line=False)
    draw_acorn(p, 70, 62, 0.26, 0, ACORN_CAP, "#5e3b1b")


def animal_bunny(p, colour):
    for x, a in ((38, -12), (62, 12)):
        p.ellipse(x, 28, 9, 24, colour, a)
        p.ellipse(x, 30, 4, 16, PINK, a, line=False)
    p.circle(50, 64, 28, colour)
    p.eye(40, 58)
    p.eye(60, 58)
    p.ellipse(50, 70, 5, 3.5, PINK)
    p.stroke([(50, 73), (50, 78)], OUTLINE, 2)
    for side in (-1, 1):
        p.stroke([(50 + side * 8, 72), (50 + side * 22, 70)], OUTLINE, 1.6, alpha=0.5)


def animal_deer(p, colour):
    for side in (-1, 1):
        x = 50 + side * 14
        p.stroke([(x, 28), (x + side * 8, 12), (x + side * 18, 4)], "#d8c49a", 6)
        p.stroke([(x + side * 8, 12), (x + side * 2, 2)], "#d8c49a", 5)
        p.stroke([(x + side * 12, 8), (x + side * 24, 14)], "#d8c49a", 5)
        p.ellipse(50 + side * 30, 40, 12, 6, colour, side * 25)
    p.path([("M", 28, 36), ("C", 28, 22, 72, 22, 72, 36), ("C", 72, 60, 60, 90, 50, 92),
            ("C", 40, 90, 28, 60, 28, 36), ("Z",)], colour)
    p.ellipse(50, 78, 11, 12, "#f3e3c8", line=False)
    p.ellipse(50, 84, 6, 4, BLACK)
    p.eye(40, 46)
    p.eye(60, 46)


def animal_fox(p, colour):
    p.poly([(20, 10), (40, 30), (24, 42)], colour)
    p.poly([(80, 10), (60, 30), (76, 42)], colour)
    p.poly([(24, 18), (34, 30), (26, 34)], BLACK, line=False)
    p.poly([(76, 18), (66, 30), (74, 34)], BLACK, line=False)
    p.path([("M", 14, 44), ("C", 20, 24, 80, 24, 86, 44), ("C", 80, 64, 60, 86, 50, 90),
            ("C", 40, 86, 20, 64, 14, 44), ("Z",)], colour)
    p.path([("M", 16, 50), ("C", 30, 58, 44, 60, 50, 90), ("C", 56, 60, 70, 58, 84, 50),
            ("C", 76, 68, 60, 86, 50, 90), ("C", 40, 86, 24, 68, 16, 50), ("Z",)], WHITE, line=False)
    p.ellipse(50, 86, 6, 4.5, BLACK)
    p.eye(38, 50)
    p.eye(62, 50)


def animal_hedgehog(p, colour):
    spikes = []
    for i in range(15):
        a = math.radians(195 + i * 150 / 14)
        r = 40 if i % 2 == 0 else 30
        spikes.append((44 + r * math.cos(a), 64 + r * 0.9 * math.sin(a)))
    p.poly([(8, 72)] + spikes + [(80, 72)], colour)
    p.path([("M", 56, 74), ("C", 60, 52, 82, 50, 96, 66), ("C", 90, 76, 72, 82, 56, 74), ("Z",)],
           "#e8d2ae")
    p.circle(96, 66, 4, BLACK, line=False)
    p.eye(78, 60)
    p.path([("M", 8, 72), ("L", 60, 72), ("C", 58, 84, 20, 86, 8, 72), ("Z",)], "#e8d2ae")
    p.stroke([(26, 82), (26, 90)], OUTLINE, 3)
    p.stroke([(50, 82), (50, 90)], OUTLINE, 3)


def bear_head(p, colour, muzzle="#d9b48a"):
    p.circle(24, 28, 13, colour)
    p.circle(76, 28, 13, colour)
    p.circle(24, 28, 6, muzzle, line=False)
    p.circle(76, 28, 6, muzzle, line=False)
    p.circle(50, 56, 36, colour)
    p.ellipse(50, 70, 16, 13, muzzle)
    p.ellipse(50, 64, 7, 5, BLACK)
    p.stroke([(50, 69), (50, 76)], OUTLINE, 2.4)
    p.eye(36, 50)
    p.eye(64, 50)


def animal_bear(p, colour):
    bear_head(p, colour)


def animal_lizard(p, colour):
    p.path([("M", 10, 70), ("C", 30, 50, 40, 76, 60, 60), ("C", 72, 50, 84, 44, 92, 50),
            ("C", 84, 60, 72, 64, 62, 70), ("C", 44, 84, 28, 70, 10, 70), ("Z",)], colour)
    for x in (38, 58):
        p.stroke([(x, 66), (x - 6, 80)], OUTLINE, 3.2)
        p.stroke([(x, 66), (x + 6, 54)], OUTLINE, 3.2)
    p.eye(84, 49, 2.4)


ANIMAL_DRAWINGS = {
    "Butterfly_V1": animal_butterfly_v1, "Butterfly_V2": animal_butterfly_v2,
    "Caterpillar_V1": animal_caterpillar, "Beetle_V1": animal_beetle, "Bee_V1": animal_bee,
    "Snail_V1": animal_snail, "SmallBird_V1": animal_smallbird,
    "Woodpecker_V1": animal_woodpecker, "Owl_V1": animal_owl, "Squirrel_V1": animal_squirrel,
    "Bunny_V1": animal_bunny, "Deer_V1": animal_deer, "Fox_V1": animal_fox,
    "Hedgehog_V1": animal_hedgehog, "Bear_V1": animal_bear,
}


def sparkles(p, points):
    for x, y, r in points:
        p.poly(star_points(x, y, r, r * 0.35, 4), WHITE if p.tone == "normal" else GREY,
               width=1.6)


def mythical_deer(p, colour):
    animal_deer(p, colour)
    sparkles(p, [(12, 60, 8), (88, 64, 7), (50, 8, 6)])


def mythical_unicorn(p, colour):
    p.path([("M", 58, 14), ("C", 82, 18, 92, 44, 84, 70), ("C", 80, 54, 74, 40, 62, 36), ("Z",)],
           "#b48cf0")
    p.path([("M", 30, 30), ("C", 44, 14, 70, 22, 72, 42), ("C", 74, 60, 70, 80, 56, 90),
            ("C", 44, 96, 24, 86, 24, 72), ("C", 26, 60, 36, 56, 30, 30), ("Z",)], colour)
    p.poly([(38, 28), (30, 2), (48, 24)], GOLD, width=2.6)
    p.ellipse(40, 80, 12, 9, "#f7e4ef", line=False)
    p.circle(36, 82, 2.4, BLACK, line=False)
    p.eye(52, 48)
    sparkles(p, [(14, 48, 7), (86, 86, 6)])


def mythical_bear(p, colour):
    bear_head(p, colour, "#eef2ff")
    sparkles(p, [(10, 60, 7), (90, 62, 7), (50, 12, 6)])


MYTHICAL_DRAWINGS = {"MysticalDeer_V1": mythical_deer, "Unicorn_V1": mythical_unicorn,
                     "MysticalBear_V1": mythical_bear}

# --------------------------------------------------------------------------------------------
# The habitat items.


def grass(p, x, y, scale=1.0):
    for dx, h, lean in ((-6, 14, -4), (0, 18, 0), (6, 13, 4)):
        p.stroke([(x + dx * scale, y), (x + (dx + lean) * scale, y - h * scale)], LEAF_DARK, 3)


def item_dandelion(p, colour):
    p.path([("M", 50, 92), ("C", 30, 86, 20, 76, 18, 70), ("C", 30, 74, 40, 80, 50, 92), ("Z",)], LEAF)
    p.path([("M", 50, 92), ("C", 70, 86, 80, 76, 84, 68), ("C", 72, 74, 60, 80, 50, 92), ("Z",)], LEAF)
    p.stroke([(50, 92), (50, 44)], LEAF_DARK, 6)
    for i in range(14):
        a = 2 * math.pi * i / 14
        p.ellipse(50 + 18 * math.cos(a), 32 + 18 * math.sin(a), 11, 5, colour,
                  math.degrees(a), width=2.2)
    p.circle(50, 32, 11, "#f5a623", width=2.4)


def item_rock(p, colour):
    p.path([("M", 10, 84), ("C", 8, 60, 22, 36, 44, 30), ("C", 66, 24, 90, 44, 92, 84), ("Z",)], colour)
    p.path([("M", 56, 84), ("C", 58, 66, 70, 56, 84, 56), ("C", 90, 66, 92, 76, 92, 84), ("Z",)],
           lighter_hex(colour, -0.1), width=2.6)
    p.stroke([(36, 46), (44, 58), (40, 66)], OUTLINE, 2.4, alpha=0.5)
    p.shine(36, 42, 10, 5, -25)
    grass(p, 16, 86)
    grass(p, 86, 86, 0.8)


def item_burrow(p, colour):
    p.path([("M", 4, 88), ("C", 10, 40, 90, 40, 96, 88), ("Z",)], colour)
    p.path([("M", 30, 88), ("C", 30, 58, 70, 58, 70, 88), ("Z",)], "#2a1a10")
    p.shine(26, 62, 8, 4, -30)
    grass(p, 14, 90)
    grass(p, 82, 90)


def item_moss(p, colour):
    p.ellipse(50, 74, 42, 18, GREY)
    for x, y, r in ((24, 62, 14), (40, 54, 16), (58, 52, 17), (76, 60, 14), (50, 64, 16)):
        p.circle(x, y, r, colour)
    for x, y in ((34, 50), (56, 46), (72, 56)):
        p.circle(x, y, 3, "#a7d676", line=False, shade=False)


def ivy_leaf(p, x, y, angle, size=1.0):
    ctx = p.ctx
    ctx.save()
    ctx.translate(x, y)
    ctx.rotate(math.radians(angle))
    ctx.scale(size, size)
    p.path([("M", 0, 0), ("C", -14, -2, -16, -12, -8, -16), ("C", -10, -26, 2, -30, 0, -20),
            ("C", 2, -30, 14, -26, 8, -16), ("C", 16, -12, 14, -2, 0, 0), ("Z",)], "#4c8c4a",
           width=2.4)
    ctx.restore()


def item_ivy(p, colour):
    p.rect(30, 4, 40, 92, 6, BARK)
    p.stroke([(38, 10), (38, 90)], "#5c3a1f", 2, alpha=0.6)
    p.stroke([(60, 10), (60, 90)], "#5c3a1f", 2, alpha=0.6)
    ctx = p.ctx
    ctx.new_path()
    ctx.move_to(50, 96)
    ctx.curve_to(20, 70, 80, 50, 48, 6)
    ctx.set_source_rgb(*p.colour(colour))
    ctx.set_line_width(4)
    ctx.stroke()
    for x, y, a in ((36, 80, -40), (64, 62, 40), (38, 44, -50), (60, 26, 30), (44, 12, -20)):
        ivy_leaf(p, x, y, a, 1.15)


def item_mushroom(p, colour):
    p.path([("M", 38, 92), ("C", 38, 70, 40, 56, 42, 50), ("L", 58, 50), ("C", 60, 56, 62, 70, 62, 92),
            ("Z",)], "#f3ead6")
    p.path([("M", 8, 56), ("C", 8, 20, 92, 20, 92, 56), ("C", 70, 62, 30, 62, 8, 56), ("Z",)], colour)
    for x, y, r in ((30, 38, 6), (52, 30, 7), (72, 42, 5), (46, 48, 4)):
        p.circle(x, y, r, WHITE, line=False, shade=False)
    grass(p, 26, 94)
    grass(p, 74, 94)


def item_knothole(p, colour):
    p.rect(14, 4, 72, 92, 8, colour)
    for x in (24, 76):
        p.stroke([(x, 10), (x, 90)], OUTLINE, 2, alpha=0.35)
    p.ellipse(50, 50, 22, 28, lighter_hex(colour, 0.1), width=3)
    p.ellipse(50, 52, 14, 19, "#1c120a", width=2.4)


def item_heapofleaves(p, colour):
    for x, y, a, c in ((24, 74, -30, "#c4552c"), (72, 74, 30, "#e6a23c"), (50, 70, 0, colour),
                       (34, 58, -60, "#e6a23c"), (64, 56, 50, "#c4552c"), (48, 44, -10, colour)):
        draw_leaf(p, x, y, 0.42, a + 45, c)


def item_sturdynest(p, colour):
    for x, y in ((38, 46), (52, 42), (64, 48)):
        p.ellipse(x, y, 10, 13, "#bfe3ef")
    p.path([("M", 6, 50), ("C", 10, 90, 90, 90, 94, 50), ("C", 70, 60, 30, 60, 6, 50), ("Z",)], colour)
    for y in (60, 70):
        p.stroke([(16, y), (84, y + 2)], OUTLINE, 2, alpha=0.35)
    p.stroke([(12, 52), (88, 52)], lighter_hex(colour, -0.15), 4)


def item_beehive(p, colour):
    p.stroke([(50, 2), (50, 12)], BARK, 5)
    for i, (y, w) in enumerate(((18, 30), (32, 40), (46, 46), (60, 48), (74, 44))):
        p.rect(50 - w, y, w * 2, 16, 8, colour)
    p.ellipse(50, 82, 10, 8, "#2a1a10")
    p.circle(82, 24, 6, GOLD, width=2)
    p.ellipse(82, 18, 5, 4, WHITE, alpha=0.8, width=1.6)


ITEM_DRAWINGS = {
    "Dandelion": item_dandelion, "Rock": item_rock, "Burrow": item_burrow, "Moss": item_moss,
    "Ivy": item_ivy, "Mushroom": item_mushroom, "Knothole": item_knothole,
    "HeapOfLeaves": item_heapofleaves, "SturdyNest": item_sturdynest, "BeeHive": item_beehive,
}

# --------------------------------------------------------------------------------------------
# Offer, booster, consumable and mole-booster icons: a token (a coloured round ground) with its
# picture, so a shop tile reads at a glance.


def token(p, colour):
    p.circle(50, 50, 46, colour, width=3.6, shade=False)
    p.circle(50, 50, 39, lighter_hex(colour, 0.08), line=False, shade=False)


def small_arrow(p, x, y, size=1.0):
    p.poly([(x, y - 16 * size), (x + 13 * size, y), (x + 5 * size, y), (x + 5 * size, y + 14 * size),
            (x - 5 * size, y + 14 * size), (x - 5 * size, y), (x - 13 * size, y)], GOLD, width=2.6)


def pile(p, draw, count):
    """One, three or six of a picture, stacked."""
    places = {1: [(50, 52, 0.8)],
              3: [(34, 60, 0.55), (66, 60, 0.55), (50, 40, 0.55)],
              6: [(24, 68, 0.45), (50, 70, 0.45), (76, 68, 0.45), (36, 46, 0.45), (64, 46, 0.45),
                  (50, 24, 0.45)]}[count]
    for x, y, s in places:
        draw(p, x, y, s)


def consumable_nectar(p):
    token(p, "#f7c95c")
    p.rect(30, 36, 40, 46, 10, "#f3a712")
    p.rect(26, 26, 48, 12, 4, "#c9a071")
    p.shine(40, 52, 4, 10, 0)
    p.ellipse(68, 28, 12, 8, PINK, 30, width=2)


def consumable_seeds(p):
    token(p, "#d9c38c")
    for x, y, a in ((36, 40, -30), (58, 36, 20), (46, 58, 60), (66, 60, -10), (32, 66, 10)):
        p.ellipse(x, y, 7, 11, "#8d6a3c", a, width=2.4)


def consumable_berries(p):
    token(p, "#f2b8c6")
    draw_leaf(p, 62, 28, 0.35, 0)
    for x, y in ((38, 50), (58, 54), (46, 70), (66, 72), (30, 68)):
        p.circle(x, y, 11, "#c2185b", width=2.6)
        p.shine(x - 3, y - 4, 3, 2)


def consumable_fertiliser(p):
    token(p, "#b9d99a")
    p.path([("M", 28, 30), ("L", 72, 30), ("L", 78, 84), ("L", 22, 84), ("Z",)], "#a0703f")
    p.stroke([(28, 30), (72, 30)], "#6b4426", 6)
    draw_leaf(p, 50, 58, 0.38, 0)


CONSUMABLE_DRAWINGS = {1: consumable_nectar, 2: consumable_seeds, 3: consumable_berries,
                       4: consumable_fertiliser}


def booster_tree(p):
    token(p, "#8fd16a")
    p.rect(44, 50, 12, 32, 3, BARK)
    p.circle(50, 40, 22, LEAF)
    small_arrow(p, 76, 36, 0.9)


def booster_animals(p):
    token(p, "#f4c48a")
    p.ellipse(44, 62, 16, 13, BARK)
    for x, y in ((26, 44), (38, 34), (52, 34), (62, 44)):
        p.circle(x, y, 6, BARK)
    small_arrow(p, 76, 36, 0.9)


def booster_speed(p):
    token(p, "#9fd3f5")
    p.circle(46, 54, 26, CREAM)
    p.stroke([(46, 54), (46, 38)], OUTLINE, 4)
    p.stroke([(46, 54), (58, 58)], OUTLINE, 4)
    p.poly([(76, 14), (62, 44), (74, 44), (64, 72), (90, 36), (76, 36), (86, 14)], GOLD, width=2.6)


def booster_instant(p):
    token(p, "#c8e7b0")
    p.poly(star_points(50, 52, 40, 28, 10), "#fff3b0", width=2.2)
    draw_leaf(p, 50, 52, 0.55, 0)


BOOSTER_DRAWINGS = {1: booster_tree, 2: booster_animals, 3: booster_speed, 4: booster_instant}


def mole_token(p, draw):
    token(p, "#a9825c")
    draw(p)
    # the mole's claw at the foot of the token: what every mole reward shares
    for x in (38, 50, 62):
        p.ellipse(x, 86, 4, 7, "#f1c9b0", width=1.8)


MOLE_DRAWINGS = {
    "MOLE_ECOGEN": lambda p: (draw_leaf(p, 44, 46, 0.5, 0), small_arrow(p, 72, 40, 0.8)),
    "MOLE_INSTANTECO": lambda p: pile(p, lambda q, x, y, s: draw_leaf(q, x, y - 6, s * 0.7), 3),
    "MOLE_AUTOCOLLECT": lambda p: (p.arc_stroke(50, 44, 20, 0, 180, RED, 14),
                                   p.rect(24, 24, 12, 22, 2, GREY, width=2),
                                   p.rect(64, 24, 12, 22, 2, GREY, width=2)),
    "MOLE_GOLDENACORNS": lambda p: pile(p, lambda q, x, y, s: draw_acorn(q, x, y - 6, s * 0.7), 3),
    "MOLE_VISITS": lambda p: (booster_paw(p, 36, 48, 0.8), booster_paw(p, 64, 40, 0.8)),
    "MOLE_CAPACITY": lambda p: (p.rect(24, 30, 52, 40, 6, "#d9a25b"),
                                p.stroke([(24, 44), (76, 44)], OUTLINE, 2.6),
                                small_arrow(p, 50, 22, 0.7)),
}


def booster_paw(p, x, y, s):
    p.ellipse(x, y + 8 * s, 10 * s, 8 * s, BARK, width=2)
    for dx, dy in ((-10, -6), (-3, -12), (5, -12), (11, -6)):
        p.circle(x + dx * s, y + dy * s, 3.5 * s, BARK, width=1.6)


def offer_eco(count):
    return lambda p: (token(p, "#c8e7b0"),
                      pile(p, lambda q, x, y, s: draw_leaf(q, x, y, s), count))


def offer_hc(count):
    return lambda p: (token(p, "#f7dd9a"),
                      pile(p, lambda q, x, y, s: draw_acorn(q, x, y, s), count))


# --------------------------------------------------------------------------------------------
# Frames: nine-slice panels and buttons, and the polaroid frames of the gallery.


def frame_panel(ctx, w, h, fill, rim, alpha=0.96, radius=14, lip=None, rim_width=3):
    ctx.new_path()
    if lip:
        rounded(ctx, 1.5, 1.5, w - 3, h - 3, radius)
        ctx.set_source_rgb(*rgb(lip))
        ctx.fill()
        rounded(ctx, 1.5, 1.5, w - 3, h - 9, radius)
    else:
        rounded(ctx, 1.5, 1.5, w - 3, h - 3, radius)
    grad = cairo.LinearGradient(0, 0, 0, h)
    c = rgb(fill)
    grad.add_color_stop_rgba(0, *lighter(c, 0.07), alpha)
    grad.add_color_stop_rgba(1, *lighter(c, -0.05), alpha)
    ctx.set_source(grad)
    ctx.fill()
    ctx.new_path()
    rounded(ctx, 1.5, 1.5, w - 3, h - 3, radius)
    ctx.set_source_rgb(*rgb(rim))
    ctx.set_line_width(rim_width)
    ctx.stroke()


FRAME = 64          # pixels of a frame sprite
FRAME_BORDER = 22   # pixels of its nine-slice border


def frames():
    """name -> (pixel size, border (left, bottom, right, top), painter of the context)."""
    square = (FRAME, FRAME)
    border = [FRAME_BORDER] * 4
    out = {
        "Panel": (square, border, lambda c: frame_panel(c, FRAME, FRAME, PANEL, PANEL_RIM)),
        "Parchment": (square, border, lambda c: frame_panel(c, FRAME, FRAME, "#f3e6c4", "#a3794a")),
        "Counter": (square, border, lambda c: frame_panel(c, FRAME, FRAME, "#0f2016", PANEL_RIM,
                                                          0.88, 28)),
        "Track": (square, border, lambda c: frame_panel(c, FRAME, FRAME, "#0b1710", "#3a6442",
                                                        0.9, 10)),
        "Button": (square, border, lambda c: frame_panel(c, FRAME, FRAME, BUTTON, OUTLINE, 1, 14,
                                                         BUTTON_LIP)),
        "ButtonPressed": (square, border, lambda c: pressed(c, BUTTON)),
        "ButtonLocked": (square, border, lambda c: frame_panel(c, FRAME, FRAME, LOCKED, OUTLINE, 1, 14,
                                                               LOCKED_LIP)),
        "ButtonGold": (square, border, lambda c: frame_panel(c, FRAME, FRAME, GOLD, OUTLINE, 1, 14,
                                                             "#b57f1e")),
        "ButtonGoldPressed": (square, border, lambda c: pressed(c, GOLD)),
        "Shade": (square, border, lambda c: shade(c)),
        "RowActive": (square, border, lambda c: frame_panel(c, FRAME, FRAME, "#4d8c3f", "#9bd17f",
                                                            1, 12)),
        "RowInactive": (square, border, lambda c: frame_panel(c, FRAME, FRAME, "#2f3a33", "#56635a",
                                                              1, 12)),
        "RowNext": (square, border, lambda c: frame_panel(c, FRAME, FRAME, "#9a7a2a", GOLD, 1, 12)),
        "Slot": (square, border, lambda c: frame_panel(c, FRAME, FRAME, "#f3e6c4", "#a3794a", 1, 12)),
        "Clear": ((8, 8), [0, 0, 0, 0], lambda c: None),
        "Backdrop": ((4, 512), [0, 0, 0, 0], backdrop),
    }
    # The tree-upgrade button's grounds, at the bottom bar's size (its native size when maxed):
    # golden while the next level can be paid or completed, a muted green otherwise.
    w, h = 110 * SCALE, 90 * SCALE
    out["UpgradeActive"] = ((w, h), [28] * 4, lambda c: frame_panel(c, w, h, GOLD, OUTLINE, 1, 18,
                                                                       "#b57f1e", 4))
    out["UpgradeInactive"] = ((w, h), [28] * 4, lambda c: frame_panel(c, w, h, "#3d6b47", OUTLINE,
                                                                         1, 18, "#294a31", 4))
    # Polaroids: a white card with the rarity's rim, its photo window open (transparent), a wide
    # foot; the close-up one narrower; the locked one dark.
    for rarity, name in ((game.NORMAL, "Normal"), (game.RARE, "Rare"), (game.EPIC, "Epic"),
                         (game.LEGENDARY, "Legendary")):
        rim = RARITY[rarity]
        out["Polaroid" + name] = ((96, 128), [20, 44, 20, 20],
                                  lambda c, rim=rim: polaroid(c, 96, 128, CREAM, rim, 44))
        out["PolaroidClose" + name] = ((96, 96), [20, 20, 20, 20],
                                       lambda c, rim=rim: polaroid(c, 96, 96, CREAM, rim, 20))
        out["PolaroidLocked" + name] = ((96, 128), [20, 44, 20, 20],
                                        lambda c, rim=rim: polaroid(c, 96, 128, "#4a524e", rim, 44))
    return out


def backdrop(ctx):
    """The menus' full-screen ground: a forest green, lighter at the top."""
    grad = cairo.LinearGradient(0, 0, 0, 512)
    grad.add_color_stop_rgb(0, *rgb("#2c5a3a"))
    grad.add_color_stop_rgb(0.55, *rgb("#1b3a26"))
    grad.add_color_stop_rgb(1, *rgb("#102417"))
    ctx.set_source(grad)
    ctx.paint()


def pressed(ctx, fill):
    """A pressed button: the face down on its lip, a shade darker."""
    ctx.translate(0, 5)
    frame_panel(ctx, FRAME, FRAME - 5, lighter_hex(fill, -0.08), OUTLINE, 1, 14)


def shade(ctx):
    ctx.new_path()
    rounded(ctx, 0, 0, FRAME, FRAME, 14)
    ctx.set_source_rgba(0, 0, 0, 0.28)
    ctx.fill()


def polaroid(ctx, w, h, card, rim, foot):
    ctx.new_path()
    rounded(ctx, 2, 2, w - 4, h - 4, 8)
    ctx.rectangle(w - 20, 20, -(w - 40), h - 20 - foot)  # the window, wound the other way
    ctx.set_source_rgb(*rgb(card))
    ctx.fill()
    ctx.new_path()
    rounded(ctx, 2, 2, w - 4, h - 4, 8)
    ctx.set_source_rgb(*rgb(rim))
    ctx.set_line_width(4)
    ctx.stroke()
    ctx.rectangle(19, 19, w - 38, h - 18 - foot)
    ctx.set_source_rgba(0, 0, 0, 0.25)
    ctx.set_line_width(2)
    ctx.stroke()


# --------------------------------------------------------------------------------------------
# Composites: the round HUD buttons (a frame with its icon, so the image the HUD swaps holds
# both) and the veil a lockable button shows while locked, sized to the button.


def round_button(ctx, size, icon, tone, pressed_down):
    s = size * SCALE
    ctx.save()
    dy = 4 if pressed_down else 0
    if not pressed_down:
        ctx.arc(s / 2, s / 2 + 3, s / 2 - 3, 0, 2 * math.pi)
        ctx.set_source_rgb(*rgb(BUTTON_LIP if tone == "normal" else LOCKED_LIP))
        ctx.fill()
    ctx.arc(s / 2, s / 2 - 2 + dy, s / 2 - 5, 0, 2 * math.pi)
    face = BUTTON if tone == "normal" else LOCKED
    if pressed_down:
        face = lighter_hex(face, -0.08)
    grad = cairo.LinearGradient(0, 0, 0, s)
    grad.add_color_stop_rgb(0, *lighter(rgb(face), 0.08))
    grad.add_color_stop_rgb(1, *lighter(rgb(face), -0.06))
    ctx.set_source(grad)
    ctx.fill_preserve()
    ctx.set_source_rgb(*rgb(OUTLINE))
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.translate(s * 0.2, s * 0.18 + dy)
    ctx.scale(s * 0.6 / 100, s * 0.6 / 100)
    icon(Pen(ctx, "normal" if tone == "normal" else "dark"))
    ctx.restore()


def veil(ctx, w, h):
    """The locked look of a button: a grey veil over it with the lock in the corner."""
    ctx.new_path()
    rounded(ctx, 0, 0, w, h, 12)
    ctx.set_source_rgba(0.22, 0.25, 0.24, 0.62)
    ctx.fill()
    size = min(w, h) * 0.5
    ctx.save()
    ctx.translate(w - size * 0.98, h * 0.02)
    ctx.scale(size / 100, size / 100)
    icon_lock(Pen(ctx))
    ctx.restore()


# --------------------------------------------------------------------------------------------
# Writing.

manifests = {}  # bundle -> asset -> entry


def surface_png(bundle, asset, width, height, paint, border=None):
    folder = os.path.join(BUNDLES, bundle)
    os.makedirs(folder, exist_ok=True)
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
    ctx = cairo.Context(surface)
    ctx.set_antialias(cairo.ANTIALIAS_BEST)
    paint(ctx)
    surface.flush()
    surface.write_to_png(os.path.join(folder, asset + ".png"))
    entry = {"kind": "sprite", "file": asset + ".png", "pixelsPerUnit": PIXELS_PER_UNIT}
    if border:
        entry["border"] = border
    manifests.setdefault(bundle, {})[asset] = entry


def drawing(bundle, asset, size, draw, tone="normal", margin=4):
    """A 100 x 100 drawing as a `size`-point sprite (2x pixels), a small margin around it."""
    pixels = size * SCALE

    def paint(ctx):
        inner = pixels * (100 - 2 * margin) / 100.0
        ctx.translate(pixels * margin / 100.0, pixels * margin / 100.0)
        ctx.scale(inner / 100.0, inner / 100.0)
        draw(Pen(ctx, tone))
    surface_png(bundle, asset, pixels, pixels, paint)


def write_manifests():
    for bundle, assets in manifests.items():
        with open(os.path.join(BUNDLES, bundle, "manifest.json"), "w") as out:
            json.dump({"assets": dict(sorted(assets.items()))}, out, indent=1)
            out.write("\n")


def sprite_bundles():
    """The bundle folders this script writes (sprite-only folders of the content)."""
    names = {"icons", "frames", "itemsprites", "darkitemsprites", "daysevenmythicalsprites",
             "consumableoffericons", "boosteroffericons", "moleboosteroffericons", "offericons",
             "categoryicons"}
    for animal in game.ANIMALS:
        base = game.clean(animal[0]).lower()
        names |= {base + "animalsprites", base + "darkanimalsprites"}
    for mythical in game.MYTHICALS:
        base = game.clean(mythical[0]).lower()
        names |= {base + "mythicalsprites", base + "darkmythicalsprites"}
    return names


# The category pictures: one drawing per animal type and item type, in white and dark.
ANIMAL_TYPE_DRAWINGS = {
    game.INSECT: ("Bee_V1", "#F4A259"), game.RODENT: ("Squirrel_V1", "#D4A373"),
    game.BIRD: ("SmallBird_V1", "#8CB369"), game.HERBIVORE: ("Bunny_V1", "#E9EDC9"),
    game.CARNIVORE: ("Fox_V1", "#F77F00"), game.OMNIVORE: ("Bear_V1", "#6F4518"),
}
ANIMAL_TYPE_NAMES = {game.INSECT: "Insect", game.RODENT: "Rodent", game.BIRD: "Bird",
                     game.HERBIVORE: "Herbivore", game.CARNIVORE: "Carnivore",
                     game.OMNIVORE: "Omnivore", game.REPTILE: "Reptile"}
ITEM_TYPE_DRAWINGS = {game.ROOT: ("Root", "Burrow"), game.GROUND: ("Ground", "Dandelion"),
                      game.BARK: ("Bark", "Ivy"), game.STEMHOLE: ("StemHole", "Knothole"),
                      game.TRUNK: ("Trunk", "Knothole"), game.TREETOP: ("Treetop", "SturdyNest")}

# The sizes of the locked veils, one per lockable button size (points).
VEILS = [(100, 80), (32, 32)]
ROUND_BUTTONS = {"Back": icon_back, "Gear": icon_gear, "Zen": icon_zen}
ROUND_BUTTON = 64


def drawing_of(table, name):
    if name not in table:
        sys.exit("make_art.py: no drawing for %s: add one beside the others" % name)
    return table[name]


def main():
    for name in sprite_bundles():
        shutil.rmtree(os.path.join(BUNDLES, name), ignore_errors=True)
    for name, draw in UI_ICONS.items():
        drawing("icons", name, ICON, draw)
    drawing("icons", "Seed", SEED, icon_seed)
    surface_png("icons", "Logo", 128 * SCALE, 160 * SCALE, lambda c: (
        c.scale(128 * SCALE / 100.0, 128 * SCALE / 100.0), logo(Pen(c))))
    for name, draw in ROUND_BUTTONS.items():
        for tone, suffix, downs in (("normal", "", (False, True)), ("dark", "Disabled", (False,))):
            for down in downs:
                pixels = ROUND_BUTTON * SCALE
                surface_png("icons", "Round%s%s%s" % (name, suffix, "Pressed" if down else ""),
                            pixels, pixels,
                            lambda c, d=draw, t=tone, dn=down: round_button(c, ROUND_BUTTON, d, t, dn))
    pixels = ROUND_BUTTON * SCALE
    surface_png("icons", "ShadeRound", pixels, pixels, lambda c: (
        c.arc(pixels / 2, pixels / 2 - 2, pixels / 2 - 5, 0, 2 * math.pi),
        c.set_source_rgba(0, 0, 0, 0.3), c.fill()))
    for w, h in VEILS:
        surface_png("icons", "Locked_%dx%d" % (w, h), w * SCALE, h * SCALE,
                    lambda c, w=w, h=h: veil(c, w * SCALE, h * SCALE))
    for name, (size, border, paint) in frames().items():
        surface_png("frames", name, size[0], size[1], paint, border)

    for animal in game.ANIMALS:
        name, base, colour = animal[0], game.clean(animal[0]).lower(), animal[5]
        draw = drawing_of(ANIMAL_DRAWINGS, name)
        drawing(base + "animalsprites", "Icon_" + name, CREATURE, lambda p, d=draw, c=colour: d(p, c))
        drawing(base + "darkanimalsprites", "Icon_Dark_" + name, CREATURE,
                lambda p, d=draw, c=colour: d(p, c), "dark")
    for item in game.ITEMS:
        name, colour = item[0], item[3]
        draw = drawing_of(ITEM_DRAWINGS, name)
        drawing("itemsprites", "Icon_" + name, CREATURE, lambda p, d=draw, c=colour: d(p, c))
        drawing("darkitemsprites", "Icon_Dark_" + name, CREATURE,
                lambda p, d=draw, c=colour: d(p, c), "dark")
    for mythical in game.MYTHICALS:
        name, base, colour = mythical[0], game.clean(mythical[0]).lower(), mythical[2]
        draw = drawing_of(MYTHICAL_DRAWINGS, name)
        drawing(base + "mythicalsprites", "Icon_" + name, CREATURE,
                lambda p, d=draw, c=colour: d(p, c))
        drawing(base + "darkmythicalsprites", "Icon_Dark_" + name, CREATURE,
                lambda p, d=draw, c=colour: d(p, c), "dark")
        drawing("daysevenmythicalsprites", name + "_Icon", CREATURE,
                lambda p, d=draw, c=colour: d(p, c))
    for consumable in game.CONSUMABLES:
        drawing("consumableoffericons", "CONSUMABLE_%d_OfferIcon" % consumable[0], OFFER,
                drawing_of(CONSUMABLE_DRAWINGS, consumable[0]))
    for booster in game.BOOSTERS:
        drawing("boosteroffericons", "BOOSTER_%d_Icon" % booster[0], OFFER,
                drawing_of(BOOSTER_DRAWINGS, booster[1]))
    for reward in game.MOLE_REWARDS:
        drawing("moleboosteroffericons", "MOLEBOOSTER_%d_Icon" % reward[0], OFFER,
                lambda p, d=drawing_of(MOLE_DRAWINGS, reward[4]): mole_token(p, d))
    for index, pack in enumerate(game.ECO_PACKS):
        drawing("offericons", pack[0].upper() + "_OfferIcon", OFFER, offer_eco((1, 3, 6)[index]))
    for index, pack in enumerate(game.HC_PACKS):
        drawing("offericons", pack[0].upper() + "_OfferIcon", OFFER, offer_hc((1, 3, 6)[index]))
    # The free eco offers, and the large currency pictures the mole's claim dialog names.
    for number in sorted(set(game.FREE_ECO_OFFERS) | {2}):
        drawing("offericons", "ECO_%d_OfferIcon" % number, OFFER, offer_eco((1, 3, 6)[number - 1]))
    drawing("offericons", "HC_3_OfferIcon", OFFER, offer_hc(6))
    # The golden-acorn reward of the daily-login calendar.
    drawing("offericons", "HC_2_OfferIcon", OFFER, offer_hc(3))
    for kind, (animal, colour) in ANIMAL_TYPE_DRAWINGS.items():
        name = ANIMAL_TYPE_NAMES[kind]
        for tone in ("white", "dark"):
            drawing("categoryicons", "Animal%s_%s" % (name, tone.capitalize()), CATEGORY,
                    lambda p, d=ANIMAL_DRAWINGS[animal], c=colour: d(p, c), tone)
    for tone in ("white", "dark"):
        drawing("categoryicons", "AnimalReptile_%s" % tone.capitalize(), CATEGORY,
                lambda p: animal_lizard(p, "#7fb069"), tone)
    for kind, (name, item) in ITEM_TYPE_DRAWINGS.items():
        colour = next(i[3] for i in game.ITEMS if i[0] == item)
        for tone in ("white", "dark"):
            drawing("categoryicons", "Item%s_%s" % (name, tone.capitalize()), CATEGORY,
                    lambda p, d=ITEM_DRAWINGS[item], c=colour: d(p, c), tone)
    write_manifests()


if __name__ == "__main__":
    main()

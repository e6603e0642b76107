#!/usr/bin/env python3
"""Draws the workbench's own artwork into app/resources/images/: the icons of the object tree,
the main window and the fit dock (32 x 32, RGBA), the splash image (600 x 380, transparent
rounded corners: its alpha channel is the splash screen's mask) and the colour bar (500 x 200,
computed along the same hue ramp as the program's colour ramp, blue on the left, red on the
right). Standard library only; every run writes the same bytes. Run it again only when the
artwork changes:
    scripts/drawArtwork.py app/resources/images
"""
import math
import os
import struct
import sys
import zlib

SS = 4  # supersampling per axis


class Canvas:
    def __init__(self, w, h, bg=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(bg) for _ in range(w * h)]

    def blend(self, x, y, rgba, cover):
        if not (0 <= x < self.w and 0 <= y < self.h) or cover <= 0:
            return
        r, g, b, a = rgba
        a = a / 255.0 * cover
        d = self.px[y * self.w + x]
        da = d[3] / 255.0
        oa = a + da * (1 - a)
        if oa <= 0:
            return
        for k, c in enumerate((r, g, b)):
            d[k] = int(round((c * a + d[k] * da * (1 - a)) / oa))
        d[3] = int(round(oa * 255))

    def shape(self, inside, rgba, box=None):
        """Fills every pixel by the share of its subsamples for which inside(x, y) holds."""
        x0, y0, x1, y1 = box or (0, 0, self.w, self.h)
        x0, y0 = max(0, int(x0) - 1), max(0, int(y0) - 1)
        x1, y1 = min(self.w, int(x1) + 2), min(self.h, int(y1) + 2)
        for y in range(y0, y1):
            for x in range(x0, x1):
                n = 0
                for j in range(SS):
                    for i in range(SS):
                        if inside(x + (i + 0.5) / SS, y + (j + 0.5) / SS):
                            n += 1
                if n:
                    self.blend(x, y, rgba, n / (SS * SS))

    def rect(self, x0, y0, x1, y1, rgba):
        self.shape(lambda x, y: x0 <= x <= x1 and y0 <= y <= y1, rgba, (x0, y0, x1, y1))

    def disc(self, cx, cy, r, rgba):
        self.shape(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, rgba,
                   (cx - r, cy - r, cx + r, cy + r))

    def ring(self, cx, cy, r, t, rgba):
        self.shape(lambda x, y: abs(math.hypot(x - cx, y - cy) - r) <= t / 2, rgba,
                   (cx - r - t, cy - r - t, cx + r + t, cy + r + t))

    def ellipse(self, cx, cy, rx, ry, rgba, t=None):
        def inside(x, y):
            q = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
            if t is None:
                return q <= 1
            return abs(math.sqrt(q) - 1) * min(rx, ry) <= t / 2
        self.shape(inside, rgba, (cx - rx - 2, cy - ry - 2, cx + rx + 2, cy + ry + 2))

    def line(self, ax, ay, bx, by, t, rgba):
        dx, dy = bx - ax, by - ay
        ll = dx * dx + dy * dy or 1e-9

        def inside(x, y):
            s = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / ll))
            return math.hypot(x - ax - s * dx, y - ay - s * dy) <= t / 2
        self.shape(inside, rgba, (min(ax, bx) - t, min(ay, by) - t, max(ax, bx) + t,
                                  max(ay, by) + t))

    def polyline(self, pts, t, rgba, closed=False):
        seq = pts + [pts[0]] if closed else pts
        for (ax, ay), (bx, by) in zip(seq, seq[1:]):
            self.line(ax, ay, bx, by, t, rgba)

    def polygon(self, pts, rgba):
        def inside(x, y):
            c = False
            for (ax, ay), (bx, by) in zip(pts, pts[1:] + pts[:1]):
                if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                    c = not c
            return c
        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        self.shape(inside, rgba, (min(xs), min(ys), max(xs), max(ys)))

    def png(self, path):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            for x in range(self.w):
                raw.extend(self.px[y * self.w + x])

        def chunk(tag, data):
            c = struct.pack(">I", len(data)) + tag + data
            return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
        data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6,
                                                                  0, 0, 0))
        data += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
        with open(path + ".tmp", "wb") as f:
            f.write(data)
        os.replace(path + ".tmp", path)


def ramp(v):
    """The program's hue ramp: 0 blue, 0.25 cyan, 0.5 green, 0.75 yellow, 1 red."""
    v = min(max(v, 0.0), 1.0)
    h = (1 - v) * 240 / 60
    i = math.floor(h)
    f = h - i
    w = 1 - f
    g = 1 - w
    return [(1, g, 0), (w, 1, 0), (0, 1, g), (0, w, 1), (g, 0, 1)][i]


def rgb(v, a=255):
    return tuple(int(c * 255.0) for c in ramp(v)) + (a,)


BLACK = (40, 40, 48, 255)
BLUE = (30, 90, 200, 255)
LIGHT = (235, 240, 250, 255)
GRAY = (140, 140, 140, 255)
RED = (205, 40, 40, 255)
GREEN = (40, 160, 70, 255)
YELLOW = (240, 200, 40, 255)


def cloud(c, colour=None):
    """A small point cloud inside a dashed box: the workbench's own object glyph."""
    c.polyline([(4, 6), (26, 6), (26, 28), (4, 28)], 1.2, (90, 90, 90, 255), closed=True)
    state = 12345
    for k in range(22):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        x = 7 + (state >> 8) % 17
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        y = 9 + (state >> 8) % 16
        c.disc(x + 0.5, y + 0.5, 1.5, colour or rgb(k / 21.0))


def eye(c, crossed):
    c.ellipse(16, 16, 13, 8, LIGHT)
    c.ellipse(16, 16, 13, 8, BLACK, t=1.6)
    c.disc(16, 16, 5, BLUE)
    c.disc(16, 16, 2.2, BLACK)
    if crossed:
        c.line(5, 27, 27, 5, 3, RED)


def cube(c, face):
    """A cube in oblique view; `face` names the face drawn in colour."""
    front = [(5, 11), (21, 11), (21, 27), (5, 27)]
    d = (6, -6)
    back = [(x + d[0], y + d[1]) for x, y in front]
    faces = {
        "front": front,
        "back": back,
        "top": [front[0], front[1], back[1], back[0]],
        "bottom": [front[3], front[2], back[2], back[3]],
        "left": [front[0], front[3], back[3], back[0]],
        "right": [front[1], front[2], back[2], back[1]],
    }
    if face:
        c.polygon(faces[face], (90, 150, 230, 230))
    c.polyline(front, 1.3, BLACK, closed=True)
    c.polyline(back, 1.0, GRAY, closed=True)
    for a, b in zip(front, back):
        c.line(a[0], a[1], b[0], b[1], 1.0, GRAY)


def icons():
    out = {}

    def make(name, draw):
        c = Canvas(32, 32)
        draw(c)
        out[name] = c

    make("icon_app", lambda c: cloud(c))
    make("icon_app_gray", lambda c: cloud(c, (150, 150, 150, 255)))
    make("icon_view_eye", lambda c: eye(c, False))
    make("icon_view_eye2", lambda c: eye(c, True))

    def delete(c):
        c.line(7, 7, 25, 25, 4, RED)
        c.line(25, 7, 7, 25, 4, RED)
    make("icon_delete", delete)

    def colour(c):
        for k in range(12):
            a0, a1 = k * math.pi / 6, (k + 1) * math.pi / 6
            pts = [(16, 16)] + [(16 + 13 * math.cos(a0 + (a1 - a0) * s / 4),
                                 16 + 13 * math.sin(a0 + (a1 - a0) * s / 4)) for s in range(5)]
            c.polygon(pts, rgb(k / 11.0))
        c.ring(16, 16, 13, 1.2, BLACK)
    make("icon_color", colour)

    # fit shapes
    make("icon_plane", lambda c: (c.polygon([(3, 22), (19, 27), (29, 12), (13, 7)],
                                            (110, 170, 110, 255)),
                                  c.polyline([(3, 22), (19, 27), (29, 12), (13, 7)], 1.3, BLACK,
                                             closed=True)))

    def cylinder(c):
        c.rect(7, 7, 25, 25, (90, 190, 110, 255))
        c.ellipse(16, 25, 9, 3.5, (90, 190, 110, 255))
        c.ellipse(16, 7, 9, 3.5, (150, 225, 160, 255))
        c.ellipse(16, 7, 9, 3.5, BLACK, t=1.2)
        c.line(7, 7, 7, 25, 1.2, BLACK)
        c.line(25, 7, 25, 25, 1.2, BLACK)
    make("icon_cylinder", cylinder)

    def sphere(c):
        for k in range(12, 0, -1):
            s = k / 12.0
            c.disc(16 - 4 * (1 - s), 16 - 4 * (1 - s), 13 * s,
                   (int(150 + 105 * (1 - s)), int(150 + 105 * (1 - s)), int(40 + 60 * (1 - s)),
                    255))
        c.ring(16, 16, 13, 1.2, BLACK)
    make("icon_sphere", sphere)

    def cone(c):
        c.polygon([(16, 3), (26, 26), (6, 26)], (90, 190, 110, 255))
        c.ellipse(16, 26, 10, 3.5, (90, 190, 110, 255))
        c.line(16, 3, 26, 26, 1.2, BLACK)
        c.line(16, 3, 6, 26, 1.2, BLACK)
        c.ellipse(16, 26, 10, 3.5, BLACK, t=1.2)
    make("icon_cone", cone)
    make("icon_circle", lambda c: (c.ring(16, 16, 11, 3, BLUE), c.disc(16, 16, 1.8, BLACK)))
    make("icon_line", lambda c: (c.line(5, 26, 27, 6, 2.5, BLUE), c.disc(5, 26, 3, BLACK),
                                 c.disc(27, 6, 3, BLACK)))

    # main window
    def page(c):
        c.polygon([(7, 3), (20, 3), (26, 9), (26, 29), (7, 29)], LIGHT)
        c.polyline([(7, 3), (20, 3), (26, 9), (26, 29), (7, 29)], 1.3, BLACK, closed=True)
        c.polyline([(20, 3), (20, 9), (26, 9)], 1.0, BLACK)
    make("icon_new", page)

    def folder(c):
        c.polygon([(3, 8), (12, 8), (15, 11), (28, 11), (28, 27), (3, 27)], YELLOW)
        c.polygon([(3, 27), (7, 15), (31, 15), (28, 27)], (250, 220, 110, 255))
        c.polyline([(3, 8), (12, 8), (15, 11), (28, 11), (28, 27), (3, 27)], 1.2, BLACK,
                   closed=True)
    make("icon_open", folder)

    def disk(c):
        c.rect(4, 4, 28, 28, BLUE)
        c.rect(9, 4, 23, 12, LIGHT)
        c.rect(8, 17, 24, 28, (210, 210, 215, 255))
        c.rect(18, 5, 21, 11, BLACK)
    make("icon_save", disk)

    def exit_(c):
        c.rect(5, 4, 19, 28, (150, 100, 60, 255))
        c.disc(16, 16, 1.4, YELLOW)
        c.line(14, 16, 28, 16, 3, RED)
        c.polygon([(29, 16), (23, 10), (23, 22)], RED)
    make("icon_exit", exit_)

    def tool(c):
        c.line(8, 24, 20, 12, 4.5, GRAY)
        c.ring(22, 10, 5, 3.5, GRAY)
        c.disc(8, 24, 3, GRAY)
    make("icon_tool", tool)

    def select(c):
        c.polygon([(8, 4), (8, 26), (13, 21), (17, 29), (20, 27.5), (16, 20), (23, 20)], LIGHT)
        c.polyline([(8, 4), (8, 26), (13, 21), (17, 29), (20, 27.5), (16, 20), (23, 20)], 1.4,
                   BLACK, closed=True)
    make("icon_select", select)

    def dashed(c, pts, closed=True):
        seq = pts + [pts[0]] if closed else pts
        for (ax, ay), (bx, by) in zip(seq, seq[1:]):
            n = max(1, int(math.hypot(bx - ax, by - ay) / 3))
            for k in range(0, n, 2):
                s0, s1 = k / n, min(1.0, (k + 1) / n)
                c.line(ax + (bx - ax) * s0, ay + (by - ay) * s0, ax + (bx - ax) * s1,
                       ay + (by - ay) * s1, 1.6, RED)

    def poly_sel(c):
        cloud(c, (120, 150, 200, 255))
        dashed(c, [(3, 12), (14, 3), (29, 10), (25, 29), (8, 25)])
    make("icon_polygon", poly_sel)

    def rect_sel(c):
        cloud(c, (120, 150, 200, 255))
        dashed(c, [(3, 4), (29, 4), (29, 29), (3, 29)])
    make("icon_polygon2", rect_sel)

    def lasso_sel(c):
        cloud(c, (120, 150, 200, 255))
        dashed(c, [(16 + 13 * math.cos(a / 10.0) * (1 + 0.15 * math.sin(a * 0.9)),
                    16 + 11 * math.sin(a / 10.0)) for a in range(0, 63, 3)])
    make("icon_polygon3", lasso_sel)

    def tree(c):
        c.line(7, 5, 7, 26, 1.4, BLACK)
        for y in (9, 17, 25):
            c.line(7, y, 13, y, 1.4, BLACK)
            c.rect(14, y - 3, 28, y + 3, BLUE)
        c.rect(3, 2, 11, 8, GREEN)
    make("icon_objTree", tree)

    def question(c):
        c.disc(16, 16, 14, BLUE)
        pts = [(16 + 5 * math.cos(a), 12 + 5 * math.sin(a))
               for a in [math.pi * (1.0 + k / 8.0) for k in range(0, 13)]]
        c.polyline(pts + [(16, 20)], 3, LIGHT)
        c.disc(16, 25, 2, LIGHT)
    make("icon_question", question)

    def camera(c):
        c.rect(3, 10, 29, 27, (70, 70, 80, 255))
        c.rect(10, 6, 19, 10, (70, 70, 80, 255))
        c.disc(16, 18.5, 6.5, LIGHT)
        c.disc(16, 18.5, 4, BLUE)
        c.rect(23, 12, 27, 14, YELLOW)
    make("icon_camera", camera)

    for face in ("front", "back", "left", "right", "top", "bottom"):
        make("icon_view_" + face, lambda c, f=face: cube(c, f))

    def reset(c):
        cube(c, None)
        for (x, y, sx, sy) in ((1, 1, 1, 1), (31, 1, -1, 1), (1, 31, 1, -1), (31, 31, -1, -1)):
            c.line(x, y, x + 7 * sx, y, 2, RED)
            c.line(x, y, x, y + 7 * sy, 2, RED)
    make("icon_view_reset", reset)

    def ortho(c):
        c.polyline([(4, 10), (20, 10), (20, 26), (4, 26)], 1.3, BLACK, closed=True)
        c.polyline([(12, 4), (28, 4), (28, 20), (12, 20)], 1.0, GRAY, closed=True)
        for a, b in (((4, 10), (12, 4)), ((20, 10), (28, 4)), ((20, 26), (28, 20)),
                     ((4, 26), (12, 20))):
            c.line(a[0], a[1], b[0], b[1], 1.0, GRAY)
    make("icon_view_ortho", ortho)

    def proj(c):
        near = [(12, 12), (20, 12), (20, 20), (12, 20)]
        far = [(3, 3), (29, 3), (29, 29), (3, 29)]
        c.polyline(far, 1.3, BLACK, closed=True)
        c.polyline(near, 1.0, GRAY, closed=True)
        for a, b in zip(near, far):
            c.line(a[0], a[1], b[0], b[1], 1.0, GRAY)
    make("icon_view_proj", proj)
    return out


def splash():
    w, h, radius = 600, 380, 28
    c = Canvas(w, h)
    for y in range(h):
        t = y / (h - 1)
        col = (int(30 + 40 * t), int(50 + 60 * t), int(110 + 80 * t), 255)
        for x in range(w):
            # transparent outside the rounded rectangle: the mask of the splash screen
            dx = max(radius - x, x - (w - 1 - radius), 0)
            dy = max(radius - y, y - (h - 1 - radius), 0)
            if dx * dx + dy * dy <= radius * radius:
                c.px[y * w + x] = list(col)
    # a point cloud of a sphere seen from the side, coloured along the ramp by height
    state = 2011
    for _ in range(1600):
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        u = (state >> 8) / float(1 << 23) * 2 - 1
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        a = (state >> 8) / float(1 << 23) * 2 * math.pi
        s = math.sqrt(max(0.0, 1 - u * u))
        x, y, z = s * math.cos(a), u, s * math.sin(a)
        if z < -0.2:
            continue
        px, py = 300 + 130 * x, 190 - 130 * y
        cx, cy = int(px), int(py)
        if 0 <= cx < w and 0 <= cy < h:
            c.blend(cx, cy, rgb((y + 1) / 2), 0.9)
            c.blend(cx + 1, cy, rgb((y + 1) / 2), 0.5)
    return c


def colour_bar():
    w, h = 500, 200
    c = Canvas(w, h)
    for x in range(w):
        col = rgb(x / (w - 1))
        for y in range(h):
            c.px[y * w + x] = list(col)
    return c


def main():
    target = sys.argv[1] if len(sys.argv) > 1 else "app/resources/images"
    os.makedirs(target, exist_ok=True)
    for name, canvas in sorted(icons().items()):
        canvas.png(os.path.join(target, name + ".png"))
    splash().png(os.path.join(target, "image_splash.png"))
    colour_bar().png(os.path.join(target, "img_colorBar.png"))


if __name__ == "__main__":
    main()

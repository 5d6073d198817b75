#!/usr/bin/env python3
"""Draws every skin image of dirswitch and writes them into the source tree.

    python3 tools/make_artwork.py            # rewrite the committed images
    python3 tools/make_artwork.py --out DIR  # write them under DIR instead
    python3 tools/make_artwork.py --preview  # also build/artwork-preview*.png

The PNGs and the icon file are byte-for-byte repeatable: the rasteriser uses
nothing but + - * / and sqrt, and the PNG writer (Python's zlib) emits no time
or text chunks.  The JPEG icon is encoded by ImageMagick, whose output may vary
slightly between versions; so does the preview.
"""

import math
import os
import struct
import subprocess
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
KIT_ART = os.path.join(ROOT, "platform", "win32", "kit", "art")
APP_DATA = os.path.join(ROOT, "app", "data")
BUILD = os.path.join(ROOT, "build")


# ---------------------------------------------------------------- colours

def rgb(hexcode, alpha=1.0):
    v = int(hexcode.lstrip("#"), 16)
    return ((v >> 16) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0, alpha)


def mix(c0, c1, t):
    return tuple(a + (b - a) * t for a, b in zip(c0, c1))


def vgrad(stops):
    """Paint that depends on y only, so it survives horizontal stretching.

    stops: [(y, colour), ...] in increasing y; clamped outside."""
    def paint(_x, y):
        if y <= stops[0][0]:
            return stops[0][1]
        for (y0, c0), (y1, c1) in zip(stops, stops[1:]):
            if y <= y1:
                return mix(c0, c1, (y - y0) / (y1 - y0))
        return stops[-1][1]
    return paint


def flat(colour):
    return lambda _x, _y: colour


# ---------------------------------------------------------------- shapes
# Shapes are signed distance functions (negative inside).  Coverage of a pixel
# is taken as clamp(0.5 - d), which is exact for pixel-aligned straight edges
# and a good anti-aliasing estimate for curves.

def rrect(x0, y0, x1, y1, r):
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    hx, hy = (x1 - x0) / 2.0 - r, (y1 - y0) / 2.0 - r

    def sdf(px, py):
        qx, qy = abs(px - cx) - hx, abs(py - cy) - hy
        ox, oy = max(qx, 0.0), max(qy, 0.0)
        return math.sqrt(ox * ox + oy * oy) + min(max(qx, qy), 0.0) - r
    return sdf


def rect(x0, y0, x1, y1):
    return rrect(x0, y0, x1, y1, 0.0)


def circle(cx, cy, r):
    return lambda px, py: math.sqrt((px - cx) ** 2 + (py - cy) ** 2) - r


def segment(ax, ay, bx, by, width):
    dx, dy = bx - ax, by - ay
    dd = dx * dx + dy * dy
    half = width / 2.0

    def sdf(px, py):
        t = ((px - ax) * dx + (py - ay) * dy) / dd
        t = min(max(t, 0.0), 1.0)
        ex, ey = px - ax - dx * t, py - ay - dy * t
        return math.sqrt(ex * ex + ey * ey) - half
    return sdf


def polyline(points, width):
    return union(*[segment(a[0], a[1], b[0], b[1], width)
                   for a, b in zip(points, points[1:])])


def convex(points):
    """Convex polygon, points in either winding."""
    n = len(points)
    area = sum(points[i][0] * points[(i + 1) % n][1] - points[(i + 1) % n][0] * points[i][1]
               for i in range(n))
    sign = 1.0 if area > 0 else -1.0
    edges = []
    for i in range(n):
        (x0, y0), (x1, y1) = points[i], points[(i + 1) % n]
        nx, ny = (y1 - y0) * sign, -(x1 - x0) * sign
        ln = math.sqrt(nx * nx + ny * ny)
        edges.append((nx / ln, ny / ln, x0, y0))  # outward unit normal

    def sdf(px, py):
        return max(nx * (px - x0) + ny * (py - y0) for nx, ny, x0, y0 in edges)
    return sdf


def union(*shapes):
    return lambda px, py: min(s(px, py) for s in shapes)


def intersect(*shapes):
    return lambda px, py: max(s(px, py) for s in shapes)


def subtract(a, b):
    return lambda px, py: max(a(px, py), -b(px, py))


def ring(shape, width):
    """A stroke of the given width lying just inside the shape's outline."""
    return lambda px, py: abs(shape(px, py) + width / 2.0) - width / 2.0


# ---------------------------------------------------------------- canvas

class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        # premultiplied RGBA, 0..1
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def fill(self, shape, paint, opacity=1.0):
        for y in range(self.h):
            cy = y + 0.5
            for x in range(self.w):
                cx = x + 0.5
                cov = 0.5 - shape(cx, cy)
                if cov <= 0.0:
                    continue
                if cov > 1.0:
                    cov = 1.0
                r, g, b, a = paint(cx, cy)
                a *= cov * opacity
                p = self.px[y * self.w + x]
                k = 1.0 - a
                p[0] = r * a + p[0] * k
                p[1] = g * a + p[1] * k
                p[2] = b * a + p[2] * k
                p[3] = a + p[3] * k

    def rgba_bytes(self):
        """8-bit straight RGBA.  Fully transparent pixels take the colour of a
        nearby opaque one so that bilinear stretching never pulls in black."""
        w, h = self.w, self.h
        out = []
        for p in self.px:
            a = p[3]
            if a <= 0.0:
                out.append(None)
                continue
            out.append((_q(p[0] / a), _q(p[1] / a), _q(p[2] / a), _q(a)))
        for _ in range(2):
            grown = list(out)
            for y in range(h):
                for x in range(w):
                    if out[y * w + x] is not None:
                        continue
                    acc, n = [0, 0, 0], 0
                    for dx, dy in ((-1, 0), (1, 0), (0, -1), (0, 1)):
                        nx, ny = x + dx, y + dy
                        if 0 <= nx < w and 0 <= ny < h:
                            q = out[ny * w + nx]
                            if q is not None:
                                acc[0] += q[0]; acc[1] += q[1]; acc[2] += q[2]
                                n += 1
                    if n:
                        grown[y * w + x] = (acc[0] // n, acc[1] // n, acc[2] // n, 0)
            out = grown
        data = bytearray()
        for q in out:
            data.extend(q if q is not None else (0, 0, 0, 0))
        return bytes(data)


def _q(v):
    v = int(v * 255.0 + 0.5)
    return 0 if v < 0 else 255 if v > 255 else v


# ---------------------------------------------------------------- PNG

def png_bytes(w, h, rgba):
    def chunk(tag, body):
        return (struct.pack(">I", len(body)) + tag + body
                + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF))

    stride = w * 4
    raw = bytearray()
    prev = bytes(stride)
    for y in range(h):
        row = rgba[y * stride:(y + 1) * stride]
        # pick the cheaper of "none" and "up" per row; small files, no surprises
        up = bytes((row[i] - prev[i]) & 255 for i in range(stride))
        if sum(min(b, 256 - b) for b in up) < sum(min(b, 256 - b) for b in row):
            raw.append(2)
            raw.extend(up)
        else:
            raw.append(0)
            raw.extend(row)
        prev = row
    ihdr = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


# ---------------------------------------------------------------- JPEG

def jpeg_bytes(w, h, rgb_rows, quality=90):
    """Baseline JPEG, 4:4:4, encoded by ImageMagick from raw RGB."""
    raw = bytes(v for row in rgb_rows for pixel in row for v in pixel)
    return subprocess.run(
        ["convert", "-size", "%dx%d" % (w, h), "-depth", "8", "rgb:-", "-strip",
         "-quality", str(quality), "-sampling-factor", "1x1", "-interlace", "none", "jpeg:-"],
        input=raw, stdout=subprocess.PIPE, check=True).stdout


# ---------------------------------------------------------------- ICO

def ico_bytes(images):
    """images: [(size, Canvas)].  Sizes under 48 become BMP entries (the
    oldest loaders want those), larger ones PNG."""
    blobs = []
    for size, canvas in images:
        rgba = canvas.rgba_bytes()
        if size >= 48:
            blobs.append(png_bytes(size, size, rgba))
            continue
        body = bytearray(struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0))
        for y in range(size - 1, -1, -1):
            for x in range(size):
                r, g, b, a = rgba[(y * size + x) * 4:(y * size + x) * 4 + 4]
                body += bytes((b, g, r, a))
        mask_stride = ((size + 31) // 32) * 4
        for y in range(size - 1, -1, -1):
            row = bytearray(mask_stride)
            for x in range(size):
                if rgba[(y * size + x) * 4 + 3] == 0:
                    row[x >> 3] |= 0x80 >> (x & 7)
            body += row
        blobs.append(bytes(body))
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for (size, _), blob in zip(images, blobs):
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    for blob in blobs:
        out += blob
    return bytes(out)


# ---------------------------------------------------------------- artwork

GLYPH = rgb("#1F2A37")
ACCENT = rgb("#2F80ED")


def kit_button(state):
    w, h = 45, 25
    c = Canvas(w, h)
    outer = rrect(0, 0, w, h, 4)
    inner = rrect(1, 1, w - 1, h - 1, 3)
    border, fill = {
        "normal": (rgb("#ADB7C4"), vgrad([(1, rgb("#FFFFFF")), (h - 1, rgb("#E9EDF2"))])),
        "hover": (rgb("#4A90E2"), vgrad([(1, rgb("#F3F8FE")), (h - 1, rgb("#D5E6FA"))])),
        "pressed": (rgb("#2F6FC0"), vgrad([(1, rgb("#C4DBF5")), (h - 1, rgb("#D8E7F8"))])),
        "disabled": (rgb("#C9CED5"), flat(rgb("#EEF0F3"))),
    }[state]
    c.fill(outer, flat(border))
    c.fill(inner, fill)
    if state in ("normal", "hover"):
        # a one-pixel top sheen reads as "raised"
        c.fill(intersect(inner, rect(0, 1, w, 2)), flat(rgb("#FFFFFF", 0.9)))
    return c


def kit_window():
    w, h = 188, 164
    band = 32
    c = Canvas(w, h)
    outer = rrect(0, 0, w, h, 3)
    inner = rrect(1, 1, w - 1, h - 1, 2)
    c.fill(outer, vgrad([(0, rgb("#7E9CBD")), (band, rgb("#7E9CBD")),
                         (band + 1, rgb("#9AA8B8")), (h, rgb("#9AA8B8"))]))
    c.fill(intersect(inner, rect(0, 0, w, band - 1)),
           vgrad([(1, rgb("#E6F1FC")), (band - 1, rgb("#B9D6F2"))]))
    c.fill(intersect(inner, rect(0, 1, w, 2)), flat(rgb("#FFFFFF", 0.7)))
    c.fill(intersect(inner, rect(0, band - 1, w, band)), flat(rgb("#A3C1E0")))
    c.fill(intersect(inner, rect(0, band, w, h)), flat(rgb("#F4F6F9")))
    return c


def _tb_glyph(kind, colour):
    # 10 px glyphs centred on (15, 15); straight lines sit on pixel centres
    if kind == "min":
        return [(rect(10, 15, 20, 16), colour)]
    if kind == "max":
        return [(ring(rect(10, 10, 20, 20), 1.0), colour)]
    if kind == "restore":
        front = rect(10, 12, 18, 20)
        back = subtract(ring(rect(12, 10, 20, 18), 1.0), rect(10, 12, 19, 21))
        return [(union(ring(front, 1.0), back), colour)]
    if kind == "close":
        return [(union(segment(10.5, 10.5, 19.5, 19.5, 1.25),
                       segment(19.5, 10.5, 10.5, 19.5, 1.25)), colour)]
    raise ValueError(kind)


def title_button(kind, state):
    c = Canvas(30, 30)
    plate = rrect(2, 2, 28, 28, 4)
    glyph = GLYPH
    if kind == "close" and state != "normal":
        c.fill(plate, flat(rgb("#E81123" if state == "hover" else "#B80E1C")))
        glyph = rgb("#FFFFFF")
    elif state == "hover":
        c.fill(plate, flat(rgb("#FFFFFF", 0.55)))
        c.fill(ring(plate, 1.0), flat(rgb("#FFFFFF", 0.6)))
    elif state == "pressed":
        c.fill(plate, flat(rgb("#5F86B3", 0.35)))
        c.fill(ring(plate, 1.0), flat(rgb("#4C7199", 0.35)))
    for shape, colour in _tb_glyph(kind, glyph):
        c.fill(shape, flat(colour))
    return c


def kit_edit():
    c = Canvas(24, 24)
    c.fill(rrect(0, 0, 24, 24, 2), flat(rgb("#A9B4C2")))
    c.fill(rrect(1, 1, 23, 23, 1), flat(rgb("#FFFFFF")))
    return c


def notice_button(state):
    # Pill rows 0..29 with a soft shadow row under it.  Radius 6 keeps every
    # curve inside the smallest top margin (6) and the bottom margins (15+).
    w, h = 104, 31
    c = Canvas(w, h)
    outer = rrect(0, 0, w, 30, 6)
    inner = rrect(1, 1, w - 1, 29, 5)
    c.fill(rrect(0, 1, w, 31, 6), flat(rgb("#0A1E3C", 0.10)))
    border, fill, sheen = {
        "normal": (rgb("#C3CCD8"),
                   vgrad([(1, rgb("#FFFFFF")), (15, rgb("#F8F9FB")), (29, rgb("#EBEFF4"))]),
                   rgb("#FFFFFF", 1.0)),
        "hover": (rgb("#2369CC"),
                  vgrad([(1, rgb("#5A9DF5")), (15, rgb("#3786EF")), (29, rgb("#2A77E0"))]),
                  rgb("#FFFFFF", 0.30)),
        "pressed": (rgb("#1A4F9E"),
                    vgrad([(1, rgb("#1F5DB8")), (15, rgb("#2466C6")), (29, rgb("#2A6ED0"))]),
                    None),
    }[state]
    c.fill(outer, flat(border))
    c.fill(inner, fill)
    if sheen:
        c.fill(intersect(inner, rect(0, 1, w, 2)), flat(sheen))
    return c


def notice_frame():
    w, h = 122, 82
    c = Canvas(w, h)
    outer = rrect(0, 0, w, h, 6)
    inner = rrect(1, 1, w - 1, h - 1, 5)
    c.fill(outer, vgrad([(0, rgb("#2A73D6")), (4, rgb("#2A73D6")),
                         (5, rgb("#B8C4D2")), (h, rgb("#B8C4D2"))]))
    # accent strip, then a pale wash that is gone before the stretched rows
    c.fill(intersect(inner, rect(0, 0, w, 4)), vgrad([(1, rgb("#4B95F2")), (4, rgb("#2F80ED"))]))
    c.fill(intersect(inner, rect(0, 4, w, h)),
           vgrad([(4, rgb("#E8F1FD")), (34, rgb("#FFFFFF"))]))
    # emblem: a blue disc with a white tick, in the unscaled top-left corner
    cx, cy = 24.0, 21.0
    c.fill(circle(cx, cy, 12.5), flat(rgb("#2F80ED", 0.12)))
    c.fill(circle(cx, cy, 10.0), vgrad([(cy - 10, rgb("#4D98F4")), (cy + 10, rgb("#226FD8"))]))
    c.fill(polyline([(cx - 4.6, cy + 0.4), (cx - 1.3, cy + 3.7), (cx + 4.8, cy - 3.3)], 2.2),
           flat(rgb("#FFFFFF")))
    return c


def icon(size):
    """Blue rounded square with two opposed arrows (switch).  Drawn in a
    48-unit space; small sizes get thicker strokes so they stay legible."""
    s = size / 48.0
    c = Canvas(size, size)
    pad = 2.0 if size >= 32 else 3.0
    c.fill(rrect(pad * s, pad * s, size - pad * s, size - pad * s, 10 * s),
           vgrad([(pad * s, rgb("#5AA8FF")), (size - pad * s, rgb("#1A64CC"))]))
    c.fill(ring(rrect(pad * s, pad * s, size - pad * s, size - pad * s, 10 * s), max(1.0, s)),
           flat(rgb("#0E4FA8", 0.45)))
    # per size, in 48-unit space, chosen so the shafts land on whole pixels
    y1, y2, stroke, head, tip_r, tip_l = {
        16: (15.0, 33.0, 6.0, 9.0, 39.0, 9.0),
        32: (17.25, 30.75, 4.5, 7.5, 37.5, 10.5),
    }.get(size, (18.0, 30.0, 4.0, 7.0, 37.0, 11.0))
    white = flat(rgb("#FFFFFF"))
    # upper arrow points right, lower arrow points left
    c.fill(segment(12 * s, y1 * s, (tip_r - head) * s, y1 * s, stroke * s), white)
    c.fill(convex([(tip_r * s, y1 * s), ((tip_r - head) * s, (y1 - head) * s),
                   ((tip_r - head) * s, (y1 + head) * s)]), white)
    c.fill(segment(36 * s, y2 * s, (tip_l + head) * s, y2 * s, stroke * s),
           flat(rgb("#FFFFFF", 0.92)))
    c.fill(convex([(tip_l * s, y2 * s), ((tip_l + head) * s, (y2 - head) * s),
                   ((tip_l + head) * s, (y2 + head) * s)]), flat(rgb("#FFFFFF", 0.92)))
    return c


def flatten_on(canvas, background):
    """RGB rows of the canvas composed over an opaque colour (for JPEG)."""
    br, bg, bb, _ = background
    rows = []
    for y in range(canvas.h):
        row = []
        for x in range(canvas.w):
            r, g, b, a = canvas.px[y * canvas.w + x]
            k = 1.0 - a
            row.append((_q(r + br * k), _q(g + bg * k), _q(b + bb * k)))
        rows.append(row)
    return rows


def check_stretchable(name, canvas, margins):
    """The kit repeats the middle columns and rows; refuse art that would
    smear when it does.  Middle columns must be identical across x, and the
    outline (alpha) must not change down the middle rows."""
    l, t, r, b = margins
    w, h = canvas.w, canvas.h
    px = canvas.rgba_bytes()

    def at(x, y):
        return px[(y * w + x) * 4:(y * w + x) * 4 + 4]

    for y in range(h):
        for x in range(l + 1, w - r):
            if at(x, y) != at(l, y):
                sys.exit("%s: column %d differs from column %d in row %d" % (name, x, l, y))
    for y in range(t + 1, h - b):
        for x in range(w):
            if at(x, y)[3] != at(x, t)[3]:
                sys.exit("%s: outline changes between rows %d and %d at x=%d" % (name, t, y, x))


def artwork():
    """(relative path, bytes, nine-grid margins or None, Canvas or None)."""
    items = []

    def png(folder, name, canvas, margins=None):
        rel = os.path.relpath(os.path.join(folder, name), ROOT)
        if margins:
            check_stretchable(rel, canvas, margins)
        items.append((rel, png_bytes(canvas.w, canvas.h, canvas.rgba_bytes()), margins, canvas))

    for state in ("normal", "hover", "pressed", "disabled"):
        png(KIT_ART, "button_%s.png" % state, kit_button(state), (5, 5, 5, 5))
    png(KIT_ART, "window.png", kit_window(), (3, 32, 3, 3))
    for kind in ("min", "max", "restore", "close"):
        for state in ("normal", "hover", "pressed"):
            png(KIT_ART, "tb_%s_%s.png" % (kind, state), title_button(kind, state))
    png(KIT_ART, "edit.png", kit_edit(), (3, 3, 3, 3))

    margins = {"normal": (45, 6, 49, 20), "hover": (42, 8, 55, 15), "pressed": (40, 9, 54, 18)}
    for state in ("normal", "hover", "pressed"):
        png(APP_DATA, "notice_button_%s.png" % state, notice_button(state), margins[state])
    png(APP_DATA, "notice_frame.png", notice_frame(), (66, 37, 41, 26))

    big = icon(48)
    items.append((os.path.relpath(os.path.join(APP_DATA, "icon.jpg"), ROOT),
                  jpeg_bytes(48, 48, flatten_on(big, rgb("#FFFFFF")), 90), None, None))
    items.append((os.path.relpath(os.path.join(APP_DATA, "icon.ico"), ROOT),
                  ico_bytes([(16, icon(16)), (32, icon(32)), (48, big)]), None, None))
    return items


# ---------------------------------------------------------------- preview

def stretch9(canvas, margins, tw, th):
    """What the kit does: corners as they are, edges and centre stretched
    (bilinear inside each band).  Returns 8-bit RGBA bytes."""
    l, t, r, b = margins
    sw, sh = canvas.w, canvas.h

    def axis(n_src, lo, hi, n_dst):
        # map each destination coordinate to a fractional source coordinate
        out = []
        mid_src, mid_dst = n_src - lo - hi, n_dst - lo - hi
        for d in range(n_dst):
            if d < lo:
                out.append((d + 0.5, 0, lo))
            elif d >= n_dst - hi:
                out.append((d - (n_dst - n_src) + 0.5, n_src - hi, n_src))
            else:
                f = (d - lo + 0.5) * mid_src / mid_dst
                out.append((lo + f, lo, n_src - hi))
        return out

    xs, ys = axis(sw, l, r, tw), axis(sh, t, b, th)
    src = canvas.px
    data = bytearray()
    for fy, y0, y1 in ys:
        for fx, x0, x1 in xs:
            acc = [0.0] * 4
            gx, gy = fx - 0.5, fy - 0.5
            ix, iy = math.floor(gx), math.floor(gy)
            ax, ay = gx - ix, gy - iy
            for oy, wy in ((0, 1 - ay), (1, ay)):
                sy = min(max(iy + oy, y0), y1 - 1)
                for ox, wx in ((0, 1 - ax), (1, ax)):
                    sx = min(max(ix + ox, x0), x1 - 1)
                    p = src[sy * sw + sx]
                    for k in range(4):
                        acc[k] += p[k] * wx * wy
            a = acc[3]
            if a <= 0:
                data.extend((0, 0, 0, 0))
            else:
                data.extend((_q(acc[0] / a), _q(acc[1] / a), _q(acc[2] / a), _q(a)))
    return bytes(data)


def _blit(pixels, width, canvas, ox, oy):
    """Source-over of a canvas onto straight 8-bit RGBA."""
    for y in range(canvas.h):
        for x in range(canvas.w):
            r, g, b, a = canvas.px[y * canvas.w + x]
            i = ((oy + y) * width + ox + x) * 4
            da = pixels[i + 3] / 255.0
            oa = a + da * (1 - a)
            if oa <= 0:
                continue
            for k, v in enumerate((r, g, b)):
                pixels[i + k] = _q((v + pixels[i + k] / 255.0 * da * (1 - a)) / oa)
            pixels[i + 3] = _q(oa)


def preview(items):
    os.makedirs(BUILD, exist_ok=True)
    tmp = os.path.join(BUILD, "artwork-preview-stretched")
    os.makedirs(tmp, exist_ok=True)
    convert, montage = "/usr/bin/convert", "/usr/bin/montage"
    tiles = []
    for rel, blob, _margins, canvas in items:
        name = os.path.basename(rel)
        src = os.path.join(ROOT, rel)
        if name.endswith(".ico"):
            src += "[0]"
        scale = "400%" if canvas is None or canvas.w <= 48 else "300%"
        if canvas is not None and canvas.w > 120:
            scale = "200%"
        out = os.path.join(tmp, name + ".png")
        subprocess.check_call([convert, src, "-filter", "point", "-resize", scale, out])
        # put on a checkerboard the same size
        subprocess.check_call([convert, out, "(", "+clone", "-alpha", "off", "-tile",
                               "pattern:checkerboard", "-draw", "color 0,0 reset",
                               "-fill", "white", "-colorize", "50", ")",
                               "+swap", "-compose", "over", "-composite",
                               "-background", "#f0f0f0", "-gravity", "south", "-splice", "0x18",
                               "-font", "DejaVu-Sans", "-pointsize", "11", "-fill", "black",
                               "-annotate", "+0+2", name, out])
        tiles.append((out, name))
    args = [montage] + [out for out, _name in tiles]
    args += ["-tile", "6x", "-geometry", "+8+8", "-background", "#f0f0f0",
             os.path.join(BUILD, "artwork-preview.png")]
    subprocess.check_call(args)

    # the two notice images stretched as the app uses them, on a desktop-ish
    # background with their captions, at 2x so details show
    by = {os.path.basename(rel): (m, c) for rel, _b, m, c in items}
    stretched = []
    for name, size in (("notice_frame.png", (422, 124)), ("notice_button_normal.png", (404, 40)),
                       ("notice_button_hover.png", (404, 40)),
                       ("notice_button_pressed.png", (404, 40)),
                       ("window.png", (360, 150)), ("button_normal.png", (90, 28)),
                       ("edit.png", (200, 24))):
        m, canvas = by[name]
        out = os.path.join(tmp, "stretch_" + name)
        pixels = bytearray(stretch9(canvas, m, *size))
        if name == "window.png":
            # title-bar buttons as the kit places them, one per state
            _blit(pixels, size[0], icon(16), 6, 8)
            x = size[0] - 4 - 30 * 4
            for kind, state in (("min", "hover"), ("max", "pressed"),
                                ("restore", "normal"), ("close", "hover")):
                _blit(pixels, size[0], title_button(kind, state), x, 1)
                x += 30
            _blit(pixels, size[0], kit_button("normal"), 20, 60)
            _blit(pixels, size[0], kit_button("hover"), 75, 60)
            _blit(pixels, size[0], kit_button("pressed"), 130, 60)
            _blit(pixels, size[0], kit_button("disabled"), 185, 60)
            _blit(pixels, size[0], kit_edit(), 20, 100)
        with open(out, "wb") as f:
            f.write(png_bytes(size[0], size[1], bytes(pixels)))
        stretched.append(out)
    font = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
    cmds = [
        (stretched[1], "#323232", "确　定"), (stretched[2], "#FFFFFF", "确　定"),
        (stretched[3], "#FFFFFF", "确　定"), (stretched[5], "#000000", "应用"),
    ]
    for path, colour, text in cmds:
        subprocess.check_call([convert, path, "-font", font, "-pointsize", "14",
                               "-fill", colour, "-gravity", "center", "-annotate", "+0+0", text,
                               path])
    subprocess.check_call([convert, stretched[0], "-font", font, "-pointsize", "14", "-fill", "#494949",
                           "-annotate", "+60+56", "已切换到电信服务器组，重启游戏后生效。", stretched[0]])
    subprocess.check_call([convert, stretched[4], "-font", font, "-pointsize", "13", "-fill", "#000000",
                           "-annotate", "+24+21", "dirswitch 目录服务器切换", stretched[4]])
    subprocess.check_call([montage] + stretched + [
        "-tile", "1x", "-geometry", "+10+10", "-background", "#3A6EA5",
        "-filter", "point", "-resize", "200%",
        os.path.join(BUILD, "artwork-preview-stretch.png")])


def main():
    args = sys.argv[1:]
    # --out DIR writes the same tree under DIR instead, for comparing with what is committed
    out = args[args.index("--out") + 1] if "--out" in args else ROOT
    items = artwork()
    for rel, blob, _m, _c in items:
        path = os.path.join(out, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(blob)
        print("%-45s %6d bytes" % (rel, len(blob)))
    if "--preview" in args:
        preview(items)
        print("preview: build/artwork-preview.png, build/artwork-preview-stretch.png")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes the small pictures the picture reader's tests decode (tests/native/pictures).

    python3 tools/make_picture_fixtures.py

The PNGs cover what the program's own art does not (grey, palette, low and 16-bit depths,
tRNS, Adam7, stored and fixed deflate blocks, split IDAT, every filter type) and are written
here with the standard library. The JPEGs come from cjpeg (Debian: libjpeg-turbo-progs).
The tests compare against ImageMagick's decode made at build time, so only the inputs are kept.
"""

import os
import struct
import subprocess
import tempfile
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "tests", "native", "pictures")

ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


def chunk(kind, body):
    data = kind + body
    return struct.pack(">I", len(body)) + data + struct.pack(">I", zlib.crc32(data) & 0xFFFFFFFF)


def pack_row(samples, depth):
    if depth == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    if depth == 8:
        return bytes(samples)
    out, acc, used = bytearray(), 0, 0
    for s in samples:
        acc = acc << depth | s
        used += depth
        if used == 8:
            out.append(acc)
            acc, used = 0, 0
    if used:
        out.append(acc << (8 - used))
    return bytes(out)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def filter_row(kind, row, prior, step):
    out = bytearray([kind])
    for i, x in enumerate(row):
        a = row[i - step] if i >= step else 0
        b = prior[i]
        c = prior[i - step] if i >= step else 0
        pred = [0, a, b, (a + b) // 2, paeth(a, b, c)][kind]
        out.append((x - pred) & 0xFF)
    return bytes(out)


def png(name, width, height, colour, depth, pixel, palette=None, trns=None, interlace=False,
        level=6, strategy=zlib.Z_DEFAULT_STRATEGY, idat_split=0):
    """pixel(x, y) gives the samples of one pixel; rows use filters 0-4 in turn."""
    channels = CHANNELS[colour]
    step = max(1, channels * depth // 8)
    raw = bytearray()
    passes = ADAM7 if interlace else [(0, 0, 1, 1)]
    row_index = 0
    for x0, y0, dx, dy in passes:
        across = (width - x0 + dx - 1) // dx
        down = (height - y0 + dy - 1) // dy
        if not across or not down:
            continue
        prior = bytes((across * channels * depth + 7) // 8)
        for y in range(y0, height, dy):
            samples = [s for x in range(x0, width, dx) for s in pixel(x, y)]
            row = pack_row(samples, depth)
            raw += filter_row(row_index % 5, row, prior, step)
            prior = row
            row_index += 1
    packer = zlib.compressobj(level, zlib.DEFLATED, 15, 9, strategy)
    data = packer.compress(bytes(raw)) + packer.flush()
    body = [chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 1 if interlace else 0))]
    body.append(chunk(b"gAMA", struct.pack(">I", 45455)))  # ancillary: skipped
    if palette:
        body.append(chunk(b"PLTE", b"".join(bytes(p) for p in palette)))
    if trns is not None:
        body.append(chunk(b"tRNS", trns))
    parts = [data[i:i + idat_split] for i in range(0, len(data), idat_split)] if idat_split else [data]
    body += [chunk(b"IDAT", p) for p in parts]
    body.append(chunk(b"IEND", b""))
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + b"".join(body))


def wave(x, y, k, limit):
    return ((x * 37 + y * 23 + k * 61 + (x * y * 7) % 13) % (limit + 1))


def make_pngs():
    png("gray1.png", 13, 7, 0, 1, lambda x, y: [(x + y) % 2])
    png("gray2.png", 11, 5, 0, 2, lambda x, y: [wave(x, y, 0, 3)])
    png("gray4_trns.png", 9, 6, 0, 4, lambda x, y: [wave(x, y, 0, 15)], trns=struct.pack(">H", 5))
    png("gray8_stored.png", 17, 9, 0, 8, lambda x, y: [wave(x, y, 0, 255)], level=0)
    png("gray16_trns.png", 7, 5, 0, 16, lambda x, y: [wave(x, y, 0, 65535)],
        trns=struct.pack(">H", wave(3, 2, 0, 65535)))
    png("gray_alpha8.png", 10, 7, 4, 8, lambda x, y: [wave(x, y, 0, 255), wave(x, y, 1, 255)])
    png("gray_alpha16.png", 6, 5, 4, 16, lambda x, y: [wave(x, y, 0, 65535), wave(x, y, 1, 65535)])
    png("rgb8_trns_fixed.png", 12, 8, 2, 8, lambda x, y: [x * 20, y * 30, (x * y) % 4 * 60],
        trns=struct.pack(">HHH", 40, 60, 0), strategy=zlib.Z_FIXED)
    png("rgb16.png", 9, 4, 2, 16, lambda x, y: [wave(x, y, k, 65535) for k in range(3)])
    png("rgba16.png", 8, 6, 6, 16, lambda x, y: [wave(x, y, k, 65535) for k in range(4)])
    png("rgba8_split.png", 23, 19, 6, 8, lambda x, y: [wave(x, y, k, 255) for k in range(4)], idat_split=50)
    palette = [(i * 40 % 256, i * 90 % 256, 255 - i * 16) for i in range(16)]
    png("palette1.png", 19, 3, 3, 1, lambda x, y: [(x ^ y) & 1], palette=palette[:2])
    png("palette2_trns.png", 10, 6, 3, 2, lambda x, y: [wave(x, y, 0, 3)], palette=palette[:4],
        trns=bytes([0, 128]))
    png("palette4_trns.png", 15, 4, 3, 4, lambda x, y: [wave(x, y, 0, 15)], palette=palette,
        trns=bytes([255, 0, 30, 200, 77]))
    png("palette8.png", 9, 9, 3, 8, lambda x, y: [wave(x, y, 0, 15)], palette=palette)
    png("adam7_rgba8.png", 21, 17, 6, 8, lambda x, y: [wave(x, y, k, 255) for k in range(4)], interlace=True)
    png("adam7_palette2_tiny.png", 3, 2, 3, 2, lambda x, y: [(x + 2 * y) % 4], palette=palette[:4],
        trns=bytes([60]), interlace=True)
    png("adam7_gray16.png", 10, 9, 0, 16, lambda x, y: [wave(x, y, 2, 65535)], interlace=True)


def make_jpegs():
    width, height = 37, 21
    pixels = bytearray()
    for y in range(height):
        for x in range(width):
            edge = 220 if (x // 9 + y // 7) % 2 else 30  # sharp edges make chroma work
            pixels += bytes([(x * 7 + edge) % 256, (y * 11 + x * 2) % 256, (edge + y * 5) % 256])
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, "source.ppm")
        with open(source, "wb") as f:
            f.write(b"P6 %d %d 255\n" % (width, height) + bytes(pixels))
        scans = os.path.join(tmp, "scans.txt")
        with open(scans, "w") as f:
            f.write("0: 0 63 0 0;\n1: 0 63 0 0;\n2: 0 63 0 0;\n")
        jobs = {
            "ycc444.jpg": ["-sample", "1x1"],
            "ycc420_restart.jpg": ["-sample", "2x2", "-restart", "1B"],
            "ycc422.jpg": ["-sample", "2x1", "-quality", "60"],
            "ycc440_restart_rows.jpg": ["-sample", "1x2", "-restart", "1"],
            "gray.jpg": ["-grayscale"],
            "ycc420_three_scans.jpg": ["-sample", "2x2", "-scans", scans],
            "progressive.jpg": ["-progressive"],
            "arithmetic.jpg": ["-arithmetic"],
        }
        for name, options in jobs.items():
            subprocess.run(["cjpeg", *options, "-outfile", os.path.join(OUT, name), source], check=True)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    make_pngs()
    make_jpegs()

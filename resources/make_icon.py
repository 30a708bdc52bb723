#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws Tramsel's icon at every size from one drawing and writes

  tramsel.png           32 x 32, for the window and the hicolor theme
  tramsel.ico           the same 32 x 32 picture at 24 bits per pixel with a
                        transparency mask, for the Windows executables
  icons/tramsel-N.png   N x N for N = 16, 48, 64, 128 and 256, for the theme

The picture: a white sheet with a folded top-right corner, three rows of
blue 0 and 1 digits, and a small red figure at the top. It is drawn as
shapes on a 32-unit square and rendered anew at each size with
anti-aliasing, so no size is an enlargement of another. At 16 pixels the
digits would be a blur: there they become three lines of text, and strokes
keep one whole pixel.

Run it from any directory; the files land beside this script. Needs only
Python's standard library, and the build never runs it: its results are
committed.
"""

import math
import os
import struct
import zlib

UNITS = 32
SIZES = (16, 32, 48, 64, 128, 256)

OUTLINE = (64, 64, 64)
SHEET = (255, 255, 255)
FLAP = (200, 200, 200)
DIGIT = (0, 70, 200)
FIGURE = (215, 30, 30)

# Shapes are tests "is this point inside?" in units, with a bounding box, so
# that sampling visits only the pixels a shape can cover.


def polygon(points):
    xs, ys = [p[0] for p in points], [p[1] for p in points]

    def inside(x, y):
        result = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result

    return inside, (min(xs), min(ys), max(xs), max(ys))


def stroke(a, b, width):
    """A segment with square ends, width units wide."""
    (ax, ay), (bx, by) = a, b
    length = math.hypot(bx - ax, by - ay)
    ux, uy = (bx - ax) / length, (by - ay) / length
    half = width / 2

    def inside(x, y):
        along = (x - ax) * ux + (y - ay) * uy
        across = -(x - ax) * uy + (y - ay) * ux
        return -half <= along <= length + half and abs(across) <= half

    return inside, (min(ax, bx) - half, min(ay, by) - half, max(ax, bx) + half,
                    max(ay, by) + half)


def ellipse_ring(cx, cy, rx, ry, width):
    half = width / 2

    def inside(x, y):
        outer = ((x - cx) / (rx + half)) ** 2 + ((y - cy) / (ry + half)) ** 2 <= 1
        inner = ((x - cx) / (rx - half)) ** 2 + ((y - cy) / (ry - half)) ** 2 < 1
        return outer and not inner

    return inside, (cx - rx - half, cy - ry - half, cx + rx + half, cy + ry + half)


def disc(cx, cy, r):
    def inside(x, y):
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r

    return inside, (cx - r, cy - r, cx + r, cy + r)


def artwork(size):
    """The drawing as (colour, shape) in painting order, for one size."""
    # A stroke never thinner than one pixel, and on small sizes lines sit on
    # whole pixels: coordinates are pixel centres (x.5) of the 32-unit grid.
    line = max(1.0, UNITS / size)
    small = size < 24
    left, right, top, bottom, fold = 5.5, 26.5, 1.5, 30.5, 6.0
    if small:
        left, right, top, bottom, fold = 5, 27, 1, 31, 6.0
    # The sheet's outline, the longest lines, in whole pixels at every size:
    # its width a whole number of pixels, its middle on a pixel's middle
    # (odd widths) or edge (even widths).
    scale = size / UNITS
    outline_pixels = max(1, round(scale))
    outline = outline_pixels / scale

    def snap(value):
        offset = 0.5 if outline_pixels % 2 else 0.0
        return (math.floor(value * scale - offset + 0.5) + offset) / scale

    left, right, top, bottom = snap(left), snap(right), snap(top), snap(bottom)
    fold = snap(right - fold)
    sheet = [(left, top), (fold, top), (right, top + right - fold), (right, bottom), (left, bottom)]
    flap = [(fold, top), (fold, top + right - fold), (right, top + right - fold)]
    shapes = [(SHEET, polygon(sheet))]
    for a, b in zip(sheet, sheet[1:] + sheet[:1]):
        shapes.append((OUTLINE, stroke(a, b, outline)))
    shapes.append((FLAP, polygon(flap)))
    for a, b in zip(flap, flap[1:] + flap[:1]):
        shapes.append((OUTLINE, stroke(a, b, outline)))

    if small:
        # At 16 pixels a pixel is two units: odd units are pixel centres,
        # even ones pixel edges.
        for row in range(3):
            y = 15 + row * 6
            shapes.append((DIGIT, stroke((9, y), (23, y), line)))
        for x0, y0, x1, y1 in ((12, 2, 16, 6), (10, 6, 18, 8), (12, 8, 16, 10), (10, 10, 12, 12),
                               (16, 10, 18, 12)):
            shapes.append((FIGURE, polygon([(x0, y0), (x1, y0), (x1, y1), (x0, y1)])))
        return shapes

    for row, digits in enumerate(["1010", "0110", "1001"]):
        for column, digit in enumerate(digits):
            x0, y0 = 8 + column * 4, 12 + row * 6  # the digit's 3 x 5 cell
            if digit == "0":
                shapes.append((DIGIT, ellipse_ring(x0 + 1.5, y0 + 2.5, 1.0, 2.0, line)))
            else:
                shapes.append((DIGIT, stroke((x0 + 1.5, y0 + 0.5), (x0 + 1.5, y0 + 4.5), line)))
                shapes.append((DIGIT, stroke((x0 + 0.5, y0 + 1.5), (x0 + 1.5, y0 + 0.5), line)))
                shapes.append((DIGIT, stroke((x0 + 0.5, y0 + 4.5), (x0 + 2.5, y0 + 4.5), line)))
    # The figure: head, body, shoulders, arms and legs.
    shapes.append((FIGURE, disc(12, 3, 1.1)))
    shapes.append((FIGURE, stroke((12, 4.5), (12, 6.5), 2.0)))
    shapes.append((FIGURE, stroke((10.5, 4.5), (13.5, 4.5), line)))
    shapes.append((FIGURE, stroke((10.5, 4.5), (9.5, 5.5), line)))
    shapes.append((FIGURE, stroke((13.5, 4.5), (14.5, 5.5), line)))
    shapes.append((FIGURE, stroke((11.2, 6.8), (9.5, 8.5), line)))
    shapes.append((FIGURE, stroke((12.8, 6.8), (14.5, 8.5), line)))
    return shapes


def render(size, samples=4):
    """RGBA rows, each pixel sampled on a samples x samples grid."""
    scale = size / UNITS
    canvas = [[[0.0, 0.0, 0.0, 0.0] for _ in range(size)] for _ in range(size)]
    offsets = [(i + 0.5) / samples for i in range(samples)]
    share = 1.0 / (samples * samples)
    for colour, (inside, (x0, y0, x1, y1)) in artwork(size):
        for py in range(max(0, int(y0 * scale)), min(size, int(math.ceil(y1 * scale)) + 1)):
            for px in range(max(0, int(x0 * scale)), min(size, int(math.ceil(x1 * scale)) + 1)):
                hits = sum(1 for sy in offsets for sx in offsets
                           if inside((px + sx) / scale, (py + sy) / scale))
                if hits == 0:
                    continue
                alpha = hits * share
                pixel = canvas[py][px]
                # "over", with colours premultiplied by their alpha
                for channel in range(3):
                    pixel[channel] = colour[channel] / 255 * alpha + pixel[channel] * (1 - alpha)
                pixel[3] = alpha + pixel[3] * (1 - alpha)
    rows = []
    for line in canvas:
        row = []
        for red, green, blue, alpha in line:
            if alpha <= 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(round(min(1.0, c / alpha) * 255) for c in (red, green, blue)) +
                           (round(alpha * 255),))
        rows.append(row)
    return rows


def write_png(rows, path):
    raw = bytearray()
    for row in rows:
        raw.append(0)  # no filter
        for pixel in row:
            raw += bytes(pixel)

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    size = len(rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                  chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def write_ico(rows, path):
    """One image at 24 bits per pixel: half-covered pixels and more are
    opaque, the rest transparent through the mask."""
    size = len(rows)
    xor_rows, and_rows = [], []
    for row in reversed(rows):  # bottom-up
        colours, mask = bytearray(), 0
        for x, (red, green, blue, alpha) in enumerate(row):
            if alpha >= 128:
                colours += bytes((blue, green, red))
            else:
                colours += bytes((0, 0, 0))
                mask |= 1 << (size - 1 - x)
        xor_rows.append(bytes(colours))
        and_rows.append(struct.pack(">I", mask))
    image = b"".join(xor_rows) + b"".join(and_rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 24, 0, len(image), 0, 0, 0, 0)
    data = header + image
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, 1, 24, len(data), 6 + 16)
    with open(path, "wb") as out:
        out.write(directory + entry + data)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    os.makedirs(os.path.join(here, "icons"), exist_ok=True)
    for size in SIZES:
        rows = render(size)
        if size == 32:
            write_png(rows, os.path.join(here, "tramsel.png"))
            write_ico(rows, os.path.join(here, "tramsel.ico"))
        else:
            write_png(rows, os.path.join(here, "icons", "tramsel-%d.png" % size))

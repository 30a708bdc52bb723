#!/usr/bin/env python3
"""Draws Tramsel's icon and writes it as tramsel.ico (one 32 x 32 image at
24 bits per pixel, with a transparency mask) and tramsel.png (the same
picture with an alpha channel, for the desktop file and the window).

The picture: a white sheet with a folded top-right corner, three rows of
blue 0 and 1 digits, and a small red figure at the top. Run it from any
directory; the files land beside this script. Needs only Python's standard
library, so the build never depends on it.
"""

import os
import struct
import zlib

SIZE = 32
COLOURS = {
    "k": (64, 64, 64),     # outline
    "w": (255, 255, 255),  # the sheet
    "g": (200, 200, 200),  # the folded flap
    "b": (0, 70, 200),     # digits
    "r": (215, 30, 30),    # the figure
}

DIGITS = {
    "0": [".#.", "#.#", "#.#", "#.#", ".#."],
    "1": [".#.", "##.", ".#.", ".#.", "###"],
}

FIGURE = [
    "..##..",
    "..##..",
    ".####.",
    "#.##.#",
    "..##..",
    ".#..#.",
    "#....#",
]


def draw():
    pixels = [["." for _ in range(SIZE)] for _ in range(SIZE)]
    left, right, top, bottom, fold = 5, 26, 1, 30, 7
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            edge = x in (left, right) or y in (top, bottom)
            pixels[y][x] = "k" if edge else "w"
    # The folded corner: cut away above the diagonal, the flap below it.
    corner_x, corner_y = right - fold + 1, top
    for dy in range(fold):
        for dx in range(fold):
            x, y = corner_x + dx, corner_y + dy
            if dx > dy:
                pixels[y][x] = "."
            elif dx == dy or dx == 0 or dy == fold - 1:
                pixels[y][x] = "k"
            else:
                pixels[y][x] = "g"
    for row, digits in enumerate(["1010", "0110", "1001"]):
        for column, digit in enumerate(digits):
            for dy, line in enumerate(DIGITS[digit]):
                for dx, cell in enumerate(line):
                    if cell == "#":
                        pixels[12 + row * 6 + dy][8 + column * 4 + dx] = "b"
    for dy, line in enumerate(FIGURE):
        for dx, cell in enumerate(line):
            if cell == "#":
                pixels[2 + dy][9 + dx] = "r"
    return pixels


def write_ico(pixels, path):
    xor_rows, and_rows = [], []
    for y in reversed(range(SIZE)):  # bottom-up
        row, mask = bytearray(), 0
        for x in range(SIZE):
            cell = pixels[y][x]
            blue_green_red = (0, 0, 0) if cell == "." else COLOURS[cell][::-1]
            row += bytes(blue_green_red)
            if cell == ".":
                mask |= 1 << (SIZE - 1 - x)
        xor_rows.append(bytes(row))
        and_rows.append(struct.pack(">I", mask))
    image = b"".join(xor_rows) + b"".join(and_rows)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 24, 0, len(image), 0, 0, 0, 0)
    data = header + image
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 24, len(data), 6 + 16)
    with open(path, "wb") as out:
        out.write(directory + entry + data)


def write_png(pixels, path):
    raw = bytearray()
    for y in range(SIZE):
        raw.append(0)  # no filter
        for x in range(SIZE):
            cell = pixels[y][x]
            raw += bytes((0, 0, 0, 0)) if cell == "." else bytes(COLOURS[cell] + (255,))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                  chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    picture = draw()
    write_ico(picture, os.path.join(here, "tramsel.ico"))
    write_png(picture, os.path.join(here, "tramsel.png"))

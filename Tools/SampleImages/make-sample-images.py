#!/usr/bin/env python3
# python3 Tools/SampleImages/make-sample-images.py [output folder]
# Draws the sample game's textures, 64 x 64 RGBA PNG files, into Samples/SampleGame/Assets/Textures
# (or the folder given): "Ground.png", a checkerboard of two greens; "Crate.png", planks with a
# frame; "Marble.png", blue and white bands; the sky's faces "SkySide.png" (deep blue overhead
# fading to a pale horizon), "SkyUp.png" and "SkyDown.png"; "Grass.png", blades of grass that
# taper to their tips, clear between them (the hill's grass). The same files come out on every run.
import math
import os
import struct
import sys
import zlib

SIZE = 64


def ground(x, y):
    dark = ((x // 8) + (y // 8)) % 2 == 0
    return (58, 120, 44, 255) if dark else (92, 160, 64, 255)


def crate(x, y):
    if x < 4 or y < 4 or x >= SIZE - 4 or y >= SIZE - 4 or abs(x - y) < 3:
        return (92, 58, 28, 255)
    shade = 20 if (y // 12) % 2 else 0
    return (170 - shade, 118 - shade, 60 - shade // 2, 255)


def marble(x, y):
    t = 0.5 + 0.5 * math.sin((x + 0.6 * y) * 0.35 + 2.0 * math.sin(y * 0.2))
    return (int(60 + 180 * t), int(90 + 150 * t), int(200 + 55 * t), 255)


def grass(x, y):
    # row 0 is the top: each blade, 8 columns apart, is 5 wide at the bottom and 1 at its tip
    half_width = 2.5 * y / (SIZE - 1)
    centre = (x // 8) * 8 + 3.5
    if abs(x + 0.5 - centre) > half_width or y < 8 + 4 * ((x // 8) % 3):
        return (0, 0, 0, 0)
    return (70 + y, 130 + y // 2, 40, 255)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3)) + (255,)


ZENITH = (46, 92, 178)
HORIZON = (190, 214, 238)
HAZE = (150, 172, 196)


def sky_side(x, y):
    # row 0 is the top of the face, row SIZE - 1 its bottom edge at the horizon; below the horizon
    # (the lower half) the haze of the ground
    t = y / (SIZE - 1)
    if t >= 0.5:
        return mix(HORIZON, HAZE, (t - 0.5) * 2.0)
    return mix(ZENITH, HORIZON, (t * 2.0) ** 2)


def sky_up(x, y):
    return ZENITH + (255,)


def sky_down(x, y):
    return HAZE + (255,)


def png(width, height, pixel):
    rows = b"".join(b"\x00" + bytes(c for x in range(width) for c in pixel(x, y)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "Samples", "SampleGame", "Assets", "Textures")
    os.makedirs(folder, exist_ok=True)
    for name, pixel in (("Ground.png", ground), ("Crate.png", crate), ("Marble.png", marble),
                        ("SkySide.png", sky_side), ("SkyUp.png", sky_up), ("SkyDown.png", sky_down),
                        ("Grass.png", grass)):
        with open(os.path.join(folder, name), "wb") as output:
            output.write(png(SIZE, SIZE, pixel))


if __name__ == "__main__":
    main()

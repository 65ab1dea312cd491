# The expected frame of the scenario, from the rectangles, colours and source-over blending
# (result = source x alpha + destination x (1 - alpha), per channel). The screen is 320 x 240 with
# its origin at the bottom left; the overlay canvases put their origin at the screen's centre, so
# an element's pixel rectangle is its quad moved by (160, 120). Rows are written from the top.
# Writes TestData/canvas.png beside this script.
import os
import struct
import zlib

WIDTH, HEIGHT = 320, 240
BACKGROUND = (0.2, 0.2, 0.2)

# In drawing order: the back canvas (sorting order -3) first, then the front canvas (5) in
# hierarchy order. Each: x0, y0, x1, y1 in canvas units, colour, alpha (colour times groups).
QUADS = [
    (-120, -80, 120, 80, (0, 0, 1), 1.0),        # blue, back canvas
    (-140, -20, -20, 60, (1, 0, 0), 1.0),        # red, front canvas
    (-60, -60, 60, 20, (0, 1, 0), 0.5),          # green, in the group of alpha 0.5
    (80, -100, 140, -40, (1, 0, 1), 0.0),        # magenta, in the group of alpha 0: nothing
]
# The yellow quad of the display-1 canvas is not on display 0.


def pixel(px, row):
    sx, sy = px + 0.5, HEIGHT - row - 0.5            # the pixel's centre, from the bottom left
    colour = list(BACKGROUND)
    for x0, y0, x1, y1, rgb, alpha in QUADS:
        if x0 + 160 <= sx < x1 + 160 and y0 + 120 <= sy < y1 + 120:
            colour = [c * alpha + d * (1 - alpha) for c, d in zip(rgb, colour)]
    return bytes(int(c * 255 + 0.5) for c in colour) + b"\xff"


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


rows = b"".join(b"\x00" + b"".join(pixel(x, y) for x in range(WIDTH)) for y in range(HEIGHT))
png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)) +
       chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "canvas.png"), "wb") as out:
    out.write(png)

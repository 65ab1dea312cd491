# The 12 x 12 image the scenario's style draws as a nine-slice with 3-pixel borders: each of its
# nine parts one colour of its own, so that where a part lands in the frame shows the slicing.
# Writes Assets/Frame.png of the scenario (rows from the top). golden.py reads it back.
import os
import struct
import zlib

SIZE, BORDER = 12, 3
# Rows top, middle, bottom; columns left, middle, right.
PARTS = [
    [(200, 30, 30), (230, 200, 40), (40, 160, 60)],
    [(250, 130, 20), (40, 70, 200), (150, 60, 200)],
    [(20, 180, 200), (240, 240, 240), (120, 80, 40)],
]


def part(index):
    return 0 if index < BORDER else 2 if index >= SIZE - BORDER else 1


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def write_png(path, width, height, pixel):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as out:
        out.write(png)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    write_png(os.path.join(here, "..", "Assets", "Frame.png"), SIZE, SIZE,
              lambda x, y: PARTS[part(y)][part(x)] + (255,))

# The expected frame of the scenario, from Assets/Frame.png and the rectangles the script draws
# its style into (x, y from the top left of the 320 x 240 screen): each box is a nine-slice of
# the image with 3-pixel borders, its parts stretched to the box; a box inside a group is cut at
# the group's edges; the tinted box's colours are the image's times the background tint (as bytes,
# 1, 0.5, 0.5 -> 255, 128, 128) and it reaches 2 pixels beyond its rectangle on every side.
# Writes TestData/frames.png beside this script.
import os
import struct
import zlib

from frame import BORDER, write_png

WIDTH, HEIGHT = 320, 240
BACKGROUND = (51, 51, 51)          # the camera's clear colour 0.2


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    position, idat, width, height = 8, b"", 0, 0
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour == 6, "RGBA images of 8-bit channels only"
        elif kind == b"IDAT":
            idat += body
        position += 12 + length
    raw = zlib.decompress(idat)
    stride = 4 * width
    rows = []
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        assert line[0] == 0, "unfiltered rows only"
        rows.append([tuple(line[1 + 4 * x:5 + 4 * x]) for x in range(width)])
    return rows


IMAGE = read_png(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Assets", "Frame.png"))
SIZE = len(IMAGE)

# (x, y, width, height) drawn, the clip (x0, y0, x1, y1) or None, the tint bytes.
BOXES = [
    ((20, 30, 100, 60), None, (255, 255, 255)),
    ((140, 90, 80, 60), (160, 40, 280, 120), (255, 255, 255)),
    ((38, 148, 64, 44), None, (255, 128, 128)),
]


def slice_texel(offset, length):
    # The image texel a pixel of a stretched nine-slice part samples, along one axis.
    if offset < BORDER:
        return offset
    if offset >= length - BORDER:
        return SIZE - (length - offset)
    middle = SIZE - 2 * BORDER
    return BORDER + int((offset - BORDER + 0.5) * middle / (length - 2 * BORDER))


def pixel(px, row):
    colour = BACKGROUND
    for (x, y, w, h), clip, tint in BOXES:
        if not (x <= px < x + w and y <= row < y + h):
            continue
        if clip is not None and not (clip[0] <= px < clip[2] and clip[1] <= row < clip[3]):
            continue
        texel = IMAGE[slice_texel(row - y, h)][slice_texel(px - x, w)]
        colour = tuple(int(c * t / 255.0 + 0.5) for c, t in zip(texel[:3], tint))
    return colour + (255,)


if __name__ == "__main__":
    write_png(os.path.join(os.path.dirname(os.path.abspath(__file__)), "frames.png"), WIDTH, HEIGHT, pixel)

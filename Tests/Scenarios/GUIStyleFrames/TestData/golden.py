# The expected frame of the scenario, from Assets/Frame.png and the rectangles the script draws
# its style into (x, y from the top left of the 320 x 240 screen): each box is a nine-slice of
# the image with 3-pixel borders, its parts stretched to the box; a box inside a group is cut at
# the group's edges; the tinted box's colours are the image's times the background tint (as bytes,
# 1, 0.5, 0.5 -> 255, 128, 128) and it reaches 2 pixels beyond its rectangle on every side.
# Writes TestData/frames.png beside this script.
import os

from frame import BORDER
from gui_images import read_png, slice_texel, write_png

WIDTH, HEIGHT = 320, 240
BACKGROUND = (51, 51, 51)          # the camera's clear colour 0.2

IMAGE = read_png(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Assets", "Frame.png"))
SIZE = len(IMAGE)

# (x, y, width, height) drawn, the clip (x0, y0, x1, y1) or None, the tint bytes.
BOXES = [
    ((20, 30, 100, 60), None, (255, 255, 255)),
    ((140, 90, 80, 60), (160, 40, 280, 120), (255, 255, 255)),
    ((38, 148, 64, 44), None, (255, 128, 128)),
]


def pixel(px, row):
    colour = BACKGROUND
    for (x, y, w, h), clip, tint in BOXES:
        if not (x <= px < x + w and y <= row < y + h):
            continue
        if clip is not None and not (clip[0] <= px < clip[2] and clip[1] <= row < clip[3]):
            continue
        texel = IMAGE[slice_texel(row - y, h, SIZE, BORDER)][slice_texel(px - x, w, SIZE, BORDER)]
        colour = tuple(int(c * t / 255.0 + 0.5) for c, t in zip(texel[:3], tint))
    return colour + (255,)


if __name__ == "__main__":
    write_png(os.path.join(os.path.dirname(os.path.abspath(__file__)), "frames.png"), WIDTH, HEIGHT, pixel)

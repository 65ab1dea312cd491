# The expected frame of the scenario, from the built-in skin's PNGs (Tools/GameSkinImages draws
# them into the data builder's built-in resource folder) and the rectangles the script draws (x, y
# from the top left of the 320 x 240 screen): each control is a nine-slice of its image with
# 4-pixel borders, the corner parts kept, the middle parts stretched; the toggle is on and drawn
# under GUI.color (1, 0.5, 0.5), its colours the image's times the tint as bytes (255, 128, 128);
# the window (not focused: no click gave it the focus) is drawn over the behaviour's controls,
# with its button at (20, 40) inside it. Writes TestData/skin.png beside this script.
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "..", "Tools", "GameSkinImages"))

from gui_images import read_png, slice_texel, write_png   # noqa: E402
from make_skin import FOLDER   # noqa: E402

WIDTH, HEIGHT = 320, 240
BACKGROUND = (51, 51, 51)          # the camera's clear colour 0.2
BORDER = 4
WHITE = (255, 255, 255)

# (x, y, width, height), the image, the tint bytes; later ones are drawn over earlier ones.
CONTROLS = [
    ((20, 20, 100, 60), "box", WHITE),
    ((140, 20, 80, 40), "button", WHITE),
    ((240, 20, 60, 40), "toggle on", (255, 128, 128)),
    ((60, 110, 160, 100), "window", WHITE),
    ((80, 150, 60, 30), "button", WHITE),
]
IMAGES = {name: read_png(os.path.join(FOLDER, name + ".png")) for _, name, _ in CONTROLS}


def pixel(px, row):
    colour = BACKGROUND
    for (x, y, w, h), name, tint in CONTROLS:
        if not (x <= px < x + w and y <= row < y + h):
            continue
        image = IMAGES[name]
        texel = image[slice_texel(row - y, h, len(image), BORDER)][slice_texel(px - x, w, len(image[0]), BORDER)]
        colour = tuple(int(c * t / 255.0 + 0.5) for c, t in zip(texel[:3], tint))
    return colour + (255,)


if __name__ == "__main__":
    write_png(os.path.join(HERE, "skin.png"), WIDTH, HEIGHT, pixel)

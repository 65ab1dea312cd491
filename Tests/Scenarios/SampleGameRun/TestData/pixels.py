#!/usr/bin/env python3
"""Prints the pixel lines of the sample game's first frame (320 x 240) at its named points, worked
out from the scene's camera, sky and canvas apart from the player:

    python3 Tests/Scenarios/SampleGameRun/TestData/pixels.py

The sky: the camera looks 20 degrees down (field of view 60 degrees, near the origin), so a
pixel's ray meets the sky box's front face at a height; the face's image (the sample images
tool's "SkySide.png", 64 rows from the zenith down to the horizon and below) is sampled bilinearly
there, untinted. The score panel: a quad of 90 x 30 pixels 10 pixels in from the top left corner,
opaque (0.2, 0.4, 0.6)."""

import importlib.util
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))))
FILE = "preferences/Tolva Samples/Sample Game/first-frame.png"
WIDTH, HEIGHT = 320, 240
PITCH = math.radians(20)
HALF_FOV = math.radians(30)


def images_tool():
    spec = importlib.util.spec_from_file_location("images", os.path.join(ROOT, "Tools", "SampleImages", "make-sample-images.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def sky(x, y, images):
    nx = (x + 0.5) / (WIDTH / 2) - 1
    ny = 1 - (y + 0.5) / (HEIGHT / 2)
    view = (nx * math.tan(HALF_FOV) * WIDTH / HEIGHT, ny * math.tan(HALF_FOV), 1.0)
    up = view[1] * math.cos(PITCH) - view[2] * math.sin(PITCH)
    forward = view[1] * math.sin(PITCH) + view[2] * math.cos(PITCH)
    assert abs(view[0]) < forward and abs(up) < forward, "the point is not on the front face"
    height = up / forward
    row = (1 - height) / 2 * images.SIZE - 0.5
    above = min(max(int(math.floor(row)), 0), images.SIZE - 1)
    below = min(above + 1, images.SIZE - 1)
    t = row - math.floor(row)
    a, b = images.sky_side(0, above), images.sky_side(0, below)
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def main():
    images = images_tool()
    for x, y in ((250, 2), (160, 12), (300, 30)):
        print("pixel %d %d %d %d %d %s" % ((x, y) + sky(x, y, images) + (FILE,)))
    panel = tuple(int(round(c * 255)) for c in (0.2, 0.4, 0.6))
    for x, y in ((11, 11), (55, 25), (98, 38)):
        print("pixel %d %d %d %d %d %s" % ((x, y) + panel + (FILE,)))


if __name__ == "__main__":
    main()

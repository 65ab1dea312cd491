#!/usr/bin/env python3
# The pixels of the TerrainMeshTrees scenario worked out without the engine. An orthographic camera
# of size 32 (half height) at (32, 50, 32) looks straight down (+z up on screen, +x right) on a
# 320 x 240 frame: a pixel is 64 / 240 of a unit, and the pixel whose centre is at (px + 0.5,
# py + 0.5) from the bottom left sees x = 32 + (px + 0.5 - 160) * 64 / 240, z = 32 + (py + 0.5 -
# 120) * 64 / 240. The trees are unit cubes scaled 4 times by their width and height scale (the
# tree shader reads "_TreeInstanceScale"), standing on a flat 64 x 64 terrain at the origin whose
# heightmap is not drawn. The billboard distance is 20 and the cross-fade length 5, so meshes are
# drawn when their horizontal distance from the camera is below 25 (the fade band, 20 to 25, only
# squashes them towards the camera's view plane, which leaves their top face as it is). Beyond 25
# the trees are billboards, but the tree's shader names no billboard shader, so its picture in
# the imposter texture stays clear and the billboards show nothing. A mesh's colour is the
# shader's "_TreeInstanceColor": ((lightmap + 1) * colour) // 256 per channel.
#
# Prints each tree's centre pixel (x, y from the bottom left, as Texture2D.GetPixel counts them),
# whether it is drawn and the colour it must show, and one background pixel.
import math

EYE = (32.0, 32.0)
SCALE = 64.0 / 240.0
BILLBOARD_DISTANCE = 20.0
CROSS_FADE_LENGTH = 5.0

# name, normalised (x, z), colour, lightmap colour
TREES = [
    ("near", (32.0, 40.0), (255, 0, 0), (255, 255, 255)),
    ("tinted", (48.0, 32.0), (200, 100, 50), (255, 127, 255)),
    ("inside the edge", (12.5, 32.0), (0, 0, 255), (255, 255, 255)),
    ("at the billboard distance", (32.0, 12.0), (255, 255, 255), (255, 255, 255)),
    ("beyond", (57.0, 42.0), (255, 255, 0), (255, 255, 255)),
    # planted by the script in the frame that is captured
    ("planted", (24.0, 24.0), (0, 255, 0), (255, 255, 255)),
]


def pixel_of(x, z):
    return round((x - 32.0) / SCALE + 160.0 - 0.5), round((z - 32.0) / SCALE + 120.0 - 0.5)


for name, (x, z), colour, light in TREES:
    px, py = pixel_of(x, z)
    # The pixel's centre lies well inside the 4 x 4 top face.
    cx, cz = 32.0 + (px + 0.5 - 160.0) * SCALE, 32.0 + (py + 0.5 - 120.0) * SCALE
    assert abs(cx - x) < 1.5 and abs(cz - z) < 1.5
    drawn = math.hypot(x - EYE[0], z - EYE[1]) < BILLBOARD_DISTANCE + CROSS_FADE_LENGTH
    shown = tuple((l + 1) * c // 256 for c, l in zip(colour, light)) if drawn else (0, 0, 0)
    print(name, "normalised", (x / 64.0, z / 64.0), "pixel", (px, py), "drawn" if drawn else "not drawn", shown)
print("background pixel", pixel_of(4.0, 60.0), (0, 0, 0))

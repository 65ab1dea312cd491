#!/usr/bin/env python3
# The pixels of the TerrainLODTreeProbes scenario worked out without the engine. The view is the
# TerrainLODTrees one: an orthographic camera of size 32 at (32, 50, 32) looking straight down on
# a 320 x 240 frame, a pixel 64 / 240 of a unit, the pixel whose centre is at (px + 0.5, py + 0.5)
# from the bottom left seeing x = 32 + (px + 0.5 - 160) * 64 / 240, z = 32 + (py + 0.5 - 120) * 64 / 240.
#
# Two trees of scale 4 stand on the flat terrain at the origin and show their prefab's level 0:
# a unit cube 0.5 along +x of the pivot, drawn at the tree's position scaled by 4, so its box is
# centred 2 along +x of the tree and 2 across each way. Its material shows the constant term of
# the light probes the cube is lit with, interpolated at its box's centre. The scene's four probes
# are the corners of one tetrahedron: v0 = (100, -40, 0) red, v1 = (0, 60, 0) green,
# v2 = (0, -40, 100) blue, v3 = (0, -40, 0) black (constant term 1 in its channel). A point p has
# the weights t = (p - v3) / 100 for v0, v1, v2 and 1 - their sum for v3.
#
# Prints each probe's pixel (x, y from the bottom left, as Texture2D.GetPixel counts them) and the
# colour it must show.

EYE = (32.0, 32.0)
SCALE = 64.0 / 240.0
V3 = (0.0, -40.0, 0.0)
EDGE = 100.0
COLOURS = [(1, 0, 0), (0, 1, 0), (0, 0, 1), (0, 0, 0)]

# name, the tree's (x, z) in world units
TREES = [("left crown", (18.0, 20.0)), ("right crown", (38.0, 20.0))]


def weights(p):
    t = [(p[i] - V3[i]) / EDGE for i in range(3)]
    return t + [1.0 - sum(t)]


def pixel_of(x, z):
    return round((x - EYE[0]) / SCALE + 160.0 - 0.5), round((z - EYE[1]) / SCALE + 120.0 - 0.5)


for name, (x, z) in TREES:
    centre = (x + 2.0, 0.0, z)
    w = weights(centre)
    assert all(0.0 <= v <= 1.0 for v in w), name
    colour = tuple(round(255 * sum(w[k] * COLOURS[k][c] for k in range(4))) for c in range(3))
    print(name, "pixel", pixel_of(centre[0], centre[2]), colour)
print("background", "pixel", pixel_of(4.0, 60.0), (0, 0, 0))

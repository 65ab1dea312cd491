#!/usr/bin/env python3
# The pixels of the TerrainLODTreeBillboards scenario worked out without the engine. As in the
# TerrainLODTrees scenario, an orthographic camera of size 32 at (32, 50, 32) looks straight down
# (+z up on screen, +x right) on a 320 x 240 frame, a pixel being 64 / 240 of a unit, over trees of
# one LOD-group prefab of size 1 on a flat 64 x 64 terrain (its heightmap not drawn), with the LOD
# bias 1 so that the view is 64 units high. A tree's group is the prefab size times the larger of
# its width and height scale s; every tree here has 0.005 < s / 64 < 0.03, so each shows the
# group's last level, a billboard of an asset 4 wide and 4 high, and nothing else. The game's shader
# lays each billboard flat around the tree's position: 4 x the width scale along x, 4 x the height
# scale along z, filled green. The billboards share a material and no wind, so they are drawn as
# one run.
#
# Prints each probe's pixel (x, y from the bottom left, as Texture2D.GetPixel counts them) and the
# colour it must show.

SCALE = 64.0 / 240.0
VIEW_HEIGHT = 64.0
GREEN, BLACK = (0, 255, 0), (0, 0, 0)

# (x, z) on the terrain in world units, width scale, height scale
TREES = [((16.0, 44.0), 1.0, 1.0), ((40.0, 44.0), 1.5, 0.75), ((24.0, 18.0), 0.75, 1.5), ((48.0, 16.0), 0.5, 0.5)]

PROBES = [
    ("square", (16.0, 44.0)),
    ("wide inside", (42.5, 44.0)),
    ("wide beyond x", (43.5, 44.0)),
    ("wide beyond z", (40.0, 46.0)),
    ("tall inside", (24.0, 20.5)),
    ("tall beyond x", (26.0, 18.0)),
    ("small", (48.0, 16.0)),
    ("small beyond", (49.5, 16.0)),
    ("background", (4.0, 60.0)),
]


def pixel_of(x, z):
    return round((x - 32.0) / SCALE + 160.0 - 0.5), round((z - 32.0) / SCALE + 120.0 - 0.5)


for (x, z), w, h in TREES:
    assert 0.005 < max(w, h) / VIEW_HEIGHT < 0.03
for name, (x, z) in PROBES:
    px, py = pixel_of(x, z)
    cx, cz = 32.0 + (px + 0.5 - 160.0) * SCALE, 32.0 + (py + 0.5 - 120.0) * SCALE
    shown = BLACK
    for (bx, bz), w, h in TREES:
        hx, hz = 2.0 * w, 2.0 * h
        # no probe sits within a pixel of an edge
        assert not (abs(abs(cx - bx) - hx) < SCALE and abs(cz - bz) < hz + SCALE), name
        assert not (abs(abs(cz - bz) - hz) < SCALE and abs(cx - bx) < hx + SCALE), name
        if abs(cx - bx) < hx and abs(cz - bz) < hz:
            shown = GREEN
    print(name, "pixel", (px, py), shown)

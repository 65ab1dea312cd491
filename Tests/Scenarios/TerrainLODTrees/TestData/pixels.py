#!/usr/bin/env python3
# The pixels of the TerrainLODTrees scenario worked out without the engine. An orthographic camera
# of size 32 (half height) at (32, 50, 32) looks straight down (+z up on screen, +x right) on a
# 320 x 240 frame: a pixel is 64 / 240 of a unit, and the pixel whose centre is at (px + 0.5,
# py + 0.5) from the bottom left sees x = 32 + (px + 0.5 - 160) * 64 / 240, z = 32 + (py + 0.5 -
# 120) * 64 / 240.
#
# The trees stand on a flat 64 x 64 terrain at the origin (its heightmap not drawn) and use one
# LOD-group prefab of size 1: level 0 (held while the tree is taller than 0.06 of the view) is a
# red unit cube, the crown, whose transform stands 0.5 along +x of the prefab's pivot; level 1
# (0.03) is a blue unit cube at the pivot, the trunk; level 2 (0.005), the last, is a billboard of
# an asset 4 wide and 4 high, which the game's shader lays flat around the pivot (width along x,
# height along z, times the tree's width and height scale) and fills green. Each mesh is drawn at
# the tree's position, turned by its rotation about y and scaled by its width and height scale,
# times the part's own local matrix. An orthographic view is 2 x 32 / bias high whatever the distance (the script sets the
# bias to 1), and a tree's group is its prefab size times the larger of its scales, so a tree of
# scale s shows the crown when s / 64 > 0.06, the trunk when s / 64 > 0.03, the billboard when
# s / 64 > 0.005, else nothing.
#
# Prints each probe's pixel (x, y from the bottom left, as Texture2D.GetPixel counts them) and the
# colour it must show.
import math

EYE = (32.0, 32.0)
SCALE = 64.0 / 240.0
VIEW_HEIGHT = 64.0
# screen-relative height, part, colour, offset of the part's centre from the pivot (unscaled),
# half size of its square seen from above (unscaled)
LEVELS = [(0.06, "crown", (255, 0, 0), (0.5, 0.0), 0.5), (0.03, "trunk", (0, 0, 255), (0.0, 0.0), 0.5),
          (0.005, "billboard", (0, 255, 0), (0.0, 0.0), 2.0)]

# (x, z) on the terrain in world units, scale, rotation (radians)
TREES = {
    "level 0": ((16.0, 40.0), 4.0, 0.0),
    "level 1": ((40.0, 40.0), 3.0, 0.0),
    "turned": ((32.0, 20.0), 4.0, math.pi / 2),
    "too small": ((50.0, 20.0), 0.25, 0.0),
    "billboard": ((48.0, 52.0), 1.0, 0.0),
}

# name of the probe, the world point it looks at
PROBES = [
    ("level 0 crown", (18.0, 40.0)),
    ("level 0 no trunk", (15.0, 40.0)),
    ("level 1 trunk", (40.0, 40.0)),
    ("level 1 no crown", (42.5, 40.0)),
    ("turned crown", (32.0, 17.0)),
    ("turned not unturned", (35.0, 21.0)),
    ("too small", (50.0, 20.0)),
    ("billboard", (48.0, 52.0)),
    ("billboard edge", (49.5, 53.5)),
    ("background", (4.0, 60.0)),
]


def boxes():
    """The squares (colour, centre x, centre z, half size) the frame shows from above."""
    for (x, z), s, r in TREES.values():
        for height, _, colour, (ox, oz), half in LEVELS:
            if s / VIEW_HEIGHT > height:
                # rotation about +y by r turns +x towards -z
                cx = x + s * (ox * math.cos(r) + oz * math.sin(r))
                cz = z + s * (-ox * math.sin(r) + oz * math.cos(r))
                yield colour, cx, cz, s * half
                break


def pixel_of(x, z):
    return round((x - 32.0) / SCALE + 160.0 - 0.5), round((z - 32.0) / SCALE + 120.0 - 0.5)


for name, (x, z) in PROBES:
    px, py = pixel_of(x, z)
    cx, cz = 32.0 + (px + 0.5 - 160.0) * SCALE, 32.0 + (py + 0.5 - 120.0) * SCALE
    shown = (0, 0, 0)
    for colour, bx, bz, half in boxes():
        inside = abs(cx - bx) < half and abs(cz - bz) < half
        # no probe sits within a pixel of an edge
        assert not (abs(abs(cx - bx) - half) < SCALE and abs(cz - bz) < half + SCALE), name
        if inside:
            shown = colour
    print(name, "pixel", (px, py), shown)

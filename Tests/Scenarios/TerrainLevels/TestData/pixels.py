#!/usr/bin/env python3
# The frame of the TerrainLevels scenario worked out without the engine: a perspective camera
# (vertical field of view 60°, 320 x 240) at (32, 10, -20), pitched 20° down, looks along +z over
# a flat 64 x 64 terrain at the origin, lit from straight above by a white light of intensity 1.
#
# The terrain's patch tree has two levels; with a pixel error of 5 on a 240-pixel screen a patch
# splits while its distance is at most its error x 1 / tan(30°) / (2 x 5 / 240) = 41.6 x error.
# The root (error 50) splits; the near quadrants (error 1, 22.4 away) split into their level-0
# patches; the far quadrants (53 away) are drawn at level 1, beside level-0 patches. Each pixel
# whose ray meets the ground inside the terrain shows the point-sampled 4 x 4 checker control map
# there (layer 0, (200, 60, 40), where i + j is even, layer 1, (30, 90, 220), elsewhere); any
# other the background (51, 102, 153). A crack between patches of different levels would show
# the background inside the terrain.
#
# Prints the pixel lines of expected.txt: pixels on a grid over the frame, leaving out those within
# a quarter unit of a checker border or of the terrain's outline.
import math

WIDTH, HEIGHT = 320, 240
TAN = math.tan(math.radians(30))
PITCH = math.radians(20)
EYE = (32.0, 10.0, -20.0)
LAYER0, LAYER1, BACKGROUND = (200, 60, 40), (30, 90, 220), (51, 102, 153)
MARGIN = 0.25


def ground(column, row):
    x = ((column + 0.5) / WIDTH * 2 - 1) * TAN * WIDTH / HEIGHT
    y = (1 - (row + 0.5) / HEIGHT * 2) * TAN
    # Camera space (x right, y up, z forward) turned down by the pitch about x.
    dy = y * math.cos(PITCH) - math.sin(PITCH)
    dz = y * math.sin(PITCH) + math.cos(PITCH)
    if dy >= 0:
        return None
    t = -EYE[1] / dy
    return EYE[0] + t * x, EYE[2] + t * dz


def expected(column, row):
    point = ground(column, row)
    if point is None:
        return BACKGROUND
    x, z = point
    if any(abs(v - edge) < MARGIN for v in (x, z) for edge in (0, 64)):
        return None
    if not (0 < x < 64 and 0 < z < 64):
        return BACKGROUND
    if any(abs(v - border) < MARGIN for v in (x, z) for border in (16, 32, 48)):
        return None
    return LAYER0 if (int(x // 16) + int(z // 16)) % 2 == 0 else LAYER1


FRAME = "preferences/Tolva Tests/Terrain Levels/frame.png"
for row in range(6, HEIGHT, 19):
    for column in range(8, WIDTH, 29):
        colour = expected(column, row)
        if colour is not None:
            print(f"pixel {column} {row} {colour[0]} {colour[1]} {colour[2]} {FRAME}")

#!/usr/bin/env python3
# The frame of the TerrainSplat scenario worked out without the engine: an orthographic camera of
# size 32, 50 above (40, 0, 20), looks straight down on two flat 40 x 40 terrains side by side (at
# x 0 and 40), lit from straight above by a white light of intensity 1, on a 320 x 240 screen:
# 3.75 pixels a world unit, screen right along +x, screen up along +z, the background elsewhere.
#
# The left terrain is drawn with its splat pass: two single-colour layers blended by the weights
# of a 4 x 4 checker control map, point-sampled, whose texel (i, j) from the terrain's corner holds
# (204, 51) for layers 0 and 1 when i + j is even and (38, 217) otherwise; its texture coordinates
# run 0 to 1 across the terrain, and each channel is (w0 x layer 0 + w1 x layer 1) / 255. The
# right terrain is past its splat distance and shows its base map: a white layer of weight 128
# over a black one of weight 127 is (255 x 128) >> 8 = 127 on every channel (the byte-mode blend
# of a project in gamma space).
#
# Prints the pixel lines of expected.txt.

LAYER0 = (200, 60, 40)
LAYER1 = (30, 90, 220)
CHECKER = 4
WEIGHTS = ((204, 51), (38, 217))
BACKGROUND = (51, 102, 153)
SCALE = 240 / 64
LEFT, TOP = 40 - 160 / SCALE, 20 + 32


def splat(u, v):
    i, j = min(int(u * CHECKER), CHECKER - 1), min(int(v * CHECKER), CHECKER - 1)
    w0, w1 = WEIGHTS[(i + j) % 2]
    return tuple(round((w0 * a + w1 * b) / 255) for a, b in zip(LAYER0, LAYER1))


def pixel(column, row):
    x, z = LEFT + (column + 0.5) / SCALE, TOP - (row + 0.5) / SCALE
    if not (0 <= x < 80 and 0 <= z < 40):
        return BACKGROUND
    if x < 40:
        return splat(x / 40, z / 40)
    return (127, 127, 127)


FRAME = "preferences/Tolva Tests/Terrain Splat/frame.png"
# Texel centres of the control map and points between, none on a texel border; the base map; the
# background around both.
POINTS = [(25, 160), (60, 160), (100, 160), (135, 160), (25, 120), (60, 120), (100, 85), (135, 50), (45, 140), (80, 100),
          (175, 80), (240, 130), (300, 170), (5, 5), (319, 239), (160, 20), (150, 230)]
for column, row in POINTS:
    r, g, b = pixel(column, row)
    print(f"pixel {column} {row} {r} {g} {b} {FRAME}")

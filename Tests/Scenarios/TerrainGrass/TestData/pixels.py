#!/usr/bin/env python3
# The pixels of the TerrainGrass scenario worked out without the engine. An orthographic camera
# (size 7.5, 320 x 240, so 20 x 15 world units) at (8, 3, -10) looks along +z at a flat terrain
# 16 x 16 at height 0 whose heightmap is not drawn. Its details are a 16 x 16 grid of 1 m cells
# (two patches of 8 a side), one grass billboard in every cell, each 2.5 wide and 4 high whatever
# the noise, red (dry and healthy colours alike) on a white texture, not waving.
#
# The camera looks along +z without tilt, so every billboard faces it squarely: its quad spans
# x from its foot's x - 1.25 to + 1.25 and y from 0 to 4 on screen whatever its depth. Its foot
# lies somewhere inside its cell, so every x from 0 to 16 is covered by the quad of the cell
# below it. The quad's colours run from (160, 160, 160, 0) at the bottom to white at the top,
# times the red of the instance: red 160 + 95 y / 4, green and blue 0; its alpha y / 4 is cut
# out below 0.375, so the grass shows from y = 1.5 to 4. All quads have the same colour at a
# height, so the nearest one does not matter.
#
# Prints the covered pixels (x, y from the bottom left, as Texture2D's GetPixel counts them,
# with their red) and the pixels that must show the background, as C# arrays.
WIDTH, HEIGHT = 320, 240
HALF_W, HALF_H = 10.0, 7.5
EYE_X, EYE_Y = 8.0, 3.0

covered, clear = [], []
for row in range(0, HEIGHT, 6):
    for column in range(0, WIDTH, 6):
        x = EYE_X + ((column + 0.5) / WIDTH * 2 - 1) * HALF_W
        y = EYE_Y + ((row + 0.5) / HEIGHT * 2 - 1) * HALF_H
        if 0.2 <= x <= 15.8 and 1.65 <= y <= 3.9:
            covered.append((column, row, round(160 + 95 * y / 4)))
        elif x < -1.5 or x > 17.5 or y > 4.2 or y < 1.3:
            clear.append((column, row))


def array(name, values):
    return f"    static readonly int[] {name} = {{ {', '.join(str(v) for v in values)} }};"


print(array("k_Covered", [v for point in covered for v in point]))
print(array("k_Clear", [v for point in clear for v in point]))
print(f"covered {len(covered)} clear {len(clear)}")

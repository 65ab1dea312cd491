#!/usr/bin/env python3
# The pixels of the TerrainLoadedGrass scenario worked out without the engine. The scene holds a
# flat terrain 16 x 16 at height 0 whose heightmap is not drawn, with a 16 x 16 grid of 1 m detail
# cells (patches of 8 a side) and two billboard prototypes, both 2.5 wide, 4 high and white in
# every instance, not waving: "Lawn" (a white texture) in every cell of the rows z = 1 to 15, and
# "Clover" (a green texture, (0, 255, 0)) in the front row z = 0 alone. Both textures sit in one
# grass atlas, each prototype's quad placed on its own texture by the atlas rectangles.
#
# An orthographic camera (size 7.5, 320 x 240, so 20 x 15 world units) at (8, 3, -10) looks along
# +z: every billboard faces it squarely, its quad spanning x from its foot's x - 1.25 to + 1.25
# and y from 0 to 4 on screen whatever its depth. The front row's feet lie inside their cells, so
# every x from 0 to 16 is covered by a clover quad nearer than any lawn quad. The quad's colours
# run from (160, 160, 160, 0) at the bottom to white at the top, times the instance's white and
# the texture: green 160 + 95 y / 4, red and blue 0 on the clover (a quad whose UVs fell on the
# white texture would show grey). Its alpha y / 4 is cut out below 0.375 on every quad alike, so
# the clover shows from y = 1.5 to 4 and nothing behind it shows through. The two textures lie
# side by side in the atlas without padding, so near a quad's edge towards the lawn's texture the
# bilinear filter blends in up to half of that white: red and blue stay equal and at most half the
# green there, while the green (255 in both textures) is unchanged.
#
# Prints the covered pixels (x, y from the bottom left, as Texture2D's GetPixel counts them,
# with their green) and the pixels that must show the background, as C# arrays.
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

#!/usr/bin/env python3
# The pixels of the TerrainTrees scenario worked out without the engine. An orthographic camera of
# size 128 (half height) at (128, 60, 128) looks straight down (+z up on screen, +x right) on a
# 320 x 240 frame: a pixel is 256 / 240 of a unit, and the pixel whose centre is at (px + 0.5,
# py + 0.5) from the bottom left sees x = 128 + (px + 0.5 - 160) * 256 / 240, z = 128 + (py + 0.5
# - 120) * 256 / 240. The terrain is flat, 256 x 256 at the origin, its heightmap not drawn; the
# trees are unit cubes scaled by their width and height scale.
#
# With tree distance T = 100, billboard distance B = 50 and cross-fade length F = 5 the meshes end
# at E = min(B, T) + F = 55: a tree nearer than 55 (horizontally) is its mesh, filled with the
# shader's "_TreeInstanceColor" ((lightmap + 1) * colour // 256 per channel); squashing in the fade
# band (50 to 55) moves vertices along the view direction only, so seen from above the top face is
# unchanged. From 55 to T a tree is a billboard: a quad at the pivot spanning the tree's width and
# height (8 x 8 here) along the imposter camera's right and up, which, looking straight down as the
# viewer does, are +x and +z. The picture is the cube drawn by the billboard shader the tree
# shader names (opaque magenta, 1 0 1), and the billboard shows picture x vertex tint, the tint
# being round(colour / 255 x lightmap / 255 x 255). Beyond T nothing is drawn.
#
# The script plants 600 more trees, 2 apart in a 25 x 24 grid from (186, 186), so the billboard
# tree splits and leaves far from the camera are drawn as batches; their quads (4 x 4, scale 4)
# meet edge to edge and those farther than T collapse.
#
# Prints each named pixel (x, y from the bottom left, as Texture2D.GetPixel counts them) with the
# colour it must show.
import math

EYE = (128.0, 128.0)
SCALE = 256.0 / 240.0
T, B, F = 100.0, 50.0, 5.0
E = min(B, T) + F
PICTURE = (1.0, 0.0, 1.0)

# name, world (x, z), colour, lightmap colour
TREES = [
    ("mesh", (128.0, 158.0), (255, 0, 0), (255, 255, 255)),
    ("fading mesh", (76.0, 128.0), (0, 0, 255), (255, 255, 255)),
    ("billboard", (198.0, 128.0), (255, 255, 255), (255, 255, 255)),
    ("tinted billboard", (128.0, 48.0), (128, 255, 255), (255, 255, 255)),
    ("beyond", (238.0, 128.0), (255, 255, 0), (255, 255, 255)),
    # two of the planted grid
    ("near batch", (186.0, 186.0), (64, 255, 200), (255, 255, 255)),
    ("far batch", (234.0, 232.0), (64, 255, 200), (255, 255, 255)),
]


def pixel_of(x, z):
    return round((x - EYE[0]) / SCALE + 160.0 - 0.5), round((z - EYE[1]) / SCALE + 120.0 - 0.5)


def shown(distance, colour, light, picture=PICTURE):
    if distance < E:
        return tuple((l + 1) * c // 256 for c, l in zip(colour, light))
    if distance > T:
        return (0, 0, 0)
    tint = [int(c / 255.0 * l / 255.0 * 255.0 + 0.5) / 255.0 for c, l in zip(colour, light)]
    return tuple(round(p * t * 255.0) for p, t in zip(picture, tint))


def print_pixels(trees, picture=PICTURE):
    for name, (x, z), colour, light in trees:
        px, py = pixel_of(x, z)
        cx, cz = EYE[0] + (px + 0.5 - 160.0) * SCALE, EYE[1] + (py + 0.5 - 120.0) * SCALE
        assert abs(cx - x) < 1.0 and abs(cz - z) < 1.0
        d = math.hypot(x - EYE[0], z - EYE[1])
        print(name, "at", (x, z), "distance %.1f" % d, "pixel", (px, py), shown(d, colour, light, picture))
    print("background pixel", pixel_of(20.0, 230.0), (0, 0, 0))


if __name__ == "__main__":
    print_pixels(TREES)

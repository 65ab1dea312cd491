#!/usr/bin/env python3
# The pixels of the TerrainTreeLights scenario worked out without the engine. As in the
# TerrainMeshTrees scenario, an orthographic camera of size 32 at (32, 50, 32) looks straight down
# (+z up on screen, +x right) on a 320 x 240 frame, a pixel being 64 / 240 of a unit, over five
# trees (unit cubes scaled 4 times) on a flat 64 x 64 terrain of layer 0, all nearer than the
# billboard distance 20, so all drawn as meshes. Each tree's prototype has a material whose
# "_Pick" makes the shader show one of the global values the terrain sets from the lights before
# its trees draw, as a colour (its red, green and blue, clamped to 0..1, times 255).
#
# The scene's lights, in the order they are loaded: "Sun", directional, colour (1, 0.5, 0.25),
# intensity 0.8, turned -90 degrees about y; "Other layer", directional, lighting layer 1 only (not
# the terrain's); "Lamp", a point light; "Sky", directional, colour (0.2, 0.4, 1), intensity 1,
# turned about x so that its z axis points along (0, -0.6, -0.8). The trees' lights are the
# directional lights that light the terrain's layer, in that order: the Sun, then the Sky. A
# light's colour is colour x intensity (the game renders in gamma space); its direction is minus
# its z axis.
#
# Prints each tree's centre pixel (x, y from the bottom left, as Texture2D.GetPixel counts them)
# and the colour it must show, and one background pixel (the camera's blue background).
import math

SCALE = 64.0 / 240.0


def rotate(q, v):
    x, y, z, w = q
    # v + 2 w (q x v) + 2 q x (q x v)
    cx, cy, cz = y * v[2] - z * v[1], z * v[0] - x * v[2], x * v[1] - y * v[0]
    dx, dy, dz = y * cz - z * cy, z * cx - x * cz, x * cy - y * cx
    return (v[0] + 2 * (w * cx + dx), v[1] + 2 * (w * cy + dy), v[2] + 2 * (w * cz + dz))


half = math.radians(143.13010235415598) / 2
SUN = {"color": (1.0, 0.5, 0.25), "intensity": 0.8, "rotation": (0.0, -math.sqrt(0.5), 0.0, math.sqrt(0.5))}
SKY = {"color": (0.2, 0.4, 1.0), "intensity": 1.0, "rotation": (round(math.sin(half), 7), 0.0, 0.0, round(math.cos(half), 7))}
LIGHTS = [SUN, SKY]


def colour(light):
    return tuple(c * light["intensity"] for c in light["color"])


def direction(light):
    return tuple(-c for c in rotate(light["rotation"], (0.0, 0.0, 1.0)))


def shown(value):
    return tuple(round(min(max(c, 0.0), 1.0) * 255.0) for c in value)


VALUES = [
    ("light colour 0", colour(LIGHTS[0])),
    ("light colour 1", colour(LIGHTS[1])),
    ("light colour 2", (0.0, 0.0, 0.0)),    # only two lights: the third colour is 0
    ("light direction 0", direction(LIGHTS[0])),
    ("light direction 1", direction(LIGHTS[1])),
]
# normalised (x, z) of each tree, in the order of VALUES
TREES = [(0.5, 0.625), (0.75, 0.5), (0.25, 0.5), (0.5, 0.375), (0.625, 0.625)]


def pixel_of(x, z):
    return round((x - 32.0) / SCALE + 160.0 - 0.5), round((z - 32.0) / SCALE + 120.0 - 0.5)


for (name, value), (nx, nz) in zip(VALUES, TREES):
    x, z = nx * 64.0, nz * 64.0
    px, py = pixel_of(x, z)
    cx, cz = 32.0 + (px + 0.5 - 160.0) * SCALE, 32.0 + (py + 0.5 - 120.0) * SCALE
    assert abs(cx - x) < 1.5 and abs(cz - z) < 1.5
    assert math.hypot(x - 32.0, z - 32.0) < 20.0
    # no channel near a rounding boundary
    assert all(abs(c * 255.0 - round(c * 255.0)) < 0.1 for c in value if 0.0 <= c <= 1.0), value
    print(name, "pixel", (px, py), "value", tuple(round(c, 4) for c in value), "shown", shown(value))
print("background pixel", pixel_of(4.0, 60.0), (0, 0, 255))

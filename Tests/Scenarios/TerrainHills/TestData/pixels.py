#!/usr/bin/env python3
# The pixels of the TerrainHills scenario worked out without the engine: a perspective camera
# (vertical field of view 60°, 320 x 240) at (32, 12, -30), pitched 12° down, looks along +z over a
# 64 x 64 terrain of hills at the origin, every sample between 0.05 and 0.75 of its full height
# of 8. Its patch tree has two levels; each level-1 patch carries an error of 1 and the root 50, so
# that with a pixel error of 5 the near quadrants (about 30 away, under 41.6) are drawn as level-0
# patches and the far ones (about 62 away) as level-1 patches beside them.
#
# A ray that comes in over the terrain above its highest sample (6.5 up where it crosses into the
# terrain's square) and meets the ground plane y = 0 under it (a unit inside its edges) must meet
# the terrain's surface on the way, which never comes down to the plane: such a pixel shows the
# terrain, never the background, unless the patches leave a crack. A ray that never enters the box over the
# terrain (0..64, 0..8, 0..64) shows the background.
#
# Prints the scenario's two pixel lists as C# arrays (x, y from the bottom left, as Texture2D's
# GetPixel counts them) and the expected lines with their counts.
import math

WIDTH, HEIGHT = 320, 240
TAN = math.tan(math.radians(30))
PITCH = math.radians(12)
EYE = (32.0, 12.0, -30.0)


def ray(column, row):
    x = ((column + 0.5) / WIDTH * 2 - 1) * TAN * WIDTH / HEIGHT
    y = (1 - (row + 0.5) / HEIGHT * 2) * TAN
    return (x, y * math.cos(PITCH) - math.sin(PITCH), y * math.sin(PITCH) + math.cos(PITCH))


def meets_ground_under_terrain(d):
    if d[1] >= 0:
        return False
    t = -EYE[1] / d[1]
    gx, gz = EYE[0] + t * d[0], EYE[2] + t * d[2]
    if not (1 < gx < 63 and 1 < gz < 63):
        return False
    # Where the ray crosses into the square 0..64 x 0..64 (the eye is outside it, at z < 0).
    enter = 0.0
    for axis in (0, 2):
        if abs(d[axis]) > 1e-9:
            for edge in (0.0, 64.0):
                te = (edge - EYE[axis]) / d[axis]
                other = 2 - axis
                po = EYE[other] + te * d[other]
                if 0 < te < t and 0 <= po <= 64 and (EYE[axis] < 0 or EYE[axis] > 64) and te > enter:
                    enter = te
    return EYE[1] + enter * d[1] > 6.5


def enters_box(d):
    # Slabs of the box 0..64 x 0..8 x 0..64, with a unit of margin around it.
    near, far = 0.0, 1e9
    for axis, (low, high) in enumerate(((-1, 65), (-1, 9), (-1, 65))):
        if abs(d[axis]) < 1e-9:
            if not (low <= EYE[axis] <= high):
                return False
            continue
        t0, t1 = (low - EYE[axis]) / d[axis], (high - EYE[axis]) / d[axis]
        near, far = max(near, min(t0, t1)), min(far, max(t0, t1))
    return near <= far


inside, outside = [], []
for row in range(0, HEIGHT, 4):
    for column in range(0, WIDTH, 4):
        d = ray(column, row)
        if meets_ground_under_terrain(d):
            inside.append((column, HEIGHT - 1 - row))
        elif not enters_box(d):
            outside.append((column, HEIGHT - 1 - row))


def array(name, points):
    values = ", ".join(f"{x}, {y}" for x, y in points)
    return f"    static readonly int[] {name} = {{ {values} }};"


print(array("k_Inside", inside))
print(array("k_Outside", outside))
print(f"under the terrain: {len(inside)} pixels, 0 of the background")
print(f"around the terrain: {len(outside)} pixels, all of the background")

# The expected pixels of the sorted legacy particles. A 320 x 240 window and a perspective camera
# at the origin looking down +z, 60 degrees high: pixel (px, py) from the top left is seen along
# x = ((px + 0.5) / 160 - 1) * t * 4/3, y = (1 - (py + 0.5) / 120) * t per unit of depth, with
# t = tan 30 degrees. The emitter stands at (0, 0, 10) turned 90 degrees about z, so a particle at
# (x, y, z) of its space is at (-y, x, 10 + z) in the world. Each particle is a camera-facing
# square at its depth, its edge the particle's size held to a quarter of the view's width at that
# depth; the shader paints it its colour over whatever was drawn before. The sorted draw goes
# farthest first. Prints the pixel lines of expected.txt.
import math

FILE = "preferences/Tolva Tests/Legacy Particle Sorting/frame.png"
T = math.tan(math.radians(30.0))
ASPECT = 320.0 / 240.0

# local position, size, colour, in the order emitted
PARTICLES = [((0.0, 1.5, -4.0), 1.0, (255, 0, 0)), ((0.0, 1.2, 2.0), 3.0, (0, 255, 0)), ((1.0, -2.5, 0.0), 100.0, (0, 0, 255))]


def world(p):
    x, y, z = p
    return -y, x, 10.0 + z


squares = []
for local, size, colour in PARTICLES:
    x, y, z = world(local)
    limit = 0.25 * 2.0 * z * T * ASPECT
    squares.append((z, x, y, min(size, limit) / 2.0, colour))
squares.sort(key=lambda s: -s[0])       # farthest first


def sample(px, py):
    seen = (0, 0, 0)
    for z, cx, cy, h, colour in squares:
        x = ((px + 0.5) / 160.0 - 1.0) * T * ASPECT * z
        y = (1.0 - (py + 0.5) / 120.0) * T * z
        if abs(x - cx) <= h and abs(y - cy) <= h:
            seen = colour
    return seen


def pixel_of(z, x, y):
    return int((x / (T * ASPECT * z) + 1.0) * 160.0), int((1.0 - y / (T * z)) * 120.0)


picks = []
for z, cx, cy, h, colour in squares:
    for dx, dy in [(0.0, 0.0), (-0.8, 0.8), (0.8, -0.8), (0.8, 0.8), (-0.8, -0.8)]:
        picks.append(pixel_of(z, cx + dx * h, cy + dy * h))
# where the near red square lies over the far green one, and just outside the clamped blue one
picks.append(pixel_of(12.0, -1.2 + 0.0, 0.0))
picks.append((119, 120))
picks.append((125, 90))
picks.append((252 + 3, 99))
picks.append((212, 59 - 3))
for px, py in picks:
    r, g, b = sample(px, py)
    print("pixel %d %d %d %d %d %s" % (px, py, r, g, b, FILE))

# The expected pixels of the particle frame, from the billboard formulas: a 320 x 240 window, an
# orthographic camera of size 2 at the origin looking down +z (60 pixels a unit, x from -8/3),
# the shader writing (u, v, colour blue). Pixel (px, py) from the top left has its centre at
# x = -8/3 + (px + 0.5) / 60, y = 2 - (py + 0.5) / 60. Prints the "pixel" lines of expected.txt.
import math

FILE = "preferences/Tolva Tests/Particle Billboards/frame.png"


def centre(px, py):
    return -8.0 / 3.0 + (px + 0.5) / 60.0, 2.0 - (py + 0.5) / 60.0


def byte(value):
    return int(math.floor(min(max(value, 0.0), 1.0) * 255.0 + 0.5))


def billboard(cx, cy, h, angle, blue):
    # a view-facing quad of half size h turned by angle (counter-clockwise on screen): a point's
    # uv is its offset turned back, over the size, from the bottom-left corner
    def uv(x, y):
        dx, dy = x - cx, y - cy
        c, s = math.cos(-angle), math.sin(-angle)
        lx, ly = c * dx - s * dy, s * dx + c * dy
        if abs(lx) > h or abs(ly) > h:
            return None
        return (lx + h) / (2 * h), (ly + h) / (2 * h), blue
    return uv


def stretched(hx, tx, cy, h, blue):
    # u from 0 at the head to 1 at the tail, v from 1 below the line to 0 above it
    def uv(x, y):
        if not (min(hx, tx) <= x <= max(hx, tx)) or abs(y - cy) > h:
            return None
        return (hx - x) / (hx - tx), (cy + h - y) / (2 * h), blue
    return uv


shapes = [
    billboard(-1.0, 1.0, 0.5, 0.0, 51),               # "Plain": size 1, colour blue 51
    billboard(1.0, 1.0, 0.6, math.pi / 4, 204),       # "Turned": size 1.2, 45 degrees, blue 204
    stretched(0.5, -0.5, -1.0, 0.25, 128),            # "Stretched": head at x 0.5, tail 1 unit behind, 0.5 wide
    billboard(1.8, -1.0, 0.4, 0.0, 102),              # "Meshes": the built-in quad (uv = position + 0.5) at size 0.8, blue 102
]

def sample(px, py):
    x, y = centre(px, py)
    for shape in shapes:
        hit = shape(x, y)
        if hit is not None:
            u, v, blue = hit
            return byte(u), byte(v), blue
    return 0, 0, 0


def pixel_of(x, y):
    return int((x + 8.0 / 3.0) * 60.0), int((2.0 - y) * 60.0)


picks = []
# inside each shape, away from its edges by at least 3 pixels
for (x, y) in [(-1.3, 1.3), (-1.0, 1.0), (-0.6, 0.6), (-0.8, 1.35)]:
    picks.append(pixel_of(x, y))
for (x, y) in [(1.0, 1.0), (0.55, 1.0), (1.0, 1.45), (1.25, 0.8)]:
    picks.append(pixel_of(x, y))
for (x, y) in [(0.4, -1.0), (-0.4, -1.18), (0.0, -0.82)]:
    picks.append(pixel_of(x, y))
for (x, y) in [(1.8, -1.0), (1.5, -0.7), (2.1, -1.3), (1.6, -1.25)]:
    picks.append(pixel_of(x, y))
# background: between the quads, and the corner the turned quad's square would cover
for (x, y) in [(0.0, 1.0), (1.5, 1.5), (0.0, -0.5)]:
    picks.append(pixel_of(x, y))

for px, py in picks:
    r, g, b = sample(px, py)
    print("pixel %d %d %d %d %d %s" % (px, py, r, g, b, FILE))

# The expected pixels of the frame, from the billboard formulas: a 320 x 240 window, an orthographic
# camera of size 2 at the origin looking down +z (60 pixels a unit, x from -8/3), the shader
# writing (u, v, colour blue). Pixel (px, py) from the top left has its centre at
# x = -8/3 + (px + 0.5) / 60, y = 2 - (py + 0.5) / 60. Prints the "pixel" lines of expected.txt:
# the corners and centre of both quads and a point between them (background).
import math

FILE = "preferences/Tolva Tests/Particle Script Frame/frame.png"


def centre(px, py):
    return -8.0 / 3.0 + (px + 0.5) / 60.0, 2.0 - (py + 0.5) / 60.0


def byte(value):
    return int(math.floor(min(max(value, 0.0), 1.0) * 255.0 + 0.5))


def billboard(cx, cy, h, blue):
    # a view-facing quad of half size h: a point's uv is its offset over the size, from the
    # bottom-left corner
    def uv(x, y):
        dx, dy = x - cx, y - cy
        if abs(dx) > h or abs(dy) > h:
            return None
        return (dx + h) / (2 * h), (dy + h) / (2 * h), blue
    return uv


shapes = [
    billboard(-1.0, 1.0, 0.5, 51),     # the first particle, size 1, where it was emitted
    billboard(1.0, 1.0, 0.4, 204),     # the second, size 0.8, moved from (1, -1) to (1, 1)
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


points = [(-1.4, 1.4), (-0.6, 0.6), (-1.0, 1.0), (-0.6, 1.4), (0.7, 0.7), (1.3, 1.3), (1.0, 1.0), (1.0, -1.0), (0.0, 1.0)]
for x, y in points:
    px, py = pixel_of(x, y)
    r, g, b = sample(px, py)
    print("pixel %d %d %d %d %d %s" % (px, py, r, g, b, FILE))

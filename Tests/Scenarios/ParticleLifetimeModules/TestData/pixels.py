# The expected pixels of the captured frame, from the module formulas: a 320 x 240 window, an
# orthographic camera of size 2 at the origin looking down +z (60 pixels a unit, x from -8/3), the
# shader writing the sheet uv blended towards the next frame's in red and green and the colour's
# alpha in blue. Pixel (px, py) from the top left has its centre at x = -8/3 + (px + 0.5) / 60,
# y = 2 - (py + 0.5) / 60. Every particle is simulated here step by step as the update does it
# (steps of 0.02 s: the per-step modules change the velocity, then the particle moves by its
# velocity plus its animated velocity). Prints the "pixel" lines of expected.txt.
import math

FILE = "preferences/Tolva Tests/Particle Lifetime Modules/frame.png"
DT = 0.02
PAUSE = 50


def byte(value):
    return int(math.floor(min(max(value, 0.0), 1.0) * 255.0 + 0.5))


def fountain(frame):
    # from (-1.6, -1.7) up at 3, velocity over lifetime (2, 0) added each step, force (0, -3);
    # lifetime 1: size 0.3 x (0.5 + t), spin 2 rad/s, alpha 1 - t, sheet position t on 4 x 4
    n = PAUSE - frame
    x, y, vy = -1.6, -1.7, 3.0
    for _ in range(n):
        vy += -3.0 * DT
        x += 2.0 * DT
        y += vy * DT
    t = n * DT / 1.0
    size = 0.3 * (0.5 + t)
    f = t * 16.0
    k = int(f)
    return dict(x=x, y=y, h=size / 2, angle=2.0 * n * DT, alpha=1.0 - t, tile=k, blend=f - k)


def stream(frame):
    # from (1, 1.7) down at 1.5, the wind's 4 x 0.5 along +x each step; size 0.14, white, no sheet
    n = PAUSE - frame
    x, y, vx = 1.0, 1.7, 0.0
    for _ in range(n):
        vx += 2.0 * DT
        x += vx * DT
        y += -1.5 * DT
    return dict(x=x, y=y, h=0.07, angle=0.0, alpha=1.0, tile=0, blend=0.0, sheet=False)


def tile_origin(k, tiles=4):
    # the tile's bottom-left uv: rows run down from the top of the sheet
    return (k % tiles) / tiles, (1.0 - 1.0 / tiles) - (k // tiles) / tiles


def shade(p, x, y):
    dx, dy = x - p["x"], y - p["y"]
    c, s = math.cos(-p["angle"]), math.sin(-p["angle"])
    lx, ly = c * dx - s * dy, s * dx + c * dy
    h = p["h"]
    if abs(lx) > h or abs(ly) > h:
        return None
    su, sv = (lx + h) / (2 * h), (ly + h) / (2 * h)
    if not p.get("sheet", True):
        return su, sv, p["alpha"]
    u0, v0 = tile_origin(p["tile"])
    u1, v1 = tile_origin(p["tile"] + 1)
    b = p["blend"]
    return (1 - b) * u0 + b * u1 + su / 4, (1 - b) * v0 + b * v1 + sv / 4, p["alpha"]


particles = [fountain(f) for f in (5, 20, 35)] + [stream(f) for f in range(5, 50, 5)]


def centre(px, py):
    return -8.0 / 3.0 + (px + 0.5) / 60.0, 2.0 - (py + 0.5) / 60.0


def sample(px, py):
    x, y = centre(px, py)
    for p in particles:
        hit = shade(p, x, y)
        if hit is not None:
            return tuple(byte(v) for v in hit)
    return 0, 0, 0


def pixel_of(x, y):
    return int((x + 8.0 / 3.0) * 60.0), int((2.0 - y) * 60.0)


def inside(p, lx, ly):
    # the point at local offset (lx, ly) of the quad, turned with it
    c, s = math.cos(p["angle"]), math.sin(p["angle"])
    return p["x"] + c * lx - s * ly, p["y"] + s * lx + c * ly


picks = []
for p in particles[:3]:
    # the centre and points towards three corners, 4 pixels in from the edges
    m = p["h"] - 4.0 / 60.0
    for lx, ly in [(0, 0), (-m, m), (m, m), (m, -m)]:
        picks.append(pixel_of(*inside(p, lx, ly)))
for p in particles[3:]:
    picks.append(pixel_of(p["x"], p["y"]))
    picks.append(pixel_of(p["x"] + 0.02, p["y"] - 0.02))
# background: between the fountain's particles and beside the stream
for (x, y) in [(-1.3, -1.6), (0.6, 1.0), (0.0, 0.0)]:
    picks.append(pixel_of(x, y))

if __name__ == "__main__":
    for px, py in picks:
        r, g, b = sample(px, py)
        print("pixel %d %d %d %d %d %s" % (px, py, r, g, b, FILE))

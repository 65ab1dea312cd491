# The expected log lines and pixels of the legacy particle frame, worked from the particles the
# script emits. A 320 x 240 window and an orthographic camera of size 2 at the origin looking down
# +z: 60 pixels a unit, x from -8/3; pixel (px, py) from the top left has its centre at
# x = -8/3 + (px + 0.5) / 60, y = 2 - (py + 0.5) / 60. The shader writes (colour red, u, v).
#
# Each particle has lived five frames of 0.02 s when the frame is drawn. Its red comes from the
# animator's five keys: f = 4 * energy / startEnergy, blended between keys f and f + 1 (counted
# from death) with weight round(255 * fraction) in 8-bit integer steps. Its quad faces the camera,
# its edge the particle's size held to a quarter of the view's width (4/3 units here), turned by
# its rotation; its texture coordinates are the frame of the 2 x 2 sheet for the life it has spent,
# (uMin, vMax) at the top-left corner. Prints the lines of expected.txt after "frame written".
import math
import struct

FILE = "preferences/Tolva Tests/Legacy Particle Billboards/frame.png"
REDS = [250, 20, 200, 60, 140]          # the colour keys from birth to death
FRAMES = 5
DT = 0.02
SIZE_LIMIT = 2 * 2 * (320.0 / 240.0) * 0.25

# position, size, energy at birth, rotation in degrees
PARTICLES = [
    ((-1.5, 1.0), 1.0, 0.4, 0.0),
    ((0.0, 1.0), 0.8, 0.23, 0.0),
    ((1.5, 1.0), 2.0, 1.3, 0.0),
    ((1.2, -1.0), 1.0, 0.17, 0.0),
    ((-1.0, -1.0), 1.2, 0.7, 30.0),
]


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def lerp_words(a, b, w):
    # two channels at a time in 32-bit words, as the animator blends
    m = 0xFFFFFFFF
    red_blue = (((((b & 0x00FF00FF) - (a & 0x00FF00FF)) & m) * w & m) >> 8) + (a & 0x00FF00FF)
    green_alpha = (((((b >> 8) & 0x00FF00FF) - ((a & 0xFF00FF00) >> 8)) & m) * w) + (a & 0xFF00FF00)
    return ((red_blue & 0x00FF00FF) | (green_alpha & 0xFF00FF00)) & m


def animated_red(energy, start):
    keys = [REDS[4 - i] | 0xFF000000 for i in range(5)]     # from death to birth, opaque
    f = max(min(f32(f32(energy * 4.0) / start), f32(4.0 - f32(0.00001))), 0.0)
    k = int(f)
    w = int(f32(f32(f32(f - k) * 255.0) + 0.5))
    return lerp_words(keys[k], keys[k + 1], w) & 0xFF


def sheet_frame(energy, start):
    t = f32(energy / start)
    t = min(max(t, 0.0), 1.0)
    frame = int(f32(1.0 - t) * 4.0) % 4
    column, row = frame % 2, frame // 2
    return column * 0.5, 0.5 - row * 0.5       # uMin, vMin; each frame is 0.5 by 0.5


def byte(value):
    return int(math.floor(min(max(value, 0.0), 1.0) * 255.0 + 0.5))


def centre(px, py):
    return -8.0 / 3.0 + (px + 0.5) / 60.0, 2.0 - (py + 0.5) / 60.0


def pixel_of(x, y):
    return int((x + 8.0 / 3.0) * 60.0), int((2.0 - y) * 60.0)


quads = []
for (x, y), size, birth, degrees in PARTICLES:
    start = f32(birth)
    energy = start
    for _ in range(FRAMES):
        energy = f32(energy - f32(DT))
    red = animated_red(energy, start)
    print("particle at %.1f %.1f size %.1f energy %.2f of %.2f red %d" % (x, y, size, energy, start, red))
    quads.append(((x, y), min(size, SIZE_LIMIT) / 2, math.radians(degrees), red, sheet_frame(energy, start)))


def local(quad, sx, sy):
    # a screen point in the quad's own axes: the corners (dx, dy) are drawn at
    # (dx cos + dy sin, -dx sin + dy cos), turned clockwise by the rotation
    (cx, cy), h, angle, _, _ = quad
    ox, oy = sx - cx, sy - cy
    c, s = math.cos(angle), math.sin(angle)
    return ox * c - oy * s, ox * s + oy * c


def sample(px, py):
    x, y = centre(px, py)
    for quad in quads:
        h, red, (u_min, v_min) = quad[1], quad[3], quad[4]
        lx, ly = local(quad, x, y)
        if abs(lx) <= h and abs(ly) <= h:
            return red, byte(u_min + (lx + h) / (2 * h) * 0.5), byte(v_min + (ly + h) / (2 * h) * 0.5)
    return 0, 0, 0


picks = []
for quad in quads:
    (cx, cy), h, angle = quad[0], quad[1], quad[2]
    c, s = math.cos(angle), math.sin(angle)
    for dx, dy in [(-0.7, 0.7), (0.7, 0.7), (0.0, 0.0), (0.7, -0.7), (-0.7, -0.7), (0.3, -0.5)]:
        ox, oy = dx * h, dy * h
        picks.append(pixel_of(cx + ox * c + oy * s, cy - ox * s + oy * c))
# background: between the quads, and where the turned quad's square would reach
for x, y in [(-0.75, 1.0), (0.4, -1.0), (0.0, -1.6), (-1.55, -0.45)]:
    picks.append(pixel_of(x, y))

for px, py in picks:
    r, g, b = sample(px, py)
    print("pixel %d %d %d %d %d %s" % (px, py, r, g, b, FILE))

# The projector's pattern on the plane as the player must draw it, worked from the projector's
# matrices (texture space T.P.Z.S.W, distance F.scale(1/far).W, clip F.scale(1/(far-near)).
# translate(-near).W) apart from the engine: python3 ProjectorPixels.py prints the expected lines.
import math

WIDTH, HEIGHT = 320, 240
ORTHO = 2.5                                  # the camera's half height, looking down from y = 10
NEAR, FAR, FOV = 3.0, 8.0, 40.0              # the projector at y = 4 looking down, aspect 1
PROJECTOR_Y = 4.0
PATTERN_R = [51, 102, 153, 204]              # texel column i
PATTERN_G = [204, 153, 102, 51]              # texel row j, bottom first
CUBE = (1.092, 1.092, 0.25)                  # the ignored cube's centre x, z and half size: grey 0.6

def mul(a, b):
    return [[sum(a[r][k] * b[k][c] for k in range(4)) for c in range(4)] for r in range(4)]

def apply(m, p):
    return [sum(m[r][k] * p[k] for k in range(4)) for r in range(4)]

def scale(x, y, z):
    return [[x, 0, 0, 0], [0, y, 0, 0], [0, 0, z, 0], [0, 0, 0, 1]]

def translate(x, y, z):
    return [[1, 0, 0, x], [0, 1, 0, y], [0, 0, 1, z], [0, 0, 0, 1]]

def perspective(fov, aspect, near, far):
    f = 1.0 / math.tan(math.radians(fov) / 2.0)
    return [[f / aspect, 0, 0, 0], [0, f, 0, 0],
            [0, 0, (far + near) / (near - far), 2 * far * near / (near - far)], [0, 0, -1, 0]]

# World to the projector's local space: it sits at (0, 4, 0) turned 90 degrees about x, so its
# z axis points down (-y) and its y axis along +z: local (x, y, z) = (wx, wz, 4 - wy).
W = [[1, 0, 0, 0], [0, 0, 1, 0], [0, -1, 0, PROJECTOR_Y], [0, 0, 0, 1]]
F = [[0, 0, 1, 0], [0, 1, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]]
P = perspective(FOV, 1.0, NEAR, FAR)
projector = mul(mul(mul(mul(translate(0.5, 0.5, 0), P), scale(1, 1, -1)), scale(0.5, 0.5, 1)), W)
distance = mul(mul(F, scale(1 / FAR, 1 / FAR, 1 / FAR)), W)
clip = mul(mul(mul(F, scale(*[1 / (FAR - NEAR)] * 3)), translate(-NEAR, -NEAR, -NEAR)), W)

def byte(v):
    return int(min(max(v, 0.0), 1.0) * 255 + 0.5)

def expected(px, py):
    """The pixel's colour as bytes: the pattern where the projector reaches the plane, else grey."""
    half_width = ORTHO * WIDTH / HEIGHT
    point = [-half_width + (px + 0.5) / WIDTH * 2 * half_width, 0.0, -ORTHO + (py + 0.5) / HEIGHT * 2 * ORTHO, 1.0]
    t = apply(projector, point)
    u, v = t[0] / t[3], t[1] / t[3]
    d, c = apply(distance, point)[0], apply(clip, point)[0]
    if abs(point[0] - CUBE[0]) < CUBE[2] and abs(point[2] - CUBE[1]) < CUBE[2]:
        return (153, 153, 153), u, v             # its layer is ignored: its own colour
    if t[3] <= 0 or not (0 <= u <= 1 and 0 <= v <= 1 and 0 <= c <= 1):
        return (64, 64, 64), u, v
    i, j = min(int(u * 4), 3), min(int(v * 4), 3)
    # The shader: the pattern times 2 (1 - distance), blue the clip value.
    return (byte(PATTERN_R[i] / 255 * 2 * (1 - d)), byte(PATTERN_G[j] / 255 * 2 * (1 - d)), byte(c)), u, v

# Texel centres on the screen: 160 - 69.88 + (i + 0.5) * 34.94 = 108, 143, 178, 212 (y alike from 120).
COLUMNS, ROWS = [108, 143, 178, 212], [68, 103, 138, 172]
PIXELS = [("texel %d %d" % (i, j), COLUMNS[i], ROWS[j]) for j in range(4) for i in range(4) if (i, j) != (3, 3)]
PIXELS += [("ignored cube", 212, 172), ("outside left", 60, 120), ("outside top", 160, 220)]
for name, px, py in PIXELS:
    rgb, u, v = expected(px, py)
    print("%s %.2f %.2f %.2f" % (name, rgb[0] / 255, rgb[1] / 255, rgb[2] / 255), "# u %.3f v %.3f" % (u, v))

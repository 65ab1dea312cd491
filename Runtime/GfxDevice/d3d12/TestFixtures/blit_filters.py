#!/usr/bin/env python3
# The texels D3D12GfxDeviceBlitsTests expects, worked out without the engine.
#
# Mipmaps: a 4 x 4 texture of 8-bit texels (the pattern below, rows top first) averaged two by
# two down to 2 x 2 and 1 x 1; prints each level's texels as exact means of the level-0 bytes.
#
# Drawn grabs: the 8 x 4 target of the read-back tests (clear colour, its first row red) read by
# a bilinear, edge-clamped sampler at the centre of each texel of the destination, the rectangle
# (given bottom-up) stretched over the destination; prints each texel as four floats.


def mip_texel(x, y):
    return (17 * (x + 4 * y), 255 - 30 * x - 10 * y, 80 if (x + y) % 2 == 0 else 200, 255)


def mean(texels):
    return tuple(sum(t[c] for t in texels) / len(texels) for c in range(4))


print("mip level 0, rows top first")
for y in range(4):
    print("  ", [mip_texel(x, y) for x in range(4)])
for level, size in ((1, 2), (2, 1)):
    block = 4 // size
    print("mip level %d" % level)
    for y in range(size):
        row = []
        for x in range(size):
            row.append(mean([mip_texel(x * block + i, y * block + j) for i in range(block) for j in range(block)]))
        print("  ", ", ".join("{%s}" % ", ".join("%.2ff" % c for c in t) for t in row))

WIDTH, HEIGHT = 8, 4
CLEAR = (64 / 255, 128 / 255, 191 / 255, 1.0)
RED = (1.0, 0.0, 0.0, 1.0)


def source(x, y):
    x = min(max(x, 0), WIDTH - 1)
    y = min(max(y, 0), HEIGHT - 1)
    return RED if y == 0 else CLEAR


def bilinear(u, v):
    tx, ty = u * WIDTH - 0.5, v * HEIGHT - 0.5
    x0, y0 = int(tx // 1), int(ty // 1)
    fx, fy = tx - x0, ty - y0
    out = []
    for c in range(4):
        top = source(x0, y0)[c] * (1 - fx) + source(x0 + 1, y0)[c] * fx
        bottom = source(x0, y0 + 1)[c] * (1 - fx) + source(x0 + 1, y0 + 1)[c] * fx
        out.append(top * (1 - fy) + bottom * fy)
    return out


# (x, y, width, height) bottom-up, destination width and height.
GRABS = [((4, 2, 4, 2), (4, 2)), ((0, 0, 8, 4), (4, 2)), ((0, 2, 8, 2), (8, 4))]
for (x, y, w, h), (dw, dh) in GRABS:
    left, right = x / WIDTH, (x + w) / WIDTH
    top, bottom = (HEIGHT - y - h) / HEIGHT, (HEIGHT - y) / HEIGHT
    print("grab (%d, %d, %d, %d) into %d x %d, rows top first, first texel of each" % (x, y, w, h, dw, dh))
    for row in range(dh):
        v = top + (bottom - top) * (row + 0.5) / dh
        texels = [bilinear(left + (right - left) * (col + 0.5) / dw, v) for col in range(dw)]
        assert all(t == texels[0] for t in texels)
        print("   {%s}," % ", ".join("%.4ff" % c for c in texels[0]))

#!/usr/bin/env python3
# The pixels of D3D12GfxDeviceDrawTests' two triangles on a 32 x 16 target worked out without the
# engine: a pixel is covered when its centre lies inside a triangle, or on an edge that is a top
# edge (horizontal, the triangle below it) or a left edge (in the triangle's clockwise order on a
# y-down target, an edge running upwards). Prints the rows, top first, '#' covered, '.' clear:
# those of both triangles, then those of the first alone.
WIDTH, HEIGHT = 32, 16
TRIANGLES = [((2, 2), (30, 2), (2, 14)), ((20, 9), (30, 9), (30, 15))]


def edge(a, b, p):
    return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])


def top_left(a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    return (dy == 0 and dx > 0) or dy < 0


def covered(triangle, p):
    for i in range(3):
        a, b = triangle[i], triangle[(i + 1) % 3]
        e = edge(a, b, p)
        if e < 0 or (e == 0 and not top_left(a, b)):
            return False
    return True


for triangles in (TRIANGLES, TRIANGLES[:1]):
    for y in range(HEIGHT):
        row = ''.join('#' if any(covered(t, (x + 0.5, y + 0.5)) for t in triangles) else '.' for x in range(WIDTH))
        print(f'    "{row}",')
    print()

#!/usr/bin/env python3
# The pixels of the scene's triangle on the 64 x 64 frame worked out without the engine. The
# orthographic camera (size 1) shows x and y from -1 to 1, so the corners (-1, 1), (1, 1), (-1, -1)
# lie at pixels (0, 0), (64, 0), (0, 64), counted from the top left. A pixel is covered when its
# centre is inside, or on a top edge (horizontal, the triangle below) or a left edge (running
# upwards in the triangle's clockwise order on the y-down frame). Prints the "runs" line of
# Scripts/CoverageReader.cs (white pixels from the left of each row, top first) and the count.
SIZE = 64
TRIANGLE = ((0, 0), (64, 0), (0, 64))


def edge(a, b, p):
    return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])


def top_left(a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    return (dy == 0 and dx > 0) or dy < 0


def covered(p):
    for i in range(3):
        a, b = TRIANGLE[i], TRIANGLE[(i + 1) % 3]
        e = edge(a, b, p)
        if e < 0 or (e == 0 and not top_left(a, b)):
            return False
    return True


runs = []
for y in range(SIZE):
    row = [covered((x + 0.5, y + 0.5)) for x in range(SIZE)]
    run = row.index(False) if False in row else SIZE
    runs.append(str(run) if not any(row[run:]) else '?')
print('runs ' + ' '.join(runs))
print('covered', sum(int(r) for r in runs if r != '?'))

#!/usr/bin/env python3
"""Works out the split device's frame for expected.txt: each eye renders the window-sized scene
from its own eye (the camera moved half the stereo separation to its side) and is drawn squeezed
into its half of the window, the left eye on the left. The board, the unit quad at z = 5 facing
the camera, is projected through each eye's view and projection; a pixel is the board's colour
when its centre falls inside the projected board."""
import math

WIDTH, HEIGHT = 320, 240
FOV, NEAR, FAR = 60.0, 0.3, 100.0
SEPARATION = 0.2
BOARD = [(x, y, 5.0) for x in (-0.5, 0.5) for y in (-0.5, 0.5)]
RED, BLUE = (255, 51, 0), (0, 0, 255)


def multiply(m, v):
    return [sum(m[r][c] * v[c] for c in range(4)) for r in range(4)]


def view(eye):
    # World to camera: the camera looks down -z, so z flips; the eye sits at x = (2 eye - 1) s / 2.
    x = (2 * eye - 1) * SEPARATION * 0.5
    return [[1, 0, 0, -x], [0, 1, 0, 0], [0, 0, -1, 0], [0, 0, 0, 1]]


def projection(aspect):
    cot = 1.0 / math.tan(math.radians(FOV) / 2)
    return [[cot / aspect, 0, 0, 0], [0, cot, 0, 0],
            [0, 0, (FAR + NEAR) / (NEAR - FAR), 2 * FAR * NEAR / (NEAR - FAR)], [0, 0, -1, 0]]


def board_rectangle(eye):
    """The board in the eye texture's pixels (x right, y down), as x0, x1, y0, y1."""
    xs, ys = [], []
    for corner in BOARD:
        clip = multiply(projection(WIDTH / HEIGHT), multiply(view(eye), list(corner) + [1.0]))
        ndc_x, ndc_y = clip[0] / clip[3], clip[1] / clip[3]
        xs.append((ndc_x + 1) / 2 * WIDTH)
        ys.append((1 - ndc_y) / 2 * HEIGHT)
    return min(xs), max(xs), min(ys), max(ys)


def colour(column, row):
    eye = 0 if column < WIDTH // 2 else 1
    # The eye's texture is drawn over half the width: a window pixel spans two texture columns.
    x = (column - eye * (WIDTH // 2) + 0.5) * 2
    y = row + 0.5
    x0, x1, y0, y1 = board_rectangle(eye)
    return RED if x0 <= x <= x1 and y0 <= y <= y1 else BLUE


if __name__ == "__main__":
    for column, row in [(65, 120), (76, 120), (88, 120), (98, 120), (140, 120), (80, 90), (80, 150),
                        (180, 120), (220, 120), (232, 120), (244, 120), (254, 120)]:
        print("pixel %d %d %d %d %d preferences/Tolva Tests/Split Eyes/eyes.png" % ((column, row) + colour(column, row)))

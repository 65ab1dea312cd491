#!/usr/bin/env python3
"""Works out the split device's frames for expected.txt: each eye renders the window-sized scene
from its own eye (the camera moved half the stereo separation to its side) and is drawn squeezed
into its half of the window, the left eye on the left. A board, a unit quad at z = 5 facing the
camera, is projected through each eye's view and projection; a pixel is the board's colour when
its centre falls inside the projected board, else the background's. The first frame has the
separation 0.2 and the red board ahead; the second the separation 1.0 and also the green board
at x = -4, which only the left eye sees."""
import math

WIDTH, HEIGHT = 320, 240
FOV, NEAR, FAR = 60.0, 0.3, 100.0
RED, GREEN, BLUE = (255, 51, 0), (0, 255, 0), (0, 0, 255)


def multiply(m, v):
    return [sum(m[r][c] * v[c] for c in range(4)) for r in range(4)]


def view(eye, separation):
    # World to camera: the camera looks down -z, so z flips; the eye sits at x = (2 eye - 1) s / 2.
    x = (2 * eye - 1) * separation * 0.5
    return [[1, 0, 0, -x], [0, 1, 0, 0], [0, 0, -1, 0], [0, 0, 0, 1]]


def projection(aspect):
    cot = 1.0 / math.tan(math.radians(FOV) / 2)
    return [[cot / aspect, 0, 0, 0], [0, cot, 0, 0],
            [0, 0, (FAR + NEAR) / (NEAR - FAR), 2 * FAR * NEAR / (NEAR - FAR)], [0, 0, -1, 0]]


def board_rectangle(eye, separation, centre_x):
    """The board in the eye texture's pixels (x right, y down), as x0, x1, y0, y1."""
    xs, ys = [], []
    for corner in [(centre_x + x, y, 5.0) for x in (-0.5, 0.5) for y in (-0.5, 0.5)]:
        clip = multiply(projection(WIDTH / HEIGHT), multiply(view(eye, separation), list(corner) + [1.0]))
        ndc_x, ndc_y = clip[0] / clip[3], clip[1] / clip[3]
        xs.append((ndc_x + 1) / 2 * WIDTH)
        ys.append((1 - ndc_y) / 2 * HEIGHT)
    return min(xs), max(xs), min(ys), max(ys)


def colour(column, row, separation, boards):
    eye = 0 if column < WIDTH // 2 else 1
    # The eye's texture is drawn over half the width: a window pixel spans two texture columns.
    x = (column - eye * (WIDTH // 2) + 0.5) * 2
    y = row + 0.5
    for centre_x, board_colour in boards:
        x0, x1, y0, y1 = board_rectangle(eye, separation, centre_x)
        if x0 <= x <= x1 and y0 <= y <= y1:
            return board_colour
    return BLUE


FRAMES = [
    ("eyes.png", 0.2, [(0.0, RED)],
     [(65, 120), (76, 120), (88, 120), (98, 120), (140, 120), (80, 90), (80, 150),
      (180, 120), (220, 120), (232, 120), (244, 120), (254, 120)]),
    ("wide.png", 1.0, [(0.0, RED), (-4.0, GREEN)],
     [(1, 120), (10, 120), (20, 120), (6, 104), (6, 136), (6, 96), (160, 120), (166, 120), (84, 120), (96, 120),
      (230, 120)]),
]

if __name__ == "__main__":
    for name, separation, boards, pixels in FRAMES:
        for column, row in pixels:
            print("pixel %d %d %d %d %d preferences/Tolva Tests/Split Eyes/%s"
                  % ((column, row) + colour(column, row, separation, boards) + (name,)))

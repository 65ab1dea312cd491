# The 12 x 12 image the scenario's style draws as a nine-slice with 3-pixel borders: each of its
# nine parts one colour of its own, so that where a part lands in the frame shows the slicing.
# Writes Assets/Frame.png of the scenario (rows from the top). golden.py reads it back.
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..", "Tools", "GameSkinImages"))

from gui_images import write_png   # noqa: E402

SIZE, BORDER = 12, 3
# Rows top, middle, bottom; columns left, middle, right.
PARTS = [
    [(200, 30, 30), (230, 200, 40), (40, 160, 60)],
    [(250, 130, 20), (40, 70, 200), (150, 60, 200)],
    [(20, 180, 200), (240, 240, 240), (120, 80, 40)],
]


def part(index):
    return 0 if index < BORDER else 2 if index >= SIZE - BORDER else 1


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    write_png(os.path.join(here, "..", "Assets", "Frame.png"), SIZE, SIZE,
              lambda x, y: PARTS[part(y)][part(x)] + (255,))

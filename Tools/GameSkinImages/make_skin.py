# Draws the images of the built-in game skin: each 12 x 12, a 2-pixel frame in one colour around a
# fill in another, both opaque, so that the skin's styles can slice them with 4-pixel borders
# (the frame and two fill pixels in each corner part). Writes them, one PNG per image named as
# the built-in resource "GameSkin/<name>.png", into the data builder's built-in resource folder;
# the scenarios that check the skin's frames read the same table.
import os

from gui_images import write_png

SIZE, FRAME = 12, 2

# name: (frame colour, fill colour)
IMAGES = {
    "box": ((20, 20, 24), (64, 64, 72)),
    "button": ((24, 24, 28), (96, 96, 104)),
    "button hover": ((24, 24, 28), (120, 120, 130)),
    "button active": ((24, 24, 28), (70, 70, 80)),
    "button on": ((24, 24, 28), (80, 110, 160)),
    "button on hover": ((24, 24, 28), (100, 130, 180)),
    "toggle": ((24, 24, 28), (200, 200, 200)),
    "toggle hover": ((24, 24, 28), (225, 225, 225)),
    "toggle active": ((24, 24, 28), (170, 170, 170)),
    "toggle on": ((24, 24, 28), (60, 160, 90)),
    "toggle on hover": ((24, 24, 28), (80, 185, 110)),
    "toggle on active": ((24, 24, 28), (45, 130, 70)),
    "window": ((16, 16, 20), (48, 52, 60)),
    "window on": ((16, 16, 20), (56, 64, 80)),
    "textfield": ((30, 30, 34), (16, 16, 18)),
    "textfield hover": ((30, 30, 34), (28, 28, 32)),
    "textfield on": ((80, 110, 160), (16, 16, 18)),
    "horizontal scrollbar": ((20, 20, 24), (40, 40, 46)),
    "horizontal scrollbar thumb": ((20, 20, 24), (110, 110, 120)),
    "vertical scrollbar": ((20, 20, 24), (40, 40, 46)),
    "vertical scrollbar thumb": ((20, 20, 24), (110, 110, 120)),
    "horizontalslider": ((20, 20, 24), (40, 40, 46)),
    "verticalslider": ((20, 20, 24), (40, 40, 46)),
    "slider thumb": ((24, 24, 28), (150, 150, 160)),
    "slidert humb hover": ((24, 24, 28), (175, 175, 185)),
    "slider thumb active": ((24, 24, 28), (125, 125, 135)),
}

FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "PlayerDataFolder", "BuiltinShaders", "GameSkin")


def texel(name, x, y):
    frame, fill = IMAGES[name]
    inside = FRAME <= x < SIZE - FRAME and FRAME <= y < SIZE - FRAME
    return fill if inside else frame


if __name__ == "__main__":
    os.makedirs(FOLDER, exist_ok=True)
    for image in IMAGES:
        write_png(os.path.join(FOLDER, image + ".png"), SIZE, SIZE, lambda x, y, name=image: texel(name, x, y) + (255,))

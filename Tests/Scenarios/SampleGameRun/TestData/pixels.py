#!/usr/bin/env python3
"""Prints the pixel lines of the sample game's first frame (320 x 240) at its named points, worked
out from the scene's camera, sky and canvas apart from the player, and the log line of the score
text's width:

    python3 Tests/Scenarios/SampleGameRun/TestData/pixels.py
    python3 Tests/Scenarios/SampleGameRun/TestData/pixels.py --sky-and-panel 1024 768

The second form prints only the sky's and the score panel's pixels, of a frame of the size given
(the same 4:3 shape, the sky points placed along the frame's top at the same fractions of its
size; the panel keeps its size in pixels).

The sky: the camera looks 20 degrees down (field of view 60 degrees, near the origin), so a
pixel's ray meets the sky box's front face at a height; the face's image (the sample images
tool's "SkySide.png", 64 rows from the zenith down to the horizon and below) is sampled bilinearly
there, untinted. The score panel: a quad of 90 x 30 pixels 10 pixels in from the top left corner,
opaque (0.2, 0.4, 0.6), checked where its centred text (at most 61 wide, so from column 24 on)
leaves it bare. The score text: "Score 0" in the built-in font (DejaVu Sans) at 16 pixels, as wide
as its glyphs' advances, each the font's unhinted advance at that size rounded to a whole pixel
(FreeType called directly).

The hill: its terrain (40 x 20 from (-20, 0, 10), rising evenly from 0 at its front edge to 4 at
its back) meets a pixel's ray on the plane y = (z - 10) / 5. Its one splat layer (weight 1) is the
images tool's "Ground.png", a tile of it every 20: a check of 8 texels is 2.5 wide, its texture's
row 0 (the image's bottom row) at the terrain's front edge. The terrain's diffuse pass lights it
by the sun alone, albedo x light colour (1, 0.96, 0.88) x intensity 1 x N.L, with no ambient term
and no fog: the slope's normal (0, 20, -4) / |(0, 20, -4)| and the direction to the sun, turned 45
degrees down about x, (0, 1, -1) / sqrt 2, give N.L = 24 / (sqrt 416 x sqrt 2) = 0.832. The points
checked lie well inside their checks (a quarter of a check or more from its edges), between the
grove's trees, so that the texture's filtering leaves them the check's colour."""

import ctypes
import ctypes.util
import importlib.util
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))))
FILE = "preferences/Tolva Samples/Sample Game/first-frame.png"
WIDTH, HEIGHT = 320, 240
PITCH = math.radians(20)
HALF_FOV = math.radians(30)
CAMERA = (0.0, 3.5, -7.0)
SUN = (1.0, 0.96, 0.88)


def images_tool():
    spec = importlib.util.spec_from_file_location("images", os.path.join(ROOT, "Tools", "SampleImages", "make-sample-images.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def sky(x, y, images):
    nx = (x + 0.5) / (WIDTH / 2) - 1
    ny = 1 - (y + 0.5) / (HEIGHT / 2)
    view = (nx * math.tan(HALF_FOV) * WIDTH / HEIGHT, ny * math.tan(HALF_FOV), 1.0)
    up = view[1] * math.cos(PITCH) - view[2] * math.sin(PITCH)
    forward = view[1] * math.sin(PITCH) + view[2] * math.cos(PITCH)
    assert abs(view[0]) < forward and abs(up) < forward, "the point is not on the front face"
    height = up / forward
    row = (1 - height) / 2 * images.SIZE - 0.5
    above = min(max(int(math.floor(row)), 0), images.SIZE - 1)
    below = min(above + 1, images.SIZE - 1)
    t = row - math.floor(row)
    a, b = images.sky_side(0, above), images.sky_side(0, below)
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


class GlyphSlot(ctypes.Structure):
    _fields_ = [("library", ctypes.c_void_p), ("face", ctypes.c_void_p), ("next", ctypes.c_void_p), ("glyph_index", ctypes.c_uint),
                ("generic", ctypes.c_void_p * 2), ("metrics", ctypes.c_long * 8), ("linearHoriAdvance", ctypes.c_long),
                ("linearVertAdvance", ctypes.c_long), ("advance", ctypes.c_long * 2)]


class Face(ctypes.Structure):
    _fields_ = [("num_faces", ctypes.c_long), ("face_index", ctypes.c_long), ("face_flags", ctypes.c_long), ("style_flags", ctypes.c_long),
                ("num_glyphs", ctypes.c_long), ("family_name", ctypes.c_char_p), ("style_name", ctypes.c_char_p),
                ("num_fixed_sizes", ctypes.c_int), ("available_sizes", ctypes.c_void_p), ("num_charmaps", ctypes.c_int),
                ("charmaps", ctypes.c_void_p), ("generic", ctypes.c_void_p * 2), ("bbox", ctypes.c_long * 4), ("units_per_EM", ctypes.c_ushort),
                ("ascender", ctypes.c_short), ("descender", ctypes.c_short), ("height", ctypes.c_short), ("max_advance_width", ctypes.c_short),
                ("max_advance_height", ctypes.c_short), ("underline_position", ctypes.c_short), ("underline_thickness", ctypes.c_short),
                ("glyph", ctypes.POINTER(GlyphSlot))]


def text_width(text, size):
    freetype = ctypes.CDLL(ctypes.util.find_library("freetype"))
    library, face = ctypes.c_void_p(), ctypes.POINTER(Face)()
    assert freetype.FT_Init_FreeType(ctypes.byref(library)) == 0
    assert freetype.FT_New_Face(library, b"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, ctypes.byref(face)) == 0
    assert freetype.FT_Set_Char_Size(face, 0, size * 64, 72, 72) == 0
    FT_LOAD_NO_HINTING = 2
    width = 0
    for c in text:
        assert freetype.FT_Load_Char(face, ord(c), FT_LOAD_NO_HINTING) == 0
        width += int(math.floor(face.contents.glyph.contents.advance[0] / 64 + 0.5))
    return width


def terrain(x, y, images):
    nx = (x + 0.5) / (WIDTH / 2) - 1
    ny = 1 - (y + 0.5) / (HEIGHT / 2)
    view = (nx * math.tan(HALF_FOV) * WIDTH / HEIGHT, ny * math.tan(HALF_FOV), 1.0)
    ray = (view[0], view[1] * math.cos(PITCH) - view[2] * math.sin(PITCH), view[1] * math.sin(PITCH) + view[2] * math.cos(PITCH))
    t = ((CAMERA[2] - 10) / 5 - CAMERA[1]) / (ray[1] - ray[2] / 5)
    across, back = CAMERA[0] + t * ray[0] + 20, CAMERA[2] + t * ray[2] - 10
    assert 0 <= across < 40 and 0 <= back < 20, "the point is not on the hill"
    u, v = across / 20 * images.SIZE, back / 20 * images.SIZE
    for f in (u % 8 / 8, v % 8 / 8):
        assert 0.25 <= f <= 0.75, "the point is near the edge of a check"
    albedo = images.ground(int(u) % images.SIZE, images.SIZE - 1 - int(v) % images.SIZE)
    normal = (0.0, 20.0 / math.hypot(20, 4), -4.0 / math.hypot(20, 4))
    to_sun = (0.0, math.sqrt(0.5), -math.sqrt(0.5))
    diffuse = max(0.0, sum(a * b for a, b in zip(normal, to_sun)))
    return tuple(int(round(albedo[i] * SUN[i] * diffuse)) for i in range(3))


def main():
    images = images_tool()
    if len(sys.argv) == 4 and sys.argv[1] == "--sky-and-panel":
        global WIDTH, HEIGHT
        scale = int(sys.argv[2]) / WIDTH
        WIDTH, HEIGHT = int(sys.argv[2]), int(sys.argv[3])
        for x, y in ((250, 2), (160, 12), (300, 30)):
            x, y = int(x * scale), int(y * scale)
            print("pixel %d %d %d %d %d %s" % ((x, y) + sky(x, y, images) + (FILE,)))
        panel = tuple(int(round(c * 255)) for c in (0.2, 0.4, 0.6))
        for x, y in ((11, 11), (18, 25), (98, 38)):
            print("pixel %d %d %d %d %d %s" % ((x, y) + panel + (FILE,)))
        return
    for x, y in ((250, 2), (160, 12), (300, 30)):
        print("pixel %d %d %d %d %d %s" % ((x, y) + sky(x, y, images) + (FILE,)))
    panel = tuple(int(round(c * 255)) for c in (0.2, 0.4, 0.6))
    for x, y in ((11, 11), (18, 25), (98, 38)):
        print("pixel %d %d %d %d %d %s" % ((x, y) + panel + (FILE,)))
    for x, y in ((150, 60), (170, 60), (150, 66)):
        print("pixel %d %d %d %d %d %s" % ((x, y) + terrain(x, y, images) + (FILE,)))
    print('once:SampleScoreText: "Score 0" in the built-in font at 16 pixels is %d pixels wide' % text_width("Score 0", 16))


if __name__ == "__main__":
    main()

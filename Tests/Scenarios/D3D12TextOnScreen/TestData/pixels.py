#!/usr/bin/env python3
"""The pixels of the TextOnScreen frame, from the layout rules worked here on their own: prints the
expected.txt lines "pixel <x> <y> <r> <g> <b> <file>" (x, y from the top left of the 320 x 240
frame). Glyph quads of the bitmap font "Blocks" are solid (its texture is opaque white), so a
pixel one or more pixels inside a quad has the text's colour and one outside every quad is black.
The DejaVu Sans "I" is measured with FreeType called directly (unhinted, as the font renders).

Bitmap font "Blocks": size 10, line spacing 12, ascent 8; every glyph stands on the baseline,
8 pixels tall: a 5 wide (advance 6), b 6 (7), V 7 (8), space advance 3; V then a kerns by -2."""
import ctypes
import ctypes.util

WIDTH, HEIGHT = 320, 240
FILE = "preferences/Tolva Tests/Text On Screen/text.png"
GLYPHS = {"a": (5, 6), "b": (6, 7), "V": (7, 8), " ": (0, 3)}
KERNING = {("V", "a"): -2}
LINE, ASCENT = 12, 8


def layout(text):
    """Quads (left, top, right, bottom) in layout space (y down from the first line's top) and
    the text's width and height; left-aligned lines, no wrapping."""
    quads, pen_x, pen_y, previous, width = [], 0, 0, None, 0
    for c in text:
        if c == "\n":
            width = max(width, pen_x)
            pen_x, pen_y, previous = 0, pen_y + LINE, None
            continue
        quad_width, advance = GLYPHS[c]
        if c != " ":
            pen_x += KERNING.get((previous, c), 0)
            quads.append((pen_x, pen_y + ASCENT - 8, pen_x + quad_width, pen_y + ASCENT))
            previous = c
        pen_x += advance
    return quads, max(width, pen_x), pen_y + LINE


def pixel(x, y, colour):
    """A pixel given from the bottom left (as the pixel matrix and the camera count)."""
    return "pixel %d %d %d %d %d %s" % (x, HEIGHT - 1 - y, colour[0], colour[1], colour[2], FILE)


def inside(quads, x, y):
    return any(left <= x + 0.5 < right and bottom <= y + 0.5 < top for left, bottom, right, top in quads)


def samples(quads, colour, lines):
    """Each quad's centre, and for each quad the pixels two to the left of it and two above it
    when they lie in no quad."""
    for left, bottom, right, top in quads:
        lines.append(pixel((left + right) // 2, (bottom + top) // 2, colour))
    for left, bottom, right, top in quads:
        for x, y in ((left - 2, (bottom + top) // 2), ((left + right) // 2, top + 1)):
            if not inside(quads, x, y):
                lines.append(pixel(x, y, (0, 0, 0)))


def label():
    """GUIText "Va b", red, anchored middle centre at (0.25, 0.75) of the screen, pixel-correct:
    the block's origin is (-width / 2, height / 2) rounded, its layout y runs down the screen."""
    quads, width, height = layout("Va b")
    origin_x, origin_y = int(-width / 2 + 0.5 + 1000) - 1000, int(height / 2 + 0.5)
    base_x, base_y = round(WIDTH * 0.25), round(HEIGHT * 0.75)
    screen = [(base_x + origin_x + l, base_y + origin_y - b, base_x + origin_x + r, base_y + origin_y - t) for l, t, r, b in quads]
    return screen, (255, 0, 0), (base_x + origin_x + 7, base_y + origin_y - 4)


def sign():
    """TextMesh "ab\\nVa", green, anchored lower left at (-8, -4) in front of an orthographic camera
    of size 12 (10 pixels a unit, the origin at the screen's centre); character size 1 times the
    font's pixel scale 0.1 makes a font pixel one screen pixel; y flips, the block's bottom at the
    anchor."""
    quads, width, height = layout("ab\nVa")
    base_x, base_y = WIDTH // 2 + 10 * -8, HEIGHT // 2 + 10 * -4
    screen = [(base_x + l, base_y + height - b, base_x + r, base_y + height - t) for l, t, r, b in quads]
    return screen, (0, 255, 0), (base_x + 7, base_y + height - LINE - 4)


class Bitmap(ctypes.Structure):
    _fields_ = [("rows", ctypes.c_uint), ("width", ctypes.c_uint), ("pitch", ctypes.c_int), ("buffer", ctypes.POINTER(ctypes.c_ubyte)),
                ("num_grays", ctypes.c_ushort), ("pixel_mode", ctypes.c_ubyte), ("palette_mode", ctypes.c_ubyte), ("palette", ctypes.c_void_p)]


class GlyphSlot(ctypes.Structure):
    _fields_ = [("library", ctypes.c_void_p), ("face", ctypes.c_void_p), ("next", ctypes.c_void_p), ("glyph_index", ctypes.c_uint),
                ("generic", ctypes.c_void_p * 2), ("metrics", ctypes.c_long * 8), ("linearHoriAdvance", ctypes.c_long),
                ("linearVertAdvance", ctypes.c_long), ("advance", ctypes.c_long * 2), ("format", ctypes.c_uint), ("bitmap", Bitmap),
                ("bitmap_left", ctypes.c_int), ("bitmap_top", ctypes.c_int)]


class Face(ctypes.Structure):
    _fields_ = [("num_faces", ctypes.c_long), ("face_index", ctypes.c_long), ("face_flags", ctypes.c_long), ("style_flags", ctypes.c_long),
                ("num_glyphs", ctypes.c_long), ("family_name", ctypes.c_char_p), ("style_name", ctypes.c_char_p),
                ("num_fixed_sizes", ctypes.c_int), ("available_sizes", ctypes.c_void_p), ("num_charmaps", ctypes.c_int),
                ("charmaps", ctypes.c_void_p), ("generic", ctypes.c_void_p * 2), ("bbox", ctypes.c_long * 4), ("units_per_EM", ctypes.c_ushort),
                ("ascender", ctypes.c_short), ("descender", ctypes.c_short), ("height", ctypes.c_short), ("max_advance_width", ctypes.c_short),
                ("max_advance_height", ctypes.c_short), ("underline_position", ctypes.c_short), ("underline_thickness", ctypes.c_short),
                ("glyph", ctypes.POINTER(GlyphSlot))]


def stem():
    """GUIText "I" in the built-in font (DejaVu Sans, size 16) at 40 pixels, blue, anchored upper
    left at (0.75, 0.25), pixel-correct: the baseline lies round(46.5625 / 18.625 x ascent at 16)
    below the line's top, the ascent and line spacing at 16 pixels being 16 x 1901 / 2048 and
    16 x 2384 / 2048."""
    freetype = ctypes.CDLL(ctypes.util.find_library("freetype"))
    library, face = ctypes.c_void_p(), ctypes.POINTER(Face)()
    assert freetype.FT_Init_FreeType(ctypes.byref(library)) == 0
    assert freetype.FT_New_Face(library, b"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, ctypes.byref(face)) == 0
    ascent16 = 16 * face.contents.ascender / face.contents.units_per_EM
    line16 = 16 * face.contents.height / face.contents.units_per_EM
    assert freetype.FT_Set_Char_Size(face, 0, 40 * 64, 72, 72) == 0
    FT_LOAD_NO_HINTING, FT_LOAD_RENDER = 2, 4
    assert freetype.FT_Load_Char(face, ord("I"), FT_LOAD_NO_HINTING | FT_LOAD_RENDER) == 0
    slot = face.contents.glyph.contents
    left, top, width, rows = slot.bitmap_left, slot.bitmap_top, slot.bitmap.width, slot.bitmap.rows
    column, row = width // 2, rows // 2
    coverage = slot.bitmap.buffer[row * slot.bitmap.pitch + column]
    baseline = int(line16 * 40 / 16 / line16 * ascent16 + 0.5)
    base_x, base_y = round(WIDTH * 0.75), round(HEIGHT * 0.25)
    x, y = base_x + left + column, base_y - (baseline - top + row)
    blue = (0, 0, coverage)
    return [pixel(x, y, blue), pixel(base_x + left - 3, y, (0, 0, 0)), pixel(x, base_y - (baseline - top) + 3, (0, 0, 0))]


def main():
    lines = []
    for quads, colour, kerned in (label(), sign()):
        samples(quads, colour, lines)
        # The column where kerning moved "a" over "V"'s advance: without the pair it is a gap.
        lines.append(pixel(kerned[0], kerned[1], colour))
    lines += stem()
    print("\n".join(lines))


if __name__ == "__main__":
    main()

# RGBA PNG files of 8-bit channels, unfiltered rows from the top, and the texel a nine-slice
# samples: what the skin's image tool and the GUI scenarios' expected frames share.
import struct
import zlib


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def write_png(path, width, height, pixel):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as out:
        out.write(png)


def read_png(path):
    # The image's rows from the top, each a list of (r, g, b, a).
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    position, idat, width, height = 8, b"", 0, 0
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour == 6, "RGBA images of 8-bit channels only"
        elif kind == b"IDAT":
            idat += body
        position += 12 + length
    raw = zlib.decompress(idat)
    stride = 4 * width
    rows = []
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        assert line[0] == 0, "unfiltered rows only"
        rows.append([tuple(line[1 + 4 * x:5 + 4 * x]) for x in range(width)])
    return rows


def slice_texel(offset, length, size, border):
    # The texel of an image of size texels that a pixel at offset in a nine-slice of the given
    # length samples, along one axis: the borders keep their size, the middle part is stretched
    # and point-sampled at the pixel's centre.
    if offset < border:
        return offset
    if offset >= length - border:
        return size - (length - offset)
    middle = size - 2 * border
    return border + int((offset - border + 0.5) * middle / (length - 2 * border))

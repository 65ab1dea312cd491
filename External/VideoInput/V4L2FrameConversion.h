#pragma once

#include <cstddef>
#include <cstdint>

// Conversion of a captured frame from a device's pixel format into R, G, B, A bytes (alpha 255),
// rows from the top of the picture down. YUV formats use the studio-range BT.601 matrix that
// capture devices deliver; Motion-JPEG frames are decoded.

struct V4L2FrameLayout
{
    uint32_t    pixelFormat;    // the fourcc
    int         width;
    int         height;
    int         bytesPerLine;   // of the first (or only) plane; not used for Motion-JPEG
};

// Whether frames of the pixel format can be converted.
bool    IsConvertiblePixelFormat(uint32_t pixelFormat);
// The pixel formats in the order they are preferred when a device offers several; count set.
const uint32_t* GetPreferredPixelFormats(int& count);
// The shortest line that holds width pixels of the format; 0 for a format that cannot be
// converted.
int     GetMinimumBytesPerLine(uint32_t pixelFormat, int width);
// The bytes a whole frame of the layout occupies; 0 for a format that cannot be converted, a
// line length too short for the width, or a compressed format (whose frames vary in size).
size_t  GetFrameByteCount(const V4L2FrameLayout& layout);
// Whether frames of the layout can be converted: a convertible format, a size, and for the
// uncompressed formats lines long enough for the width.
bool    IsConvertibleFrameLayout(const V4L2FrameLayout& layout);
// Converts a frame of sourceBytes bytes into destination, rowBytes apart (at least width * 4).
// False when the format cannot be converted, the frame is shorter than its layout needs (nothing
// written), a compressed frame is damaged or of another size (logged; part of it may have been
// written) or the rows are too short.
bool    ConvertFrameToRGBA(const V4L2FrameLayout& layout, const uint8_t* source, size_t sourceBytes, uint8_t* destination,
                           int rowBytes);

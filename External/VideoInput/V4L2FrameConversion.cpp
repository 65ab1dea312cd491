/*
 * Turns captured frames into 8-bit RGBA and answers the layout questions that come before it.
 * Describe maps a pixel format to a family and byte offsets, and line length, frame size and the
 * pixel loop all switch on that family. ConvertFrameToRGBA compares the frame with
 * GetFrameByteCount once, which lets the loop index the source without further checks. MJPEG skips
 * that path and goes to the JPEG decoder.
 */
#include "External/VideoInput/V4L2FrameConversion.h"

#include "External/VideoInput/JpegFrameDecoder.h"

#include <linux/videodev2.h>

namespace
{
// The order is the preference: negotiation takes the earlier entry when two formats come equally
// near the wanted size. Each entry also needs a family in Describe, or its granted layout would be
// refused.
const uint32_t kPreferredFormats[] = {
    V4L2_PIX_FMT_RGBA32, V4L2_PIX_FMT_RGBX32, V4L2_PIX_FMT_ABGR32, V4L2_PIX_FMT_XBGR32, V4L2_PIX_FMT_RGB24,
    V4L2_PIX_FMT_BGR24,  V4L2_PIX_FMT_YUYV,   V4L2_PIX_FMT_YVYU,   V4L2_PIX_FMT_UYVY,   V4L2_PIX_FMT_NV12,
    V4L2_PIX_FMT_NV21,   V4L2_PIX_FMT_YUV420, V4L2_PIX_FMT_YVU420, V4L2_PIX_FMT_GREY,   V4L2_PIX_FMT_MJPEG,
};

enum class Family
{
    kNone,
    kPacked,        // whole pixels of bytesPerPixel bytes
    kPacked422,     // two pixels in four bytes
    kSemiPlanar420, // a luma plane, then interleaved chroma at half size
    kPlanar420,     // a luma plane, then two chroma planes at half size
    kJpeg,          // one compressed image per frame
};

struct FormatInfo
{
    Family  family;
    int     bytesPerPixel;  // packed formats
    int     r, g, b;        // byte offsets of packed RGB; -1 for grey
    int     y0, u, y1, v;   // byte offsets in a 4:2:2 group; u and v order of the planar forms
};

FormatInfo Describe(uint32_t format)
{
    switch (format)
    {
    case V4L2_PIX_FMT_RGBA32:
    case V4L2_PIX_FMT_RGBX32: return { Family::kPacked, 4, 0, 1, 2, 0, 0, 0, 0 };
    // Offsets follow the order in memory, not the letters of the name: blue comes first here, so
    // red is at 2.
    case V4L2_PIX_FMT_ABGR32:
    case V4L2_PIX_FMT_XBGR32: return { Family::kPacked, 4, 2, 1, 0, 0, 0, 0, 0 };
    case V4L2_PIX_FMT_RGB24:  return { Family::kPacked, 3, 0, 1, 2, 0, 0, 0, 0 };
    case V4L2_PIX_FMT_BGR24:  return { Family::kPacked, 3, 2, 1, 0, 0, 0, 0, 0 };
    case V4L2_PIX_FMT_GREY:   return { Family::kPacked, 1, -1, -1, -1, 0, 0, 0, 0 };
    case V4L2_PIX_FMT_YUYV:   return { Family::kPacked422, 0, 0, 0, 0, 0, 1, 2, 3 };
    case V4L2_PIX_FMT_YVYU:   return { Family::kPacked422, 0, 0, 0, 0, 0, 3, 2, 1 };
    case V4L2_PIX_FMT_UYVY:   return { Family::kPacked422, 0, 0, 0, 0, 1, 0, 3, 2 };
    case V4L2_PIX_FMT_NV12:   return { Family::kSemiPlanar420, 0, 0, 0, 0, 0, 0, 0, 1 };
    case V4L2_PIX_FMT_NV21:   return { Family::kSemiPlanar420, 0, 0, 0, 0, 0, 1, 0, 0 };
    // For the planar forms, u and v tell which chroma plane comes first: 0 is the one right after
    // the luma.
    case V4L2_PIX_FMT_YUV420: return { Family::kPlanar420, 0, 0, 0, 0, 0, 0, 0, 1 };
    case V4L2_PIX_FMT_YVU420: return { Family::kPlanar420, 0, 0, 0, 0, 0, 1, 0, 0 };
    case V4L2_PIX_FMT_MJPEG:  return { Family::kJpeg, 0, 0, 0, 0, 0, 0, 0, 0 };
    default:                  return { Family::kNone, 0, 0, 0, 0, 0, 0, 0, 0 };
    }
}

// Needed because valid bytes can leave the range: luma 255 with neutral chroma works out at 278
// and is stored as 255.
uint8_t Clamp(int value)
{
    return static_cast<uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

// BT.601 limited range in fixed point, scaled by 256; adding 128 rounds before the shift. With
// neutral chroma, luma 235 gives (298 * 219 + 128) >> 8 = 255 and luma 16 gives 0.
void StoreYUV(uint8_t* pixel, int y, int u, int v)
{
    const int c = 298 * (y - 16);
    const int d = u - 128;
    const int e = v - 128;
    pixel[0] = Clamp((c + 409 * e + 128) >> 8);
    pixel[1] = Clamp((c - 100 * d - 208 * e + 128) >> 8);
    pixel[2] = Clamp((c + 516 * d + 128) >> 8);
    pixel[3] = 255;
}

// Odd widths round up to a whole chroma pair. For width 5, 4:2:2 needs 3 groups or 12 bytes, the
// semi-planar forms 6 bytes, and the planar ones 5.
int MinimumLine(const FormatInfo& info, int width)
{
    switch (info.family)
    {
    case Family::kPacked:    return width * info.bytesPerPixel;
    case Family::kPacked422: return (width + 1) / 2 * 4;
    case Family::kSemiPlanar420: return (width + 1) / 2 * 2;
    case Family::kJpeg:      return 0;
    default:                 return width;
    }
}
} // namespace

bool IsConvertiblePixelFormat(uint32_t pixelFormat)
{
    return Describe(pixelFormat).family != Family::kNone;
}

const uint32_t* GetPreferredPixelFormats(int& count)
{
    count = static_cast<int>(sizeof(kPreferredFormats) / sizeof(kPreferredFormats[0]));
    return kPreferredFormats;
}

int GetMinimumBytesPerLine(uint32_t pixelFormat, int width)
{
    const FormatInfo info = Describe(pixelFormat);
    return info.family == Family::kNone || width <= 0 ? 0 : MinimumLine(info, width);
}

// Zero means there is no fixed size to check against: an unknown or compressed format, an empty
// size, or lines too short for the width. Odd heights round the chroma rows up: NV12 at 4x3 with 4
// byte lines takes 12 + 4 * 2 = 20 bytes.
size_t GetFrameByteCount(const V4L2FrameLayout& layout)
{
    const FormatInfo info = Describe(layout.pixelFormat);
    if (info.family == Family::kNone || info.family == Family::kJpeg || layout.width <= 0 || layout.height <= 0 ||
        layout.bytesPerLine < MinimumLine(info, layout.width))
        return 0;
    const size_t line = static_cast<size_t>(layout.bytesPerLine);
    const size_t rows = static_cast<size_t>(layout.height);
    const size_t chromaRows = (rows + 1) / 2;
    switch (info.family)
    {
    case Family::kSemiPlanar420: return line * rows + line * chromaRows;
    // Each chroma plane has lines of half the luma line.
    case Family::kPlanar420:     return line * rows + 2 * ((line + 1) / 2) * chromaRows;
    default:                     return line * rows;
    }
}

bool IsConvertibleFrameLayout(const V4L2FrameLayout& layout)
{
    // Compressed frames have no byte count, so only their size is checked.
    if (layout.pixelFormat == V4L2_PIX_FMT_MJPEG)
        return layout.width > 0 && layout.height > 0;
    return GetFrameByteCount(layout) != 0;
}

bool ConvertFrameToRGBA(const V4L2FrameLayout& layout, const uint8_t* source, size_t sourceBytes, uint8_t* destination,
                        int rowBytes)
{
    if (layout.pixelFormat == V4L2_PIX_FMT_MJPEG)
        return IsConvertibleFrameLayout(layout) &&
               DecodeJpegFrameToRGBA(source, sourceBytes, layout.width, layout.height, destination, rowBytes);
    const size_t needed = GetFrameByteCount(layout);
    // More source bytes than needed are accepted, and so are wider destination rows, whose extra
    // bytes are left untouched.
    if (needed == 0 || source == nullptr || destination == nullptr || sourceBytes < needed || rowBytes < layout.width * 4)
        return false;
    const FormatInfo info = Describe(layout.pixelFormat);
    const size_t line = static_cast<size_t>(layout.bytesPerLine);
    const size_t lumaBytes = line * static_cast<size_t>(layout.height);
    const size_t chromaLine = info.family == Family::kPlanar420 ? (line + 1) / 2 : line;
    // The distance from the first chroma plane to the second; only the planar family uses it.
    const size_t chromaPlane = chromaLine * ((static_cast<size_t>(layout.height) + 1) / 2);
    for (int y = 0; y < layout.height; ++y)
    {
        const uint8_t* in = source + static_cast<size_t>(y) * line;
        uint8_t* out = destination + static_cast<size_t>(y) * static_cast<size_t>(rowBytes);
        // Two rows share one chroma row: rows 0 and 1 read chroma row 0, rows 2 and 3 read row 1.
        const uint8_t* chroma = source + lumaBytes + static_cast<size_t>(y / 2) * chromaLine;
        for (int x = 0; x < layout.width; ++x, out += 4)
        {
            switch (info.family)
            {
            case Family::kPacked:
            {
                const uint8_t* pixel = in + static_cast<size_t>(x) * info.bytesPerPixel;
                // Grey has offsets of -1, so all three channels read its single byte.
                out[0] = pixel[info.r < 0 ? 0 : info.r];
                out[1] = pixel[info.g < 0 ? 0 : info.g];
                out[2] = pixel[info.b < 0 ? 0 : info.b];
                out[3] = 255;
                break;
            }
            case Family::kPacked422:
            {
                const uint8_t* group = in + static_cast<size_t>(x / 2) * 4;
                // Pixels 2 and 3 both use the group at byte 4; the odd one takes the second luma,
                // and they share the chroma.
                StoreYUV(out, group[(x & 1) != 0 ? info.y1 : info.y0], group[info.u], group[info.v]);
                break;
            }
            case Family::kSemiPlanar420:
            {
                const uint8_t* pair = chroma + static_cast<size_t>(x / 2) * 2;
                StoreYUV(out, in[x], pair[info.u], pair[info.v]);
                break;
            }
            case Family::kPlanar420:
            {
                const size_t column = static_cast<size_t>(x / 2);
                const uint8_t* first = chroma + column;
                const uint8_t* second = chroma + chromaPlane + column;
                // With V stored first, info.u is 1 and the two planes swap roles.
                StoreYUV(out, in[x], info.u == 0 ? *first : *second, info.u == 0 ? *second : *first);
                break;
            }
            case Family::kNone:
            case Family::kJpeg:
                // Not reached, as the byte count is 0 for both families and the method has already
                // returned.
                return false;
            }
        }
    }
    return true;
}

/*
 * Reads, writes, copies and resamples pixels through image views, manages the buffer of an owning
 * image and unpacks DXT1 and DXT5 blocks. A blit copies whole rows when the formats agree;
 * otherwise pixels travel through GetPixel and SetPixel, with ColorRGBA32 as the common form
 * between formats. The block decoder also writes through SetPixel. These two accessors check
 * nothing, so BlitImage and DecompressImageBlocks test HasPixels and bound their coordinates
 * before calling them.
 */
#include "Runtime/Graphics/Image.h"

#include "Runtime/Allocator/MemoryMacros.h"

#include <algorithm>
#include <cstring>

// The result shares this view's memory and keeps its row pitch; just the start pointer and the
// size change. Both edges are clamped separately, so a part hanging over the left is lost, not
// shifted: x -2 and width 5 on a 10 pixel wide image give x0 = 0 and x1 = 3, three columns.
ImageReference ImageReference::ClipImage(int x, int y, int width, int height) const
{
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    const int x1 = std::min(x + width, m_Width);
    const int y1 = std::min(y + height, m_Height);
    // A rectangle that misses the image yields a null pointer, which HasPixels reports as empty.
    if (m_Image == nullptr || x1 <= x0 || y1 <= y0)
        return ImageReference(0, 0, m_RowBytes, m_Format, nullptr);
    const int bytesPerPixel = GetBytesPerPixel(m_Format);
    // Widening to size_t before multiplying keeps the offset from overflowing an int in large
    // images.
    return ImageReference(x1 - x0, y1 - y0, m_RowBytes, m_Format, m_Image + size_t(y0) * m_RowBytes + size_t(x0) * bytesPerPixel);
}

ColorRGBA32 ImageReference::GetPixel(int x, int y) const
{
    const uint8_t* p = m_Image + size_t(y) * m_RowBytes + size_t(x) * GetBytesPerPixel(m_Format);
    switch (m_Format)
    {
        case kTexFormatRGBA32: return ColorRGBA32(p[0], p[1], p[2], p[3]);
        case kTexFormatARGB32: return ColorRGBA32(p[1], p[2], p[3], p[0]);
        case kTexFormatARGB4444:
        case kTexFormatRGBA4444:
        {
            // The two bytes form a little-endian word, and n[0] is its top nibble. The word 0xF80A
            // in ARGB4444 gives nibbles 15, 8, 0, 10, so alpha 255, red 136, green 0 and blue 170.
            const unsigned v = p[0] | unsigned(p[1]) << 8;
            const unsigned n[4] = { (v >> 12) & 15, (v >> 8) & 15, (v >> 4) & 15, v & 15 };
            if (m_Format == kTexFormatARGB4444)
                return ColorRGBA32(uint8_t(n[1] * 17), uint8_t(n[2] * 17), uint8_t(n[3] * 17), uint8_t(n[0] * 17));
            return ColorRGBA32(uint8_t(n[0] * 17), uint8_t(n[1] * 17), uint8_t(n[2] * 17), uint8_t(n[3] * 17));
        }
        // Formats without a case read as transparent black, and SetPixel ignores writes to them.
        default: return ColorRGBA32(0, 0, 0, 0);
    }
}

void ImageReference::SetPixel(int x, int y, const ColorRGBA32& c)
{
    uint8_t* p = m_Image + size_t(y) * m_RowBytes + size_t(x) * GetBytesPerPixel(m_Format);
    switch (m_Format)
    {
        case kTexFormatRGBA32: p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = c.a; break;
        case kTexFormatARGB32: p[0] = c.a; p[1] = c.r; p[2] = c.g; p[3] = c.b; break;
        case kTexFormatARGB4444:
        case kTexFormatRGBA4444:
        {
            // Rounds to the nearest of the 16 levels, the inverse of the times 17 in GetPixel: 8
            // becomes 0, 9 becomes 1, 255 becomes 15. A value read by GetPixel therefore returns
            // to the same nibble.
            const unsigned r = (c.r + 8) / 17, g = (c.g + 8) / 17, b = (c.b + 8) / 17, a = (c.a + 8) / 17;
            const unsigned v = m_Format == kTexFormatARGB4444 ? (a << 12 | r << 8 | g << 4 | b) : (r << 12 | g << 8 | b << 4 | a);
            p[0] = uint8_t(v);
            p[1] = uint8_t(v >> 8);
            break;
        }
        default: break;
    }
}

namespace
{
uint8_t LerpByte(int a, int b, float t)
{
    // For t in 0..1 the sum is never negative, so adding a half and truncating rounds to nearest:
    // 10 to 20 at 0.25 is 12.5 and gives 13.
    return uint8_t(a + (b - a) * t + 0.5f);
}

ColorRGBA32 LerpColor(const ColorRGBA32& a, const ColorRGBA32& b, float t)
{
    return ColorRGBA32(LerpByte(a.r, b.r, t), LerpByte(a.g, b.g, t), LerpByte(a.b, b.b, t), LerpByte(a.a, b.a, t));
}

// Source coordinate of destination pixel i (pixel centres aligned), split into a base pixel and
// the weight of the next one.
void SampleCoordinate(int i, int destinationSize, int sourceSize, int& base, float& weight)
{
    // Enlarging 2 pixels to 4 gives -0.25, 0.25, 0.75 and 1.25; the clamp below turns the outer
    // two into 0 and 1, so the edge pixels are repeated instead of read past.
    float u = (i + 0.5f) * sourceSize / destinationSize - 0.5f;
    u = std::min(std::max(u, 0.0f), float(sourceSize - 1));
    base = std::min(int(u), sourceSize - 1);
    weight = u - base;
}
}

// Rows of equal format are copied with memcpy, so the source and destination pixels must not
// overlap.
void ImageReference::BlitImage(const ImageReference& source, BlitMode mode)
{
    if (!HasPixels() || !source.HasPixels())
        return;
    // Equal sizes take the copy path in any mode, as each sample would fall exactly on its own
    // pixel with weight 0.
    if (mode == kImageBlitCopy || (source.m_Width == m_Width && source.m_Height == m_Height))
    {
        const int width = std::min(m_Width, source.m_Width);
        const int height = std::min(m_Height, source.m_Height);
        for (int y = 0; y < height; ++y)
        {
            // The length is taken from the pixels, not from the row pitch, so bytes beyond a
            // clipped view's width stay untouched.
            if (source.m_Format == m_Format)
                std::memcpy(m_Image + size_t(y) * m_RowBytes, source.m_Image + size_t(y) * source.m_RowBytes, size_t(width) * GetBytesPerPixel(m_Format));
            else
                for (int x = 0; x < width; ++x)
                    SetPixel(x, y, source.GetPixel(x, y));
        }
        return;
    }
    for (int y = 0; y < m_Height; ++y)
    {
        int y0;
        float wy;
        SampleCoordinate(y, m_Height, source.m_Height, y0, wy);
        // On the last source row the lower neighbour is the row itself.
        const int y1 = std::min(y0 + 1, source.m_Height - 1);
        for (int x = 0; x < m_Width; ++x)
        {
            int x0;
            float wx;
            SampleCoordinate(x, m_Width, source.m_Width, x0, wx);
            const int x1 = std::min(x0 + 1, source.m_Width - 1);
            // Blends across in both rows first and then down; each of the three steps rounds to
            // bytes.
            const ColorRGBA32 top = LerpColor(source.GetPixel(x0, y0), source.GetPixel(x1, y0), wx);
            const ColorRGBA32 bottom = LerpColor(source.GetPixel(x0, y1), source.GetPixel(x1, y1), wx);
            SetPixel(x, y, LerpColor(top, bottom, wy));
        }
    }
}

Image::~Image()
{
    TOLVA_FREE(kMemTexture, m_Image);
}

// The capacity only rises while allocations succeed, so an image that shrinks and grows back
// within it keeps its buffer.
bool Image::ReformatImage(int width, int height, TextureFormat format, int)
{
    const size_t size = CalculateImageSize(width, height, format);
    if (size > m_Capacity)
    {
        // The old buffer goes before the new one is requested, so both never exist together. Views
        // made by ClipImage dangle from here on.
        TOLVA_FREE(kMemTexture, m_Image);
        m_Image = static_cast<uint8_t*>(TOLVA_MALLOC(kMemTexture, size));
        // A capacity of 0 after a failure makes the next call with a nonzero size try again.
        m_Capacity = m_Image != nullptr ? size : 0;
    }
    // A zero size needs no buffer, so a null pointer counts as failure only for a nonzero size.
    if (m_Image == nullptr && size != 0)
    {
        m_Width = m_Height = m_RowBytes = 0;
        return false;
    }
    m_Width = width;
    m_Height = height;
    m_Format = format;
    m_RowBytes = width * GetBytesPerPixel(format);
    return true;
}

namespace
{
ColorRGBA32 Color565(unsigned v)
{
    // Repeating the top bits in the low ones spreads the range fully: a 5-bit 31 becomes 248 | 7 =
    // 255, and 16 becomes 128 | 4 = 132.
    const unsigned r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
    return ColorRGBA32(uint8_t(r << 3 | r >> 2), uint8_t(g << 2 | g >> 4), uint8_t(b << 3 | b >> 2), 255);
}

uint8_t Mix(int a, int b, int wa, int wb, int divisor)
{
    return uint8_t((a * wa + b * wb) / divisor);
}

// The four colours of a DXT colour block; the three-colour mode only where DXT1 allows it.
void BlockPalette(const uint8_t* block, bool allowThreeColor, ColorRGBA32 palette[4])
{
    const unsigned c0 = block[0] | unsigned(block[1]) << 8;
    const unsigned c1 = block[2] | unsigned(block[3]) << 8;
    palette[0] = Color565(c0);
    palette[1] = Color565(c1);
    const ColorRGBA32& a = palette[0];
    const ColorRGBA32& b = palette[1];
    // The order of the two colour words selects the mode. DXT5 passes false for allowThreeColor,
    // so there the order has no effect.
    if (c0 > c1 || !allowThreeColor)
    {
        palette[2] = ColorRGBA32(Mix(a.r, b.r, 2, 1, 3), Mix(a.g, b.g, 2, 1, 3), Mix(a.b, b.b, 2, 1, 3), 255);
        palette[3] = ColorRGBA32(Mix(a.r, b.r, 1, 2, 3), Mix(a.g, b.g, 1, 2, 3), Mix(a.b, b.b, 1, 2, 3), 255);
    }
    else
    {
        palette[2] = ColorRGBA32(Mix(a.r, b.r, 1, 1, 2), Mix(a.g, b.g, 1, 1, 2), Mix(a.b, b.b, 1, 1, 2), 255);
        // In the three-colour mode index 3 is transparent black.
        palette[3] = ColorRGBA32(0, 0, 0, 0);
    }
}

// With the first end value larger, six steps lie between the ends: 255 and 0 give 218 for index 2
// and 36 for index 7. Otherwise four steps lie between them, and indices 6 and 7 are fixed at 0
// and 255.
void AlphaPalette(const uint8_t* block, uint8_t alpha[8])
{
    const int a0 = block[0], a1 = block[1];
    alpha[0] = uint8_t(a0);
    alpha[1] = uint8_t(a1);
    if (a0 > a1)
        for (int i = 1; i < 7; ++i)
            alpha[i + 1] = uint8_t(((7 - i) * a0 + i * a1) / 7);
    else
    {
        for (int i = 1; i < 5; ++i)
            alpha[i + 1] = uint8_t(((5 - i) * a0 + i * a1) / 5);
        alpha[6] = 0;
        alpha[7] = 255;
    }
}
}

bool DecompressImageBlocks(const uint8_t* blocks, int width, int height, int format, ImageReference& destination)
{
    const int blockBytes = GetBlockBytes(format);
    if (blockBytes == 0 || !destination.HasPixels())
        return false;
    // Partly used blocks are stored whole, so the count rounds up: 5 pixels take 2 blocks.
    const int blocksWide = (width + 3) / 4;
    for (int by = 0; by < (height + 3) / 4; ++by)
        for (int bx = 0; bx < blocksWide; ++bx)
        {
            const uint8_t* block = blocks + (size_t(by) * blocksWide + bx) * blockBytes;
            uint8_t alpha[8];
            uint64_t alphaBits = 0;
            if (format == kTexFormatDXT5)
            {
                AlphaPalette(block, alpha);
                // Bytes 2 to 7 hold sixteen 3-bit indices, lowest byte first, so loading from the
                // last byte down puts pixel 0 in the lowest bits.
                for (int i = 7; i >= 2; --i)
                    alphaBits = alphaBits << 8 | block[i];
                // In DXT5 the colour half follows the 8 alpha bytes.
                block += 8;
            }
            ColorRGBA32 palette[4];
            BlockPalette(block, format == kTexFormatDXT1, palette);
            const uint32_t indices = block[4] | uint32_t(block[5]) << 8 | uint32_t(block[6]) << 16 | uint32_t(block[7]) << 24;
            for (int i = 0; i < 16; ++i)
            {
                const int x = bx * 4 + (i & 3), y = by * 4 + (i >> 2);
                // Edge blocks also hold pixels outside the image, and SetPixel would write them
                // past the row. At width 5 the second block contributes just column 4.
                if (x >= width || y >= height || x >= destination.GetWidth() || y >= destination.GetHeight())
                    continue;
                ColorRGBA32 color = palette[(indices >> (2 * i)) & 3];
                if (format == kTexFormatDXT5)
                    color.a = alpha[(alphaBits >> (3 * i)) & 7];
                destination.SetPixel(x, y, color);
            }
        }
    return true;
}

#pragma once

#include "Runtime/Graphics/Images/Image.h"

#include <cstdint>
#include <vector>

// The kernels behind ImageReference's blits, clears and flips: row converters between the image
// formats, nearest and bilinear scaling in 16.16 fixed point, and the floating-point path.

// One row of a blit. Row converters use only the two first pointers and the count.
struct BlitterRow
{
    uint8_t*       destination;
    const uint8_t* source;
    const uint8_t* sourceBelow;   // the next source row, for bilinear samplers
    int            count;         // destination pixels
    uint32_t       x;             // 16.16 source column of the first destination pixel
    uint32_t       xStep;         // 16.16, added per destination pixel
    uint32_t       yFraction;     // low 16 bits of the 16.16 source row position
};

typedef void (*BlitterRowFunction)(const BlitterRow& row);

// Converts rows from one format to another, directly or through an intermediate format.
class RowConverter
{
public:
    RowConverter() = default;
    explicit RowConverter(BlitterRowFunction direct) : m_First(direct) {}
    RowConverter(BlitterRowFunction first, BlitterRowFunction second, int intermediateBytes)
        : m_First(first), m_Second(second), m_IntermediateBytes(intermediateBytes) {}

    bool IsValid() const { return m_First != nullptr; }
    void Convert(uint8_t* destination, const uint8_t* source, int count);

private:
    BlitterRowFunction   m_First = nullptr;
    BlitterRowFunction   m_Second = nullptr;
    int                  m_IntermediateBytes = 0;
    std::vector<uint8_t> m_Scratch;
};

// every blit of modes 0 to 2
void          BlitIntegerImage(const ImageReference& source, ImageReference& destination, int mode);
// blits where either format is a float or half format
void          BlitFloatImage(const ImageReference& source, ImageReference& destination, int mode);
void          ClearIntegerImage(ImageReference& image, const ColorRGBA32& color, int clearMode);
void          FlipImageRows(ImageReference& image);
RowConverter  GetRowConverter(int sourceFormat, int destinationFormat);
RowConverter  GetFloatRowConverter(int sourceFormat, int destinationFormat);
RowConverter  GetFloatToIntegerRowConverter(int sourceFormat, int destinationFormat);
RowConverter  GetIntegerToFloatRowConverter(int sourceFormat, int destinationFormat);
// the format integer scaling runs in
TextureFormat ChooseScaleFormat(const ImageReference& source, const ImageReference& destination, int mode);
// the half of a float, rounding the dropped mantissa bits half up
uint16_t      ConvertFloatToHalf(uint32_t floatBits);
float         ConvertHalfToFloat(uint16_t half);

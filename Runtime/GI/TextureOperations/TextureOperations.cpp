/*
 * Dilates and halves RGBA32 images in memory. DilateAndDownsample refuses bad sizes before it
 * allocates, copies the image into one of two scratch buffers, passes it back and forth between
 * them for the dilation, then halves it in place and copies the result out. Alpha 0 marks an empty
 * texel throughout the dilation, while halving averages alpha like any other channel. DilatePass
 * and DownsampleByTwo work on the caller's buffers and allocate nothing.
 */
#include "Runtime/GI/TextureOperations/TextureOperations.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GI/HashFile/ChartMask.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>

namespace
{
// The sums of the covered texels of a neighbourhood.
struct DilationSums
{
    // The colour sums are already multiplied by the weights. Dividing them by weight gives the
    // weighted colour, while weight / count gives the mean alpha.
    float weight = 0, red = 0, green = 0, blue = 0;
    int count = 0;

    void Add(const uint8_t* texel)
    {
        if (texel[3] == 0)
            return;
        const float w = float(texel[3]) / 255.0f;
        weight += w;
        // The product is taken in double and the sum rounded to float at each step. Write
        // truncates, so a change of precision here can shift a result byte by one.
        red = float(red + double(w) * (double(texel[0]) / 255.0));
        green = float(green + double(w) * (double(texel[1]) / 255.0));
        blue = float(blue + double(w) * (double(texel[2]) / 255.0));
        ++count;
    }
    // Needs at least one covered texel, since it divides by weight and count. Reds 200 and 100
    // with alphas 255 and 102 weigh 1 and 0.4: red is 240 / 1.4 = 171.4, stored as 171, and alpha
    // is 1.4 / 2 * 255 = 178.5, stored as 178.
    void Write(uint8_t* texel) const
    {
        texel[0] = uint8_t(double(red) / double(weight) * 255.0);
        texel[1] = uint8_t(double(green) / double(weight) * 255.0);
        texel[2] = uint8_t(double(blue) / double(weight) * 255.0);
        texel[3] = uint8_t(double(weight) / double(count) * 255.0);
    }
};

// Dilates the empty texel at (x, y); chartIndices null counts every neighbour.
void DilateTexel(const uint8_t* source, uint8_t* destination, int32_t width, int32_t height, int32_t x, int32_t y,
                 const uint32_t* chartIndices)
{
    // The window is cut at the image borders: with width 4, x = 0 reads columns 0 to 1 and x = 3
    // reads columns 2 to 3.
    const int32_t x0 = x > 0 ? x - 1 : 0, x1 = x + 1 < width ? x + 1 : x;
    const int32_t y0 = y > 0 ? y - 1 : 0, y1 = y + 1 < height ? y + 1 : y;
    const size_t centre = size_t(y) * size_t(width) + size_t(x);
    DilationSums sums;
    for (int32_t ny = y0; ny <= y1; ++ny)
        for (int32_t nx = x0; nx <= x1; ++nx)
        {
            const size_t index = size_t(ny) * size_t(width) + size_t(nx);
            // The centre always matches its own chart, but its alpha is 0, so Add skips it.
            if (chartIndices == nullptr || chartIndices[index] == chartIndices[centre])
                sums.Add(source + 4 * index);
        }
    if (sums.count > 0)
        sums.Write(destination + 4 * centre);
}

bool IsMultipleOf(int32_t value, int halvings)
{
    // Tests the low bits: for 2 halvings the mask is 3, so 12 passes and 6 leaves 2. The shift
    // needs halvings in a valid range, which the caller checks first.
    return value >= 0 && (value & ((int32_t(1) << halvings) - 1)) == 0;
}
}

void DilatePass(const uint8_t* source, uint8_t* destination, int32_t width, int32_t height, const uint32_t* chartIndices)
{
    // Reads come from source only, so a texel filled in this pass does not feed its neighbours
    // until the next one. The two buffers must not overlap.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
        {
            const size_t offset = 4 * (size_t(y) * size_t(width) + size_t(x));
            if (source[offset + 3] != 0)
                std::memcpy(destination + offset, source + offset, 4);
            else
                DilateTexel(source, destination, width, height, x, y, chartIndices);
        }
}

bool DownsampleByTwo(uint8_t* pixels, int32_t width, int32_t height, int32_t rowTexels)
{
    if (width % 2 != 0 || height % 2 != 0 || rowTexels < width)
        return false;
    const size_t row = size_t(rowTexels) * 4;
    for (int32_t y = 0; y < height / 2; ++y)
    {
        const uint8_t* top = pixels + size_t(2 * y) * row;
        const uint8_t* bottom = top + row;
        // Working in place holds because the write position never passes the texels still to be
        // read: output byte 4x + c lies at or before source byte 8x + c, and output rows start no
        // later than their source rows.
        uint8_t* out = pixels + size_t(y) * size_t(rowTexels / 2) * 4;
        for (int32_t x = 0; x < width / 2; ++x)
            for (int c = 0; c < 4; ++c)
            {
                const size_t left = size_t(8 * x + c);
                // The sum is an int of at most 1020, so it cannot overflow, and the shift rounds
                // down: 1, 2, 3, 4 gives 10 >> 2 = 2. Alpha does not weight the colours, so an
                // empty black texel darkens its block.
                out[4 * x + c] = uint8_t((top[left] + top[left + 4] + bottom[left] + bottom[left + 4]) >> 2);
            }
    }
    return true;
}

bool DilateAndDownsample(const uint8_t* image, int32_t width, int32_t height, int halvings, int dilationPasses, uint8_t* output,
                         const ChartMask* chartMask)
{
    // The range of halvings is tested first because IsMultipleOf shifts by it.
    if (halvings < 0 || halvings > 15 || width <= 0 || height <= 0 || !IsMultipleOf(width, halvings) || !IsMultipleOf(height, halvings))
    {
        ErrorString(Format("GI texture of %d x %d texels cannot be halved %d times.", width, height, halvings).c_str());
        return false;
    }
    if (dilationPasses > 0 && (width < 2 || height < 2))
    {
        ErrorString(Format("GI texture of %d x %d texels is too small to dilate.", width, height).c_str());
        return false;
    }
    if (chartMask != nullptr && !chartMask->IsEmpty() && (chartMask->width != width || chartMask->height != height))
    {
        ErrorString(Format("GI chart mask of %d x %d texels does not match its %d x %d texture.", chartMask->width, chartMask->height,
                           width, height).c_str());
        return false;
    }
    const uint32_t* charts = chartMask != nullptr ? chartMask->data : nullptr;
    const size_t bytes = size_t(width) * size_t(height) * 4;
    uint8_t* a = static_cast<uint8_t*>(TOLVA_MALLOC_ALIGNED(kMemTempAlloc, bytes, 16));
    uint8_t* b = static_cast<uint8_t*>(TOLVA_MALLOC_ALIGNED(kMemTempAlloc, bytes, 16));
    std::memcpy(a, image, bytes);
    // DilatePass leaves a texel without covered neighbours as the destination held it, so
    // uninitialised memory would otherwise reach the output.
    std::memset(b, 0, bytes);
    for (int pass = 0; pass < dilationPasses; ++pass)
    {
        DilatePass(a, b, width, height, charts);
        // After the swap a is the newest image, and with no passes it is the plain copy, so the
        // code below reads a in either case.
        uint8_t* swap = a;
        a = b;
        b = swap;
    }
    for (int i = 0; i < halvings; ++i)
    {
        // The size check guarantees even sides at every step, so the result needs no test. A row
        // length equal to the width keeps the rows packed: 12 x 8 halved twice goes through 6 x 4
        // to 3 x 2.
        DownsampleByTwo(a, width, height, width);
        width /= 2;
        height /= 2;
    }
    std::memcpy(output, a, size_t(width) * size_t(height) * 4);
    TOLVA_FREE(kMemTempAlloc, a);
    TOLVA_FREE(kMemTempAlloc, b);
    return true;
}

void ARGBToRGBAInPlace(uint8_t* pixels, int32_t width, int32_t height)
{
    // A zero or negative side means no texels; converting it to size_t unchecked could give a huge
    // count.
    const size_t texels = width > 0 && height > 0 ? size_t(width) * size_t(height) : 0;
    for (size_t i = 0; i < texels; ++i)
    {
        uint8_t* texel = pixels + 4 * i;
        // Saved first, because the shift to the left overwrites byte 0.
        const uint8_t alpha = texel[0];
        texel[0] = texel[1];
        texel[1] = texel[2];
        texel[2] = texel[3];
        texel[3] = alpha;
    }
}

/*
 * Resizing runs through stb_image_resize, compiled privately into this unit, which needs source
 * and destination in one common layout. A work format is picked from the pair of formats, and
 * whichever side differs from it is converted through a temporary image before or after
 * resampling. The conversions use plain copy blits, so they do not change the size.
 */
#include "Runtime/Graphics/Images/ImageResize.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Images/Image.h"

// The resampler's scratch memory comes from the temporary allocator.
#define STBIR_MALLOC(size, context) ((void)(context), TOLVA_MALLOC_ALIGNED(kMemTempAlloc, (size), 16))
#define STBIR_FREE(pointer, context) ((void)(context), TOLVA_FREE(kMemTempAlloc, (pointer)))
#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wcast-qual"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wuseless-cast"
#include <stb/stb_image_resize.h>
#pragma GCC diagnostic pop

namespace
{
// The list order decides when both formats are in it: RGBA32 to RGB24 works in RGB24, RGBA32 to
// BGRA32 in RGBA32. Packed 16-bit formats are looked at only when neither side is in the list, and
// are widened to 8 bits per channel. Zero means that no format fits.
TextureFormat ChooseHighQualityWorkFormat(TextureFormat s, TextureFormat d)
{
    static const TextureFormat kDirect[] = { kTexFormatAlpha8, kTexFormatRGB24, kTexFormatBGR24, kTexFormatRGBA32, kTexFormatBGRA32,
                                             kTexFormatARGB32, kTexFormatRGBFloat, kTexFormatARGBFloat, kTexFormatRGBAFloat };
    for (TextureFormat format : kDirect)
        if (format == s || format == d)
            return format;
    if (s == kTexFormatARGB4444 || d == kTexFormatARGB4444)
        return kTexFormatARGB32;
    if (s == kTexFormatRGBA4444 || d == kTexFormatRGBA4444)
        return kTexFormatRGBA32;
    if (s == kTexFormatRGB565 || d == kTexFormatRGB565)
        return kTexFormatRGB24;
    return TextureFormat(0);
}

// Both images must have the same format, since the layout is read from the source alone.
void Resample(const ImageReference& source, ImageReference& destination)
{
    const TextureFormat format = source.GetFormat();
    const bool isFloat = format == kTexFormatRGBFloat || format == kTexFormatARGBFloat || format == kTexFormatRGBAFloat;
    int channels = 4;
    if (format == kTexFormatAlpha8)
        channels = 1;
    else if (format == kTexFormatRGB24 || format == kTexFormatBGR24 || format == kTexFormatRGBFloat)
        channels = 3;
    // This is the position of alpha within a pixel, first in ARGB and last in RGBA. The library
    // weights colours by it, so transparent pixels do not bleed their colour into visible ones.
    int alpha = STBIR_ALPHA_CHANNEL_NONE;
    if (format == kTexFormatAlpha8 || format == kTexFormatARGB32 || format == kTexFormatARGBFloat)
        alpha = 0;
    else if (format == kTexFormatRGBA32 || format == kTexFormatBGRA32 || format == kTexFormatRGBAFloat)
        alpha = 3;
    // Each axis chooses for itself, and an unchanged size counts as enlarging: 4x1 to 1x1 uses
    // Mitchell across and the B-spline down.
    const stbir_filter horizontal = destination.GetWidth() < source.GetWidth() ? STBIR_FILTER_MITCHELL : STBIR_FILTER_CUBICBSPLINE;
    const stbir_filter vertical = destination.GetHeight() < source.GetHeight() ? STBIR_FILTER_MITCHELL : STBIR_FILTER_CUBICBSPLINE;
    stbir_resize(source.GetImageData(), source.GetWidth(), source.GetHeight(), source.GetRowBytes(),
                 destination.GetImageData(), destination.GetWidth(), destination.GetHeight(), destination.GetRowBytes(),
                 isFloat ? STBIR_TYPE_FLOAT : STBIR_TYPE_UINT8, channels, alpha, 0,
                 STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, horizontal, vertical, STBIR_COLORSPACE_LINEAR, nullptr);
}
}

void BlitImageHighQuality(const ImageReference& source, ImageReference& destination)
{
    if (!source.HasPixels() || !destination.HasPixels())
        return;
    const TextureFormat work = ChooseHighQualityWorkFormat(source.GetFormat(), destination.GetFormat());
    if (work == 0)
        return;
    const bool sourceIsWork = source.GetFormat() == work;
    const bool destinationIsWork = destination.GetFormat() == work;
    if (sourceIsWork && destinationIsWork)
    {
        Resample(source, destination);
        return;
    }
    // For RGB565 to RGBA32 the source is widened at its own size, then resampled straight into the
    // destination.
    if (destinationIsWork)
    {
        Image converted(source.GetWidth(), source.GetHeight(), work);
        converted.BlitImage(source, ImageReference::kBlitCopy);
        if (converted.HasPixels())
            Resample(converted, destination);
        return;
    }
    // Here the destination is not in the work format, so the result is built at its size and
    // converted last. RGBA32 to RGB565 needs only that step; ARGB4444 to RGBA4444 also converts
    // the source, through ARGB32.
    Image resampled(destination.GetWidth(), destination.GetHeight(), work);
    if (!resampled.HasPixels())
        return;
    if (sourceIsWork)
        Resample(source, resampled);
    else
    {
        Image converted(source.GetWidth(), source.GetHeight(), work);
        converted.BlitImage(source, ImageReference::kBlitCopy);
        if (!converted.HasPixels())
            return;
        Resample(converted, resampled);
    }
    destination.BlitImage(resampled, ImageReference::kBlitCopy);
}

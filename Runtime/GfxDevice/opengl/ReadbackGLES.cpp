/*
 * Copies a rectangle of the active colour target into a caller's image, in whichever image format
 * the caller's view names. ReadbackPixelsGLES checks the request, resolves a multisampled target
 * into a temporary framebuffer where needed, and then either lets GL write straight into the image
 * or reads RGBA into an intermediate that the row converters turn into the image's format. The
 * resolved copy is made and destroyed within one call, and the framebuffer bindings found at the
 * start are put back at the end. Separately, one process-wide function pointer is held here for
 * the image code.
 */
#include "Runtime/GfxDevice/opengl/ReadbackGLES.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengl/ApiGLES.h"
#include "Runtime/GfxDevice/opengl/FrameBufferGLES.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengl/TexturesGLES.h"
#include "Runtime/Math/FloatConversion.h"

#include <cstring>
#include <vector>

namespace
{
// Null until SetImageViewAccessGLES has been called, and the getter hands out that null as it is.
ImageViewAccessGLES gImageViewAccess = nullptr;

bool IsHalfOrFloat(GLenum type)
{
    // The core and OES half-float names are different enum values, so both have to be tested.
    return type == GL_FLOAT || type == GL_HALF_FLOAT || type == GL_HALF_FLOAT_OES;
}

// RGBA floats into the float image formats 6 (a, r, g, b), 17 (halves r, g, b, a) and 20.
void ConvertFloatRow(const float* source, int imageFormat, uint8_t* destination, int width)
{
    for (int x = 0; x < width; ++x)
    {
        const float* in = source + 4 * x;
        if (imageFormat == 17)
        {
            // The halves are built in a local array and copied as bytes, so the destination needs
            // no particular alignment.
            uint16_t halves[4];
            for (int c = 0; c < 4; ++c)
                halves[c] = FloatToHalfConverter::Convert(in[c]);
            std::memcpy(destination + 8 * x, halves, sizeof(halves));
            continue;
        }
        // Format 6 puts alpha first: an input of (0.1, 0.2, 0.3, 1.0) is stored as (1.0, 0.1, 0.2,
        // 0.3), while format 20 keeps the input order.
        const float out[4] = { imageFormat == 6 ? in[3] : in[0], imageFormat == 6 ? in[0] : in[1],
                               imageFormat == 6 ? in[1] : in[2], imageFormat == 6 ? in[2] : in[3] };
        std::memcpy(destination + 16 * x, out, sizeof(out));
    }
}

// RGBA bytes into RGB565 (r in bits 11-15).
void ConvertRGB565Row(const uint8_t* source, uint8_t* destination, int width)
{
    for (int x = 0; x < width; ++x)
    {
        const uint8_t* in = source + 4 * x;
        // The low bits are dropped without rounding. For example (255, 128, 0) gives 31 << 11 plus
        // 32 << 5, which is 0xFC00, stored low byte first as 00 FC.
        const uint16_t value = static_cast<uint16_t>(((in[0] >> 3) << 11) | ((in[1] >> 2) << 5) | (in[2] >> 3));
        destination[2 * x] = static_cast<uint8_t>(value & 0xFF);
        destination[2 * x + 1] = static_cast<uint8_t>(value >> 8);
    }
}
}

GLResolvedCopyGLES MakeResolvedCopyGLES(ApiGLES& api, GLuint source, int formatRow, int width, int height)
{
    GLResolvedCopyGLES copy;
    copy.renderbuffer = api.CreateRenderbuffer(1, formatRow, width, height);
    copy.framebuffer = api.CreateFramebuffer();
    // Attaching the renderbuffer needs the new framebuffer on the draw target, so the caller's
    // draw binding is saved here and put back before the blit, which receives both framebuffers as
    // arguments.
    const GLuint draw = api.GetFramebufferBinding(kGLFramebufferDraw);
    api.BindFramebuffer(kGLFramebufferDraw, copy.framebuffer);
    api.gl.glFramebufferRenderbuffer(gles::GetTarget(kGLTargetDrawFramebuffer), GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, copy.renderbuffer);
    api.BindFramebuffer(kGLFramebufferDraw, draw);
    api.BlitFramebufferRect(source, copy.framebuffer, width, height, kGLBlitColor);
    return copy;
}

void DestroyResolvedCopyGLES(ApiGLES& api, GLResolvedCopyGLES& copy, GLuint fallback)
{
    // A zero framebuffer marks an empty copy, which lets ReadbackPixelsGLES call this whether or
    // not it resolved anything. The reset at the end makes a second call do nothing.
    if (copy.framebuffer == 0)
        return;
    api.DeleteFramebuffer(copy.framebuffer, fallback);
    api.DeleteRenderbuffer(copy.renderbuffer);
    copy = GLResolvedCopyGLES();
}

int GetReadbackBytesPerPixelGLES(int imageFormat)
{
    switch (imageFormat)
    {
        case 1: return 1;
        case 3: return 3;
        case 4: case 5: return 4;
        case 6: case 20: return 16;
        case 7: return 2;
        case 17: return 8;
        default: return 0;
    }
}

bool ReadbackPixelsGLES(ApiGLES& api, FrameBufferGLES& framebuffers, const GLImageView& image, int left, int bottom, int width,
                        int height, int destX, int destY)
{
    const int bytesPerPixel = GetReadbackBytesPerPixelGLES(image.format);
    // Everything is refused before any GL call is made. Rows must hold the full image width: an
    // image 64 pixels wide in format 3 needs rowBytes of at least 192.
    if (bytesPerPixel == 0 || image.data == nullptr || width <= 0 || height <= 0 || destX < 0 || destY < 0
        || destX + width > image.width || destY + height > image.height || image.rowBytes < image.width * bytesPerPixel)
        return false;

    framebuffers.Prepare();
    const GLuint savedDraw = api.GetFramebufferBinding(kGLFramebufferDraw);
    const GLuint savedRead = api.GetFramebufferBinding(kGLFramebufferRead);
    RenderSurfaceGLES* color = framebuffers.GetActiveColor(0);
    // The default row is stored in the surface itself, so it outlasts this call.
    if (color != nullptr && color->formatRow == 0)
        color->formatRow = 3;
    const int formatRow = color != nullptr ? color->formatRow : 3;

    // A multisampled target is read through a single-sampled copy.
    GLuint source = framebuffers.GetCurrentFramebuffer();
    bool multisampled = color != nullptr && color->samples > 1;
    // For a back buffer the sample count reported by GL replaces the one recorded in the surface.
    if (color != nullptr && color->backBuffer && GetGraphicsCaps().hasMultiSample)
        multisampled = api.GetInteger(GL_SAMPLES) > 0;
    GLResolvedCopyGLES copy;
    if (multisampled && GetGraphicsCaps().hasMultiSample && !GetGraphicsCapsGLES().hasMultiSampleAutoResolve && color != nullptr)
    {
        // The copy covers the whole surface rather than the requested rectangle, so left and
        // bottom mean the same in either source.
        copy = MakeResolvedCopyGLES(api, source, formatRow, color->width, color->height);
        source = copy.framebuffer;
    }
    api.BindFramebuffer(kGLFramebufferRead, source);

    const bool halfRead = image.format == 6 || image.format == 17 || image.format == 20;
    const GLenum readType = halfRead ? (GetGraphicsCapsGLES().level == 1 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT) : GL_UNSIGNED_BYTE;
    uint8_t* destination = image.data + static_cast<size_t>(destY) * static_cast<size_t>(image.rowBytes)
                           + static_cast<size_t>(destX) * static_cast<size_t>(bytesPerPixel);

    const GLFormatRow& imageRow = api.formats.GetRow(api.formats.GetTextureFormatRow(image.format, false));
    const bool directLayout = (image.format == 4 || image.format == 17) && imageRow.externalFormat == GL_RGBA && imageRow.type == readType;
    // A direct read lays its rows end to end, so a rectangle narrower than the image has to take
    // the row-by-row path. Equal widths also force destX to 0, by the bounds check above.
    const bool direct = width == image.width && (directLayout || (image.format == 20 && halfRead));
    if (direct)
    {
        api.gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        api.gl.glReadPixels(left, bottom, width, height, imageRow.externalFormat, imageRow.type, destination);
    }
    else
    {
        // The intermediate: RGBA floats for the float images, else RGBA bytes.
        const bool floats = halfRead && IsHalfOrFloat(readType);
        // A 10 x 4 rectangle takes 640 bytes as floats and 160 as bytes.
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * (floats ? 16 : 4));
        api.gl.glReadPixels(left, bottom, width, height, GL_RGBA, floats ? GL_FLOAT : GL_UNSIGNED_BYTE, pixels.data());
        for (int y = 0; y < height; ++y)
        {
            // Output rows step by the image's rowBytes, while the intermediate's rows are packed
            // at exactly width pixels.
            uint8_t* out = destination + static_cast<size_t>(y) * static_cast<size_t>(image.rowBytes);
            const uint8_t* in = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * (floats ? 16 : 4);
            if (floats)
                ConvertFloatRow(reinterpret_cast<const float*>(in), image.format, out, width);
            else if (image.format == 7)
                ConvertRGB565Row(in, out, width);
            else
                ConvertTextureImageGLES(4, in, image.format, out, width, 1);
        }
    }

    // The saved bindings return before the copy is deleted, so its framebuffer is no longer the
    // one bound for reading at that point.
    api.BindFramebuffer(kGLFramebufferRead, savedRead);
    api.BindFramebuffer(kGLFramebufferDraw, savedDraw);
    DestroyResolvedCopyGLES(api, copy, savedDraw);
    return true;
}

void SetImageViewAccessGLES(ImageViewAccessGLES access)
{
    gImageViewAccess = access;
}

ImageViewAccessGLES GetImageViewAccessGLES()
{
    return gImageViewAccess;
}

#pragma once

// Reading the active render target back into pixels: the rectangle is read straight into the
// destination when the driver's layout matches it, else in bytes or floats and converted. A
// multisampled target is resolved into a temporary surface first. Render thread only.

#include <cstdint>

class ApiGLES;
class FrameBufferGLES;
class ImageReference;

// Pixels the read-back writes: rows of rowBytes bytes, row 0 at the bottom, in a texture format.
struct GLImageView
{
    int         format;
    int         width;
    int         height;
    int         rowBytes;
    uint8_t*    data;
};

// Bytes per pixel of the image formats read-back writes (1, 3, 4, 5, 6, 7, 17, 20); 0 for others.
int  GetReadbackBytesPerPixelGLES(int imageFormat);
// Reads width x height pixels from (left, bottom) of the active target into the image at (destX,
// destY); false, nothing written, for an image format it does not handle or a rectangle that
// does not fit the image.
bool ReadbackPixelsGLES(ApiGLES& api, FrameBufferGLES& framebuffers, const GLImageView& image, int left, int bottom, int width,
                        int height, int destX, int destY);

// A single-sampled copy of a multisampled framebuffer's first colour, made for one read or copy.
struct GLResolvedCopyGLES
{
    unsigned int framebuffer = 0, renderbuffer = 0;
};
GLResolvedCopyGLES MakeResolvedCopyGLES(ApiGLES& api, unsigned int source, int formatRow, int width, int height);
// Deletes the copy; a binding of it falls back to the given framebuffer.
void DestroyResolvedCopyGLES(ApiGLES& api, GLResolvedCopyGLES& copy, unsigned int fallback);

// How the device sees the pixels of an image: installed by the image code, which owns the type.
typedef bool (*ImageViewAccessGLES)(ImageReference& image, GLImageView& view);
void SetImageViewAccessGLES(ImageViewAccessGLES access);
ImageViewAccessGLES GetImageViewAccessGLES();

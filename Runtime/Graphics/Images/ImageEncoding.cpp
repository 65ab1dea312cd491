/*
 * Encoding checks that the image has pixels, brings them into the one layout the writer takes, and
 * lets libpng or libjpeg push compressed bytes through callbacks into the caller's array. libpng
 * output is appended as it arrives, while libjpeg output first fills a fixed temporary buffer that
 * is emptied into the array. Both writers clean up their library state on success and after an
 * error jump. They may leave partial output behind on failure, so the public functions clear the
 * array before and after a failed run.
 */
#include "Runtime/Graphics/Images/ImageEncoding.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Images/Image.h"

#include <png.h>
#include <stdio.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

// Library errors long-jump back into the function that armed the jump; those functions keep no
// object with a destructor alive across the library calls.

namespace
{
const size_t kJpegDestinationBufferSize = 65535;

// Grows the array by at least half its capacity and appends the bytes.
void AppendBytes(dynamic_array<uint8_t>& array, const uint8_t* bytes, size_t count)
{
    // With 4000 bytes used of 4096 and 200 to add, 4200 are needed and max(4200, 6144) = 6144 are
    // reserved, so a run of small appends does not reallocate each time.
    const size_t needed = array.size() + count;
    if (needed > array.capacity())
        array.reserve(std::max(needed, array.capacity() + array.capacity() / 2));
    const size_t old = array.size();
    array.resize_uninitialized(needed);
    std::memcpy(array.data() + old, bytes, count);
}

void WritePngBytes(png_structp png, png_bytep data, png_size_t length)
{
    AppendBytes(*static_cast<dynamic_array<uint8_t>*>(png_get_io_ptr(png)), data, length);
}

void FlushPng(png_structp) {}

// RGB24 or RGBA32 pixels.
bool WritePNGToMemory(const uint8_t* pixels, int width, int height, int rowBytes, TextureFormat format, dynamic_array<uint8_t>& bytes)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // A null info also covers a null png, so one test handles both failed creations.
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // png and info are not assigned after this point, so both still hold their values when an
    // error jumps back here.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &bytes, &WritePngBytes, &FlushPng);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, format == kTexFormatRGB24 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // PNG stores the top row first and the image stores it last, so a height of 3 writes rows 2,
    // 1, 0.
    for (int row = height - 1; row >= 0; --row)
        png_write_row(png, const_cast<png_bytep>(pixels + size_t(row) * size_t(rowBytes)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The manager must stay the first member: libjpeg hands back only a pointer to it, which the error
// callback casts to the whole structure.
struct JpegEncodeErrorManager
{
    jpeg_error_mgr manager;
    jmp_buf jump;
};

// Here too the manager comes first, because info->dest is cast back to reach the array and the
// buffer.
struct JpegDestination
{
    jpeg_destination_mgr manager;
    dynamic_array<uint8_t>* bytes;
    JOCTET* buffer;
};

// Ends the encoding instead of the process.
void JpegEncodeErrorExit(j_common_ptr info)
{
    longjmp(reinterpret_cast<JpegEncodeErrorManager*>(info->err)->jump, 1);
}

void JpegInitDestination(j_compress_ptr info)
{
    JpegDestination* destination = reinterpret_cast<JpegDestination*>(info->dest);
    destination->manager.next_output_byte = destination->buffer;
    destination->manager.free_in_buffer = kJpegDestinationBufferSize;
}

// libjpeg calls this when the buffer is full, so the whole buffer is appended whatever
// free_in_buffer says. TRUE tells it to go on; FALSE would suspend the compression.
boolean JpegEmptyOutputBuffer(j_compress_ptr info)
{
    JpegDestination* destination = reinterpret_cast<JpegDestination*>(info->dest);
    AppendBytes(*destination->bytes, destination->buffer, kJpegDestinationBufferSize);
    JpegInitDestination(info);
    return TRUE;
}

// Called by jpeg_finish_compress for the last, partly filled buffer: with 65000 bytes still free,
// 535 are appended.
void JpegTermDestination(j_compress_ptr info)
{
    JpegDestination* destination = reinterpret_cast<JpegDestination*>(info->dest);
    AppendBytes(*destination->bytes, destination->buffer, kJpegDestinationBufferSize - destination->manager.free_in_buffer);
}

// RGB24 pixels.
bool WriteJPGToMemory(const uint8_t* pixels, int width, int height, int rowBytes, int quality, dynamic_array<uint8_t>& bytes)
{
    JOCTET* buffer = static_cast<JOCTET*>(malloc_internal(kJpegDestinationBufferSize, 16, kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory,
                                                          __FILE__, __LINE__));
    if (buffer == nullptr)
        return false;
    jpeg_compress_struct info;
    JpegEncodeErrorManager error;
    JpegDestination destination;
    // Zeroed so that jpeg_destroy_compress finds no memory manager to release if creation itself
    // fails.
    std::memset(&info, 0, sizeof(info));
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = &JpegEncodeErrorExit;
    if (setjmp(error.jump))
    {
        jpeg_destroy_compress(&info);
        TOLVA_FREE(kMemTempAlloc, buffer);
        return false;
    }
    // The library compares the version and structure size with its own and raises an error on a
    // mismatch, so the error manager and the jump must be set up before this call.
    jpeg_CreateCompress(&info, 62, sizeof(jpeg_compress_struct));
    destination.manager.init_destination = &JpegInitDestination;
    destination.manager.empty_output_buffer = &JpegEmptyOutputBuffer;
    destination.manager.term_destination = &JpegTermDestination;
    destination.bytes = &bytes;
    destination.buffer = buffer;
    info.dest = &destination.manager;
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, which therefore has to be set first.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, std::min(std::max(quality, 0), 100), FALSE);
    jpeg_start_compress(&info, TRUE);
    for (int row = height - 1; row >= 0; --row)
    {
        JSAMPROW line = const_cast<JSAMPROW>(pixels + size_t(row) * size_t(rowBytes));
        jpeg_write_scanlines(&info, &line, 1);
    }
    // Finishing appends the rest of the buffer to the array, so the buffer may be freed only
    // afterwards.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    TOLVA_FREE(kMemTempAlloc, buffer);
    return true;
}

// The image itself when it already is in format, else a converted copy in converted.
const ImageReference& InFormat(const ImageReference& image, TextureFormat format, Image& converted)
{
    if (image.GetFormat() == format)
        return image;
    // The returned reference then points to converted, which the caller must keep alive while it
    // uses the result.
    converted.ReformatImage(image.GetWidth(), image.GetHeight(), format);
    converted.BlitImage(image, ImageReference::kBlitCopy);
    return converted;
}
}

bool EncodeImageToPNG(const ImageReference& image, dynamic_array<uint8_t>& bytes)
{
    bytes.clear();
    if (!image.HasPixels())
        return false;
    Image converted;
    const ImageReference& source = InFormat(image, HasAlphaTextureFormat(image.GetFormat()) ? kTexFormatRGBA32 : kTexFormatRGB24, converted);
    if (!source.HasPixels())
        return false;
    bytes.reserve(4096);
    if (!WritePNGToMemory(source.GetImageData(), source.GetWidth(), source.GetHeight(), source.GetRowBytes(), source.GetFormat(), bytes))
        bytes.clear();
    return !bytes.empty();
}

bool EncodeImageToJPG(const ImageReference& image, dynamic_array<uint8_t>& bytes, int quality)
{
    bytes.clear();
    if (!image.HasPixels())
        return false;
    Image converted;
    const ImageReference& source = InFormat(image, kTexFormatRGB24, converted);
    if (!source.HasPixels())
        return false;
    if (!WriteJPGToMemory(source.GetImageData(), source.GetWidth(), source.GetHeight(), source.GetRowBytes(), quality, bytes))
        bytes.clear();
    return !bytes.empty();
}

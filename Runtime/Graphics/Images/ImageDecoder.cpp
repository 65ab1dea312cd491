/*
 * Decodes PNG and JPEG data in two steps: setting a source reads the header at once and yields the
 * size, and Decode then writes the pixels into the caller's buffer. Both decoders pull their bytes
 * through the same read callback and keep the library's state in Handles between the two steps.
 * That state is released when Decode ends, on an error, or by the destructor, so a source can be
 * decoded once and a further Decode returns without doing anything. An error inside a library
 * jumps back to the setjmp of the function then running, which records the failure and cleans up.
 */
#include "Runtime/Graphics/Images/ImageDecoder.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"

#include <png.h>
#include <stdio.h>
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

// Library errors long-jump back into the function that armed the jump; those functions keep no
// object with a destructor alive across the library calls.

void ImageDecoder::SetSource(const uint8_t* data, size_t size)
{
    if (data == nullptr)
    {
        Fail();
        return;
    }
    // The bytes are not copied and Decode goes on reading them, so they must stay valid until it
    // returns. The cursor is a member because its address is handed out as the callback's user
    // data.
    m_Source = { data, size };
    StartReading(&ReadFromMemorySource, &m_Source, size);
}

void ImageDecoder::SetReadFunction(ReadFunction read, void* userData)
{
    // SIZE_MAX stands for an unknown length and turns off the comparison in BlocksFitData.
    StartReading(read, userData, SIZE_MAX);
}

void ImageDecoder::StartReading(ReadFunction read, void* userData, size_t dataSize)
{
    m_Read = read;
    m_ReadUserData = userData;
    m_DataSize = dataSize;
    // Comes last because the header is read through the fields set above.
    ReadHeader();
}

size_t ImageDecoder::ReadFromMemorySource(void* source, uint8_t* buffer, size_t count)
{
    MemorySource& memory = *static_cast<MemorySource*>(source);
    // A short count tells the reader that the data has ended: with 10 bytes left, a request for 16
    // returns 10 and the next one returns 0.
    const size_t copied = std::min(count, memory.left);
    std::memcpy(buffer, memory.next, copied);
    memory.next += copied;
    memory.left -= copied;
    return copied;
}

// --- PNG ---

struct PngImageDecoder::Handles
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Kept here and not in a local of Decode, so that Destroy can free it after an error jump.
    png_bytepp rows = nullptr;
};

namespace
{
// Replaces libpng's default handler, which would print warnings to stderr.
void IgnorePngWarning(png_structp, png_const_charp) {}
}

// libpng takes no byte count back from this callback, so a short read has to be raised as an
// error. png_error does not return; it jumps to the armed setjmp.
void PngImageDecoder::ReadPngBytes(png_structp png, uint8_t* data, size_t length)
{
    if (static_cast<PngImageDecoder*>(png_get_io_ptr(png))->Read(data, length) < length)
        png_error(png, "Read Error");
}

PngImageDecoder::~PngImageDecoder()
{
    Destroy();
}

// Can be called repeatedly, since the pointer is cleared at the end. The error paths rely on that:
// the destructor runs after them.
void PngImageDecoder::Destroy()
{
    if (m_Handles == nullptr)
        return;
    TOLVA_FREE(kMemTempAlloc, m_Handles->rows);
    if (m_Handles->png != nullptr)
        png_destroy_read_struct(&m_Handles->png, m_Handles->info != nullptr ? &m_Handles->info : nullptr, nullptr);
    TOLVA_DELETE(m_Handles, kMemTempAlloc);
    m_Handles = nullptr;
}

void PngImageDecoder::ReadHeader()
{
    m_Handles = TOLVA_NEW(Handles, kMemTempAlloc);
    m_Handles->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, &IgnorePngWarning);
    m_Handles->info = m_Handles->png != nullptr ? png_create_info_struct(m_Handles->png) : nullptr;
    // info is also null when the read struct could not be made, so one test covers both failures.
    if (m_Handles->info == nullptr)
    {
        Fail();
        Destroy();
        return;
    }
    // With no error handler given above, libpng's default one jumps here. It must be armed before
    // the first call that reads data.
    if (setjmp(png_jmpbuf(m_Handles->png)))
    {
        Fail();
        Destroy();
        return;
    }
    // libpng keeps this pointer until Destroy, so the decoder must stay at the same address
    // between reading the header and decoding.
    png_set_read_fn(m_Handles->png, this, &ReadPngBytes);
    png_read_info(m_Handles->png, m_Handles->info);
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0;
    png_get_IHDR(m_Handles->png, m_Handles->info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    m_Width = int(width);
    m_Height = int(height);
}

// The buffer must hold height rows of rowBytes each, with four bytes per pixel for the formats
// accepted here. On failure it may already be partly written.
void PngImageDecoder::Decode(uint8_t* pixels, int rowBytes, bool flipVertically, TextureFormat format)
{
    if (m_Error || m_Handles == nullptr)
        return;
    png_structp png = m_Handles->png;
    png_infop info = m_Handles->info;
    // Armed again because the jump set in ReadHeader points into a call that has returned.
    if (setjmp(png_jmpbuf(png)))
    {
        Fail();
        Destroy();
        return;
    }
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    const bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0;
    switch (format)
    {
    case kTexFormatBGRA32:
        png_set_bgr(png);
        // fall through
    case kTexFormatRGBA32:
        if (!hasAlpha)
            png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
        break;
    // Files without alpha get 0xFF placed before the colour; for files that have one, the swap
    // moves it from last to first. Either way the bytes end up as A, R, G, B.
    case kTexFormatARGB32:
        if (!hasAlpha)
            png_set_add_alpha(png, 0xFF, PNG_FILLER_BEFORE);
        png_set_swap_alpha(png);
        break;
    default:
        Fail();
        Destroy();
        return;
    }
    png_set_strip_16(png);
    png_set_packing(png);
    // Turns palette indices into colours, scales grey below 8 bits to the full range (a 2-bit 1
    // becomes 85) and turns a tRNS chunk into alpha. Without it the raw indices or small grey
    // values would be written as colours.
    if (colorType == PNG_COLOR_TYPE_PALETTE || (!(colorType & PNG_COLOR_MASK_COLOR) && bitDepth < 8) || png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_expand(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    double fileGamma = 0.0;
    // Converts to a screen gamma of 2.0. Files without a gAMA chunk keep their sample values.
    if (png_get_gAMA(png, info, &fileGamma))
        png_set_gamma(png, 2.0, fileGamma);
    // Must precede the update call, after which no transform may be added. Returns 7 for an
    // interlaced file and 1 otherwise.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    m_Handles->rows = static_cast<png_bytepp>(malloc_internal(sizeof(png_bytep) * size_t(height), 16, kMemTempAlloc,
                                                              kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (m_Handles->rows == nullptr)
    {
        Fail();
        Destroy();
        return;
    }
    // With a height of 4, 16 bytes per row and flipping on, file row 0 goes to byte 48 and row 3
    // to byte 0.
    for (png_uint_32 i = 0; i < height; ++i)
        m_Handles->rows[i] = pixels + size_t(flipVertically ? height - 1 - i : i) * size_t(rowBytes);
    // Each pass goes over the whole image again and adds its pixels to those of earlier passes, so
    // the same row pointers are used throughout.
    for (int pass = 0; pass < passes; ++pass)
        png_read_rows(png, m_Handles->rows, nullptr, height);
    // Reads on to the end chunk, so a file cut off after its last row still fails although its
    // pixels are written.
    png_read_end(png, nullptr);
    Destroy();
}

// --- JPEG ---

namespace
{
const size_t kJpegSourceBufferSize = 65536;

// The library's part must stay first: JpegErrorExit casts the library's pointer back to this
// struct to reach the jump buffer.
struct JpegErrorManager
{
    jpeg_error_mgr manager;
    jmp_buf jump;
};

// As with the error manager, the library's part must stay first for the casts in the callbacks to
// hold.
struct JpegSource
{
    jpeg_source_mgr manager;
    ImageDecoder* decoder;
    bool endSupplied;       // the buffer ends in an end-of-image marker the data itself lacked
    JOCTET buffer[kJpegSourceBufferSize];
};

// libjpeg requires that this does not return; its default version ends the process.
void JpegErrorExit(j_common_ptr info)
{
    (*info->err->output_message)(info);
    longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

// The library calls both hooks, so they must exist, but ReadHeader fills the first buffer itself
// and the pool frees the source.
void JpegInitSource(j_decompress_ptr) {}
void JpegTermSource(j_decompress_ptr) {}

// A short read (the data ended) gets an end-of-image marker, so a truncated file decodes up to
// where it stops.
boolean JpegFillInputBuffer(j_decompress_ptr info)
{
    JpegSource* source = reinterpret_cast<JpegSource*>(info->src);
    size_t count = source->decoder->Read(source->buffer, kJpegSourceBufferSize);
    source->endSupplied = count < kJpegSourceBufferSize;
    if (source->endSupplied)
    {
        source->buffer[count++] = 0xFF;
        source->buffer[count++] = JPEG_EOI;
    }
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = count;
    // Input is never suspended: there are always bytes to hand over, if only the marker.
    return TRUE;
}

void JpegSkipInputData(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    JpegSource* source = reinterpret_cast<JpegSource*>(info->src);
    // The skip may span several buffers: skipping 100000 bytes with 65536 buffered uses those up,
    // refills and leaves 34464. Past the end of the data each refill still gives two bytes, so the
    // loop ends.
    while (size_t(count) > source->manager.bytes_in_buffer)
    {
        count -= long(source->manager.bytes_in_buffer);
        JpegFillInputBuffer(info);
    }
    source->manager.next_input_byte += count;
    source->manager.bytes_in_buffer -= size_t(count);
}

// The library read the end-of-image marker the source supplied: the data ended before the image.
bool ReadPastDataEnd(j_decompress_ptr info)
{
    const JpegSource* source = reinterpret_cast<const JpegSource*>(info->src);
    // The supplied marker is the last two bytes of the buffer. A file with its own end marker
    // stops before them and leaves at least 2; a truncated one uses them up.
    return source->endSupplied && source->manager.bytes_in_buffer < 2;
}

// Every block's first coefficient takes at least one bit of Huffman-coded data, so such an image
// holds no more blocks than eight per byte of its file.
bool BlocksFitData(const jpeg_decompress_struct& info, size_t dataSize)
{
    // Arithmetic coding can spend less than a bit on a block, and without a known length there is
    // nothing to compare with.
    if (info.arith_code || dataSize == SIZE_MAX)
        return true;
    uint64_t blocks = 0;
    for (int i = 0; i < info.num_components; ++i)
        blocks += uint64_t(info.comp_info[i].width_in_blocks) * uint64_t(info.comp_info[i].height_in_blocks);
    // A file of 1000 bytes may claim up to 8000 blocks over all its components.
    return blocks <= uint64_t(dataSize) * 8;
}
}

struct JpegImageDecoder::Handles
{
    // The struct is allocated raw and zeroed, with no constructor run, so its members must remain
    // plain C types.
    jpeg_decompress_struct info;
    JpegErrorManager error;
    JSAMPROW* rows;
};

JpegImageDecoder::~JpegImageDecoder()
{
    Destroy();
}

void JpegImageDecoder::Destroy()
{
    if (m_Handles == nullptr)
        return;
    // Also frees the JpegSource, which lives in the library's permanent pool.
    jpeg_destroy_decompress(&m_Handles->info);
    TOLVA_FREE(kMemTempAlloc, m_Handles->rows);
    TOLVA_FREE(kMemTempAlloc, m_Handles);
    m_Handles = nullptr;
}

void JpegImageDecoder::ReadHeader()
{
    m_Handles = static_cast<Handles*>(malloc_internal(sizeof(Handles), 16, kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (m_Handles == nullptr)
    {
        Fail();
        return;
    }
    std::memset(m_Handles, 0, sizeof(Handles));
    // Error handling is set up before anything else, because creating the decompressor can already
    // raise an error.
    m_Handles->info.err = jpeg_std_error(&m_Handles->error.manager);
    m_Handles->error.manager.error_exit = &JpegErrorExit;
    if (setjmp(m_Handles->error.jump))
    {
        Fail();
        Destroy();
        return;
    }
    jpeg_CreateDecompress(&m_Handles->info, 62, sizeof(jpeg_decompress_struct));
    // Taken from the permanent pool so that the source and its large buffer last from the header
    // to the end of Decode.
    JpegSource* source = static_cast<JpegSource*>((*m_Handles->info.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&m_Handles->info),
                                                                                        JPOOL_PERMANENT, sizeof(JpegSource)));
    source->manager.init_source = &JpegInitSource;
    source->manager.fill_input_buffer = &JpegFillInputBuffer;
    source->manager.skip_input_data = &JpegSkipInputData;
    source->manager.resync_to_restart = &jpeg_resync_to_restart;
    source->manager.term_source = &JpegTermSource;
    source->decoder = this;
    m_Handles->info.src = &source->manager;
    // Sets the read position and byte count, which pool memory does not initialise and the empty
    // init hook leaves alone.
    JpegFillInputBuffer(&m_Handles->info);
    // The block counts are known once the header is read, so an impossible size is refused here,
    // before the width and height are reported to the caller.
    if (jpeg_read_header(&m_Handles->info, TRUE) != JPEG_HEADER_OK || m_Handles->info.image_height == 0
        || !BlocksFitData(m_Handles->info, m_DataSize))
    {
        Fail();
        Destroy();
        return;
    }
    m_Width = int(m_Handles->info.image_width);
    m_Height = int(m_Handles->info.image_height);
}

void JpegImageDecoder::Decode(uint8_t* pixels, int rowBytes, bool flipVertically, TextureFormat format)
{
    if (m_Error || m_Handles == nullptr)
        return;
    // Refers into m_Handles and is dead after Destroy, so each early Destroy below is followed by
    // a return.
    jpeg_decompress_struct& info = m_Handles->info;
    // The output layout has to be chosen after the header, which sets a default, and before
    // decompression starts.
    switch (format)
    {
    case kTexFormatRGB24: info.out_color_space = JCS_RGB; break;
    case kTexFormatRGBA32: info.out_color_space = JCS_EXT_RGBA; break;
    case kTexFormatARGB32: info.out_color_space = JCS_EXT_ARGB; break;
    case kTexFormatBGR24: info.out_color_space = JCS_EXT_BGR; break;
    case kTexFormatBGRA32: info.out_color_space = JCS_EXT_BGRA; break;
    default:
        Fail();
        Destroy();
        return;
    }
    if (setjmp(m_Handles->error.jump))
    {
        Fail();
        Destroy();
        return;
    }
    if (!jpeg_start_decompress(&info))
    {
        Fail();
        Destroy();
        return;
    }
    // All rows are offered at once: the library then writes whole row groups in place.
    const JDIMENSION height = info.output_height;
    m_Handles->rows = static_cast<JSAMPROW*>(malloc_internal(sizeof(JSAMPROW) * size_t(height), 16, kMemTempAlloc,
                                                             kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (m_Handles->rows == nullptr)
    {
        Fail();
        Destroy();
        return;
    }
    for (JDIMENSION line = 0; line < height; ++line)
        m_Handles->rows[line] = pixels + size_t(flipVertically ? height - 1 - line : line) * size_t(rowBytes);
    while (info.output_scanline < height)
    {
        // The library may return fewer rows than offered, so each call continues at
        // output_scanline.
        if (jpeg_read_scanlines(&info, m_Handles->rows + info.output_scanline, height - info.output_scanline) == 0)
            break;
    }
    // Reads up to the end marker, which the next check depends on. If the loop stopped early, this
    // raises an error and lands in the setjmp above.
    jpeg_finish_decompress(&info);
    // The rows are already written by now; the failure tells the caller not to use them. It must
    // be checked before Destroy frees the source.
    if (ReadPastDataEnd(&info))
        Fail();
    Destroy();
}

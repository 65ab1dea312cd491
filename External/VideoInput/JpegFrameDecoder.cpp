#include "External/VideoInput/JpegFrameDecoder.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace
{
// The library reports a fatal error by calling error_exit, which must not return: it jumps back
// to the decoder with the message kept.
struct DecoderErrors
{
    jpeg_error_mgr  manager;
    std::jmp_buf    jump;
    char            message[JMSG_LENGTH_MAX];
};

void ExitWithError(j_common_ptr info)
{
    DecoderErrors* errors = reinterpret_cast<DecoderErrors*>(info->err);
    errors->manager.format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings (a frame cut short is padded by the library) make the frame unusable.
void CountWarning(j_common_ptr info, int level)
{
    if (level < 0)
        ++info->err->num_warnings;
}

// Runs the decode; kept free of objects with destructors, as a jump may leave it at any call.
bool Decode(jpeg_decompress_struct& info, DecoderErrors& errors, const uint8_t* source, size_t sourceBytes, int width,
            int height, uint8_t* destination, int rowBytes)
{
    if (setjmp(errors.jump) != 0)
        return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, source, static_cast<unsigned long>(sourceBytes));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        return false;
    info.out_color_space = JCS_EXT_RGBA;
    if (static_cast<int>(info.image_width) != width || static_cast<int>(info.image_height) != height)
    {
        std::snprintf(errors.message, sizeof(errors.message), "the frame is %ux%u, not %dx%d", info.image_width,
                      info.image_height, width, height);
        return false;
    }
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row = destination + static_cast<size_t>(info.output_scanline) * static_cast<size_t>(rowBytes);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    return errors.manager.num_warnings == 0;
}
} // namespace

bool DecodeJpegFrameToRGBA(const uint8_t* source, size_t sourceBytes, int width, int height, uint8_t* destination,
                           int rowBytes)
{
    if (source == nullptr || destination == nullptr || sourceBytes == 0 || width <= 0 || height <= 0 || rowBytes < width * 4)
        return false;
    jpeg_decompress_struct info = {};
    DecoderErrors errors = {};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = &ExitWithError;
    errors.manager.emit_message = &CountWarning;
    const bool decoded = Decode(info, errors, source, sourceBytes, width, height, destination, rowBytes);
    jpeg_destroy_decompress(&info);
    if (!decoded)
        ErrorString(Format("VIDEOINPUT: a Motion-JPEG frame could not be decoded: %s",
                           errors.message[0] != '\0' ? errors.message : "damaged data").c_str());
    return decoded;
}

#pragma once

// PNG and JPEG files made in memory with the codec libraries themselves, for the image tests.
// Rows are given top first, as the files store them. Tests only.

#include <png.h>
#include <stdio.h>
#include <jpeglib.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace ImageCorpus
{
struct PngOptions
{
    int width = 4, height = 2, bitDepth = 8, colorType = PNG_COLOR_TYPE_RGB;
    bool interlaced = false;
    std::vector<png_color> palette;
    std::vector<uint8_t> paletteAlpha;      // tRNS for palette images
    bool colorKey = false;                  // tRNS for grey or RGB images
    png_color_16 key = {};
    double gamma = 0.0;                     // gAMA when not 0
};

inline void AppendPng(png_structp png, png_bytep data, png_size_t length)
{
    std::vector<uint8_t>* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

// rows: height rows of packed samples as the bit depth and colour type lay them out.
inline std::vector<uint8_t> MakePng(const PngOptions& options, const std::vector<std::vector<uint8_t>>& rows)
{
    std::vector<uint8_t> bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &bytes, &AppendPng, nullptr);
    png_set_IHDR(png, info, png_uint_32(options.width), png_uint_32(options.height), options.bitDepth, options.colorType,
                 options.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!options.palette.empty())
        png_set_PLTE(png, info, options.palette.data(), int(options.palette.size()));
    if (!options.paletteAlpha.empty())
        png_set_tRNS(png, info, options.paletteAlpha.data(), int(options.paletteAlpha.size()), nullptr);
    if (options.colorKey)
        png_set_tRNS(png, info, nullptr, 0, &options.key);
    if (options.gamma != 0.0)
        png_set_gAMA(png, info, options.gamma);
    png_write_info(png, info);
    std::vector<png_bytep> pointers;
    for (const std::vector<uint8_t>& row : rows)
        pointers.push_back(const_cast<png_bytep>(row.data()));
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// The offset of the first byte of the first IDAT chunk's data.
inline size_t FirstIdatData(const std::vector<uint8_t>& png)
{
    for (size_t i = 8; i + 8 <= png.size();)
    {
        const uint32_t length = uint32_t(png[i]) << 24 | uint32_t(png[i + 1]) << 16 | uint32_t(png[i + 2]) << 8 | png[i + 3];
        if (std::memcmp(&png[i + 4], "IDAT", 4) == 0)
            return i + 8;
        i += 12 + length;
    }
    return 0;
}

struct JpegOptions
{
    int width = 16, height = 16;
    bool progressive = false;
    bool cmyk = false;
    int quality = 95;
};

// A picture of one colour (r, g, b or, for CMYK, the four inks).
inline std::vector<uint8_t> MakeJpeg(const JpegOptions& options, const uint8_t color[4])
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(options.width);
    info.image_height = JDIMENSION(options.height);
    info.input_components = options.cmyk ? 4 : 3;
    info.in_color_space = options.cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, options.quality, TRUE);
    if (options.progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(options.width) * size_t(info.input_components));
    for (size_t i = 0; i < row.size(); ++i)
        row[i] = color[i % size_t(info.input_components)];
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<uint8_t> bytes(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    free(buffer);
    return bytes;
}
}

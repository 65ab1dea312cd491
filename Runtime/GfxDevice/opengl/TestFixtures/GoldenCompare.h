#pragma once

// Golden-image comparison without a test framework: images as RGBA bytes, PNG files through
// libpng, and the comparison with a stored image. Each channel may differ by 2/255, and at most
// 0.5% of the pixels may differ by more.

#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace golden
{
constexpr int kChannelTolerance = 2;
constexpr double kMaxPixelsBeyond = 0.005;

struct Image
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;      // rows top down
};

inline Image FromBottomUp(const uint8_t* rgba, int width, int height)
{
    Image image;
    image.width = width;
    image.height = height;
    image.rgba.resize(static_cast<size_t>(width) * height * 4);
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy(rgba + (height - 1 - y) * row, rgba + (height - y) * row, image.rgba.begin() + y * row);
    return image;
}

inline bool ReadPng(const std::string& path, Image& image)
{
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return false;
    png.format = PNG_FORMAT_RGBA;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    const bool read = png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr) != 0;
    png_image_free(&png);
    return read;
}

inline bool WritePng(const std::string& path, const Image& image)
{
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr) != 0;
}

// The pixels whose largest channel difference exceeds the tolerance, and the difference image.
inline int CountPixelsBeyond(const Image& got, const Image& expected, Image& difference)
{
    difference = got;
    int beyond = 0;
    for (size_t pixel = 0; pixel < got.rgba.size() / 4; ++pixel)
    {
        int largest = 0;
        for (int c = 0; c < 4; ++c)
        {
            const int delta = std::abs(int(got.rgba[pixel * 4 + c]) - int(expected.rgba[pixel * 4 + c]));
            largest = std::max(largest, delta);
            difference.rgba[pixel * 4 + c] = c == 3 ? 255 : static_cast<uint8_t>(std::min(255, delta * 16));
        }
        if (largest > kChannelTolerance)
            ++beyond;
    }
    return beyond;
}

// Compares the image got with the stored PNG. With TOLVA_UPDATE_GOLDEN=1 in the environment the
// stored image is rewritten instead. On a mismatch the image got and the difference image are
// written into the output folder as <name>-got.png and <name>-difference.png. True when the
// images match (or the stored one was rewritten); the message says what was found.
inline bool CompareWithStored(const Image& got, const std::string& stored, const std::string& outputFolder,
                              const std::string& name, std::string& message)
{
    const char* update = std::getenv("TOLVA_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1")
    {
        const bool written = WritePng(stored, got);
        message = (written ? "rewrote " : "could not write ") + stored;
        return written;
    }
    Image expected;
    if (!ReadPng(stored, expected))
    {
        message = "no golden image " + stored + " (TOLVA_UPDATE_GOLDEN=1 writes it)";
        return false;
    }
    if (expected.width != got.width || expected.height != got.height)
    {
        message = stored + " is " + std::to_string(expected.width) + "x" + std::to_string(expected.height) + ", the image got " +
                  std::to_string(got.width) + "x" + std::to_string(got.height);
        return false;
    }
    Image difference;
    const int beyond = CountPixelsBeyond(got, expected, difference);
    if (beyond <= static_cast<int>(kMaxPixelsBeyond * got.width * got.height))
        return true;
    mkdir(outputFolder.c_str(), 0755);
    const std::string gotPath = outputFolder + "/" + name + "-got.png", differencePath = outputFolder + "/" + name + "-difference.png";
    WritePng(gotPath, got);
    WritePng(differencePath, difference);
    message = name + ": " + std::to_string(beyond) + " of " + std::to_string(got.width * got.height) + " pixels differ by more than " +
              std::to_string(kChannelTolerance) + "/255; got " + gotPath + ", difference " + differencePath;
    return false;
}
}

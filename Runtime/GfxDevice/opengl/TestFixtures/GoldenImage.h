#pragma once

// Golden-image comparison for GL pixel tests. An image rendered by the test (RGBA bytes, rows
// bottom up as GL reads them) is compared with the PNG of the same name in the test data folder
// (TOLVA_GOLDEN_DIR, rows top down): each channel may differ by 2/255, and at most 0.5% of the
// pixels may differ by more. On a mismatch the image got and a difference image (the channels'
// differences scaled up, opaque) are written into the build's test output (TOLVA_GOLDEN_OUTPUT_DIR)
// and named in the failure. With TOLVA_UPDATE_GOLDEN=1 in the environment the stored image is
// rewritten instead; look at it before committing it.

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace golden
{
// llvmpipe renders with a fixed thread count, set before any GL context exists in the process.
inline const bool kLlvmpipeThreadsSet = setenv("LP_NUM_THREADS", "2", 1) == 0;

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

// Compares the image (RGBA, rows bottom up) with the stored golden image of the name.
inline ::testing::AssertionResult MatchesGolden(const std::string& name, const uint8_t* bottomUpRgba, int width, int height)
{
    const Image got = FromBottomUp(bottomUpRgba, width, height);
    const std::string stored = std::string(TOLVA_GOLDEN_DIR) + "/" + name + ".png";
    const char* update = std::getenv("TOLVA_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1")
    {
        if (!WritePng(stored, got))
            return ::testing::AssertionFailure() << "could not write " << stored;
        return ::testing::AssertionSuccess() << "rewrote " << stored;
    }
    Image expected;
    if (!ReadPng(stored, expected))
        return ::testing::AssertionFailure() << "no golden image " << stored << " (TOLVA_UPDATE_GOLDEN=1 writes it)";
    if (expected.width != width || expected.height != height)
        return ::testing::AssertionFailure() << stored << " is " << expected.width << "x" << expected.height << ", the image got "
                                             << width << "x" << height;
    Image difference;
    const int beyond = CountPixelsBeyond(got, expected, difference);
    if (beyond <= static_cast<int>(kMaxPixelsBeyond * width * height))
        return ::testing::AssertionSuccess();
    const std::string output = TOLVA_GOLDEN_OUTPUT_DIR;
    mkdir(output.c_str(), 0755);
    const std::string gotPath = output + "/" + name + "-got.png", differencePath = output + "/" + name + "-difference.png";
    WritePng(gotPath, got);
    WritePng(differencePath, difference);
    return ::testing::AssertionFailure() << name << ": " << beyond << " of " << width * height << " pixels differ by more than "
                                         << kChannelTolerance << "/255; got " << gotPath << ", difference " << differencePath;
}
}

#pragma once

#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class ImageReference;

// Encoding of images (rows bottom up) as PNG or JPEG files, the top row first. Each converts the
// image to the format its writer takes first; false when no bytes were produced.

// RGBA PNG for formats with alpha, else RGB.
bool EncodeImageToPNG(const ImageReference& image, dynamic_array<uint8_t>& bytes);
// Baseline RGB JPEG of quality 0 .. 100. A library error ends the encoding with false.
bool EncodeImageToJPG(const ImageReference& image, dynamic_array<uint8_t>& bytes, int quality);

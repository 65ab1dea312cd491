#pragma once

#include <cstddef>
#include <cstdint>

// Decodes one Motion-JPEG frame (a JPEG image whose Huffman tables may be the standard ones left
// out) into R, G, B, A bytes, rows from the top down, rowBytes apart. False, logged, when the
// data is not a whole JPEG image of exactly width x height.
bool    DecodeJpegFrameToRGBA(const uint8_t* source, size_t sourceBytes, int width, int height, uint8_t* destination,
                              int rowBytes);

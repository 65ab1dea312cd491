#pragma once

// CPU operations on the RGBA32 images (4 bytes a texel, R G B A, rows packed) that carry a GI
// system's albedo and emission to the kit: dilation fills empty texels (alpha 0) from their
// covered neighbours, within one chart when a chart mask is given, and halving averages 2 x 2
// blocks. Sizes the operations cannot honour are refused with a logged error. Main thread.

#include <cstdint>

struct ChartMask;

// Copies the image, dilates it passes times, halves it halvings times and writes the
// (width >> halvings) x (height >> halvings) result to output. False, output untouched, when the
// size is not a multiple of 2^halvings, or when dilating an image narrower or lower than 2
// texels, or when a chart mask of another size is given.
bool DilateAndDownsample(const uint8_t* image, int32_t width, int32_t height, int halvings, int dilationPasses, uint8_t* output,
                         const ChartMask* chartMask);
// One dilation pass from source into destination: covered texels are copied; an empty texel
// becomes the alpha-weighted colour and mean alpha of the covered texels of its neighbourhood
// (the texel and its up to eight neighbours; only those of its own chart with a mask); an empty
// texel without any is left as destination held it.
void DilatePass(const uint8_t* source, uint8_t* destination, int32_t width, int32_t height, const uint32_t* chartIndices);
// Halves an image of even width and height in place: output texel (x, y) is the rounded-down mean
// of the source block at (2x, 2y), its rows written rowTexels / 2 texels apart. False for odd sizes.
bool DownsampleByTwo(uint8_t* pixels, int32_t width, int32_t height, int32_t rowTexels);
// A, R, G, B becomes R, G, B, A in every texel.
void ARGBToRGBAInPlace(uint8_t* pixels, int32_t width, int32_t height);

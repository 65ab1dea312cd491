/*
 * Generates the scene's images by formula and tells object pixels from sky pixels by colour. Both
 * drawing ways take their textures from MakeImage, so a change to a colour there alters both
 * frames, and can also shift what ObjectPixels counts.
 */
#include "Benchmarks/SampleFrame/SampleSceneLayout.h"

#include <cmath>

namespace samplescene
{
std::vector<uint8_t> MakeImage(SceneImage image)
{
    std::vector<uint8_t> pixels(size_t(kTextureSize) * kTextureSize * 4);
    for (int y = 0; y < kTextureSize; ++y)
    {
        for (int x = 0; x < kTextureSize; ++x)
        {
            uint8_t* p = &pixels[(size_t(y) * kTextureSize + x) * 4];
            // From 0 in the first row to exactly 1 in the last, hence the division by 63.
            const float v = float(y) / float(kTextureSize - 1);
            int r = 0, g = 0, b = 0;
            switch (image)
            {
                case kGroundImage:
                {
                    // Squares of 32 pixels, two by two per image: x = 40, y = 10 gives 1 + 0,
                    // which is odd and dark.
                    const bool dark = ((x / 32) + (y / 32)) % 2 != 0;
                    r = dark ? 70 : 110;
                    g = dark ? 120 : 170;
                    b = dark ? 50 : 80;
                    break;
                }
                case kCrateImage:
                {
                    // A border 6 pixels wide and a diagonal brace 7 pixels wide, where x - y runs
                    // from -3 to 3.
                    const bool frame = x < 6 || y < 6 || x >= kTextureSize - 6 || y >= kTextureSize - 6 || std::abs(x - y) < 4;
                    r = frame ? 110 : 180;
                    g = frame ? 70 : 130;
                    b = frame ? 30 : 70;
                    break;
                }
                case kMarbleImage:
                {
                    // Stays within 0 and 1, so red and green end between 180 and 240 and blue
                    // between 190 and 250, inside a byte.
                    const float vein = 0.5f + 0.5f * std::sin(float(x) * 0.3f + 4.0f * std::sin(float(y) * 0.15f));
                    r = g = int(180 + 60 * vein);
                    b = int(190 + 60 * vein);
                    break;
                }
                case kSkySideImage:
                    r = int(90 + 110 * (1 - v));
                    g = int(140 + 80 * (1 - v));
                    b = int(220 + 30 * (1 - v));
                    break;
                case kSkyUpImage:
                    r = 80;
                    g = 130;
                    b = 220;
                    break;
                // Reached by kSkyDownImage.
                default:
                    r = g = 120;
                    b = 130;
                    break;
            }
            p[0] = uint8_t(r);
            p[1] = uint8_t(g);
            p[2] = uint8_t(b);
            p[3] = 255;
        }
    }
    return pixels;
}

size_t ObjectPixels(const std::vector<uint8_t>& frame)
{
    size_t count = 0;
    // Light ground (110, 170, 80) counts, as red exceeds blue; sky (90, 140, 220) fails both
    // tests. An empty frame gives 0, and an incomplete last pixel is skipped.
    for (size_t i = 0; i + 3 < frame.size(); i += 4)
        count += frame[i] > frame[i + 2] || frame[i + 1] > frame[i + 2] + 10 ? 1 : 0;
    return count;
}
}

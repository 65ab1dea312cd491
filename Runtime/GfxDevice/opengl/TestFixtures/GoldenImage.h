#pragma once

// Golden-image comparison for GL pixel tests. An image rendered by the test (RGBA bytes, rows
// bottom up as GL reads them) is compared with the PNG of the same name in the test data folder
// (TOLVA_GOLDEN_DIR, rows top down), as GoldenCompare.h compares. On a mismatch the image got and a
// difference image (the channels' differences scaled up, opaque) are written into the build's test
// output (TOLVA_GOLDEN_OUTPUT_DIR) and named in the failure. With TOLVA_UPDATE_GOLDEN=1 in the
// environment the stored image is rewritten instead; look at it before committing it.

#include "Runtime/GfxDevice/opengl/TestFixtures/GoldenCompare.h"

#include <gtest/gtest.h>

namespace golden
{
// llvmpipe renders with a fixed thread count, set before any GL context exists in the process.
inline const bool kLlvmpipeThreadsSet = setenv("LP_NUM_THREADS", "2", 1) == 0;

// Compares the image (RGBA, rows bottom up) with the stored golden image of the name.
inline ::testing::AssertionResult MatchesGolden(const std::string& name, const uint8_t* bottomUpRgba, int width, int height)
{
    std::string message;
    const std::string stored = std::string(TOLVA_GOLDEN_DIR) + "/" + name + ".png";
    if (CompareWithStored(FromBottomUp(bottomUpRgba, width, height), stored, TOLVA_GOLDEN_OUTPUT_DIR, name, message))
        return ::testing::AssertionSuccess() << message;
    return ::testing::AssertionFailure() << message;
}
}

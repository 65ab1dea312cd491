#include "External/FMOD/ZeroedSamples.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace
{
bool AllZero(const FMOD::ZeroedSamples& samples)
{
    for (size_t i = 0; i < samples.Size(); ++i)
        if (samples.Data()[i] != 0.0f)
            return false;
    return true;
}

// Sizes on either side of where a block becomes pages of its own (64 KiB, 16384 samples), and
// one that is not a whole number of pages: each reads zero when made, again after Zero, and
// again when made anew in place of a written block; 0 samples is no block.
TEST(ZeroedSamplesTest, BlocksReadZeroWhenMadeZeroedAndMadeAnew)
{
    for (const size_t count : {size_t(1), size_t(960), size_t(16383), size_t(16384), size_t(51234)})
    {
        FMOD::ZeroedSamples samples;
        ASSERT_TRUE(samples.Assign(count)) << count;
        ASSERT_EQ(count, samples.Size());
        ASSERT_NE(nullptr, samples.Data());
        EXPECT_TRUE(AllZero(samples)) << count;
        for (size_t i = 0; i < count; ++i)
            samples.Data()[i] = float(i + 1);
        EXPECT_EQ(float(count), samples.Data()[count - 1]);
        samples.Zero();
        EXPECT_TRUE(AllZero(samples)) << count;
        samples.Data()[count / 2] = 3.0f;
        ASSERT_TRUE(samples.Assign(count + 7)) << count;
        EXPECT_EQ(count + 7, samples.Size());
        EXPECT_TRUE(AllZero(samples)) << count;
        ASSERT_TRUE(samples.Assign(0));
        EXPECT_EQ(0u, samples.Size());
        EXPECT_EQ(nullptr, samples.Data());
    }
}

// A size no memory holds is refused, and the block held is kept.
TEST(ZeroedSamplesTest, ASizeThatCannotBeHadKeepsTheBlock)
{
    FMOD::ZeroedSamples samples;
    ASSERT_TRUE(samples.Assign(100));
    samples.Data()[99] = 2.0f;
    EXPECT_FALSE(samples.Assign(size_t(-1) / 4));
    ASSERT_EQ(100u, samples.Size());
    EXPECT_EQ(2.0f, samples.Data()[99]);
}
}

#include "External/FMOD/ZeroedSamples.h"

#include "External/FMOD/FMODSystem.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <vector>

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

// What the owner's callbacks saw: each block's size and type, and each block given back.
struct CallbackLog
{
    std::vector<unsigned> sizes;
    std::vector<unsigned> types;
    int frees = 0;
};
CallbackLog gLog;

void* LoggedAlloc(unsigned size, unsigned type, const char*)
{
    gLog.sizes.push_back(size);
    gLog.types.push_back(type);
    return std::malloc(size);
}

void* LoggedRealloc(void* pointer, unsigned size, unsigned, const char*)
{
    return std::realloc(pointer, size);
}

void LoggedFree(void* pointer, unsigned, const char*)
{
    ++gLog.frees;
    std::free(pointer);
}

// A line is the owner's normal memory when the callbacks serve every type, a large one (read as
// zero after it was written and emptied) as well as a small one; with callbacks for sample data
// alone it comes from the C heap and they see nothing.
TEST(ZeroedSamplesTest, LinesAreTheOwnersMemoryWhenItsCallbacksServeEveryType)
{
    struct Case
    {
        unsigned types;
        size_t count;
        bool seen;
    };
    const Case cases[] = {{FMOD_MEMORY_ALL, 960, true}, {FMOD_MEMORY_ALL, 51234, true}, {FMOD_MEMORY_SAMPLEDATA, 51234, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.count);
        gLog = CallbackLog();
        ASSERT_EQ(FMOD_OK, FMOD::Memory_Initialize(nullptr, 0, &LoggedAlloc, &LoggedRealloc, &LoggedFree, c.types));
        {
            FMOD::ZeroedSamples samples;
            ASSERT_TRUE(samples.Assign(c.count));
            for (size_t i = 0; i < c.count; ++i)
                samples.Data()[i] = 1.0f;
            samples.Zero();
            EXPECT_TRUE(AllZero(samples));
        }
        EXPECT_EQ(c.seen ? std::vector<unsigned>{unsigned(c.count * sizeof(float))} : std::vector<unsigned>{}, gLog.sizes);
        EXPECT_EQ(c.seen ? std::vector<unsigned>{FMOD_MEMORY_NORMAL} : std::vector<unsigned>{}, gLog.types);
        EXPECT_EQ(c.seen ? 1 : 0, gLog.frees);
    }
    FMOD::Memory_Initialize(nullptr, 0, nullptr, nullptr, nullptr, 0);
}
}

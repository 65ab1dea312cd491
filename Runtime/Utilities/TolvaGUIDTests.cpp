#include "Runtime/Utilities/TolvaGUID.h"

#include <gtest/gtest.h>

namespace
{
int CountingGenerator(uint8_t bytes[16])
{
    for (int i = 0; i < 16; ++i)
        bytes[i] = static_cast<uint8_t>(i + 1);
    return 0;
}

int FailingGenerator(uint8_t bytes[16])
{
    bytes[0] = 0xAB;
    return 5;
}

// Installs a generator for one test and restores the one before.
class ScopedGUIDGenerator
{
public:
    explicit ScopedGUIDGenerator(GUIDGeneratorFunction generator) : m_Previous(SetGUIDGenerator(generator)) {}
    ~ScopedGUIDGenerator() { SetGUIDGenerator(m_Previous); }
private:
    GUIDGeneratorFunction m_Previous;
};
}

TEST(TolvaGUID, TextGivesEachWordLowNibbleFirst)
{
    TolvaGUID guid;
    guid.data[0] = 0x12345678u;
    guid.data[3] = 0xFFFFFFFFu;
    EXPECT_EQ("87654321" + TolvaStr(16, '0') + "ffffffff", GUIDToString(guid));
}

TEST(TolvaGUID, InitCopiesTheGeneratorBytesAsLittleEndianWords)
{
    ScopedGUIDGenerator scoped(CountingGenerator);
    TolvaGUID guid;
    EXPECT_EQ(0, guid.Init());
    EXPECT_EQ(0x04030201u, guid.data[0]);
    EXPECT_EQ(0x08070605u, guid.data[1]);
    EXPECT_EQ(0x0C0B0A09u, guid.data[2]);
    EXPECT_EQ(0x100F0E0Du, guid.data[3]);
}

TEST(TolvaGUID, InitReturnsTheGeneratorStatusAndKeepsWhatItFilled)
{
    ScopedGUIDGenerator scoped(FailingGenerator);
    TolvaGUID guid;
    EXPECT_EQ(5, guid.Init());
    EXPECT_EQ(0xABu, guid.data[0]);
}

TEST(TolvaGUID, SystemGeneratorGivesDistinctValues)
{
    TolvaGUID a, b;
    ASSERT_EQ(0, a.Init());
    ASSERT_EQ(0, b.Init());
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a == TolvaGUID());
    EXPECT_EQ(32u, GUIDToString(a).size());
}

#include "Runtime/Utilities/UniqueIDGenerator.h"

#include <gtest/gtest.h>

TEST(UniqueIDGenerator, FirstIDIsSlotOneVersionOne)
{
    UniqueIDGenerator generator(kMemDefault);
    const UniqueSmallID id = generator.CreateID();
    EXPECT_EQ(1u, id.GetIndex());
    EXPECT_EQ(1u, id.GetVersion());
    EXPECT_TRUE(generator.IsValid(id));
    UniqueSmallID zero = { 0 };
    EXPECT_FALSE(generator.IsValid(zero));
}

TEST(UniqueIDGenerator, ReusedSlotGetsANewVersion)
{
    UniqueIDGenerator generator(kMemDefault);
    const UniqueSmallID first = generator.CreateID();
    generator.Destroy(first);
    EXPECT_FALSE(generator.IsValid(first));
    const UniqueSmallID second = generator.CreateID();
    EXPECT_EQ(1u, second.GetIndex());
    EXPECT_EQ(2u, second.GetVersion());
    EXPECT_FALSE(generator.IsValid(first));
    EXPECT_TRUE(generator.IsValid(second));
}

TEST(UniqueIDGenerator, FreedSlotsComeBackLastFreedFirst)
{
    UniqueIDGenerator generator(kMemDefault);
    generator.CreateID();
    const UniqueSmallID b = generator.CreateID();
    const UniqueSmallID c = generator.CreateID();
    generator.Destroy(b);
    generator.Destroy(c);
    EXPECT_EQ(c.GetIndex(), generator.CreateID().GetIndex());
    EXPECT_EQ(b.GetIndex(), generator.CreateID().GetIndex());
    EXPECT_EQ(4u, generator.CreateID().GetIndex()) << "then a new slot";
}

TEST(UniqueIDGenerator, DestroyAllThenCreateReusesTheHighestIndexFirst)
{
    UniqueIDGenerator generator(kMemDefault);
    for (int i = 0; i < 5; ++i)
        generator.CreateID();
    generator.DestroyPureIndex(2);
    generator.DestroyAll();
    EXPECT_EQ(5u, generator.CreateID().GetIndex());
    EXPECT_EQ(4u, generator.CreateID().GetIndex());
    EXPECT_EQ(3u, generator.CreateID().GetIndex());
    EXPECT_EQ(1u, generator.CreateID().GetIndex());
    EXPECT_EQ(2u, generator.CreateID().GetIndex());
    EXPECT_EQ(6u, generator.GetSlotCount());
}

TEST(UniqueIDGenerator, VersionWrapsAfter256Reuses)
{
    UniqueIDGenerator generator(kMemDefault);
    UniqueSmallID id = generator.CreateID();
    const UniqueSmallID original = id;
    for (int i = 0; i < 255; ++i)
    {
        generator.Destroy(id);
        id = generator.CreateID();
        ASSERT_EQ(1u, id.GetIndex());
    }
    EXPECT_EQ(0u, id.GetVersion());
    generator.Destroy(id);
    id = generator.CreateID();
    EXPECT_EQ(original.value, id.value);
}

TEST(UniqueIDGenerator, PureIndicesShareTheSlots)
{
    UniqueIDGenerator generator(kMemDefault);
    const uint32_t index = generator.CreatePureIndex();
    EXPECT_EQ(1u, index);
    generator.DestroyPureIndex(index);
    EXPECT_EQ(1u, generator.CreatePureIndex());
    generator.Cleanup();
    EXPECT_EQ(0u, generator.GetSlotCount());
}

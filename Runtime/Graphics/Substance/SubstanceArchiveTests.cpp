#include "Runtime/Graphics/Substance/SubstanceArchive.h"

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Graphics/Substance/TestFixtures/ProceduralMaterialTestSupport.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <gtest/gtest.h>

namespace
{
struct DestroyArchive
{
    void operator()(SubstanceArchive* archive) const { DestroySingleObject(archive); }
};
typedef std::unique_ptr<SubstanceArchive, DestroyArchive> ArchivePtr;

ArchivePtr MakeArchive()
{
    return ArchivePtr(static_cast<SubstanceArchive*>(Object::Produce(SubstanceArchive::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault)));
}

std::vector<uint8_t> Bytes(const dynamic_array<uint8_t>& bytes)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

typedef LogCapture SubstanceArchiveTest;

TEST_F(SubstanceArchiveTest, APackageWrittenAndReadAgainKeepsItsBytesInTheStoredLayout)
{
    // The stored layout by hand: the name "Rock" (count 4, its letters), the package's count
    // (little-endian), its bytes, then zeros to the next multiple of 4.
    struct Case
    {
        std::vector<uint8_t> package;
        std::vector<uint8_t> stored;
    };
    const std::vector<uint8_t> name = {4, 0, 0, 0, 'R', 'o', 'c', 'k'};
    const Case cases[] = {
        {{}, {0, 0, 0, 0}},
        {{0x7F}, {1, 0, 0, 0, 0x7F, 0, 0, 0}},
        {{1, 2, 3}, {3, 0, 0, 0, 1, 2, 3, 0}},
        {{0xFF, 0, 0xFF, 0}, {4, 0, 0, 0, 0xFF, 0, 0xFF, 0}},
        {{9, 8, 7, 6, 5}, {5, 0, 0, 0, 9, 8, 7, 6, 5, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        ArchivePtr written = MakeArchive();
        written->SetName("Rock");
        written->GetPackageData().m_PackageData = c.package;
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        WriteObjectToBytes(*written, bytes, kNoTransferInstructionFlags);
        std::vector<uint8_t> expected = name;
        expected.insert(expected.end(), c.stored.begin(), c.stored.end());
        EXPECT_EQ(expected, Bytes(bytes)) << c.package.size() << " bytes";

        ArchivePtr streamed = MakeArchive();
        ReadObjectFromBytes(*streamed, bytes, kNoTransferInstructionFlags);
        EXPECT_EQ(c.package, streamed->GetPackageData().m_PackageData) << c.package.size() << " bytes";

        TypeTree tree;
        BuildTypeTreeForObject(*written, tree, kNoTransferInstructionFlags, sizeof(SubstanceArchive));
        ArchivePtr safe = MakeArchive();
        ByteArrayCacheReader source(bytes);
        SafeBinaryRead reader;
        reader.Init(tree.Root(), 0, bytes.size(), kNoTransferInstructionFlags, kMemDefault).InitRead(source, 0, bytes.size());
        safe->VirtualRedirectTransfer(reader);
        EXPECT_EQ(c.package, safe->GetPackageData().m_PackageData) << c.package.size() << " bytes";
        EXPECT_STREQ("Rock", safe->GetName());
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SubstanceArchiveTest, AwakeningRecordsTheArchiveAsThePackageOwner)
{
    ArchivePtr archive = MakeArchive();
    EXPECT_EQ(0, archive->GetPackageData().m_Owner);
    archive->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_NE(0, archive->GetInstanceID());
    EXPECT_EQ(archive->GetInstanceID(), archive->GetPackageData().m_Owner);
}

TEST_F(SubstanceArchiveTest, SavingLinkedDataTwiceUnderOneNameWarnsOnceAndKeepsTheFirstBytes)
{
    ArchivePtr archive = MakeArchive();
    SubstancePackageData& package = archive->GetPackageData();
    const uint8_t first[] = {1, 2, 3};
    const uint8_t second[] = {9, 9, 9, 9};
    EXPECT_FALSE(package.HasLinkedData("Rock"));
    ASSERT_TRUE(package.SaveLinkedData("Rock", first, sizeof(first)));
    EXPECT_TRUE(package.HasLinkedData("Rock"));
    EXPECT_FALSE(package.HasLinkedData("Brick"));
    EXPECT_FALSE(package.SaveLinkedData("Rock", second, sizeof(second)));
    EXPECT_EQ(1u, ConsoleLinesContaining("Trying to save linked substance data to a package that already has it"));

    const SubstancePackageData::LinkedBlock& block = package.GetLinkedData("Rock");
    ASSERT_EQ(sizeof(first), block.size);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block.bytes) % 32);
    EXPECT_EQ(std::vector<uint8_t>(first, first + 3), std::vector<uint8_t>(block.bytes, block.bytes + block.size));
    EXPECT_NE(first, block.bytes);      // a copy, not the caller's bytes
}

TEST_F(SubstanceArchiveTest, APackageHeldByAMaterialOutlivesItsArchive)
{
    ArchivePtr archive = MakeArchive();
    SubstancePackageData& package = archive->GetPackageData();
    package.m_PackageData = {5, 6, 7};
    const uint8_t linked[] = {42};
    ASSERT_TRUE(package.SaveLinkedData("Rock", linked, 1));
    package.Retain();
    EXPECT_EQ(2, package.GetReferenceCount());
    archive.reset();

    // Under the address sanitizer a freed record would fail here.
    EXPECT_EQ(1, package.GetReferenceCount());
    EXPECT_EQ(std::vector<uint8_t>({5, 6, 7}), package.m_PackageData);
    ASSERT_TRUE(package.HasLinkedData("Rock"));
    EXPECT_EQ(42, package.GetLinkedData("Rock").bytes[0]);
    package.Release();
}
}

// The tree wind asset's stored form: the defaults byte for byte (built here from the documented
// field list, not from the record), the keys and types of the type tree, the byte-swapped read,
// a file without the second leaf group, and registration with the wind manager.

#include "Runtime/Terrain/SpeedTreeWindAsset.h"

#include "Runtime/BaseClasses/TestFixtures/ObjectTestSupport.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/TestFixtures/StreamedTransferHelpers.h"
#include "Runtime/Serialize/TestFixtures/TypeTreeReadHelpers.h"
#include "Runtime/Serialize/TransferMetaFlags.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Terrain/SpeedTreeWindManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The stored floats of a fresh record in stored order, then its 28 flag bytes.
std::vector<float> DefaultWindFloats()
{
    // Yields 337 floats: 333 parameters (4 + 100 + 2 + 20 + 2 x 33 + 2 x 56 + 10 + 19), then 4 for
    // the anchor and the maximum length. The flag bytes are not in this list; WindImage appends
    // them.
    std::vector<float> f = {5.0f, 2.5f, 0.0f, 1.0f};
    f.insert(f.end(), 100, 0.0f);                       // oscillation curves
    f.push_back(50.0f);
    f.push_back(2.0f);
    f.insert(f.end(), 20, 0.0f);                        // global distance and adherence
    for (int level = 0; level < 2; ++level)
    {
        f.insert(f.end(), 30, 0.0f);
        f.insert(f.end(), {0.3f, 0.75f, 0.3f});
    }
    for (int group = 0; group < 2; ++group)
    {
        f.insert(f.end(), 50, 0.0f);
        f.insert(f.end(), {20.0f, 1.0f, 1.0f, 0.3f, 0.005f, 1.0f});
    }
    f.insert(f.end(), 10, 0.0f);                        // frond ripple distance
    f.insert(f.end(), {10.0f, 1.0f, 0.005f, 9.0f, 32.0f, 0.4f, 0.05f, 0.5f, 0.5f, -0.5f, 0.5f, 0.5f});
    f.insert(f.end(), {0.0f, 0.5f, 1.0f, 1.0f, 4.0f, 1.0f, 1.0f});
    f.insert(f.end(), 4, 0.0f);                         // branch anchor and maximum length
    return f;
}

// Builds the expected file image: each float as four bytes in the asked order, then the flags as
// single bytes, which have no order to swap.
std::vector<uint8_t> WindImage(bool bigEndian, const std::vector<uint8_t>& flags)
{
    std::vector<uint8_t> bytes;
    for (float value : DefaultWindFloats())
    {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        // Shifting the bit pattern fixes the byte order whatever the host's own is. 5.0f has the
        // bits 0x40A00000, so it gives 40 A0 00 00 when big-endian and 00 00 A0 40 otherwise.
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(bits >> (bigEndian ? 8 * (3 - i) : 8 * i)));
    }
    bytes.insert(bytes.end(), flags.begin(), flags.end());
    return bytes;
}

std::vector<uint8_t> WindBytesOf(const dynamic_array<uint8_t>& bytes)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

dynamic_array<uint8_t> WindArrayOf(const std::vector<uint8_t>& bytes)
{
    dynamic_array<uint8_t> array;
    for (uint8_t b : bytes)
        array.push_back(b);
    return array;
}

// Stored parameters of a file written before the second leaf group existed.
struct ParamsWithoutSecondGroup
{
    // Differs from the current default of 5, so a test can tell a value that was read from one
    // left alone.
    float strengthResponse = 7.0f;
    SWindGroup group1;

    // Gives the name of the current type, so the stored type tree describes this reduced struct as
    // an SParams.
    static const char* GetTypeString()  { return "SParams"; }
    static bool MightContainPPtr()      { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(strengthResponse, "m_fStrengthResponse");
        transfer.Transfer(group1, "LeafGroup1");
    }
};

// Visits the given node, its following siblings and, depth first, all their children. Names are
// collected as "name:type". The counters are only added to, so the caller must start them at zero.
void CollectNodes(TypeTreeIterator it, std::vector<std::string>& names, int& floats, int& flags, int& aligned)
{
    for (; !it.IsNull(); it = it.Next())
    {
        names.push_back(std::string(it.Name()) + ":" + it.Type());
        floats += std::string(it.Type()) == "float";
        flags += std::string(it.Type()) == "bool";
        // A node counts once if it carries either flag, its own alignment or that of a child.
        aligned += (it.GetNode().m_MetaFlag & (kAlignBytesFlag | kChildAlignBytesFlag)) != 0;
        CollectNodes(it.Children(), names, floats, flags, aligned);
    }
}

bool Has(const std::vector<std::string>& names, const char* name)
{
    for (const std::string& n : names)
        if (n == name)
            return true;
    return false;
}

class SpeedTreeWindAssetTest : public ObjectTests::ObjectTest
{
protected:
    static void SetUpTestSuite()
    {
        // Registers the class only if no runtime type exists for its ID yet, so a process that has
        // already set it up is left as it is.
        if (Object::ClassIDToRTTI(SpeedTreeWindAsset::GetClassIDStatic()) == nullptr)
        {
            SpeedTreeWindAsset::RegisterClassA();
            Object::InitializeAllClasses();
        }
    }
};

TEST_F(SpeedTreeWindAssetTest, AFreshRecordIsStoredAsItsDefaultsIn1376Bytes)
{
    SpeedTreeWind wind;
    const std::vector<uint8_t> written = WindBytesOf(WriteStreamed<0>(wind));
    // 337 floats of 4 bytes make 1,348, and 28 flag bytes bring that to 1,376.
    EXPECT_EQ(1376u, written.size());
    EXPECT_EQ(WindImage(false, std::vector<uint8_t>(28, 0)), written);

    // The asset: its empty name (a length of 0), then the record.
    SpeedTreeWindAsset* asset = Produce<SpeedTreeWindAsset>();
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    WriteObjectToBytes(*asset, bytes, kNoTransferInstructionFlags);
    // 4 bytes of name length plus 1,376 of record. The assertion is fatal because the next
    // comparison skips the first 4 bytes and needs them to be there.
    ASSERT_EQ(1380u, bytes.size());
    EXPECT_EQ(written, std::vector<uint8_t>(bytes.begin() + 4, bytes.end()));
    DestroySingleObject(asset);
}

TEST_F(SpeedTreeWindAssetTest, TheTypeTreeNamesEveryValueWithoutAlignment)
{
    SpeedTreeWindAsset* asset = Produce<SpeedTreeWindAsset>();
    TypeTree tree;
    ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
    asset->VirtualRedirectTransfer(proxy);
    EXPECT_STREQ("SpeedTreeWindAsset", tree.Root().Type());
    TypeTreeIterator wind = tree.Root().Children();
    // The base class transfers its own fields first, so the record is searched for by name instead
    // of being taken as the first child.
    while (!wind.IsNull() && std::string(wind.Name()) != "m_Wind")
        wind = wind.Next();
    ASSERT_FALSE(wind.IsNull());
    EXPECT_STREQ("SpeedTreeWind", wind.Type());
    std::vector<std::string> names;
    int floats = 0, flags = 0, aligned = 0;
    CollectNodes(wind.Children(), names, floats, flags, aligned);
    // The parameters' 333 floats plus three anchor components and the maximum branch length.
    EXPECT_EQ(333 + 4, floats);
    EXPECT_EQ(28, flags);
    EXPECT_EQ(0, aligned);
    EXPECT_EQ(1376, wind.GetNode().m_ByteSize);
    // A sample across the nesting levels, including first and last curve elements and the first
    // and last flags, so a shifted key table would show up here.
    for (const char* name : {"m_sParams:SParams", "BranchLevel1:SBranchWindLevel", "LeafGroup2:SWindGroup", "m_afDistance_0:float",
                             "m_fTwitch:float", "Oscillation3_7:float", "Oscillation9_9:float", "m_afGlobalDirectionAdherence_9:float",
                             "m_afTumbleDirectionAdherence_4:float", "m_fGustFallScalar:float", "BranchWindAnchor2:float",
                             "m_fMaxBranchLevel1Length:float", "GLOBAL_WIND:bool", "LEAF_RIPPLE_VERTEX_NORMAL_2:bool", "ROLLING:bool"})
        EXPECT_TRUE(Has(names, name)) << name;
    DestroySingleObject(asset);
}

TEST_F(SpeedTreeWindAssetTest, AByteSwappedFileReadsAsTheNativeOne)
{
    // GLOBAL_WIND and ROLLING set; single bytes in either order.
    std::vector<uint8_t> flags(28, 0);
    // The first and last flags, at bytes 1,348 and 1,375 of the image, so a read that ends up out
    // of step shows at either end.
    flags[0] = 1;
    flags[27] = 1;
    for (bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "big-endian" : "native");
        SpeedTreeWind wind;
        // The image holds the defaults, which a fresh record already has. Clearing the first float
        // and one far into the record (index 302) means that 5 and 0.005 below can only come from
        // the image.
        wind.GetParams().strengthResponse = 0.0f;
        wind.GetParams().leafGroup[1].rollSeparation = 0.0f;
        const dynamic_array<uint8_t> image = WindArrayOf(WindImage(bigEndian, flags));
        // The byte-swapping choice is a template argument, so the run-time loop value has to
        // select between two instantiations.
        if (bigEndian)
            ReadStreamed<1>(image, wind);
        else
            ReadStreamed<0>(image, wind);
        EXPECT_EQ(5.0f, wind.GetParams().strengthResponse);
        EXPECT_EQ(0.005f, wind.GetParams().leafGroup[1].rollSeparation);
        EXPECT_EQ(-0.5f, wind.GetParams().rollingBranchVerticalOffset);
        EXPECT_TRUE(wind.GetOption(SpeedTreeWind::kGlobalWind));
        EXPECT_TRUE(wind.GetOption(SpeedTreeWind::kRolling));
        EXPECT_FALSE(wind.GetOption(SpeedTreeWind::kBranchDirectional1));
    }
}

TEST_F(SpeedTreeWindAssetTest, AFileWithoutTheSecondLeafGroupKeepsItsDefaults)
{
    ParamsWithoutSecondGroup old;
    // Neither value is a default (20 and 0), so finding them after the read proves that the first
    // group was matched by name.
    old.group1.twitchSharpness = 3.0f;
    old.group1.rippleDistance[9] = 0.25f;
    SParams read;
    // The stored group still holds the default of 0.3, which must replace this 8. Had the read
    // skipped the field, 8 would remain.
    read.leafGroup[0].rollSpeed = 8.0f;
    ReadThroughStoredTypeTree(old, read);
    EXPECT_EQ(7.0f, read.strengthResponse);
    EXPECT_EQ(3.0f, read.leafGroup[0].twitchSharpness);
    EXPECT_EQ(0.25f, read.leafGroup[0].rippleDistance[9]);
    EXPECT_EQ(0.3f, read.leafGroup[0].rollSpeed) << "the stored group's value";
    // The second group has no counterpart in the stored tree, so these values are the ones its
    // constructor gave it.
    EXPECT_EQ(20.0f, read.leafGroup[1].twitchSharpness);
    EXPECT_EQ(0.3f, read.leafGroup[1].rollSpeed);
    EXPECT_EQ(0.005f, read.leafGroup[1].rollSeparation);
    EXPECT_EQ(1.0f, read.leafGroup[1].leewardScalar);
    EXPECT_EQ(2.5f, read.directionResponse) << "absent: the default";
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SpeedTreeWindAssetTest, AnAwakeAssetIsRegisteredOnceUntilItIsCleanedUp)
{
    SpeedTreeWindManager& manager = GetSpeedTreeWindManager();
    // Counts are compared with this starting value, since the manager may already hold other
    // records.
    const size_t before = manager.GetRegisteredWindCount();
    SpeedTreeWindAsset* asset = Produce<SpeedTreeWindAsset>();
    asset->AwakeFromLoad(kDefaultAwakeFromLoad);
    // The second awake repeats the registration with the same record address, and the count must
    // still rise by only one.
    asset->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(before + 1, manager.GetRegisteredWindCount());
    // Registration puts the record at rest: the rest column is written.
    EXPECT_EQ(1.0f, asset->GetWind().GetShaderTable()[0]);
    // Index 59 is the last of the 60 shader values, the fourth component of the fifteenth vector.
    EXPECT_EQ(1.0f, asset->GetWind().GetShaderTable()[59]);
    // Cleanup is not called here directly: destroying the object has to lead to the
    // unregistration. The asset pointer is dead afterwards, so only the manager is examined.
    DestroySingleObject(asset);
    EXPECT_EQ(before, manager.GetRegisteredWindCount());
}
}

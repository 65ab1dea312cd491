#include "Runtime/Profiler/Statistics/MemorySnapshot.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Graphics/TestFixtures/TextureTestSupport.h"
#include "Runtime/Profiler/MemoryProfiler.h"
#include "Runtime/Profiler/Statistics/MemoryOverview.h"
#include "Runtime/Profiler/Statistics/MemoryProfilerStats.h"
#include "Runtime/Profiler/Statistics/TestFixtures/MemoryReportReader.h"
#include "Runtime/Shaders/Material.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

using namespace MemoryReportReader;

namespace
{
struct DestroyGameObject
{
    void operator()(Tolva::GameObject* gameObject) const { DestroyObjectHighLevel(gameObject, true); }
};

// A game object with its transform, named "Holder", and a texture "Bricks" with hide flags 1 and
// 32 that nothing references.
class MemoryReportsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        MemoryProfilerStats::Create();
        m_Holder.reset(&CreateGameObject("Holder", "Transform", nullptr));
        m_Texture = NewTexture2D("Bricks");
        m_Texture->SetHideFlags(1 | 32);
    }
    void TearDown() override
    {
        m_Holder.reset();
        m_Texture.reset();
        MemoryProfilerStats::Destroy();
    }
    static Snapshot TakeSnapshot(std::vector<uint8_t>* raw = nullptr)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        bytes.push_back(0x5A);   // the snapshot is appended
        MemorySnapshot::Capture(bytes);
        EXPECT_EQ(0x5A, bytes[0]);
        Snapshot snapshot;
        std::string fault;
        EXPECT_TRUE(ReadSnapshot(bytes.data() + 1, bytes.size() - 1, snapshot, fault)) << fault;
        if (raw != nullptr)
            raw->assign(bytes.begin() + 1, bytes.end());
        return snapshot;
    }
    static Overview TakeOverview()
    {
        dynamic_array<uint32_t> words(kMemTempAlloc);
        BuildMemoryOverview(words);
        Overview overview;
        std::string fault;
        EXPECT_TRUE(ReadOverview(words.data(), words.size(), overview, fault)) << fault;
        return overview;
    }
    template<class Records>
    static size_t IndexOf(const Records& records, int instanceID)
    {
        for (size_t i = 0; i < records.size(); ++i)
            if (int(records[i].instanceID) == instanceID)
                return i;
        return records.size();
    }

    std::unique_ptr<Tolva::GameObject, DestroyGameObject> m_Holder;
    Texture2DPtr m_Texture;
};
}

TEST_F(MemoryReportsTest, SnapshotBeginsAndEndsWithItsFixedBytes)
{
    std::vector<uint8_t> raw;
    TakeSnapshot(&raw);
    const std::vector<uint8_t> head = {0x01, 0xED, 0xBC, 0xFA, 0x02, 0x00, 0x00, 0x00, 0xAA, 0xDA, 0x11, 0x91, 0x00, 0x00, 0x00, 0x00};
    const std::vector<uint8_t> tail = {0xAF, 0xEA, 0x5E, 0x86};
    ASSERT_GT(raw.size(), head.size() + tail.size());
    EXPECT_EQ(head, std::vector<uint8_t>(raw.begin(), raw.begin() + 16));
    EXPECT_EQ(tail, std::vector<uint8_t>(raw.end() - 4, raw.end()));
}

TEST_F(MemoryReportsTest, SnapshotListsEveryRegisteredClassWithItsBase)
{
    const Snapshot snapshot = TakeSnapshot();
    size_t registered = 0;
    for (int classID = 0; classID < Object::kMaxClassID; ++classID)
        registered += Object::ClassIDToRTTI(classID) != nullptr ? 1 : 0;
    EXPECT_EQ(registered, snapshot.types.size());
    std::map<uint32_t, SnapshotType> byID;
    for (const SnapshotType& type : snapshot.types)
        byID[type.classID] = type;
    ASSERT_EQ(1u, byID.count(0));
    EXPECT_EQ(0xFFFFFFFFu, byID[0].baseClassID);
    EXPECT_EQ("Object", byID[0].name);
    ASSERT_EQ(1u, byID.count(28));
    EXPECT_EQ(27u, byID[28].baseClassID);
    EXPECT_EQ("Texture2D", byID[28].name);
    ASSERT_EQ(1u, byID.count(4));
    EXPECT_EQ(2u, byID[4].baseClassID);   // Transform is a Component
    EXPECT_EQ("Transform", byID[4].name);
}

TEST_F(MemoryReportsTest, SnapshotObjectsCarryTheirNumbersAndReferences)
{
    const Snapshot snapshot = TakeSnapshot();
    EXPECT_EQ(size_t(Object::GetLoadedObjectCount()), snapshot.objects.size());
    for (size_t i = 1; i < snapshot.objects.size(); ++i)
        EXPECT_LT(int(snapshot.objects[i - 1].instanceID), int(snapshot.objects[i].instanceID));

    Transform& transform = *m_Holder->QueryComponentTransform();
    const size_t holder = IndexOf(snapshot.objects, m_Holder->GetInstanceID());
    const size_t transformIndex = IndexOf(snapshot.objects, transform.GetInstanceID());
    const size_t texture = IndexOf(snapshot.objects, m_Texture->GetInstanceID());
    ASSERT_LT(holder, snapshot.objects.size());
    ASSERT_LT(transformIndex, snapshot.objects.size());
    ASSERT_LT(texture, snapshot.objects.size());

    EXPECT_EQ("Holder", snapshot.objects[holder].name);
    EXPECT_EQ(1u, snapshot.objects[holder].classID);
    EXPECT_EQ(std::vector<uint32_t>{uint32_t(transformIndex)}, snapshot.objects[holder].references);
    EXPECT_EQ(std::vector<uint32_t>{uint32_t(holder)}, snapshot.objects[transformIndex].references);
    EXPECT_EQ("Holder", snapshot.objects[transformIndex].name);   // a component goes by its game object's name

    const SnapshotObject& bricks = snapshot.objects[texture];
    EXPECT_EQ("Bricks", bricks.name);
    EXPECT_EQ(28u, bricks.classID);
    EXPECT_EQ(33u, bricks.hideFlags);
    EXPECT_EQ(0u, bricks.flags);
    EXPECT_EQ(0xFFFFFFFFu, bricks.managedIndex);
    EXPECT_TRUE(bricks.references.empty());
    EXPECT_EQ(uint32_t(m_Texture->GetRuntimeMemorySize()), bricks.size);
    EXPECT_GT(bricks.size, 0u);
}

TEST_F(MemoryReportsTest, AnObjectThatNamesAnotherTwiceReferencesItOnce)
{
    Tolva::Material* material = static_cast<Tolva::Material*>(
        Object::Produce(Tolva::Material::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    material->Reset();
    material->SetTexture("_MainTex", PPtr<Object>(m_Texture.get()));
    material->SetTexture("_DetailTex", PPtr<Object>(m_Texture.get()));
    const Snapshot snapshot = TakeSnapshot();
    const size_t index = IndexOf(snapshot.objects, material->GetInstanceID());
    const size_t texture = IndexOf(snapshot.objects, m_Texture->GetInstanceID());
    ASSERT_LT(index, snapshot.objects.size());
    const std::vector<uint32_t>& references = snapshot.objects[index].references;
    EXPECT_EQ(1, std::count(references.begin(), references.end(), uint32_t(texture)));
    DestroySingleObject(material);
}

TEST_F(MemoryReportsTest, AnObjectWithoutNameIsWrittenWithAZeroByteForItsName)
{
    Texture2DPtr unnamed = NewTexture2D("");
    std::vector<uint8_t> raw;
    const Snapshot snapshot = TakeSnapshot(&raw);
    const size_t index = IndexOf(snapshot.objects, unnamed->GetInstanceID());
    ASSERT_LT(index, snapshot.objects.size());
    EXPECT_EQ("", snapshot.objects[index].name);
    // The record's bytes: 0, then the instance ID.
    const int32_t id = unnamed->GetInstanceID();
    const uint8_t record[] = {0, uint8_t(id), uint8_t(id >> 8), uint8_t(id >> 16), uint8_t(id >> 24)};
    EXPECT_NE(raw.end(), std::search(raw.begin(), raw.end(), record, record + 5));
}

TEST_F(MemoryReportsTest, TextsTakeTheirBytesAZeroAndPaddingToAWholeWord)
{
    struct Case
    {
        const char* text;
        std::vector<uint32_t> words;
    };
    const Case cases[] = {
        {"", {0}},
        {"abc", {0x00636261}},
        {"abcd", {0x64636261, 0}},
        {"abcdefg", {0x64636261, 0x00676665}},
        {"abcdefgh", {0x64636261, 0x68676665, 0}},
    };
    for (const Case& c : cases)
    {
        dynamic_array<uint32_t> words(kMemTempAlloc);
        words.push_back(7);
        WriteOverviewText(words, c.text);
        std::vector<uint32_t> expected = {7};
        expected.insert(expected.end(), c.words.begin(), c.words.end());
        EXPECT_EQ(expected, std::vector<uint32_t>(words.begin(), words.end())) << '"' << c.text << '"';
    }
}

TEST_F(MemoryReportsTest, OverviewHasOneEntryPerObjectNamedRootAllocationRootAndProcessFigure)
{
    AllocationRootInformationList roots;
    GetMemoryProfiler()->GetRootsInformation(roots);
    const Snapshot snapshot = TakeSnapshot();
    const Overview overview = TakeOverview();
    const size_t objects = snapshot.objects.size();
    ASSERT_EQ(objects + 1 + roots.size() + 3, overview.entries.size());

    // The objects in the snapshot's order, with the same sizes and reference counts; their
    // references, one after the other, begin the reference list.
    std::vector<uint32_t> objectReferences;
    for (size_t i = 0; i < objects; ++i)
    {
        EXPECT_EQ(snapshot.objects[i].instanceID, overview.entries[i].instanceID);
        EXPECT_EQ(snapshot.objects[i].size, overview.entries[i].size);
        EXPECT_EQ(snapshot.objects[i].references.size(), overview.entries[i].references);
        EXPECT_EQ(snapshot.objects[i].name, overview.entries[i].name) << i;
        objectReferences.insert(objectReferences.end(), snapshot.objects[i].references.begin(), snapshot.objects[i].references.end());
    }
    ASSERT_GE(overview.references.size(), objectReferences.size());
    EXPECT_EQ(objectReferences, std::vector<uint32_t>(overview.references.begin(), overview.references.begin() + long(objectReferences.size())));

    const OverviewEntry& managers = overview.entries[objects];
    EXPECT_EQ("Managers", managers.name);
    EXPECT_EQ(10u, managers.reason);
    EXPECT_EQ(overview.references.size(), objectReferences.size() + managers.references);

    for (size_t r = 0; r < roots.size(); ++r)
    {
        const OverviewEntry& entry = overview.entries[objects + 1 + r];
        EXPECT_EQ(0u, entry.instanceID);
        EXPECT_EQ(uint32_t(roots[r].accumulatedSize), entry.size);
        EXPECT_EQ(10u, entry.reason);
        EXPECT_EQ(std::string(roots[r].areaName), entry.name);
        EXPECT_EQ(std::string(roots[r].objectName), entry.second);
    }
    const char* const figures[] = {"System.ExecutableAndDlls", "ManagedHeap.UsedSize", "ManagedHeap.ReservedUnusedSize"};
    for (int f = 0; f < 3; ++f)
    {
        const OverviewEntry& entry = overview.entries[objects + 1 + roots.size() + size_t(f)];
        EXPECT_EQ(figures[f], entry.name);
        EXPECT_EQ(10u, entry.reason);
        EXPECT_EQ("", entry.second);
    }
    const uint32_t executable = overview.entries[objects + 1 + roots.size()].size;
    EXPECT_GT(executable, 0u);
    EXPECT_EQ(0u, executable % 1048576);
}

TEST_F(MemoryReportsTest, OverviewGivesEachObjectWhyItIsAlive)
{
    Texture2DPtr loose = NewTexture2D("Loose");
    const Overview overview = TakeOverview();
    struct Case
    {
        int instanceID;
        uint32_t reason;
        const char* className;
    };
    const Case cases[] = {
        {m_Holder->GetInstanceID(), 0, "GameObject"},                              // a game object
        {m_Holder->QueryComponentTransform()->GetInstanceID(), 0, "Transform"},      // a component on one
        {m_Texture->GetInstanceID(), 2, "Texture2D"},                               // hide flag 32
        {loose->GetInstanceID(), 5, "Texture2D"},                                   // made at run time, no wrapper
    };
    for (const Case& c : cases)
    {
        const size_t index = IndexOf(overview.entries, c.instanceID);
        ASSERT_LT(index, overview.entries.size()) << c.instanceID;
        EXPECT_EQ(c.reason, overview.entries[index].reason) << c.className;
        EXPECT_EQ(c.className, overview.entries[index].second);
    }
}

TEST_F(MemoryReportsTest, SnapshotSizesOfTheTrackedClassesSumToTheStatisticsTotals)
{
    Texture2DPtr more = NewTexture2D("More");
    const Snapshot snapshot = TakeSnapshot();
    MemoryProfilerStats::TrackedTotal totals[MemoryProfilerStats::kTrackedClassCount];
    MemoryProfilerStats::Get()->GetTrackedTotals(totals);
    for (int tracked = 0; tracked < MemoryProfilerStats::kTrackedClassCount; ++tracked)
    {
        uint32_t count = 0;
        uint64_t bytes = 0;
        for (const SnapshotObject& object : snapshot.objects)
        {
            if (int(object.classID) != MemoryProfilerStats::kTrackedClassIDs[tracked])
                continue;
            ++count;
            bytes += object.size;
        }
        EXPECT_EQ(totals[tracked].count, count) << tracked;
        EXPECT_EQ(totals[tracked].bytes, bytes) << tracked;
    }
    EXPECT_GE(totals[MemoryProfilerStats::kTrackedTexture2D].count, 2u);
}

/*
 * Checks the object statistics against real engine objects that the tests make and destroy. The
 * fixture creates the statistics before each test, owns the objects handed to Keep, and removes
 * both afterwards. Since other objects may already be loaded, most tests take a baseline first and
 * compare against it instead of using absolute numbers. Together they cover list order, separation
 * by class, persistence, growth of the class counts, objects older than the statistics, the frame
 * collector and concurrent use.
 */
#include "Runtime/Profiler/Statistics/MemoryProfilerStats.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/TestFixtures/TextureTestSupport.h"
#include "Runtime/Profiler/ProfilerStatistics.h"
#include "Runtime/Profiler/Statistics/ProfilerStatisticsCollection.h"
#include "Runtime/Shaders/Material.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace
{
// The cast is unchecked; it holds because the class ID passed to Produce comes from the same T.
template<class T>
T* Make()
{
    return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
}

// Whatever is in m_Made is destroyed by TearDown. A test that destroys a kept object itself has to
// call Forget first, or the object would be destroyed twice.
class MemoryProfilerStatsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Create leaves an existing instance alone, so a test can start with counts that are not
        // zero.
        MemoryProfilerStats::Create();
        ASSERT_NE(nullptr, MemoryProfilerStats::Get());
    }
    void TearDown() override
    {
        // The objects go before the statistics do, so their removal is still reported and counted.
        for (Object* object : m_Made)
            DestroySingleObject(object);
        MemoryProfilerStats::Destroy();
    }
    template<class T>
    T* Keep(T* object)
    {
        m_Made.push_back(object);
        return object;
    }
    // The object must be in m_Made, because erasing the end iterator is undefined.
    void Forget(Object* object) { m_Made.erase(std::find(m_Made.begin(), m_Made.end(), object)); }
    // Returns the list as a std::vector, which the tests can compare whole and search.
    static std::vector<Object*> Tracked(MemoryProfilerStats::TrackedClass tracked)
    {
        dynamic_array<Object*> objects;
        MemoryProfilerStats::Get()->CopyTrackedObjects(tracked, objects);
        return std::vector<Object*>(objects.begin(), objects.end());
    }
    // A class ID past the end of the array has not been seen yet and counts as zero.
    static uint32_t ClassCount(int classID)
    {
        dynamic_array<uint32_t> counts;
        MemoryProfilerStats::Get()->CopyClassCounts(counts);
        return static_cast<size_t>(classID) < counts.size() ? counts[static_cast<size_t>(classID)] : 0;
    }

    std::vector<Object*> m_Made;
};
}

// With n textures beforehand, a, b and c take the positions n, n + 1 and n + 2. Destroying a moves
// c from the end to n and leaves b at n + 1, so the tail reads c, b. The exact order is compared,
// not just the contents.
TEST_F(MemoryProfilerStatsTest, DestroyingATrackedObjectMovesTheLastIntoItsPlace)
{
    const std::vector<Object*> before = Tracked(MemoryProfilerStats::kTrackedTexture2D);
    const size_t first = before.size();
    Texture2D* a = Keep(Make<Texture2D>());
    Texture2D* b = Keep(Make<Texture2D>());
    Texture2D* c = Keep(Make<Texture2D>());
    std::vector<Object*> expected = before;
    expected.insert(expected.end(), {a, b, c});
    EXPECT_EQ(expected, Tracked(MemoryProfilerStats::kTrackedTexture2D));
    EXPECT_EQ(int(first + 2), c->GetMemoryStatisticsIndex());

    Forget(a);
    DestroySingleObject(a);
    expected.resize(first);
    expected.insert(expected.end(), {c, b});
    EXPECT_EQ(expected, Tracked(MemoryProfilerStats::kTrackedTexture2D));
    // The stored index has to move with the object; a stale one would make the later removal of c
    // fail its position check.
    EXPECT_EQ(int(first), c->GetMemoryStatisticsIndex());
    EXPECT_EQ(int(first + 1), b->GetMemoryStatisticsIndex());
}

TEST_F(MemoryProfilerStatsTest, EachOfTheFiveClassesHasItsOwnList)
{
    Tolva::Material* material = Keep(Make<Tolva::Material>());
    Mesh* mesh = Keep(Make<Mesh>());
    Tolva::GameObject* gameObject = Keep(Make<Tolva::GameObject>());
    const std::vector<Object*> materials = Tracked(MemoryProfilerStats::kTrackedMaterial);
    const std::vector<Object*> meshes = Tracked(MemoryProfilerStats::kTrackedMesh);
    // New objects are appended, so the one just made is expected at the back of its list.
    EXPECT_EQ(material, materials.back());
    EXPECT_EQ(mesh, meshes.back());
    // A game object has no tracked list, so registration does not give it an index.
    EXPECT_EQ(-1, gameObject->GetMemoryStatisticsIndex());
    for (int tracked = 0; tracked < MemoryProfilerStats::kTrackedClassCount; ++tracked)
    {
        const std::vector<Object*> list = Tracked(MemoryProfilerStats::TrackedClass(tracked));
        EXPECT_EQ(list.end(), std::find(list.begin(), list.end(), gameObject)) << tracked;
        for (Object* object : list)
            EXPECT_EQ(MemoryProfilerStats::kTrackedClassIDs[tracked], object->GetClassID()) << tracked;
    }
}

// Follows one game object through the asset and scene counts by calling ChangePersistence
// directly; the object's own persistent bit is not touched by the test.
TEST_F(MemoryProfilerStatsTest, ARunTimeGameObjectIsASceneGameObjectUntilItBecomesPersistent)
{
    MemoryProfilerStats& stats = *MemoryProfilerStats::Get();
    const uint32_t assets = stats.GetAssetCount(), scene = stats.GetSceneObjectCount(), sceneGameObjects = stats.GetSceneGameObjectCount();
    Tolva::GameObject* gameObject = Keep(Make<Tolva::GameObject>());
    Texture2D* texture = Keep(Make<Texture2D>());
    // Both objects are made at run time and count as scene objects, but only one of them is a game
    // object.
    EXPECT_EQ(scene + 2, stats.GetSceneObjectCount());
    EXPECT_EQ(sceneGameObjects + 1, stats.GetSceneGameObjectCount());
    EXPECT_EQ(assets, stats.GetAssetCount());

    // As the object model reports it, before the bit changes.
    stats.ChangePersistence(*gameObject, false, true);
    // The change moves the object from one side to the other: assets gain one, and both scene
    // counts lose one.
    EXPECT_EQ(assets + 1, stats.GetAssetCount());
    EXPECT_EQ(scene + 1, stats.GetSceneObjectCount());
    EXPECT_EQ(sceneGameObjects, stats.GetSceneGameObjectCount());
    // The counts have to be turned back because the object itself never became persistent: on
    // destruction UnregisterObject asks IsPersistent and subtracts from the scene side.
    stats.ChangePersistence(*gameObject, true, false);
    stats.ChangePersistence(*texture, false, false);   // no change
    EXPECT_EQ(assets, stats.GetAssetCount());
    EXPECT_EQ(scene + 2, stats.GetSceneObjectCount());
    EXPECT_EQ(sceneGameObjects + 1, stats.GetSceneGameObjectCount());

    // Reported from a loading thread: no count changes.
    std::thread([&] { stats.ChangePersistence(*gameObject, false, true); }).join();
    // The join above guarantees that the report has already been handled when the counts are read.
    EXPECT_EQ(assets, stats.GetAssetCount());
    EXPECT_EQ(scene + 2, stats.GetSceneObjectCount());

    Forget(gameObject);
    DestroySingleObject(gameObject);
    // The texture is still alive, which leaves one scene object above the baseline and no extra
    // game object.
    EXPECT_EQ(scene + 1, stats.GetSceneObjectCount());
    EXPECT_EQ(sceneGameObjects, stats.GetSceneGameObjectCount());
}

TEST_F(MemoryProfilerStatsTest, ClassCountsGrowWithZerosToTheHighestClassSeen)
{
    dynamic_array<uint32_t> before;
    MemoryProfilerStats::Get()->CopyClassCounts(before);
    const uint32_t textures = ClassCount(Texture2D::GetClassIDStatic());
    const uint32_t meshes = ClassCount(Mesh::GetClassIDStatic());
    Keep(Make<Texture2D>());
    Keep(Make<Texture2D>());
    Keep(Make<Mesh>());
    dynamic_array<uint32_t> after;
    MemoryProfilerStats::Get()->CopyClassCounts(after);
    // This has to be an assertion that stops the test, since the lines below index the array. Mesh
    // is class 43, so at least 44 slots are needed.
    ASSERT_GE(after.size(), size_t(Mesh::GetClassIDStatic()) + 1);
    EXPECT_EQ(textures + 2, after[Texture2D::GetClassIDStatic()]);
    EXPECT_EQ(meshes + 1, after[Mesh::GetClassIDStatic()]);
    // Every other class keeps its count; those newly covered start at zero.
    for (size_t classID = 0; classID < after.size(); ++classID)
    {
        if (int(classID) == Texture2D::GetClassIDStatic() || int(classID) == Mesh::GetClassIDStatic())
            continue;
        // The earlier copy may be shorter than the later one; a class beyond its end is expected
        // to be zero.
        EXPECT_EQ(classID < before.size() ? before[classID] : 0u, after[classID]) << classID;
    }
}

TEST_F(MemoryProfilerStatsTest, ObjectsMadeBeforeTheStatisticsAreCountedByThem)
{
    // The fixture's instance is removed first, so that the texture is made while nothing is
    // listening. The new instance can then learn of it only by walking the object map in Create.
    MemoryProfilerStats::Destroy();
    Texture2D* early = Make<Texture2D>();
    MemoryProfilerStats::Create();
    const std::vector<Object*> textures = Tracked(MemoryProfilerStats::kTrackedTexture2D);
    EXPECT_NE(textures.end(), std::find(textures.begin(), textures.end(), early));
    // The texture was not given to Keep, so the test destroys it. Its removal also shows that the
    // catch-up count stored a usable list index.
    DestroySingleObject(early);
    const std::vector<Object*> left = Tracked(MemoryProfilerStats::kTrackedTexture2D);
    EXPECT_EQ(left.end(), std::find(left.begin(), left.end(), early));
}

// Compares a collected frame with totals worked out independently from the loaded objects.
TEST_F(MemoryProfilerStatsTest, FramesReportTheTrackedTotalsObjectCountsAndClassCounts)
{
    Texture2D* texture = Keep(Make<Texture2D>());
    Keep(Make<Tolva::GameObject>());
    ProfilerStatistics statistics;
    CollectProfilerStatistics(statistics, 0);

    // Recomputed here from the objects themselves.
    uint32_t textures = 0;
    uint64_t textureBytes = 0;
    dynamic_array<Object*> all;
    Object::FindObjectsOfType(Texture2D::GetClassIDStatic(), all);
    for (Object* object : all)
    {
        // Only the exact class is counted, as in the tracked list, which matches class IDs by
        // equality and ignores derived classes.
        if (object->GetClassID() != Texture2D::GetClassIDStatic())
            continue;
        ++textures;
        textureBytes += uint64_t(object->GetRuntimeMemorySize());
    }
    // A size above zero keeps the comparison of bytes from passing with nothing but zeros.
    EXPECT_GT(texture->GetRuntimeMemorySize(), 0);
    EXPECT_EQ(textures, statistics.memoryCounts[0]);
    EXPECT_EQ(textureBytes, statistics.memoryCounts[1]);
    const MemoryProfilerStats& stats = *MemoryProfilerStats::Get();
    EXPECT_EQ(stats.GetAssetCount(), statistics.memoryCounts[10]);
    EXPECT_EQ(stats.GetSceneObjectCount(), statistics.memoryCounts[11]);
    EXPECT_EQ(stats.GetSceneGameObjectCount(), statistics.memoryCounts[12]);
    EXPECT_GE(statistics.memoryCounts[12], 1u);
    EXPECT_EQ(uint32_t(Object::GetLoadedObjectCount()), statistics.memoryCounts[13]);
    // Every loaded object is either an asset or a scene object, so the two counts have to add up
    // to the total.
    EXPECT_EQ(uint32_t(Object::GetLoadedObjectCount()), statistics.memoryCounts[10] + statistics.memoryCounts[11]);
    ASSERT_GT(statistics.classObjectCounts.size(), size_t(Texture2D::GetClassIDStatic()));
    EXPECT_EQ(textures, statistics.classObjectCounts[Texture2D::GetClassIDStatic()]);
}

// Four threads make and destroy textures while a fifth reads the totals. Whatever the
// interleaving, the list length, the stored indices and the class count have to come out exact.
TEST_F(MemoryProfilerStatsTest, ObjectsMadeAndDestroyedOnManyThreadsLeaveExactLists)
{
    const size_t textures = Tracked(MemoryProfilerStats::kTrackedTexture2D).size();
    const uint32_t classCount = ClassCount(Texture2D::GetClassIDStatic());
    std::atomic<bool> stop{false};
    // One thread reads the totals as frames do, a read every tenth of a millisecond, while the
    // others make and destroy. (Reading back to back, it took the creation lock again before the
    // makers woke, and kept them waiting for minutes under ThreadSanitizer.)
    std::thread reader([&] {
        MemoryProfilerStats::TrackedTotal totals[MemoryProfilerStats::kTrackedClassCount];
        while (!stop.load())
        {
            MemoryProfilerStats::Get()->GetTrackedTotals(totals);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    });
    std::vector<std::thread> makers;
    for (int t = 0; t < 4; ++t)
    {
        makers.emplace_back([] {
            std::vector<Texture2D*> made;
            // Each round makes four textures and destroys one, so 25 rounds make 100 and leave 75
            // for the final loop. Over four threads that is 400 made and 400 destroyed.
            for (int round = 0; round < 25; ++round)
            {
                for (int i = 0; i < 4; ++i)
                    made.push_back(Make<Texture2D>());
                // This is the oldest of the round's four. The other three were appended after it,
                // so it is usually not last in the list and its removal has to move another
                // object.
                DestroySingleObject(made[made.size() - 4]);
                made.erase(made.end() - 4);
            }
            for (Texture2D* texture : made)
                DestroySingleObject(texture);
        });
    }
    for (std::thread& maker : makers)
        maker.join();
    // The reader is stopped only after the makers are done, so it overlaps their whole run, and it
    // is joined before the final checks.
    stop = true;
    reader.join();
    const std::vector<Object*> left = Tracked(MemoryProfilerStats::kTrackedTexture2D);
    EXPECT_EQ(textures, left.size());
    // Each remaining object has to know its own position; an interrupted swap would show up here
    // even if the length were right.
    for (size_t i = 0; i < left.size(); ++i)
        EXPECT_EQ(int(i), left[i]->GetMemoryStatisticsIndex());
    EXPECT_EQ(classCount, ClassCount(Texture2D::GetClassIDStatic()));
}

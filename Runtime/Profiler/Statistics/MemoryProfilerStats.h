#pragma once

// The object counts the profiler's frames report: objects per class, assets, scene objects and
// scene game objects, and the live objects of five heavy classes, whose memory a frame sums. The
// object registry tells it of every object that enters or leaves the instance-ID map and of
// every change of persistence. Objects are made and destroyed on loading threads too: the
// tracked lists and the per-class counts change and are read under the object-creation lock.

#include "Runtime/BaseClasses/ObjectMemoryStatistics.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <atomic>
#include <cstdint>

class MemoryProfilerStats : public ObjectMemoryStatistics
{
public:
    enum TrackedClass
    {
        kTrackedTexture2D,
        kTrackedMesh,
        kTrackedMaterial,
        kTrackedAnimationClip,
        kTrackedAudioClip,
        kTrackedClassCount
    };
    static const int kTrackedClassIDs[kTrackedClassCount];   // 28, 43, 21, 74, 83

    // The number and the summed runtime memory size of one tracked class's live objects.
    struct TrackedTotal
    {
        uint32_t count;
        uint64_t bytes;
    };

    // Makes the instance under the profiler's root, counts the objects already in the map and
    // tells the registry to report to it; nothing when it exists.
    static void Create();
    // Stops the reports and frees the instance.
    static void Destroy();
    // The instance; null before Create and after Destroy.
    static MemoryProfilerStats* Get();

    void RegisterObject(Object& object) override;
    void UnregisterObject(Object& object) override;
    // Counted only on the main thread and for an object of the map.
    void ChangePersistence(Object& object, bool oldValue, bool newValue) override;

    // Each tracked class's count and bytes, in TrackedClass order.
    void GetTrackedTotals(TrackedTotal (&totals)[kTrackedClassCount]) const;
    // A copy of one tracked list (swap-removal: not in creation order).
    void CopyTrackedObjects(TrackedClass tracked, dynamic_array<Object*>& objects) const;
    // A copy of the per-class counts, indexed by class ID up to the highest class ID seen.
    void CopyClassCounts(dynamic_array<uint32_t>& counts) const;

    uint32_t GetAssetCount() const              { return m_AssetCount.load(std::memory_order_relaxed); }
    uint32_t GetSceneObjectCount() const        { return m_SceneObjectCount.load(std::memory_order_relaxed); }
    uint32_t GetSceneGameObjectCount() const    { return m_SceneGameObjectCount.load(std::memory_order_relaxed); }

private:
    MemoryProfilerStats();
    // One object counted in (+1) or out (-1) of the asset or the scene counts.
    void CountPersistence(const Object& object, bool persistent, int change);

    dynamic_array<Object*> m_Tracked[kTrackedClassCount];
    std::atomic<uint32_t> m_AssetCount;
    std::atomic<uint32_t> m_SceneObjectCount;
    std::atomic<uint32_t> m_SceneGameObjectCount;
    dynamic_array<uint32_t> m_ClassCounts;
};

/*
 * Times a derived-from test against dynamic_cast, and reference dereferencing against two hash
 * maps keyed by instance ID. All five benchmarks draw on one pool of objects, built once by
 * whichever benchmark runs first, before its timed loop begins. The class tests walk the pool in
 * its stored order, while the dereference tests walk a shuffled copy. Each timed pass counts its
 * hits and hands the count to DoNotOptimize, so the lookups can't be discarded as unused work.
 */
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <unordered_map>
#include <vector>

// The object model's two hot paths against what a C++ programmer would use instead: the class
// test (one bit of the derived-from map against dynamic_cast) and the reference dereference (the
// instance-ID map against std::unordered_map from ID to object).
namespace
{
// The base that both class tests ask about. It is marked abstract and the pool never produces it
// directly, so each hit comes through the derived class 28, which makes the tests cross an
// inheritance step.
class BenchTexture : public NamedObject
{
    TOLVA_DECLARE_OBJECT_CLASS(BenchTexture, NamedObject, 27, kObjectClassAbstract)
    BenchTexture(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
};

class BenchTexture2D : public BenchTexture
{
    TOLVA_DECLARE_OBJECT_CLASS(BenchTexture2D, BenchTexture, 28, kObjectClassNoFlags)
    BenchTexture2D(MemLabelId label, ObjectCreationMode mode) : BenchTexture(label, mode) {}
};

class BenchMesh : public NamedObject
{
    TOLVA_DECLARE_OBJECT_CLASS(BenchMesh, NamedObject, 43, kObjectClassNoFlags)
    BenchMesh(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
};

// Derives from EditorExtension rather than NamedObject, so the pool also holds misses from a
// different branch of the hierarchy.
class BenchGameObject : public EditorExtension
{
    TOLVA_DECLARE_OBJECT_CLASS(BenchGameObject, EditorExtension, 1, kObjectClassNoFlags)
    BenchGameObject(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
};

const int kObjectCount = 10000;

// Objects of three classes in a fixed scattered order.
const std::vector<Object*>& Objects()
{
    // The static's initializer runs once, and its order matters: memory and the registered
    // initializations come first, then the class registrations, then InitializeAllClasses, and
    // only then can Produce make objects by class ID.
    static std::vector<Object*> objects = [] {
        InitializeMemory();
        ExecuteInitializations();
        AddCoreClassRegistration(BenchTexture2D::RegisterClassCallbacks);
        AddCoreClassRegistration(BenchMesh::RegisterClassCallbacks);
        AddCoreClassRegistration(BenchGameObject::RegisterClassCallbacks);
        RegisterBuiltinClasses();
        Object::InitializeAllClasses();
        std::vector<Object*> made;
        // These must match the IDs declared by the three concrete classes above.
        const int classes[] = {28, 43, 1};
        uint32_t x = 2463534242u;
        for (int i = 0; i < kObjectCount; ++i)
        {
            // A xorshift step with a fixed seed, so each run gets the same mix while the branch
            // predictor sees no simple pattern. The state must not start at zero, as it would stay
            // zero. The first step gives 723471715, which is 1 modulo 3, so the first object is of
            // class 43.
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            made.push_back(Object::Produce(classes[x % 3], 0, kMemBaseObject, kObjectCreateDefault));
        }
        return made;
    }();
    return objects;
}

void ClassTestDerivedFromBitMap(benchmark::State& state)
{
    const std::vector<Object*>& objects = Objects();
    for (auto _ : state)
    {
        int textures = 0;
        for (Object* object : objects)
            textures += object->IsDerivedFrom(BenchTexture::GetClassIDStatic()) ? 1 : 0;
        benchmark::DoNotOptimize(textures);
    }
    // One item is one object tested, so the items-per-second figures of the two class tests
    // compare directly.
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}

void ClassTestDynamicCast(benchmark::State& state)
{
    const std::vector<Object*>& objects = Objects();
    for (auto _ : state)
    {
        int textures = 0;
        for (Object* object : objects)
            textures += dynamic_cast<BenchTexture*>(object) != nullptr ? 1 : 0;
        benchmark::DoNotOptimize(textures);
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}

// The objects in a shuffled order, as references are met in a scene.
std::vector<Object*> ShuffledObjects()
{
    // Copies the pointers, leaving the shared pool's order untouched for the class tests.
    std::vector<Object*> shuffled = Objects();
    // The fixed seed gives the same permutation on each call, so the three dereference benchmarks
    // visit the objects in the same order.
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    return shuffled;
}

void DereferenceInstanceIDMap(benchmark::State& state)
{
    const std::vector<Object*> objects = ShuffledObjects();
    // Built outside the timed loop, so only the conversion back to a pointer is measured.
    std::vector<PPtr<Object>> references(objects.begin(), objects.end());
    for (auto _ : state)
    {
        size_t found = 0;
        for (const PPtr<Object>& reference : references)
            found += static_cast<Object*>(reference) != nullptr ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}

void DereferenceUnorderedMap(benchmark::State& state)
{
    const std::vector<Object*> objects = ShuffledObjects();
    std::unordered_map<int, Object*> map;
    std::vector<int> ids;
    for (Object* object : objects)
    {
        map.emplace(object->GetInstanceID(), object);
        // The IDs are kept in shuffled order, so the lookups don't follow the map's own layout.
        ids.push_back(object->GetInstanceID());
    }
    for (auto _ : state)
    {
        size_t found = 0;
        for (int id : ids)
        {
            std::unordered_map<int, Object*>::const_iterator it = map.find(id);
            // The end test comes first because the iterator of a missed lookup must not be read.
            found += it != map.end() && it->second != nullptr ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}

// The same table grown from 32 buckets, to show what the start-up size of 131,072 costs in cache.
void DereferenceGrownMap(benchmark::State& state)
{
    const std::vector<Object*> objects = ShuffledObjects();
    InstanceIdToObjectPtrHashMap map(kMemSTL);
    // Both marker keys are set before the first insert, and no object's instance ID may equal
    // either of them.
    map.set_empty_key(-1);
    map.set_deleted_key(-2);
    std::vector<int> ids;
    for (Object* object : objects)
    {
        map.insert(std::make_pair(object->GetInstanceID(), object));
        ids.push_back(object->GetInstanceID());
    }
    for (auto _ : state)
    {
        size_t found = 0;
        for (int id : ids)
        {
            InstanceIdToObjectPtrHashMap::iterator it = map.find(id);
            found += it != map.end() && it->second != nullptr ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
}

BENCHMARK(ClassTestDerivedFromBitMap);
BENCHMARK(ClassTestDynamicCast);
BENCHMARK(DereferenceInstanceIDMap);
BENCHMARK(DereferenceUnorderedMap);
BENCHMARK(DereferenceGrownMap);

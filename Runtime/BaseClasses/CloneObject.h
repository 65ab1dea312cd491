#pragma once

// Deep copies of objects at run time, as a script's Instantiate makes them. Cloning a game object,
// or any component of one, copies the game object with all its components and, recursively, all
// its children with theirs; any other object is copied alone. Inside the copied set every
// reference from one copied object to another names the copy; references to anything outside
// (assets, other scene objects, the source's parent) are kept. The returned copy is named after
// its source with "(Clone)" appended; the copies are woken together as objects made from code, in
// the order of the awake-from-load queue. Main thread only.

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Object;
struct Quaternionf;
struct Vector3f;

// The (source, copy) instance IDs of one cloning, one pair per copied object: filled in production
// order, then sorted by source ID for binary searches.
class CloneRemapTable
{
public:
    struct Pair
    {
        int32_t sourceID;
        int32_t cloneID;
    };
    typedef dynamic_array<Pair>::const_iterator const_iterator;

    explicit CloneRemapTable(MemLabelId label = kMemTempAlloc) : m_Pairs(label) {}

    void    Reserve(size_t count)               { m_Pairs.reserve(count); }
    void    Add(int32_t sourceID, int32_t cloneID) { m_Pairs.push_back(Pair{sourceID, cloneID}); }
    void    Sort();                             // by ascending source ID
    int32_t FindClone(int32_t sourceID) const;  // binary search of a sorted table; 0 when absent
    size_t  size() const                        { return m_Pairs.size(); }
    bool    empty() const                       { return m_Pairs.empty(); }
    const Pair& operator[](size_t i) const      { return m_Pairs[i]; }
    const_iterator begin() const                { return m_Pairs.begin(); }
    const_iterator end() const                  { return m_Pairs.end(); }

private:
    dynamic_array<Pair> m_Pairs;
};

// Redirects every reference to a copied source to its copy; other references stay.
class CloneRemapFunctor : public GenerateIDFunctor
{
public:
    explicit CloneRemapFunctor(const CloneRemapTable& table) : m_Table(table) {}
    int32_t GenerateInstanceID(int32_t oldInstanceID, TransferMetaFlags) override;

private:
    const CloneRemapTable& m_Table;
};

// The woken copy of source, or null (none when source is null).
Object* CloneObject(Object& source);
// The same, with the copy's transform placed at the world position and rotation before waking.
Object* CloneObject(Object& source, const Vector3f& position, const Quaternionf& rotation);
// The placed copy, not yet woken: the caller finishes its own set-up of the copies listed in the
// table, then calls AwakeClonedObjects. Opens no "Instantiate" marker of its own.
Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation, CloneRemapTable& table);
// Wakes every copy of the table (hide flags cleared, made-from-code mode); copies that no longer
// exist are passed over.
void AwakeClonedObjects(const CloneRemapTable& table);

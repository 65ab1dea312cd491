#pragma once

// The marking state of the unused-asset collector, and the calls through which classes report
// what they reference. One collection lists every loaded object as an entry, marks the roots,
// follows references from marked entries and destroys the entries left unmarked. A class whose
// references are not all in its serialized fields reports them from its marking function with
// MarkInstanceIDAsRoot. Main thread only.

#include "Runtime/Containers/DenseHashMap.h"
#include "Runtime/Serialize/RemapPPtrTransfer.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <atomic>
#include <cstdint>

class Object;
struct MonoLivenessState;

// One candidate object: its pointer and a packed word of its class ID (bits 0-28), the marked
// bit (29), the persistent bit (30) and hide flag 32 (31).
struct GarbageCollectorObjectEntry
{
    enum : uint32_t
    {
        kClassIDMask = 0x1FFFFFFFu,
        kMarkedBit = 1u << 29,
        kPersistentBit = 1u << 30,
        kDontUnloadBit = 1u << 31,
    };

    Object* object;
    uint32_t bits;

    int  GetClassID() const                 { return static_cast<int>(bits & kClassIDMask); }
    bool IsMarked() const                   { return (bits & kMarkedBit) != 0; }
    bool IsPersistent() const               { return (bits & kPersistentBit) != 0; }
    bool HasDontUnloadFlag() const          { return (bits & kDontUnloadBit) != 0; }
    void SetMarked(bool marked)             { bits = marked ? (bits | kMarkedBit) : (bits & ~kMarkedBit); }
};

// The shared state of one collection.
struct GarbageCollectorState
{
    GarbageCollectorState(bool followScriptReferences, bool pushAll);

    dynamic_array<GarbageCollectorObjectEntry> entries;
    dynamic_array<uint32_t> rootList;           // marked entries still to be scanned
    std::atomic<int32_t> rootCounter;           // root-list items not yet claimed
    DenseHashMap<int, uint32_t> mapping;        // instance ID -> index of an unmarked entry
    int32_t objectCountAtStart;
    bool followScriptReferences;
    bool pushAll;                               // leaf classes are queued too (snapshots)
};

struct GarbageCollectorThreadState;

// The reference visit's functor: every reference it is handed is marked, and kept unchanged.
class MarkInstanceIDCallback : public GenerateIDFunctor
{
public:
    explicit MarkInstanceIDCallback(GarbageCollectorThreadState& state) : m_State(state) {}
    int32_t GenerateInstanceID(int32_t oldInstanceID, TransferMetaFlags metaFlags) override;

private:
    GarbageCollectorThreadState& m_State;
};

// One marking pass; every marking function receives it.
struct GarbageCollectorThreadState
{
    explicit GarbageCollectorThreadState(GarbageCollectorState& state);
    GarbageCollectorThreadState(const GarbageCollectorThreadState&) = delete;
    GarbageCollectorThreadState& operator=(const GarbageCollectorThreadState&) = delete;

    MonoLivenessState* liveness;                // null without a walk of the managed heap
    GarbageCollectorState& state;
    dynamic_array<uint32_t> markStack;
    uint32_t rootsProcessed;
    float markingTime;                          // seconds
    MarkInstanceIDCallback markCallback;
    RemapPPtrTransfer transfer;                 // visits references without writing them back
};

// The classes whose objects are marked when reached but never scanned for references.
bool IsCollectorLeafClass(int classID);

// Sets the entry's marked bit and pushes it on the stack, unless it is of a leaf class and push
// all is off.
void MarkEntryAndQueue(GarbageCollectorState& state, dynamic_array<uint32_t>& stack, uint32_t entryIndex);
// Marks the object of the instance ID as reachable; nothing for 0, for an ID without an entry and
// for an entry already marked.
void MarkInstanceIDAsRoot(int instanceID, GarbageCollectorThreadState& state);
void MarkObjectAsRoot(const Object* object, GarbageCollectorThreadState& state);

// A class's fast marking path, used instead of the visit of its serialized references. Classes
// above the object model register theirs at class initialisation.
typedef void (*CollectorMarkFunction)(Object& object, GarbageCollectorThreadState& state);
void RegisterCollectorMarkFunction(int classID, CollectorMarkFunction function);   // null removes it
CollectorMarkFunction GetCollectorMarkFunction(int classID);                        // null when none

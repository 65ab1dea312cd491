/*
 * Implements the per-object side of Object: how it learns about its memory block, its event list
 * and its link to a managed wrapper. AllocateProducedObjectBlock notes the new block per thread,
 * and the constructor running in that block uses the note to settle whether the object has an
 * allocation root, which later decides its memory label. Event entries come from one shared pool
 * that the start-up registry creates, so events can be added only after that. The weak and strong
 * handle switches both work through SetCachedScriptingObject and depend on when it leaves the
 * handle alone.
 */
#include "Runtime/BaseClasses/BaseObject.h"

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ObjectMemoryStatistics.h"
#include "Runtime/BaseClasses/ObjectScriptingInterface.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/MemoryProfiler.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/MemoryPool.h"

// Taken from the pool as raw memory and filled by assignment, so it must not gain members that
// need a constructor or destructor.
struct Object::EventEntry
{
    void* userData;
    EventEntry* next;
    EventCallback callback;
};

namespace
{
// The pool of every object's event entries; main thread only, so it has no guard.
MemoryPool* gEventPool = nullptr;

void CreateEventPool(void*)
{
    if (gEventPool == nullptr)
        gEventPool = TOLVA_NEW(MemoryPool, kMemBaseObject)(false, "EventManager", static_cast<int>(sizeof(Object::EventEntry)), 4096, kMemBaseObject);
}

void DestroyEventPool(void*)
{
    TOLVA_DELETE(gEventPool, kMemBaseObject);
    // Back to null so that a later AddEvent reports an error instead of using a deleted pool, and
    // CreateEventPool can make a new one.
    gEventPool = nullptr;
}

InitCleanupRegistration gEventPoolRegistration(CreateEventPool, DestroyEventPool, 0);

// The allocator of the label, when it serves the address; null otherwise (an object that is not a
// heap block of its label, such as one embedded in another, has no header to ask).
BaseAllocator* AllocatorServing(MemLabelId label, const void* address)
{
    BaseAllocator* allocator = GetMemoryManager().GetAllocator(label);
    return allocator != nullptr && allocator->Contains(address) ? allocator : nullptr;
}

// The block AllocateProducedObjectBlock gave this thread last, until an object is constructed in it.
thread_local const void* tProducedBlock = nullptr;

// As AllocatorServing, for the block just produced: the memory manager names the allocator of a new
// block without asking each one whether it holds the address.
BaseAllocator* AllocatorServingProducedBlock(MemLabelId label, const void* address)
{
    // Only for a block fresh from the allocation; other addresses go through AllocatorServing,
    // which checks containment.
    MemoryManager& manager = GetMemoryManager();
    BaseAllocator* allocator = manager.GetAllocator(label);
    return allocator != nullptr && manager.GetAllocatorOfNewBlock(address, label) == allocator ? allocator : nullptr;
}
}

void* AllocateProducedObjectBlock(size_t size, MemLabelId label, const char* className)
{
    void* block = operator new(size, label, 16, "Objects", className, __FILE__, __LINE__);
    // A failed allocation stores null here, which matches no object under construction, and the
    // caller gets the null back.
    tProducedBlock = block;
    return block;
}

// The object starts with instance ID 0 and class ID 0; both are filled in after construction. Only
// the low 12 bits of the label's identifier are kept, not an owner the label may carry.
Object::Object(MemLabelId label, ObjectCreationMode)
    : m_InstanceID(0)
    , m_MemoryLabelIdentifier(static_cast<uint32_t>(label.identifier) & 0xFFFu)
    , m_HasAllocationRoot(0)
    , m_TemporaryFlags(0)
    , m_HideFlags(0)
    , m_IsPersistent(0)
    , m_CachedClassID(0)
    , m_EventList(nullptr)
    , m_CachedScriptingObject(nullptr)
    , m_GCHandle(0)
    , m_MemoryStatisticsIndex(-1)
{
    const MemLabelId plain = CreateMemLabel(label.identifier);
    BaseAllocator* allocator;
    // True when the Object part lies at the very start of the block this thread produced last. An
    // embedded object takes the slower search instead.
    if (tProducedBlock == this)
    {
        // Cleared at once, so a later object built at the same address is not mistaken for a
        // freshly produced one.
        tProducedBlock = nullptr;
        // A dual-thread label's allocator gave the block and keeps its root word.
        if (GetMemoryManager().IsDualThreadLabel(plain))
        {
            m_HasAllocationRoot = 1;
            return;
        }
        allocator = AllocatorServingProducedBlock(plain, this);
    }
    else
    {
        allocator = AllocatorServing(plain, this);
    }
    // Without a serving allocator or a profiler header there is no root word before the object,
    // and code that reads one must not try.
    m_HasAllocationRoot = allocator != nullptr && allocator->GetProfilerHeader(this) != nullptr;
}

void Object::RegisterClassA()
{
    // Superclass -1 and a null factory mark the root class, which has no base and cannot be
    // produced.
    RegisterClassA(GetClassIDStatic(), -1, GetClassStringStatic(), static_cast<int>(sizeof(Object)), nullptr, IsAbstract(), IsSealedClass());
}

Object* Object::CalculateCachedClassID(Object* object)
{
    // Must run on a fully constructed object: inside Object's constructor the virtual call would
    // give Object's own 0. The mask matches the 11-bit field, which holds up to 2047.
    object->m_CachedClassID = static_cast<uint32_t>(object->GetClassIDVirtualInternal()) & 0x7FFu;
    return object;
}

void Object::SetIsPersistent(bool persistent)
{
    // The statistics are told first, while IsPersistent() still returns the old state.
    if (ObjectMemoryStatistics* statistics = GetObjectMemoryStatistics())
        statistics->ChangePersistence(*this, IsPersistent(), persistent);
    m_IsPersistent = persistent ? 1u : 0u;
}

MemLabelId Object::GetMemoryLabel() const
{
    const MemLabelIdentifier identifier = static_cast<MemLabelIdentifier>(m_MemoryLabelIdentifier);
    return m_HasAllocationRoot ? CreateMemLabel(identifier, static_cast<const void*>(this)) : CreateMemLabel(identifier);
}

int64_t Object::GetRuntimeMemorySize() const
{
    BaseAllocator* allocator = GetMemoryManager().GetAllocatorContainingPtr(this);
    if (allocator == nullptr)
        return 0;
    ProfilerAllocationHeader* header = allocator->GetProfilerHeader(this);
    // Either the allocator keeps no header for the block or the header names no root; both count
    // as 0 bytes.
    if (header == nullptr || *header == nullptr)
        return 0;
    return static_cast<int64_t>((*header)->accumulatedSize.load(std::memory_order_relaxed));
}

void Object::AddEvent(EventCallback callback, void* userData)
{
    if (gEventPool == nullptr)
    {
        ErrorStringObject("Object events cannot be added before the engine's start-up registry has run", m_InstanceID);
        return;
    }
    EventEntry* entry = static_cast<EventEntry*>(gEventPool->Allocate());
    // When the pool cannot supply an entry, the event is not registered and nothing is logged.
    if (entry == nullptr)
        return;
    entry->userData = userData;
    entry->next = m_EventList;
    entry->callback = callback;
    // Pushed at the front: adding A and then B makes InvokeEvent call B before A.
    m_EventList = entry;
}

void Object::RemoveEvent(EventCallback callback, void* userData)
{
    // The link is the address of the pointer that leads to the entry, either the list head or the
    // previous entry's next, so removing the first entry needs no special case.
    for (EventEntry** link = &m_EventList; *link != nullptr; link = &(*link)->next)
    {
        EventEntry* entry = *link;
        if (entry->callback == callback && entry->userData == userData)
        {
            *link = entry->next;
            gEventPool->Deallocate(entry);
            return;
        }
    }
}

bool Object::HasEvent(EventCallback callback, void* userData) const
{
    for (const EventEntry* entry = m_EventList; entry != nullptr; entry = entry->next)
    {
        if (entry->callback == callback && entry->userData == userData)
            return true;
    }
    return false;
}

void Object::InvokeEvent(int eventCode)
{
    EventEntry* entry = m_EventList;
    while (entry != nullptr)
    {
        // Read before the call because the callback may remove its own entry and return it to the
        // pool. Entries added by a callback go to the front and are not reached in this pass.
        EventEntry* next = entry->next;
        entry->callback(entry->userData, this, eventCode);
        entry = next;
    }
}

void Object::ReleaseEvents()
{
    while (m_EventList != nullptr)
    {
        EventEntry* next = m_EventList->next;
        gEventPool->Deallocate(m_EventList);
        m_EventList = next;
    }
}

void Object::SetCachedScriptingObject(MonoObject* wrapper)
{
    ObjectScriptingInterface* scripting = GetObjectScriptingInterface();
    if (wrapper != nullptr)
    {
        if (scripting == nullptr)
        {
            ErrorStringObject("A managed wrapper cannot be attached without a scripting runtime", m_InstanceID);
            return;
        }
        // Overwrites the handle field without freeing what it held, which is why RevertWeakHandle
        // frees and clears its weak handle before attaching.
        m_GCHandle = scripting->GCHandleNew(wrapper);
        m_CachedScriptingObject = wrapper;
        return;
    }
    // A handle without a cached wrapper is a weak one and stays untouched; SetupWeakHandle allows
    // for this.
    if (m_CachedScriptingObject == nullptr)
        return;
    if (scripting != nullptr)
    {
        // The wrapper's pointer back to this object is cleared while the handle still keeps the
        // wrapper alive.
        scripting->SetCachedPtrOnScriptingWrapper(m_CachedScriptingObject, nullptr);
        scripting->GCHandleFree(m_GCHandle);
    }
    m_CachedScriptingObject = nullptr;
    m_GCHandle = 0;
}

void Object::SetupWeakHandle()
{
    ObjectScriptingInterface* scripting = GetObjectScriptingInterface();
    if (m_GCHandle == 0 || scripting == nullptr)
        return;
    // Made while the old handle still exists, since the target is read through it.
    const uint32_t weak = scripting->GCHandleWeakNew(scripting->GCHandleGetTarget(m_GCHandle));
    SetCachedScriptingObject(nullptr);
    // A handle without a cached wrapper is not freed by the line above; free it here.
    if (m_GCHandle != 0)
        scripting->GCHandleFree(m_GCHandle);
    m_GCHandle = weak;
}

bool Object::RevertWeakHandle()
{
    ObjectScriptingInterface* scripting = GetObjectScriptingInterface();
    if (m_GCHandle == 0 || scripting == nullptr)
        return false;
    MonoObject* target = scripting->GCHandleGetTarget(m_GCHandle);
    // The weak handle is used up whether or not the wrapper survived. If it was collected, the
    // object is left with no handle and the result is false.
    scripting->GCHandleFree(m_GCHandle);
    m_GCHandle = 0;
    if (target == nullptr)
        return false;
    SetCachedScriptingObject(target);
    return true;
}

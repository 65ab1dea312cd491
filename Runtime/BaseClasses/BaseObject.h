#pragma once

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/Containers/DenseHashMap.h"
#include "Runtime/Utilities/TolvaString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>
#include <type_traits>

typedef struct _MonoObject MonoObject;
template<int kSwap> class StreamedBinaryRead;
template<int kSwap> class StreamedBinaryWrite;
class SafeBinaryRead;
class ProxyTransfer;
class RemapPPtrTransfer;

// A registered event: callback(user data, the sending object, event code).
typedef void (*EventCallback)(void* userData, void* sender, int eventCode);

// Event codes this area sends.
enum ObjectEventCode
{
    kWillDestroyEvent = 2, // the object is being destroyed
};

// The instance-ID map's hash: objects made one after another take IDs two apart, so IDs are taken
// in runs of four consecutive even values (a bucket each, four buckets to a cache line), and the
// integer hash of the run scatters runs over the table. An object and its components, and a level
// made or destroyed in order, then touch a line per four objects instead of one each.
struct InstanceIdHash
{
    uint32_t operator()(int instanceID) const { return WithinRun(OfRun(instanceID), instanceID); }
    // The hash in two steps, for a caller that hashes the four IDs of a run once: the run's part,
    // then an ID's place in it.
    static uint32_t OfRun(int instanceID)
    {
        return IntegerHashFunction<int>()(static_cast<int>(static_cast<uint32_t>(instanceID) >> 3)) << 2;
    }
    static uint32_t WithinRun(uint32_t runHash, int instanceID)
    {
        return runHash | ((static_cast<uint32_t>(instanceID) >> 1) & 3u);
    }
    // Whether the two IDs start their look-ups in one cache line: the IDs of one run.
    static bool ShareFirstLine(int a, int b)
    {
        return (static_cast<uint32_t>(a) >> 3) == (static_cast<uint32_t>(b) >> 3);
    }
};

// Instance ID -> object. Empty key -1, deleted key -2.
typedef DenseHashMap<int, Object*, InstanceIdHash> InstanceIdToObjectPtrHashMap;

// The root of every engine object: its instance ID, one packed word of per-object bits, its event
// list and its link to the managed wrapper. Objects are produced by class ID (Produce) or given an
// ID with AllocateAndAssignInstanceID, and destroyed only through the functions of
// ObjectLifetime.h; the destructor itself releases nothing.
class Object
{
public:
    // One registered class.
    struct RTTI
    {
        RTTI* base;             // null for Object
        ObjectFactory factory;  // null for Object; abstract classes produce null
        int classID;
        const char* className;  // not owned
        int size;
        bool isAbstract;
        bool isSealed;
        bool isDeprecated;      // set by MarkDeprecated
    };

    enum { kMaxClassID = 327 }; // the derived-from map's side once the classes are initialised

    // Class-level answers (the same set every engine class declares with TOLVA_DECLARE_OBJECT_CLASS).
    static constexpr int GetClassIDStatic()      { return 0; }
    static const char* GetClassStringStatic()    { return "Object"; }
    static const char* GetTypeString()           { return "Object"; }
    static const char* GetPPtrTypeString()       { return "PPtr<Object>"; }
    static constexpr bool IsAbstract()           { return true; }
    static constexpr bool IsSealedClass()        { return false; }
    static Object* PRODUCE(MemLabelId, ObjectCreationMode) { return nullptr; }
    static void RegisterClassA();                // Object itself, without base or factory

    // The mode is for Produce; the constructor only records the label.
    Object(MemLabelId label, ObjectCreationMode mode);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Identity.
    int  GetInstanceID() const                  { return m_InstanceID; }
    bool IsInstanceIDCreated() const            { return m_InstanceID != 0; }
    int  GetClassID() const                     { return static_cast<int>(m_CachedClassID); }
    static Object* CalculateCachedClassID(Object* object); // stores the class-ID slot's answer
    bool IsDerivedFrom(int classID) const       { return IsDerivedFromClassID(GetClassID(), classID); }
    const char* GetClassNameA() const           { return ClassIDToString(GetClassID()); } // "" when unregistered

    // Flags.
    int  GetHideFlags() const                   { return static_cast<int>(m_HideFlags); }
    void SetHideFlagsObjectOnly(int flags)      { m_HideFlags = static_cast<uint32_t>(flags) & 63u; }
    bool TestHideFlag(int mask) const           { return (GetHideFlags() & mask) == mask; }  // all of mask; false for bits above 63
    bool TestHideFlagAny(int mask) const        { return (GetHideFlags() & mask) != 0; }
    void SetTemporaryFlags(int flags)           { m_TemporaryFlags = static_cast<uint32_t>(flags) & 1u; }
    int  GetTemporaryFlags() const              { return static_cast<int>(m_TemporaryFlags); }
    bool IsPersistent() const                   { return m_IsPersistent != 0; }

    // Memory.
    int  GetMemoryLabelIdentifier() const       { return static_cast<int>(m_MemoryLabelIdentifier); }
    MemLabelId GetMemoryLabel() const;          // charged to the object itself when it is a root
    int  GetMemoryStatisticsIndex() const       { return m_MemoryStatisticsIndex; }
    void SetMemoryStatisticsIndex(int index)    { m_MemoryStatisticsIndex = index; } // the memory statistics' own slot

    // Events (main thread; later additions run first, duplicates allowed). Entries come from one
    // pool of the start-up registry.
    struct EventEntry;
    void AddEvent(EventCallback callback, void* userData);
    void RemoveEvent(EventCallback callback, void* userData); // the first match only
    bool HasEvent(EventCallback callback, void* userData) const;
    void InvokeEvent(int eventCode);            // a callback may remove its own entry
    bool HasEvents() const                      { return m_EventList != nullptr; }

    // Scripting link.
    MonoObject* GetCachedScriptingObject() const { return m_CachedScriptingObject; }
    uint32_t GetGCHandle() const                { return m_GCHandle; }
    void SetupWeakHandle();                     // keeps only a weak handle, drops the wrapper
    bool RevertWeakHandle();                    // back to a strong handle; whether the wrapper lived

    void SetNameCpp(const TolvaStr& name)       { SetName(name.c_str()); }

    // Virtual operations.
    virtual void MainThreadCleanup() {}
    virtual void AwakeFromLoad(AwakeFromLoadMode) {}
    virtual void AwakeFromLoadThreaded() {}
    virtual void CheckConsistency() {}
    virtual void Reset() {}
    virtual void SmartReset() {}
    virtual const char* GetName() const         { return ""; }
    virtual void SetName(const char*) {}
    virtual bool ShouldIgnoreInGarbageDependencyTracking() { return false; }
    virtual void SetHideFlags(int flags)        { SetHideFlagsObjectOnly(flags); }
    virtual int64_t GetRuntimeMemorySize() const; // bytes charged to the object's root, 0 without one
    virtual void SetCachedScriptingObject(MonoObject* wrapper); // null detaches the wrapper
    virtual bool GetNeedsPerObjectTypeTree() const { return false; }
    // One redirect per transfer kind; a stored class overrides them all with
    // TOLVA_DECLARE_OBJECT_SERIALIZE, so that its own Transfer runs. Object stores nothing.
    virtual void VirtualRedirectTransfer(StreamedBinaryWrite<1>&) {}
    virtual void VirtualRedirectTransfer(SafeBinaryRead&) {}
    virtual void VirtualRedirectTransfer(StreamedBinaryRead<1>&) {}
    virtual void VirtualRedirectTransfer(ProxyTransfer&) {}
    virtual void VirtualRedirectTransfer(RemapPPtrTransfer&) {}
    virtual void VirtualRedirectTransfer(StreamedBinaryRead<0>&) {}
    virtual void VirtualRedirectTransfer(StreamedBinaryWrite<0>&) {}

    // Stored state: Object has none.
    template<class TransferFunction>
    void Transfer(TransferFunction&) {}

    // Class registry (ClassRegistry.cpp).
    static void RegisterClassA(int classID, int superClassID, const char* name, int size, ObjectFactory factory,
                               bool isAbstract, bool isSealed); // a second registration changes nothing
    static void MarkDeprecated(int classID);
    static void InitializeAllClasses();         // registers every stored class, builds the derived-from map
    static void CallInitializeClass();
    static void CallPostInitializeClass();
    static void CleanupAllClasses();            // every cleanup, then frees the callback table
    static bool IsValidClassID(int classID)     { return classID >= 0 && classID < ms_MaxClassID; }
    static bool IsDerivedFromClassID(int classID, int baseClassID)
    {
        if (static_cast<unsigned>(classID) >= static_cast<unsigned>(ms_MaxClassID) ||
            static_cast<unsigned>(baseClassID) >= static_cast<unsigned>(ms_MaxClassID))
            return false;
        const unsigned bit = static_cast<unsigned>(classID) * kMaxClassID + static_cast<unsigned>(baseClassID);
        return (ms_IsDerivedFromBitMap[bit >> 5] >> (bit & 31)) & 1u;
    }
    static const char* ClassIDToString(int classID);           // "" when unregistered
    static int StringToClassID(const char* name);              // exact; -1 when unknown
    static int StringToClassID(const TolvaStr& name)           { return StringToClassID(name.c_str()); }
    static int StringToClassIDCaseInsensitive(const TolvaStr& name); // ASCII folding, name order; -1
    static int GetSuperClassID(int classID);                   // 0 for Object and unregistered IDs
    static bool IsClassIDSealed(int classID);
    static bool IsClassIDDeprecated(int classID);
    static RTTI* ClassIDToRTTI(int classID);                   // null when unregistered
    // Appends, in ascending class ID, every registered class derived from classID (itself included).
    static void FindAllDerivedClasses(int classID, dynamic_array<int>& result, bool onlyNonAbstract);
    static int GetMaxClassID()                  { return ms_MaxClassID; }

    // Produces an object of the class; instance ID 0 assigns a fresh run-time ID. Null for unknown
    // or abstract classes.
    static Object* Produce(int classID, int instanceID, MemLabelId label, ObjectCreationMode mode);

    // Instance IDs (InstanceIDs.cpp).
    static Object* AllocateAndAssignInstanceID(Object* object);       // takes the lock
    static Object* AllocateAndAssignInstanceIDNoLock(Object* object);
    static void RegisterInstanceID(Object* object);                   // under its stored ID; takes the lock
    static void RegisterInstanceIDNoLock(Object* object);
    static void InsertObjectInMap(Object* object);                    // no lock, no class ID
    static void DoneLoadingManagers();                                // counter to -10000 when above it
    static Object* IDToPointer(int instanceID)                        // no lock; main thread
    {
        if (ms_IDToPointer == nullptr)
            return nullptr;
        InstanceIdToObjectPtrHashMap::iterator it = ms_IDToPointer->find(instanceID);
        return it != ms_IDToPointer->end() ? it->second : nullptr;
    }
    static Object* IDToPointerNoThreadCheck(int instanceID)           { return IDToPointer(instanceID); }
    // Asks the cache for the map slot a lookup of the ID starts at; reads and changes nothing.
    // No lock: the main thread, or a holder of the creation lock. Always inlined, as the map's
    // prefetch is: a call the compiler finds free of effects is dropped.
    __attribute__((always_inline)) static void PrefetchInstanceIDSlot(int instanceID)
    {
        if (ms_IDToPointer != nullptr)
            ms_IDToPointer->prefetch(instanceID);
    }
    static Object* IDToPointerThreadSafe(int instanceID);             // under the lock
    static int GetLoadedObjectCount();
    static InstanceIdToObjectPtrHashMap* GetIDToPointerMapInternal()  { return ms_IDToPointer; }
    static void CheckInstanceIDsLoaded(int* instanceIDs, int count);  // zeroes the loaded ones; lock held
    static void RegisterDestroyedCallback(void (*callback)(int instanceID)); // replaces; null removes
    static void StaticInitialize();                                   // creates the instance-ID map
    static void StaticDestroy();

    // Type queries over live objects (main thread). Sorting sorts the whole output by instance ID.
    static void FindObjectsOfType(int classID, dynamic_array<Object*>& result, bool sorted = false);
    static void FindInstanceIDsOfType(int classID, dynamic_array<int>& result, bool sorted = false);
    // The class IDs end with -1; each object once, unsorted.
    static void FindObjectsOfTypes(dynamic_array<Object*>& result, int classID, ...);
    static void FindInstanceIDsOfTypes(dynamic_array<int>& result, int classID, ...);
    static bool FindAnyObjectOfType(int classID);

protected:
    virtual ~Object() {}
    virtual int GetClassIDVirtualInternal() const { return 0; }
    // The label for a member container made while the object is constructed: the given label with
    // the owner read from the object's root word (a produced object's own root), so the container
    // need not look up the current root. Without a root word, or with an empty one, the label has no
    // owner and the container takes the current root.
    MemLabelId GetMemberLabel(MemLabelId label) const
    {
        return m_HasAllocationRoot ? CreateMemLabel(label, static_cast<const ProfilerAllocationHeader*>(static_cast<const void*>(this)) - 1) : label;
    }

private:
    friend class PersistentManager;
    friend class SerializedFile;
    friend void PrepareObjectsForDeletion(Object* const* objects, uint32_t count);
    friend void DeleteObjectMemory(Object* object);

    void SetIsPersistent(bool persistent);      // tells the memory statistics, then stores the bit
    void ReleaseEvents();                       // returns every entry to the pool
    static void AssignNextRuntimeInstanceID(Object* object);

    int32_t m_InstanceID;
    uint32_t m_MemoryLabelIdentifier : 12;
    uint32_t m_HasAllocationRoot : 1;
    uint32_t m_TemporaryFlags : 1;
    uint32_t m_HideFlags : 6;
    uint32_t m_IsPersistent : 1;
    uint32_t m_CachedClassID : 11;
    EventEntry* m_EventList;
    MonoObject* m_CachedScriptingObject;
    uint32_t m_GCHandle;                // beside the index: no padding, 40 bytes in all
    int32_t m_MemoryStatisticsIndex;

    static InstanceIdToObjectPtrHashMap* ms_IDToPointer;
    static int ms_MaxClassID;
    static uint32_t* ms_IsDerivedFromBitMap;
};

// Inside the class body of a class with stored fields: its redirect slots, defined in its .cpp with
// TOLVA_IMPLEMENT_OBJECT_SERIALIZE (ObjectSerialize.h).
#define TOLVA_DECLARE_OBJECT_SERIALIZE()                                    \
public:                                                                     \
    void VirtualRedirectTransfer(StreamedBinaryWrite<1>& transfer) override; \
    void VirtualRedirectTransfer(SafeBinaryRead& transfer) override;         \
    void VirtualRedirectTransfer(StreamedBinaryRead<1>& transfer) override;  \
    void VirtualRedirectTransfer(ProxyTransfer& transfer) override;          \
    void VirtualRedirectTransfer(RemapPPtrTransfer& transfer) override;      \
    void VirtualRedirectTransfer(StreamedBinaryRead<0>& transfer) override;  \
    void VirtualRedirectTransfer(StreamedBinaryWrite<0>& transfer) override;

// Stores the four functions at the class ID; logs when the entry already holds any.
void RegisterInitializeClassCallback(int classID, ClassCallbackFunction registerClass, ClassCallbackFunction initializeClass,
                                     ClassCallbackFunction postInitializeClass, ClassCallbackFunction cleanupClass);

namespace ObjectClassDetail
{
#define TOLVA_OWN_CLASS_STATIC(Name)                                                        \
    template<class T, class = void> struct Has##Name : std::false_type {};                  \
    template<class T> struct Has##Name<T, std::void_t<decltype(&T::Name)>> : std::true_type {}; \
    template<class T> ClassCallbackFunction Own##Name()                                      \
    {                                                                                        \
        if constexpr (!Has##Name<T>::value)                                                  \
            return nullptr;                                                                  \
        else if constexpr (Has##Name<typename T::Super>::value)                              \
            return &T::Name == &T::Super::Name ? nullptr : &T::Name;                         \
        else                                                                                 \
            return &T::Name;                                                                 \
    }
TOLVA_OWN_CLASS_STATIC(InitializeClass)
TOLVA_OWN_CLASS_STATIC(PostInitializeClass)
TOLVA_OWN_CLASS_STATIC(CleanupClass)
#undef TOLVA_OWN_CLASS_STATIC
}

// The block of a produced object, a root of the memory profile under the class's name; the object
// constructed in it next knows its allocator without searching for it.
void* AllocateProducedObjectBlock(size_t size, MemLabelId label, const char* className);

template<class T>
Object* ProduceObjectOfClass(MemLabelId label, ObjectCreationMode mode)
{
    if constexpr (T::IsAbstract())
    {
        (void)label;
        (void)mode;
        return nullptr;
    }
    else
    {
        void* block = AllocateProducedObjectBlock(sizeof(T), label, T::GetClassStringStatic());
        return block != nullptr ? PopAllocationRootAfterConstruction(new (block) T(label, mode)) : nullptr;
    }
}

template<class T>
void RegisterObjectClass()
{
    typedef typename T::Super Base;
    if (Object::ClassIDToRTTI(Base::GetClassIDStatic()) == nullptr)
        Base::RegisterClassA();
    Object::RegisterClassA(T::GetClassIDStatic(), Base::GetClassIDStatic(), T::GetClassStringStatic(), static_cast<int>(sizeof(T)),
                           &T::PRODUCE, T::IsAbstract(), T::IsSealedClass());
}

template<class T>
void RegisterObjectClassCallbacks()
{
    RegisterInitializeClassCallback(T::GetClassIDStatic(), &T::RegisterClassA, ObjectClassDetail::OwnInitializeClass<T>(),
                                    ObjectClassDetail::OwnPostInitializeClass<T>(), ObjectClassDetail::OwnCleanupClass<T>());
}

/*
 * Keeps the table of engine classes: their records, their names, who derives from whom, and the
 * callbacks run at start-up and cleanup. Control passes through two stages: RegisterBuiltinClasses
 * runs the functions that fill the callback table, then InitializeAllClasses runs the stored
 * registerClass callbacks, which add records through RegisterClassA, and builds the derivation
 * bits from the finished records. The look-ups and Produce read the one registry behind gRegistry,
 * which exists between CreateRegistry and DestroyRegistry. The callback table has a separate
 * lifetime: it can be filled before the registry exists, and CleanupAllClasses drops it while the
 * registry stays.
 */
#include "Runtime/BaseClasses/ClassRegistry.h"

#include "Runtime/Allocator/AllocationRoots.h"
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ModuleManager.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PreloadData.h"
#include "Runtime/BaseClasses/RectTransform.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/StringCompare.h"
#include "Runtime/Utilities/StringFormat.h"

#include <atomic>
#include <cstring>
#include <map>
#include <string_view>
#include <unordered_map>

int Object::ms_MaxClassID = 0;
// A square of bits, one per pair of derived and base class, owned by the registry. It is null
// until InitializeAllClasses has built it.
uint32_t* Object::ms_IsDerivedFromBitMap = nullptr;

namespace
{
struct CStringLess
{
    // Compares the text; without it the map would order names by address, and equal names held in
    // two places would be two keys.
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

typedef std::map<int, Object::RTTI, std::less<int>,
                 stl_allocator<std::pair<const int, Object::RTTI>, MemLabelIdentifier_BaseObject, 16>> ClassMap;
typedef std::map<const char*, int, CStringLess,
                 stl_allocator<std::pair<const char* const, int>, MemLabelIdentifier_BaseObject, 16>> NameMap;
// The same names hashed, for the look-ups by name (one hash and one comparison, where the ordered
// map compares the name along a path of the tree); the names point at the registered class names.
typedef std::unordered_map<std::string_view, int, std::hash<std::string_view>, std::equal_to<std::string_view>,
                           stl_allocator<std::pair<const std::string_view, int>, MemLabelIdentifier_BaseObject, 16>> NameIndex;

// Class IDs below this find their record by index; the rest search the map.
const int kDirectClassIDs = 4096;

// The registry's storage, one allocation root ("Managers"/"BaseObjectManager") that owns the maps.
struct ClassRegistryStorage
{
    // Map nodes never move and no record is erased, so byClassID and the base pointers of other
    // records can point straight into this map.
    ClassMap classes;
    dynamic_array<Object::RTTI*> byClassID{kMemBaseObject};   // the records of class IDs below kDirectClassIDs
    NameMap names;
    NameIndex byName;
    dynamic_array<uint32_t> derivedFromBits{kMemBaseObject};
};

// One table entry, found by class ID. A null member means the class has no callback for that
// stage, and the loops skip it.
struct ClassCallbacks
{
    ClassCallbackFunction registerClass;
    ClassCallbackFunction initializeClass;
    ClassCallbackFunction postInitializeClass;
    ClassCallbackFunction cleanupClass;
};

ClassRegistryStorage* gRegistry = nullptr;

// Raised whenever the names may have changed (a registration, the registry made or destroyed), so
// that a name a thread found before is asked for in the index again.
std::atomic<uint32_t> gNamesGeneration{1};

// The last name the thread found, with the generation of the names then: the engine and the games
// add components of one class many times over, so most look-ups ask for the name asked for before.
struct FoundName
{
    const char* name;     // the registered class name
    int classID;
    uint32_t generation;  // 0: nothing found yet
};
// Generation 0 differs from the counter's starting value of 1, so a thread's first look-up goes to
// the index and never compares against the null name.
thread_local FoundName tLastFoundName = {nullptr, -1, 0};

void NamesChanged()
{
    gNamesGeneration.fetch_add(1, std::memory_order_relaxed);
}
dynamic_array<ClassCallbacks>* gClassCallbacks = nullptr; // created on first use
dynamic_array<ClassCallbackFunction>* gCoreClassRegistrations = nullptr;

void CreateRegistry(void*)
{
    // A second call keeps the registry that exists, since replacing it would drop its records.
    if (gRegistry != nullptr)
        return;
    gRegistry = TOLVA_NEW_AS_ROOT(ClassRegistryStorage, kMemBaseObject, "Managers", "BaseObjectManager");
    NamesChanged();
    Object::StaticInitialize();
}

void DestroyRegistry(void*)
{
    // Runs while the registry still exists, mirroring CreateRegistry, which calls StaticInitialize
    // only once the registry is there.
    Object::StaticDestroy();
    TOLVA_DELETE(gRegistry, kMemBaseObject);
    gRegistry = nullptr;
    // The names a thread remembers may point to text that goes away with the registry's users; a
    // new generation stops them from being compared again.
    NamesChanged();
}

// Hands both functions to the start-up registry. Until that has run, gRegistry is null, which is
// why the functions below test it.
InitCleanupRegistration gRegistryRegistration(CreateRegistry, DestroyRegistry, 0);

dynamic_array<ClassCallbacks>& ClassCallbackTable()
{
    if (gClassCallbacks == nullptr)
        gClassCallbacks = TOLVA_NEW(dynamic_array<ClassCallbacks>, kMemBaseObject)(kMemBaseObject);
    return *gClassCallbacks;
}

// Pushes the registry's root for a scope, so that what the registry allocates is charged to it.
class RegistryRootScope
{
public:
    RegistryRootScope() : m_Pushed(gRegistry != nullptr && push_allocation_root(gRegistry, nullptr, false)) {}
    ~RegistryRootScope() { if (m_Pushed) pop_allocation_root(); }
    RegistryRootScope(const RegistryRootScope&) = delete;
    RegistryRootScope& operator=(const RegistryRootScope&) = delete;

private:
    // Remembers whether the push took place, so the destructor pops only a root this scope pushed.
    bool m_Pushed;
};

void BuildDerivedFromMap()
{
    const int side = Object::kMaxClassID;
    dynamic_array<uint32_t>& bits = gRegistry->derivedFromBits;
    // Emptied first so that the resize writes zero to every word; bits of an earlier build would
    // otherwise survive.
    bits.clear();
    // Rounds up to whole words: a side of 327 gives 106929 bits, which need 3342 words.
    bits.resize_initialized((side * side + 31) / 32, 0u);
    for (const auto& derived : gRegistry->classes)
    {
        if (derived.first >= side)
            continue;
        // Starts at the class itself, so a registered class counts as derived from itself, then
        // sets one bit for each ancestor.
        for (const Object::RTTI* base = &derived.second; base != nullptr; base = base->base)
        {
            if (base->classID < 0 || base->classID >= side)
                continue;
            // The row is the derived class, the column the base. With a side of 327, class 28 from
            // 27 is bit 28 * 327 + 27 = 9183, which is bit 31 of word 286.
            const unsigned bit = static_cast<unsigned>(derived.first) * side + static_cast<unsigned>(base->classID);
            bits[bit >> 5] |= 1u << (bit & 31);
        }
    }
}
}

void RegisterInitializeClassCallback(int classID, ClassCallbackFunction registerClass, ClassCallbackFunction initializeClass,
                                     ClassCallbackFunction postInitializeClass, ClassCallbackFunction cleanupClass)
{
    if (classID < 0)
    {
        ErrorString(Format("ClassID: %d cannot be registered", classID).c_str());
        return;
    }
    dynamic_array<ClassCallbacks>& table = ClassCallbackTable();
    // Grows to the highest ID seen, with empty entries for the gaps; ID 250 as the first one makes
    // 251 entries.
    if (table.size() <= static_cast<size_t>(classID))
        table.resize_initialized(static_cast<size_t>(classID) + 1, ClassCallbacks{nullptr, nullptr, nullptr, nullptr});
    ClassCallbacks& entry = table[static_cast<size_t>(classID)];
    // The same class registering its own callbacks again changes nothing; another class is an error.
    if (entry.registerClass == registerClass && entry.initializeClass == initializeClass &&
        entry.postInitializeClass == postInitializeClass && entry.cleanupClass == cleanupClass)
        return;
    if (entry.registerClass != nullptr || entry.initializeClass != nullptr || entry.postInitializeClass != nullptr ||
        entry.cleanupClass != nullptr)
        ErrorString(Format("ClassID: %d is already registered. ClassID's have to be unique", classID).c_str());
    // After the error the later callbacks still win: the earlier ones are overwritten and do not
    // run.
    entry = ClassCallbacks{registerClass, initializeClass, postInitializeClass, cleanupClass};
}

void Object::RegisterClassA(int classID, int superClassID, const char* name, int size, ObjectFactory factory, bool isAbstract,
                            bool isSealed)
{
    if (gRegistry == nullptr)
    {
        ErrorString(Format("Class %s cannot be registered before the engine's start-up registry has run", name).c_str());
        return;
    }
    // The first registration wins as a whole. Returning before the names are touched also keeps a
    // rejected name from being found, and lets InitializeAllClasses run more than once.
    if (gRegistry->classes.count(classID) != 0)
        return;
    RegistryRootScope root;
    // The superclass must be registered by now: its pointer is looked up once, and an unknown ID,
    // such as -1, leaves the base null for good.
    RTTI record{ClassIDToRTTI(superClassID), factory, classID, name, size, isAbstract, isSealed, false};
    RTTI& stored = gRegistry->classes.emplace(classID, record).first->second;
    if (classID >= 0 && classID < kDirectClassIDs)
    {
        if (gRegistry->byClassID.size() <= size_t(classID))
            gRegistry->byClassID.resize_initialized(size_t(classID) + 1, nullptr);
        gRegistry->byClassID[size_t(classID)] = &stored;
    }
    // Only the pointer is stored, so the caller's text must outlive the registry. If the name is
    // already present, the key keeps pointing at the first text while the class ID becomes the
    // later one.
    gRegistry->names[name] = classID;
    gRegistry->byName[std::string_view(name)] = classID;
    NamesChanged();
}

void Object::MarkDeprecated(int classID)
{
    if (RTTI* record = ClassIDToRTTI(classID))
        record->isDeprecated = true;
}

void Object::InitializeAllClasses()
{
    if (gRegistry == nullptr)
    {
        ErrorString("The classes cannot be initialised before the engine's start-up registry has run");
        return;
    }
    RegistryRootScope root;
    // Registering may add entries, so the length is read again at every step.
    for (size_t i = 0; gClassCallbacks != nullptr && i < gClassCallbacks->size(); ++i)
    {
        // The pointer is copied out before the call, because a callback that grows the table may
        // move its entries.
        if (ClassCallbackFunction registerClass = (*gClassCallbacks)[i].registerClass)
            registerClass();
    }
    // Needs every record in place, as it walks whole base chains. A class registered afterwards
    // can be found by ID and name but has no derivation bits until this runs again.
    BuildDerivedFromMap();
    // Taken after the build, since resizing may move the array.
    ms_IsDerivedFromBitMap = gRegistry->derivedFromBits.data();
    ms_MaxClassID = kMaxClassID;
}

void Object::CallInitializeClass()
{
    for (size_t i = 0; gClassCallbacks != nullptr && i < gClassCallbacks->size(); ++i)
    {
        if (ClassCallbackFunction initialize = (*gClassCallbacks)[i].initializeClass)
            initialize();
    }
}

void Object::CallPostInitializeClass()
{
    for (size_t i = 0; gClassCallbacks != nullptr && i < gClassCallbacks->size(); ++i)
    {
        if (ClassCallbackFunction postInitialize = (*gClassCallbacks)[i].postInitializeClass)
            postInitialize();
    }
}

void Object::CleanupAllClasses()
{
    // Runs in ascending class ID, whatever the order of registration: 240 comes before 260 even if
    // 260 was added first.
    for (size_t i = 0; gClassCallbacks != nullptr && i < gClassCallbacks->size(); ++i)
    {
        if (ClassCallbackFunction cleanup = (*gClassCallbacks)[i].cleanupClass)
            cleanup();
    }
    TOLVA_DELETE(gClassCallbacks, kMemBaseObject);
    // The next RegisterInitializeClassCallback starts an empty table, so a second cleanup runs
    // nothing and old IDs can be taken again without an error.
    gClassCallbacks = nullptr;
}

Object::RTTI* Object::ClassIDToRTTI(int classID)
{
    if (gRegistry == nullptr)
        return nullptr;
    // An empty slot is a final answer here, as RegisterClassA fills a slot for each ID in this
    // range. Negative IDs and those from 4096 up, such as 9000, go to the map.
    if (classID >= 0 && classID < kDirectClassIDs)
        return size_t(classID) < gRegistry->byClassID.size() ? gRegistry->byClassID[size_t(classID)] : nullptr;
    ClassMap::iterator it = gRegistry->classes.find(classID);
    return it != gRegistry->classes.end() ? &it->second : nullptr;
}

const char* Object::ClassIDToString(int classID)
{
    const RTTI* record = ClassIDToRTTI(classID);
    return record != nullptr ? record->className : "";
}

int Object::StringToClassID(const char* name)
{
    if (gRegistry == nullptr || name == nullptr)
        return -1;
    FoundName& last = tLastFoundName;
    const uint32_t generation = gNamesGeneration.load(std::memory_order_relaxed);
    // The caller's text is often the class's own name literal, merged with the one registered: the
    // same address is the same name without comparing its characters.
    if (last.generation == generation && (last.name == name || std::strcmp(last.name, name) == 0))
        return last.classID;
    NameIndex::const_iterator it = gRegistry->byName.find(std::string_view(name));
    if (it == gRegistry->byName.end())
        return -1;
    // Keeps the registered text, not the caller's, which may be a temporary buffer. A failed
    // look-up leaves the remembered name as it was.
    last = FoundName{it->first.data(), it->second, generation};
    return it->second;
}

int Object::StringToClassIDCaseInsensitive(const TolvaStr& name)
{
    if (gRegistry == nullptr)
        return -1;
    // Walks the names in strcmp order and returns the first match, so of two names differing only
    // in case the one with the earlier capital wins.
    for (const auto& entry : gRegistry->names)
    {
        if (StrICmp(entry.first, name.c_str()) == 0)
            return entry.second;
    }
    return -1;
}

int Object::GetSuperClassID(int classID)
{
    const RTTI* record = ClassIDToRTTI(classID);
    // Zero has three meanings: an unregistered class, a class without a base, and a direct child
    // of class 0. Callers that must tell them apart need ClassIDToRTTI.
    return record != nullptr && record->base != nullptr ? record->base->classID : 0;
}

bool Object::IsClassIDSealed(int classID)
{
    const RTTI* record = ClassIDToRTTI(classID);
    return record != nullptr && record->isSealed;
}

bool Object::IsClassIDDeprecated(int classID)
{
    const RTTI* record = ClassIDToRTTI(classID);
    return record != nullptr && record->isDeprecated;
}

void Object::FindAllDerivedClasses(int classID, dynamic_array<int>& result, bool onlyNonAbstract)
{
    if (gRegistry == nullptr)
        return;
    for (const auto& entry : gRegistry->classes)
    {
        // Goes by the derivation bits, so classID itself is listed when registered, unless it is
        // abstract and left out, and a class added after the bits were built is missing. Matches
        // are appended in ascending ID to what result holds.
        if (IsDerivedFromClassID(entry.first, classID) && !(onlyNonAbstract && entry.second.isAbstract))
            result.push_back(entry.first);
    }
}

Object* Object::Produce(int classID, int instanceID, MemLabelId label, ObjectCreationMode mode)
{
    // The classes produced at run time have IDs of the directly indexed range.
    const RTTI* record = gRegistry != nullptr && classID >= 0 && size_t(classID) < gRegistry->byClassID.size()
                             ? gRegistry->byClassID[size_t(classID)]
                             : ClassIDToRTTI(classID);
    // A class registered without a factory gives null just like an unknown ID.
    if (record == nullptr || record->factory == nullptr)
        return nullptr;
    Object* object = record->factory(label, mode);
    if (object == nullptr)
        return nullptr;
    // Zero asks for a newly allocated ID. With the lock already held by the caller, the NoLock
    // variant is used.
    if (instanceID == 0)
        return mode == kObjectCreateLockHeld ? AllocateAndAssignInstanceIDNoLock(object) : AllocateAndAssignInstanceID(object);
    object->m_InstanceID = instanceID;
    CalculateCachedClassID(object);
    // In the remaining mode, creation from a loading thread, the object has its ID but IDToPointer
    // does not find it until the loader calls RegisterInstanceID.
    if (mode == kObjectCreateDefault)
        RegisterInstanceID(object);
    else if (mode == kObjectCreateLockHeld)
        RegisterInstanceIDNoLock(object);
    return object;
}

void AddCoreClassRegistration(ClassCallbackFunction registration)
{
    if (gCoreClassRegistrations == nullptr)
        gCoreClassRegistrations = TOLVA_NEW(dynamic_array<ClassCallbackFunction>, kMemBaseObject)(kMemBaseObject);
    gCoreClassRegistrations->push_back(registration);
}

void RegisterBuiltinClasses()
{
    EditorExtension::RegisterClassCallbacks();
    NamedObject::RegisterClassCallbacks();
    Tolva::GameObject::RegisterClassCallbacks();
    Tolva::Component::RegisterClassCallbacks();
    Tolva::Behaviour::RegisterClassCallbacks();
    Transform::RegisterClassCallbacks();
    RectTransform::RegisterClassCallbacks();
    GameManager::RegisterClassCallbacks();
    LevelGameManager::RegisterClassCallbacks();
    GlobalGameManager::RegisterClassCallbacks();
    TagManager::RegisterClassCallbacks();
    DelayedCallManager::RegisterClassCallbacks();
    PreloadData::RegisterClassCallbacks();
    if (gCoreClassRegistrations != nullptr)
    {
        // A registration must not call AddCoreClassRegistration, as growing the array would
        // invalidate this loop.
        for (ClassCallbackFunction registration : *gCoreClassRegistrations)
            registration();
        TOLVA_DELETE(gCoreClassRegistrations, kMemBaseObject);
        // The list is used once; functions added later form a new list for the next call.
        gCoreClassRegistrations = nullptr;
    }
    ClassRegistrationContext context;
    ModuleManager::Get().InvokeRegisterClasses(context);
}

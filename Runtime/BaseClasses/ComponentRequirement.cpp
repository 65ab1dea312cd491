#include "Runtime/BaseClasses/ComponentRequirement.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <algorithm>
#include <cstdint>

namespace
{
// Indexed by class ID: the component checks of every AddComponent read them, so a look-up is one
// index, not a tree walk.
typedef std::vector<ComponentClassList, stl_allocator<ComponentClassList, MemLabelIdentifier_Resource, 16>> ClassListTable;
typedef std::vector<uint8_t, stl_allocator<uint8_t, MemLabelIdentifier_Resource, 16>> ClassFlagTable;

struct RequirementTables
{
    ClassListTable requirements;
    ClassListTable conflicts;
    ClassFlagTable multiple;
    ComponentClassList none;    // the list of a class beyond the tables
    bool filled = false;
};

RequirementTables* gTables = nullptr;

void CreateTables(void*)   { gTables = TOLVA_NEW(RequirementTables, kMemResource)(); }
void DestroyTables(void*)
{
    TOLVA_DELETE(gTables, kMemResource);
    gTables = nullptr;
}
InitCleanupRegistration gTablesRegistration(CreateTables, DestroyTables, 0);

// Filled on first use; every AddComponent reads them, so the filled tables cost no call.
RequirementTables& Tables()
{
    if (!gTables->filled)
        InitComponentRequirementTables();
    return *gTables;
}

// The tables' own empty list stands for a class beyond them: no guarded static to test at every call.
const ComponentClassList& ListOf(const RequirementTables& tables, const ClassListTable& table, int classID)
{
    return classID >= 0 && static_cast<size_t>(classID) < table.size() ? table[static_cast<size_t>(classID)] : tables.none;
}

// The class's entry, the table grown to hold it.
template<class Table>
typename Table::value_type& EntryOf(Table& table, int classID)
{
    if (static_cast<size_t>(classID) >= table.size())
        table.resize(static_cast<size_t>(classID) + 1);
    return table[static_cast<size_t>(classID)];
}

void InsertSorted(ComponentClassList& list, int classID)
{
    ComponentClassList::iterator at = std::lower_bound(list.begin(), list.end(), classID);
    if (at == list.end() || *at != classID)
        list.insert(at, classID);
}

// Every registered class derived from classID, itself included (abstract ones too).
dynamic_array<int> ClassAndDerived(int classID)
{
    dynamic_array<int> derived(kMemTempAlloc);
    Object::FindAllDerivedClasses(classID, derived, false);
    return derived;
}

enum
{
    kTransform = 4, kParticleAnimator = 12, kEllipsoidParticleEmitter = 15, kCamera = 20, kMeshRenderer = 23, kRenderer = 25,
    kMeshFilter = 33, kSkybox = 45, kRigidbody2D = 50, kCollider2D = 53, kRigidbody = 54, kCollider = 56,
    kJoint = 57, kCircleCollider2D = 58, kHingeJoint = 59, kPolygonCollider2D = 60, kBoxCollider2D = 61,
    kMeshCollider = 64, kBoxCollider = 65, kEdgeCollider2D = 68, kConstantForce = 75, kWorldParticleCollider = 76,
    kAudioListener = 81, kAudioSource = 82, kGUILayer = 92, kTextMesh = 102, kLight = 108, kMonoBehaviour = 114,
    kHalo = 122, kFlareLayer = 124, kGUIElement = 133, kSphereCollider = 135, kCapsuleCollider = 136,
    kSkinnedMeshRenderer = 137, kFixedJoint = 138, kCharacterJoint = 144, kSpringJoint = 145, kNetworkView = 148,
    kConfigurableJoint = 153, kAudioReverbFilter = 164, kAudioHighPassFilter = 165, kAudioChorusFilter = 166,
    kAudioReverbZone = 167, kAudioEchoFilter = 168, kAudioLowPassFilter = 169, kAudioDistortionFilter = 170,
    kAudioBehaviour = 180, kCloth = 183, kOffMeshLink = 191, kParticleSystem = 198, kParticleSystemRenderer = 199,
    kSpriteRenderer = 212, kCanvas = 223, kRectTransform = 224, kJoint2D = 230, kSpringJoint2D = 231,
    kDistanceJoint2D = 232, kHingeJoint2D = 233, kSliderJoint2D = 234, kWheelJoint2D = 235,
    kPhysicsUpdateBehaviour2D = 246, kConstantForce2D = 247, kEffector2D = 248, kRelativeJoint2D = 254,
    kFixedJoint2D = 255, kFrictionJoint2D = 256, kTargetJoint2D = 257,
};
}

const ComponentClassList& GetComponentRequirements(int classID)
{
    const RequirementTables& tables = Tables();
    return ListOf(tables, tables.requirements, classID);
}
const ComponentClassList& GetComponentConflicts(int classID)
{
    const RequirementTables& tables = Tables();
    return ListOf(tables, tables.conflicts, classID);
}
bool AllowsMultipleComponents(int classID)
{
    const ClassFlagTable& multiple = Tables().multiple;
    return classID >= 0 && static_cast<size_t>(classID) < multiple.size() && multiple[static_cast<size_t>(classID)] != 0;
}

void AddComponentRequirement(int classID, int requiredClassID)
{
    if (classID < 0)
        return;
    for (int derived : ClassAndDerived(classID))
        InsertSorted(EntryOf(gTables->requirements, derived), requiredClassID);
    InsertSorted(EntryOf(gTables->requirements, classID), requiredClassID);
}

void AddComponentConflict(int classID, int conflictingClassID)
{
    if (classID < 0 || conflictingClassID == -1)
        return;
    for (int derived : ClassAndDerived(classID))
        EntryOf(gTables->conflicts, derived).push_back(conflictingClassID);
    EntryOf(gTables->conflicts, classID).push_back(conflictingClassID);
}

void InitComponentRequirementTables()
{
    if (gTables->filled)
        return;
    gTables->filled = true;
    gTables->requirements.clear();
    gTables->conflicts.clear();
    gTables->multiple.clear();

    static const int kNeedTransform[] = {
        kRenderer, kMeshFilter, kParticleAnimator, kEllipsoidParticleEmitter, kWorldParticleCollider, kParticleSystem,
        kParticleSystemRenderer, kCamera, kLight, kSpriteRenderer, kRigidbody, kRigidbody2D, kCollider2D,
    };
    for (int classID : kNeedTransform)
        AddComponentRequirement(classID, kTransform);
    AddComponentRequirement(kJoint2D, kTransform);
    AddComponentRequirement(kJoint2D, kRigidbody2D);
    AddComponentRequirement(kConstantForce2D, kRigidbody2D);
    for (int classID : {kGUIElement, kAudioSource, kAudioListener, kAudioReverbZone})
        AddComponentRequirement(classID, kTransform);
    for (int classID : {kAudioLowPassFilter, kAudioEchoFilter, kAudioDistortionFilter, kAudioReverbFilter, kAudioHighPassFilter,
                        kAudioChorusFilter})
        AddComponentRequirement(classID, kAudioBehaviour);
    AddComponentRequirement(kTextMesh, kTransform);
    AddComponentRequirement(kTextMesh, kMeshRenderer);
    AddComponentRequirement(kCollider, kTransform);
    AddComponentRequirement(kJoint, kRigidbody);
    AddComponentRequirement(kConstantForce, kRigidbody);
    AddComponentRequirement(kFlareLayer, kCamera);
    AddComponentRequirement(kGUILayer, kCamera);
    AddComponentRequirement(kHalo, kTransform);
    AddComponentRequirement(kCanvas, kRectTransform);
    AddComponentRequirement(kCloth, kTransform);
    AddComponentRequirement(kCloth, kSkinnedMeshRenderer);

    AddComponentConflict(kMeshFilter, kTextMesh);
    AddComponentConflict(kMeshFilter, kSpriteRenderer);
    AddComponentConflict(kTextMesh, kMeshFilter);
    AddComponentConflict(kMeshRenderer, kSpriteRenderer);
    AddComponentConflict(kSpriteRenderer, kMeshFilter);
    AddComponentConflict(kSpriteRenderer, kMeshRenderer);
    for (int classID : {kRigidbody, kCollider, kJoint, kConstantForce})
        for (int other : {kRigidbody2D, kCollider2D, kJoint2D})
            AddComponentConflict(classID, other);
    for (int classID : {kRigidbody2D, kCollider2D, kJoint2D})
        for (int other : {kRigidbody, kCollider, kJoint, kConstantForce})
            AddComponentConflict(classID, other);
    for (int other : {kRigidbody, kCollider, kJoint})
        AddComponentConflict(kPhysicsUpdateBehaviour2D, other);
    for (int other : {kRigidbody, kCollider, kEffector2D})
        AddComponentConflict(kEffector2D, other);

    for (int classID : {kSpringJoint2D, kDistanceJoint2D, kFixedJoint2D, kFrictionJoint2D, kHingeJoint2D, kRelativeJoint2D,
                        kTargetJoint2D, kSliderJoint2D, kWheelJoint2D, kConstantForce2D, kHingeJoint, kFixedJoint, kCharacterJoint,
                        kConfigurableJoint, kSpringJoint, kAudioSource, kOffMeshLink, kSkybox, kMonoBehaviour, kNetworkView,
                        kBoxCollider, kSphereCollider, kCapsuleCollider, kMeshCollider, kCircleCollider2D, kBoxCollider2D,
                        kEdgeCollider2D, kPolygonCollider2D})
        EntryOf(gTables->multiple, classID) = 1;
}

/*
 * Turns a terrain's heightmap and painted trees into shapes in the physics kit, and takes them
 * away again. Create is the single build path: it cleans up first, fetches the kit's height field,
 * makes the main shape, joins the heightmap's list and builds the trees last, because tree shapes
 * copy their filters, flags and user data from the main shape. Cleanup undoes all of this, and
 * runs at the start of a rebuild, when the terrain data is about to be destroyed and at the
 * component's own end. A move rebuilds nothing: UpdateStaticPose gives the terrain's actor and the
 * tree actors the same new pose.
 */
#include "Runtime/TerrainPhysics/TerrainCollider.h"

#include "External/PhysX/PhysicsKit.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/ModuleInterfaces.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainInterfaces.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <algorithm>
#include <cmath>

namespace
{
void AddTerrainColliderRegistration(void*)
{
    AddCoreClassRegistration(&TerrainCollider::RegisterClassCallbacks);
}

InitCleanupRegistration gTerrainColliderRegistration(AddTerrainColliderRegistration, nullptr);

// Floor for half extents and radii, so that a flat or zero-scaled prefab collider still gives
// geometry of positive size: a box 0 thick gets a half extent of 1e-5.
constexpr float kMinExtent = 1e-5f;

// Leaves the rotation at KitPose's default, which is what keeps the terrain's own rotation out of
// its collision.
KitPose PoseAt(const Vector3f& position)
{
    KitPose pose;
    pose.p = position;
    return pose;
}

// Drops the sign as well as multiplying, since a mirrored prefab has negative scale and sizes must
// not be: (-1, 1, 2) by (3, 3, 3) gives (3, 3, 6).
Vector3f AbsScale(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(std::fabs(a.x * b.x), std::fabs(a.y * b.y), std::fabs(a.z * b.z));
}

// The kit geometry of a prefab's collider under the tree's extra scale S.
KitGeometry TreeGeometry(int classID, const Collider& collider, const Vector3f& S)
{
    const Vector3f scale = AbsScale(collider.GetGameObject().QueryComponent<Transform>()->GetWorldScaleLossy(), S);
    if (classID == BoxCollider::GetClassIDStatic())
    {
        const Vector3f half = AbsScale(static_cast<const BoxCollider&>(collider).GetSize(), scale) * 0.5f;
        return KitGeometry::Box(Vector3f(std::max(half.x, kMinExtent), std::max(half.y, kMinExtent), std::max(half.z, kMinExtent)));
    }
    if (classID == SphereCollider::GetClassIDStatic())
    {
        // A sphere cannot be stretched, so the largest axis decides: radius 0.5 under scale (2, 3,
        // 2) becomes 1.5.
        const float largest = std::max(scale.x, std::max(scale.y, scale.z));
        return KitGeometry::Sphere(std::max(static_cast<const SphereCollider&>(collider).GetRadius() * largest, kMinExtent));
    }
    // Whatever is neither box nor sphere is cast to a capsule unchecked. This relies on
    // CollectPrototypeColliders admitting just these three classes, so a new class has to be added
    // in both places.
    const CapsuleCollider& capsule = static_cast<const CapsuleCollider&>(collider);
    // The direction indexes scale below, so it is held to 0..2. The other two axes give the
    // radius: for axis 1 they are 2 and 0.
    const int axis = std::min(std::max(capsule.GetDirection(), 0), 2);
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    const float radius = std::max(capsule.GetRadius() * across, kMinExtent);
    const float height = capsule.GetHeight() * scale[axis];
    // The kit takes half the length of the straight part, without the caps: height 2 and radius
    // 0.5 give 0.5. A capsule shorter than its two caps gives 0, which is a sphere.
    return KitGeometry::Capsule(radius, std::max(0.5f * height - radius, 0.0f));
}
}

TerrainCollider::TerrainCollider(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode)
    , m_EnableTreeColliders(true)
    , m_HeightmapNode(this)
    , m_CachedInvSize(1.0f, 1.0f, 1.0f)
{
}

TerrainCollider::~TerrainCollider()
{
}

void TerrainCollider::InitializeClass()
{
    // Data saved under the older key still loads into m_EnableTreeColliders.
    RegisterAllowNameConversion(GetClassStringStatic(), "m_CreateTreeColliders", "m_EnableTreeColliders");
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kTerrainChanged, OnTerrainChanged, kIntParameter);
}

void TerrainCollider::OnTerrainChanged(void* receiver, int, MessageData& data)
{
    // Heights arrive through the heightmap's list; trees wait for the next build.
    if (data.GetInt() == TerrainData::kWillBeDestroyed)
        static_cast<TerrainCollider*>(static_cast<Tolva::Component*>(receiver))->Cleanup();
}

void TerrainCollider::MainThreadCleanup()
{
    Cleanup();
    m_HeightmapNode.RemoveFromList();
    Super::MainThreadCleanup();
}

void TerrainCollider::SetIsTrigger(bool)
{
    WarningString("TerrainColliders can no longer act as triggers since Tolva 5.0");
}

TerrainData* TerrainCollider::GetTerrainData() const
{
    return m_TerrainData;
}

void TerrainCollider::SetTerrainData(PPtr<TerrainData> data)
{
    // Setting the same data again costs no rebuild. Null data does go on to Create, whose Cleanup
    // removes the old shape before the null check stops the build.
    if (data == m_TerrainData)
        return;
    m_TerrainData = data;
    Create(nullptr);
}

int TerrainCollider::GetTreeActorCount() const
{
    return int(std::count_if(m_TreeActors.begin(), m_TreeActors.end(), [](const KitActor* actor) { return actor != nullptr; }));
}

// Each early return below leaves the collider with no shape, no trees and no place in a
// heightmap's list, because Cleanup has already run.
void TerrainCollider::Create(const Rigidbody* ignore)
{
    Cleanup();
    TerrainData* data = GetTerrainData();
    if (data == nullptr || GetGameObjectPtr() == nullptr || !GetGameObject().IsActive() || !GetEnabled())
        return;
    ITerrainManager* manager = GetITerrainManager();
    if (manager == nullptr)
        return;
    Heightmap& heightmap = data->GetHeightmap();
    KitMesh* field = manager->GetHeightmapHeightField(heightmap);
    if (field == nullptr)
        return;
    const Vector3f size = manager->GetHeightmapSize(heightmap);
    // Kept for GetHitTextureCoordinate, so that a hit costs two multiplications and no query of
    // the terrain manager; a size of 20 gives 0.05.
    m_CachedInvSize = Vector3f(float(1.0 / double(size.x)), float(1.0 / double(size.y)), float(1.0 / double(size.z)));
    const Vector3f& scale = heightmap.GetScale();
    // The field stores whole-number samples, so the vertical scale is metres per stored unit: 20 m
    // over 32766 steps puts sample 100 at about 0.061 m.
    const KitGeometry geometry = KitGeometry::Mesh(kKitGeometryHeightField, field, Vector3f(scale.x, scale.y / Heightmap::kMaxHeight, scale.z));
    CreateWithGeometry(geometry, ignore);
    // A failed build shows as a null m_Shape. Stopping here matters because the tree code
    // dereferences m_Shape to copy its settings.
    if (m_Shape == nullptr)
        return;
    m_HeightmapNode.RemoveFromList();
    heightmap.GetColliders().push_front(m_HeightmapNode);
    // The flag is read only here, so changing it through its setter takes effect at the next
    // Create.
    if (m_EnableTreeColliders && IsWorldPlaying())
        CreateTreeColliders();
}

// Also runs on a collider that has built nothing yet, since Create begins with it.
void TerrainCollider::Cleanup()
{
    Collider::Cleanup();
    ReleaseTreeActors();
    m_HeightmapNode.RemoveFromList();
}

void TerrainCollider::ReleaseTreeActors()
{
    if (!m_TreeActors.empty())
    {
        PhysicsKit& kit = GetDynamicsSDK();
        for (KitActor* actor : m_TreeActors)
        {
            if (actor != nullptr)
                kit.ReleaseActor(*actor);
        }
    }
    // The released pointers must not stay behind, as UpdateStaticPose and GetTreeActorCount walk
    // this list. Assigning a new vector also gives the storage back, which clear() would not.
    m_TreeActors = std::vector<KitActor*>();
}

void TerrainCollider::TransformChanged(int changeMask)
{
    Collider::TransformChanged(changeMask);
    if (m_Shape != nullptr)
        UpdateStaticPose();
}

Vector2f TerrainCollider::GetHitTextureCoordinate(const Vector2f&, const Vector3f& point, int, int) const
{
    // The hit triangle and barycentrics are not needed: on a 20 m terrain with its corner at (100,
    // 0, 0), a hit at x = 105, z = 10 gives (0.25, 0.5).
    const Vector3f corner = GetGameObject().QueryComponent<Transform>()->GetPosition();
    return Vector2f((point.x - corner.x) * m_CachedInvSize.x, (point.z - corner.z) * m_CachedInvSize.z);
}

void TerrainCollider::UpdateStaticPose()
{
    // A terrain on a body moves with the body; only a static one follows its transform here.
    if (m_Shape == nullptr || GetRigidbody() != nullptr)
        return;
    PhysicsKit& kit = GetDynamicsSDK();
    const KitPose pose = PoseAt(GetGameObject().QueryComponent<Transform>()->GetPosition());
    kit.SetGlobalPose(*kit.GetShapeActor(*m_Shape), pose, true);
    // Tree shapes are posed relative to the terrain's corner, so giving their actors the terrain's
    // pose carries the trees along with no shape touched.
    for (KitActor* actor : m_TreeActors)
    {
        if (actor != nullptr)
            kit.SetGlobalPose(*actor, pose, true);
    }
}

// ---- Trees ------------------------------------------------------------------------------------

void TerrainCollider::CollectPrototypeColliders(const Tolva::GameObject* prefab, std::vector<TreeColliderRecord>& records) const
{
    if (prefab == nullptr)
        return;
    Tolva::GameObject& root = const_cast<Tolva::GameObject&>(*prefab);
    const Transform& rootTransform = *root.QueryComponent<Transform>();
    dynamic_array<Tolva::Component*> colliders(kMemTempAlloc);
    GetComponentsOfClassInChildren(root, Collider::GetClassIDStatic(), colliders);
    for (Tolva::Component* component : colliders)
    {
        const Collider& collider = *static_cast<const Collider*>(component);
        // Tested before the class, so a disabled collider of an unsupported kind is dropped
        // without a warning.
        if (!collider.GetEnabled() || !collider.GetGameObject().IsActiveIgnoreImplicitPrefab())
            continue;
        const int classID = collider.GetClassID();
        if (classID != BoxCollider::GetClassIDStatic() && classID != SphereCollider::GetClassIDStatic() &&
            classID != CapsuleCollider::GetClassIDStatic())
        {
            DebugStringToFile(Format("TerrainCollider: %s is not supported on terrain at the moment.", collider.GetClassNameA()).c_str(), 0,
                              __FILE__, __LINE__, kLogModeWarning, prefab->GetInstanceID());
            continue;
        }
        TreeColliderRecord record;
        record.classID = classID;
        // A borrowed pointer into the prefab: the records live no longer than one
        // CreateTreeColliders call and must not be stored beyond it.
        record.collider = &collider;
        // Taken against the prefab's root, so where the prefab itself stands has no effect on its
        // trees.
        collider.GetRelativeToParentPositionAndRotation(rootTransform, record.relativePose);
        record.layer = collider.GetGameObject().GetLayer();
        records.push_back(record);
    }
}

void TerrainCollider::CreateTreeColliders()
{
    // Create has already checked the data, the manager and m_Shape; this method relies on that and
    // does not check again.
    const TerrainData& data = *GetTerrainData();
    const Vector3f size = GetITerrainManager()->GetHeightmapSize(data.GetHeightmap());
    const std::vector<TreePrototype>& prototypes = data.GetTreeDatabase().GetTreePrototypes();
    // One list for each prototype, at the same index that TreeInstance::index uses, so a prefab is
    // searched once however many trees share it.
    std::vector<std::vector<TreeColliderRecord>> lists(prototypes.size());
    bool any = false;
    for (size_t i = 0; i < prototypes.size(); ++i)
    {
        CollectPrototypeColliders(prototypes[i].prefab, lists[i]);
        any = any || !lists[i].empty();
    }
    if (!any)
        return;
    const std::vector<TreeInstance>& trees = data.GetTreeDatabase().GetTreeInstances();
    const float root = std::sqrt(float(trees.size()) * 0.015625f);
    // Rounds up, with 0.015625 being 1/64: 64 trees give a root of 1 and side 1, 65 give 1.0078
    // and side 2. No trees give side 0 and an empty grid, and the loop below never runs.
    const int side = int(std::trunc(double(root) + 0.9999999403953552));
    const int cells = side * side;
    m_TreeActors.assign(size_t(cells), nullptr);
    const KitPose pose = PoseAt(GetGameObject().QueryComponent<Transform>()->GetPosition());
    PhysicsKit& kit = GetDynamicsSDK();
    KitMaterial* material = GetKitMaterial();
    if (material == nullptr)
        material = kit.GetDefaultMaterial();
    for (const TreeInstance& tree : trees)
    {
        // A prototype index outside the list names no prototype: the tree is skipped.
        if (tree.index < 0 || size_t(tree.index) >= lists.size())
            continue;
        // Tree positions are fractions of the terrain, z choosing the row and x the column: with
        // side 2, (x 0.75, z 0.25) falls in row 0, column 1, cell 1. The cell decides only which
        // actor holds the shapes, not where the tree stands.
        int cell = int(std::trunc(double(tree.position.z) * double(side))) * side + int(std::trunc(double(tree.position.x) * double(side)));
        // A tree on the far edge, at fraction 1, would index past the grid: with side 2, x = z = 1
        // gives 6, held to 3.
        cell = std::min(std::max(cell, 0), cells - 1);
        if (m_TreeActors[size_t(cell)] == nullptr)
        {
            KitActor* actor = kit.CreateStaticActor(pose);
            if (actor == nullptr)
            {
                ErrorStringObject("Could not create tree colliders. Maybe there are more trees than PhysX can handle?", GetInstanceID());
                // All or nothing: trees already built go too, while the height field's shape
                // stays.
                ReleaseTreeActors();
                return;
            }
            kit.AddActor(GetDynamicsScene(), *actor);
            // Stored before any shape is added, so that ReleaseTreeActors finds this actor if
            // AddTreeShapes fails.
            m_TreeActors[size_t(cell)] = actor;
        }
        const Vector3f local(size.x * tree.position.x, size.y * tree.position.y, size.z * tree.position.z);
        if (!AddTreeShapes(*m_TreeActors[size_t(cell)], lists[size_t(tree.index)], tree, local, *material))
        {
            ErrorString("Could not create tree colliders. Maybe there are more Trees than PhysX can handle?");
            ReleaseTreeActors();
            return;
        }
    }
}

bool TerrainCollider::AddTreeShapes(KitActor& actor, const std::vector<TreeColliderRecord>& records, const TreeInstance& tree,
                                    const Vector3f& localPosition, KitMaterial& material)
{
    PhysicsKit& kit = GetDynamicsSDK();
    const Vector3f S(tree.widthScale, tree.heightScale, tree.widthScale);
    for (const TreeColliderRecord& record : records)
    {
        // A copy, because the same record serves each tree of its prototype.
        Matrix4x4f pose = record.relativePose;
        const Vector3f t = pose.GetPosition();
        // The collider's offset grows with the tree while its rotation is kept: offset (0, 2, 0)
        // at height scale 1.5 on a tree at (5, 0, 5) lands at (5, 3, 5).
        pose.SetPosition(Vector3f(float(double(localPosition.x) + double(t.x) * double(S.x)), float(double(localPosition.y) + double(t.y) * double(S.y)),
                                  float(double(localPosition.z) + double(t.z) * double(S.z))));
        KitShape* shape = kit.CreateShape(actor, TreeGeometry(record.classID, *record.collider, S), material,
                                          kKitShapeSimulation | kKitShapeSceneQuery | kKitShapeVisualization);
        if (shape == nullptr)
            return false;
        kit.SetLocalPose(*shape, KitPoseFromMatrix(pose));
        KitFilterData simulation = kit.GetSimulationFilterData(*m_Shape);
        KitFilterData query = kit.GetQueryFilterData(*m_Shape);
        // Only the low eight bits, the layer, come from the prefab's collider; the rest stays the
        // terrain's. A word0 of 0x1205 with layer 8 becomes 0x1208.
        simulation.word0 = (simulation.word0 & ~0xFFu) | uint32_t(record.layer & 0xFF);
        query.word0 = (query.word0 & ~0xFFu) | uint32_t(record.layer & 0xFF);
        kit.SetSimulationFilterData(*shape, simulation);
        kit.SetQueryFilterData(*shape, query);
        // Replaces the flags given to CreateShape, so trees end up with the same flags as the
        // terrain's own shape.
        kit.SetShapeFlags(*shape, kit.GetShapeFlags(*m_Shape));
        kit.SetContactOffset(*shape, kit.GetContactOffset(*m_Shape));
        kit.SetRestOffset(*shape, 0.0f);
        // Makes a hit on a tree report the terrain collider, as the prefab's collider has no part
        // in the scene's tree shapes.
        kit.SetShapeUserData(*shape, kit.GetShapeUserData(*m_Shape));
    }
    return true;
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(TerrainCollider)

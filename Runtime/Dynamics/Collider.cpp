/*
 * Keeps one physics shape per collider in step with its game object, creating it through the
 * physics kit and pushing later setting changes into it. Building looks up the hierarchy for a
 * rigidbody: if one is found the shape joins that body's actor, otherwise the collider gets a
 * static actor of its own. The actor's user data tells the two cases apart afterwards, holding the
 * Rigidbody for a body's actor and null for a static one, and teardown, transform following and
 * message updates branch on it. Layer, notification bits, instance id and body kind travel in the
 * shape's filter words. A null m_Shape means "not built": setters then just store their value, and
 * the next build picks it up.
 */
#include "Runtime/Dynamics/Collider.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/VehicleRegistry.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
void AddColliderRegistration(void*)
{
    AddCoreClassRegistration(&Collider::RegisterClassCallbacks);
}

InitCleanupRegistration gColliderRegistration(AddColliderRegistration, nullptr);

const ProfilerInformation gStaticCreateMarker("Static Collider.Create (Expensive delayed cost)", kProfilerPhysics, true);
const ProfilerInformation gDynamicCreateMarker("Dynamic Collider.Create", kProfilerRender);
const ProfilerInformation gStaticMoveMarker("Static Collider.Move (Expensive delayed cost)", kProfilerPhysics, true);
const ProfilerInformation gStaticModifyMarker("Static Collider.Modify (Expensive delayed cost)", kProfilerPhysics, true);

const char* const kNoActorMessage = "Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?";

// Bits for word2 of the simulation filter data. kBodyContinuousDynamic is 12, that is 8 + 4, so a
// test for bit 4 matches both continuous kinds. FinalizeCreate sets exactly one of kBodyStatic and
// kBodyDynamic and adds the rest on top; a continuous dynamic body with collisions disabled gives
// 2 + 12 + 16 = 30.
enum
{
    kBodyStatic = 1,
    kBodyDynamic = 2,
    kBodyContinuous = 4,
    kBodyContinuousDynamic = 12,
    kBodyCollisionsDisabled = 16,
};

}

// Bit 1 wins over bit 2: a mask of 3 gives 0x21C, a mask of 2 gives 0x214, and a mask with neither
// gives 0. Callers shift the result left by 8 to sit above the layer in word0.
uint32_t ColliderNotificationsForMask(uint32_t mask)
{
    if ((mask & 1u) != 0)
        return 0x21C;
    if ((mask & 2u) != 0)
        return 0x214;
    return 0;
}

// A pose holds only rotation and position, so the matrix must come in without scale. The callers
// here build theirs from SetTR, or from a no-scale inverse multiplied by the shape matrix.
KitPose KitPoseFromMatrix(const Matrix4x4f& matrix)
{
    KitPose pose;
    MatrixToQuaternion(matrix, pose.q);
    pose.p = matrix.GetPosition();
    return pose;
}

// Reads the default contact offset from the physics manager, which therefore has to exist before
// the first collider is constructed.
Collider::Collider(MemLabelId label, ObjectCreationMode mode)
    : Tolva::Component(label, mode)
    , m_Shape(nullptr)
    , m_IsTrigger(false)
    , m_Enabled(true)
    , m_ContactOffset(GetPhysicsManager().GetDefaultContactOffset())
{
}

Collider::~Collider()
{
}

void Collider::MainThreadCleanup()
{
    // The trigger pairs that name this collider go here, on the main thread: the destructor may run
    // on the deletion thread, while the main thread steps the world or after the manager is gone.
    GetPhysicsManager().RemoveTriggerPairsOfCollider(*this);
    // Other colliders keep raw pointers to this one in their ignore lists. They have to be dropped
    // before the object goes away, or those lists would dangle.
    ForgetIgnoredColliders();
    Super::MainThreadCleanup();
}

void Collider::InitializeClass()
{
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kLayerChanged, OnLayerChanged, kNoParameter);
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kForceRecreateCollider, OnForceRecreate, kNoParameter);
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kTransformChanged, OnTransformChanged, kIntParameter);
}

// In this and the two handlers below, the receiver goes from void* to Component first and only
// then down to Collider. A void* must be turned back into the pointer type it was made from before
// any further cast.
void Collider::OnLayerChanged(void* receiver, int, MessageData&)
{
    static_cast<Collider*>(static_cast<Tolva::Component*>(receiver))->ApplyLayer();
}

void Collider::OnForceRecreate(void* receiver, int, MessageData&)
{
    static_cast<Collider*>(static_cast<Tolva::Component*>(receiver))->ForceRecreate();
}

void Collider::OnTransformChanged(void* receiver, int, MessageData& data)
{
    // The step's own write-back and interpolation move bodies and their colliders together.
    if (!GetPhysicsManager().GetTransformMessagesEnabled())
        return;
    static_cast<Collider*>(static_cast<Tolva::Component*>(receiver))->TransformChanged(data.GetInt());
}

// ---- State ------------------------------------------------------------------------------------

void Collider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // Brings the physics side in line with the serialized fields. An inactive or disabled collider
    // loses its shape; a built one has its material and trigger state pushed again; an unbuilt one
    // is created. The mass update comes last so that it sees the final shape.
    Super::AwakeFromLoad(mode);
    if (GetGameObjectPtr() == nullptr || !IsActive() || !m_Enabled)
    {
        Cleanup();
        return;
    }
    if (m_Shape != nullptr)
    {
        // SetMaterial logs an error for types without material support, so the check keeps loading
        // such a collider quiet.
        if (SupportsMaterial())
            SetMaterial(m_Material);
        SetIsTrigger(m_IsTrigger);
    }
    CreateIfNeeded();
    if (Rigidbody* body = GetRigidbody())
        body->UpdateMassDistribution();
}

void Collider::SetEnabled(bool enabled)
{
    if (m_Enabled == enabled)
        return;
    m_Enabled = enabled;
    if (!enabled)
        GetPhysicsManager().RemoveTriggerPairsOfCollider(*this);
    // Works for both directions: after disabling, CreateIfNeeded sees m_Enabled false and builds
    // nothing, so only the teardown takes effect.
    Cleanup();
    CreateIfNeeded();
}

void Collider::Deactivate(Tolva::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    GetPhysicsManager().RemoveTriggerPairsOfCollider(*this);
    Cleanup();
    ForgetIgnoredColliders();
}

// Removes this collider from the list of each collider it ignores, then empties its own. It
// reaches the others only through its own list, so an ignored pair has to be recorded on both
// sides for the cleanup to find it.
void Collider::ForgetIgnoredColliders()
{
    for (Collider* other : m_IgnoredColliders)
    {
        auto& list = other->m_IgnoredColliders;
        const auto found = std::lower_bound(list.begin(), list.end(), this);
        if (found != list.end() && *found == this)
            list.erase(found);
    }
    m_IgnoredColliders.clear();
}

void Collider::CreateIfNeeded()
{
    if (!IsBuilt() && GetGameObjectPtr() != nullptr && IsActive() && m_Enabled)
        Create(nullptr);
}

// Rebuilds only what is already built, so a call on a disabled or inactive collider without a
// shape does not bring one into being. Passing nullptr lets any active rigidbody above be chosen.
void Collider::ReCreate()
{
    if (!IsBuilt())
        return;
    Cleanup();
    Create(nullptr);
}

// Unlike ReCreate, this also builds a collider that has no shape yet, provided it is active and
// enabled.
void Collider::ForceRecreate()
{
    if (GetGameObjectPtr() != nullptr && IsActive() && m_Enabled)
        Create(nullptr);
}

// Builds as if the given body were not there, so the shape lands on the next active rigidbody
// further up, or on a static actor if there is none.
void Collider::RecreateIgnoringRigidbody(const Rigidbody* ignore)
{
    if (GetGameObjectPtr() != nullptr && IsActive() && m_Enabled)
        Create(ignore);
}

void Collider::Cleanup()
{
    if (m_Shape == nullptr)
        return;
    // Done while the shape still exists, so that no wheel contact is left naming it. The registry
    // may be absent, in which case there is nothing to clear.
    if (VehicleRegistry* vehicles = FindVehicleRegistry())
        vehicles->ClearWheelContactsWithShape(*this);
    PhysicsKit& kit = GetDynamicsSDK();
    KitActor& actor = *kit.GetShapeActor(*m_Shape);
    // Non-null user data means the actor belongs to a Rigidbody and must outlive this shape, so
    // the shape is only detached. A static actor was made for this collider alone and is released
    // as a whole.
    if (kit.GetActorUserData(actor) != nullptr)
        kit.DetachShape(actor, *m_Shape, true);
    else
        kit.ReleaseActor(actor);
    m_Shape = nullptr;
}

KitActor* Collider::GetActor() const
{
    return m_Shape != nullptr ? GetDynamicsSDK().GetShapeActor(*m_Shape) : nullptr;
}

// Answers from the actor the shape sits on now, not from the hierarchy. It returns null both for a
// static collider and for one that is not built. After a reparent it can differ from
// FindNewAttachedRigidbody, and TransformChanged relies on that difference.
Rigidbody* Collider::GetRigidbody() const
{
    KitActor* actor = GetActor();
    return actor != nullptr ? static_cast<Rigidbody*>(GetDynamicsSDK().GetActorUserData(*actor)) : nullptr;
}

// Walks from the collider's own object towards the root and takes the nearest match. A body that
// is ignored or sits on an inactive object does not end the search; the walk continues with its
// parent.
Rigidbody* Collider::FindNewAttachedRigidbody(const Rigidbody* ignore) const
{
    const Tolva::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    for (Transform* at = gameObject->QueryComponent<Transform>(); at != nullptr; at = at->GetParent())
    {
        Tolva::GameObject& owner = at->GetGameObject();
        Rigidbody* body = static_cast<Rigidbody*>(owner.QueryComponentExactTypeImplementation(Rigidbody::GetClassIDStatic()));
        if (body != nullptr && body != ignore && owner.IsActive())
            return body;
    }
    return nullptr;
}

// ---- Building ---------------------------------------------------------------------------------

bool Collider::CreateWithGeometry(const KitGeometry& geometry, const Rigidbody* ignore)
{
    // FinalizeCreate overwrites m_Shape without looking at it, so an earlier shape must have gone
    // through Cleanup before this runs. On failure m_Shape is null and the result is false.
    PhysicsKit& kit = GetDynamicsSDK();
    if (Rigidbody* body = FindNewAttachedRigidbody(ignore))
    {
        ProfilerAutoSample sample(&gDynamicCreateMarker, GetInstanceID());
        if (!body->CreateActor(true))
        {
            ErrorStringObject(kNoActorMessage, GetInstanceID());
            return false;
        }
        KitActor& actor = *body->GetActor();
        const int mode = body->GetCollisionDetectionMode();
        kit.SetRigidBodyFlag(actor, kKitRigidBodyContinuous, mode == Rigidbody::kContinuous || mode == Rigidbody::kContinuousDynamic);
        if (!FinalizeCreate(geometry, actor, mode, !body->GetDetectCollisions()))
            return false;
        Matrix4x4f relative;
        // With a non-finite matrix the local pose stays as the kit created it and the build still
        // succeeds; the error has been logged by then.
        if (GetRelativeToParentPositionAndRotation(*body->GetGameObject().QueryComponent<Transform>(), relative))
            kit.SetLocalPose(*m_Shape, KitPoseFromMatrix(relative));
        // Inertia is derived again only when the body wants it automatic, the shape takes part in
        // simulation and the body is not kinematic. Triggers, and meshes on moving bodies, lack
        // the simulation flag and so skip this.
        if (body->GetAutomaticInertia() && (kit.GetShapeFlags(*m_Shape) & kKitShapeSimulation) != 0 &&
            (kit.GetRigidBodyFlags(actor) & kKitRigidBodyKinematic) == 0)
            kit.SetMassAndUpdateInertia(actor, body->GetActorMass());
        body->MarkVehicleDirty();
        return true;
    }
    ProfilerAutoSample sample(&gStaticCreateMarker, GetInstanceID());
    KitActor* actor = kit.CreateStaticActor(KitPose());
    if (actor == nullptr)
    {
        ErrorStringObject(kNoActorMessage, GetInstanceID());
        return false;
    }
    // Must come before FinalizeCreate, which reads the user data as a Rigidbody pointer to merge
    // message masks. Cleanup later takes the null as its sign to release the actor.
    kit.SetActorUserData(*actor, nullptr);
    if (!FinalizeCreate(geometry, *actor, 0, false))
    {
        // The shape was refused: the actor made for it goes too.
        kit.ReleaseActor(*actor);
        return false;
    }
    // The actor was created at a default pose, so it is placed before it enters the scene;
    // otherwise it would first appear at that default pose.
    UpdateStaticPose();
    kit.AddActor(GetDynamicsScene(), *actor);
    SupportedMessagesDidChange(int(GetGameObject().GetSupportedMessages()));
    return true;
}

// Simulation and trigger are never set together here, and unrelated flags such as visualization
// pass through. A triangle mesh or height field on a non-kinematic dynamic body loses simulation
// but stays visible to scene queries. The trigger case returns first, so a mesh trigger is not
// affected by that rule.
uint32_t Collider::ShapeFlagsFor(uint32_t flags, KitGeometryType type, const KitActor& actor) const
{
    if (m_IsTrigger)
        return (flags & ~uint32_t(kKitShapeSimulation)) | kKitShapeSceneQuery | kKitShapeTrigger;
    flags = (flags & ~uint32_t(kKitShapeTrigger)) | kKitShapeSceneQuery | kKitShapeSimulation;
    const PhysicsKit& kit = GetDynamicsSDK();
    const bool meshType = type == kKitGeometryTriangleMesh || type == kKitGeometryHeightField;
    if (meshType && kit.IsDynamic(actor) && (kit.GetRigidBodyFlags(actor) & kKitRigidBodyKinematic) == 0)
        flags &= ~uint32_t(kKitShapeSimulation);
    return flags;
}

bool Collider::FinalizeCreate(const KitGeometry& geometry, KitActor& actor, int collisionDetectionMode, bool collisionsDisabled)
{
    PhysicsKit& kit = GetDynamicsSDK();
    KitMaterial* material = GetKitMaterial();
    if (material == nullptr)
        material = kit.GetDefaultMaterial();
    m_Shape = kit.CreateShape(actor, geometry, *material, kKitShapeSimulation | kKitShapeSceneQuery | kKitShapeVisualization);
    if (m_Shape == nullptr)
        return false;
    // Lets code that receives a shape from the kit get back to its collider.
    kit.SetShapeUserData(*m_Shape, this);
    const uint32_t flags = ShapeFlagsFor(kit.GetShapeFlags(*m_Shape), geometry.type, actor);

    uint32_t body = collisionDetectionMode == 1 ? kBodyContinuous : collisionDetectionMode == 2 ? kBodyContinuousDynamic : 0;
    body |= kit.IsDynamic(actor) ? kBodyDynamic : kBodyStatic;
    if (collisionsDisabled)
        body |= kBodyCollisionsDisabled;

    uint32_t mask = GetGameObject().GetSupportedMessages();
    // Messages can be handled on the collider's object or on the body's, so both masks count. For
    // a static actor the user data is null and only the collider's own mask is used.
    if (const Rigidbody* rigidbody = static_cast<const Rigidbody*>(kit.GetActorUserData(actor)))
        mask |= rigidbody->GetGameObject().GetSupportedMessages();
    KitFilterData simulation;
    // Layer in the low byte, notifications above it: mask 1 on layer 5 gives 0x21C << 8 | 5 =
    // 0x21C05. The layer is not masked here, so it has to stay below 256 or it would spill into
    // the notification bits.
    simulation.word0 = (ColliderNotificationsForMask(mask) << 8) | uint32_t(GetGameObject().GetLayer());
    simulation.word1 = uint32_t(GetInstanceID());
    simulation.word2 = body;
    KitFilterData query;
    query.word0 = simulation.word0;
    query.word1 = simulation.word1;
    kit.SetSimulationFilterData(*m_Shape, simulation);
    kit.SetQueryFilterData(*m_Shape, query);

    kit.SetShapeFlags(*m_Shape, flags);
    kit.SetRestOffset(*m_Shape, 0.0f);
    kit.SetContactOffset(*m_Shape, m_ContactOffset);
    SetCollisionsDisabled(collisionsDisabled);
    return true;
}

// ---- Transform following ----------------------------------------------------------------------

void Collider::CalculateShapeMatrix(const Transform& transform, Matrix4x4f& out) const
{
    out.SetTR(transform.GetPosition(), transform.GetRotation());
}

void Collider::CalculateShapeMatrixWithOffset(const Transform& transform, const Vector3f& localPoint, Matrix4x4f& out) const
{
    out.SetTR(transform.TransformPoint(localPoint), transform.GetRotation());
}

// Expresses the collider's pose in the body's space without the body's scale, because the actor
// itself is unscaled. For an unrotated body at x = 10 with scale 2 and a collider at x = 14, the
// result is 4, not 2. On false, out has still been written but holds infinities or NaNs, so
// callers must not apply it.
bool Collider::GetRelativeToParentPositionAndRotation(const Transform& bodyTransform, Matrix4x4f& out) const
{
    Matrix4x4f shape;
    CalculateShapeMatrix(*GetGameObject().QueryComponent<Transform>(), shape);
    out = bodyTransform.GetWorldToLocalMatrixNoScale();
    out *= shape;
    bool finite = std::isfinite(out.Get(3, 3));
    for (int column = 0; column < 4; ++column)
    {
        for (int row = 0; row < 3; ++row)
            finite = finite && std::isfinite(out.Get(row, column));
    }
    if (!finite)
    {
        const std::string text = std::string("Infinity or NaN floating point numbers appear when calculating the transform matrix for a Collider. ") +
                                 GetSceneHierarchyPathDescription(const_cast<Collider*>(this)).c_str();
        ErrorStringObject(text.c_str(), GetInstanceID());
    }
    return finite;
}

// Needs a built shape. A sleeping body would not react to its shape having moved, hence the
// wake-up; kinematic bodies and actors outside a scene are left alone.
void Collider::SetShapeLocalPose(const Matrix4x4f& matrix)
{
    PhysicsKit& kit = GetDynamicsSDK();
    kit.SetLocalPose(*m_Shape, KitPoseFromMatrix(matrix));
    KitActor& actor = *kit.GetShapeActor(*m_Shape);
    if (kit.IsDynamic(actor) && kit.IsInScene(actor) && (kit.GetRigidBodyFlags(actor) & kKitRigidBodyKinematic) == 0)
        kit.WakeUp(actor);
}

// Rebuilds only when reparenting changed which body owns the shape. Moving a static collider under
// a rigidbody compares null with that body and rebuilds; moving it between two children of the
// same body finds the same owner and does nothing.
void Collider::TransformChanged(int changeMask)
{
    if (m_Shape == nullptr || (changeMask & kParentChanged) == 0)
        return;
    if (GetRigidbody() != FindNewAttachedRigidbody(nullptr))
        ReCreate();
}

void Collider::FollowTransform(int changeMask)
{
    if (m_Shape == nullptr)
        return;
    if ((changeMask & kScaleChanged) != 0)
        ScaleChanged();
    Rigidbody* body = GetRigidbody();
    if (body == nullptr)
    {
        ProfilerAutoSample sample(&gStaticMoveMarker, GetInstanceID());
        UpdateStaticPose();
        return;
    }
    Matrix4x4f relative;
    if (GetRelativeToParentPositionAndRotation(*body->GetGameObject().QueryComponent<Transform>(), relative))
        SetShapeLocalPose(relative);
    // A collider on the body's own object moves together with the body, so plain movement leaves
    // its relative pose, and with it the mass distribution, unchanged. On a child object the
    // relative pose may have shifted, and a geometry or scale change matters in either case.
    if (&body->GetGameObject() != &GetGameObject() || (changeMask & (kColliderGeometryChanged | kScaleChanged)) != 0)
        UpdateRigidbodyMassDistribution();
}

// Moves the whole actor, which is right only for a static collider: on a rigidbody's actor it
// would move the body and its other shapes as well.
void Collider::SetStaticPose(const Matrix4x4f& matrix)
{
    if (KitActor* actor = GetActor())
        GetDynamicsSDK().SetGlobalPose(*actor, KitPoseFromMatrix(matrix), true);
}

void Collider::UpdateStaticPose()
{
    Matrix4x4f matrix;
    const Transform& transform = *GetGameObject().QueryComponent<Transform>();
    matrix.SetTR(transform.GetPosition(), transform.GetRotation());
    SetStaticPose(matrix);
}

void Collider::UpdateStaticPoseWithOffset(const Vector3f& localPoint)
{
    Matrix4x4f matrix;
    CalculateShapeMatrixWithOffset(*GetGameObject().QueryComponent<Transform>(), localPoint, matrix);
    SetStaticPose(matrix);
}

// The sample is opened and closed at once: it records that a static collider was modified, not how
// long that took.
void Collider::MarkStaticModify() const
{
    if (m_Shape != nullptr && GetRigidbody() == nullptr)
    {
        profiler_begin_object(&gStaticModifyMarker, this);
        profiler_end();
    }
}

void Collider::GeometryChanged()
{
    if (m_Shape == nullptr)
        return;
    MarkStaticModify();
    ApplyGeometry();
    UpdateRigidbodyMassDistribution();
}

void Collider::SetCenterValue(Vector3f& field, const Vector3f& center)
{
    if (center == field)
        return;
    field = center;
    if (m_Shape != nullptr)
        TransformChanged(kColliderGeometryChanged | kPositionChanged | kRotationChanged);
}

void Collider::UpdateRigidbodyMassDistribution()
{
    if (Rigidbody* body = GetRigidbody())
        body->UpdateMassDistribution();
}

// ---- Settings ---------------------------------------------------------------------------------

void Collider::SetIsTrigger(bool trigger)
{
    // There is no early return for an unchanged value, because AwakeFromLoad passes m_IsTrigger
    // back in to push it to an existing shape.
    m_IsTrigger = trigger;
    if (m_Shape == nullptr)
        return;
    PhysicsKit& kit = GetDynamicsSDK();
    KitActor& actor = *kit.GetShapeActor(*m_Shape);
    kit.SetShapeFlags(*m_Shape, ShapeFlagsFor(kit.GetShapeFlags(*m_Shape), kit.GetGeometry(*m_Shape).type, actor));
    UpdateRigidbodyMassDistribution();
}

// Null means that no material is assigned or that it has no kit material; both callers then
// substitute a default.
KitMaterial* Collider::GetKitMaterial() const
{
    const PhysicMaterial* material = m_Material;
    return material != nullptr ? material->GetKitMaterial() : nullptr;
}

void Collider::SetMaterial(PPtr<PhysicMaterial> material)
{
    if (!SupportsMaterial())
        ErrorStringObject(Format("Setting the Material property is not supported for Colliders of type %s.", GetClassNameA()).c_str(),
                          GetInstanceID());
    m_Material = material;
    if (m_Shape == nullptr)
        return;
    KitMaterial* kitMaterial = GetKitMaterial();
    GetDynamicsSDK().SetMaterial(*m_Shape, kitMaterial != nullptr ? *kitMaterial : GetPhysicsManager().GetDefaultKitMaterial());
}

void Collider::SetContactOffset(float offset)
{
    // Written as a negated comparison so that NaN is rejected along with zero and negative values.
    // The old offset stays in force after a rejection.
    if (!(offset > 0.0f))
    {
        ErrorStringObject("Contact offset must be greater than zero", GetInstanceID());
        return;
    }
    m_ContactOffset = offset;
    if (m_Shape != nullptr)
        GetDynamicsSDK().SetContactOffset(*m_Shape, offset);
}

// Touches only the one bit in word2, so the body kind survives: a plain dynamic body goes from 2
// to 18 and back to 2.
void Collider::SetCollisionsDisabled(bool disabled)
{
    if (m_Shape == nullptr)
        return;
    PhysicsKit& kit = GetDynamicsSDK();
    KitFilterData simulation = kit.GetSimulationFilterData(*m_Shape);
    simulation.word2 = disabled ? (simulation.word2 | kBodyCollisionsDisabled) : (simulation.word2 & ~uint32_t(kBodyCollisionsDisabled));
    kit.SetSimulationFilterData(*m_Shape, simulation);
}

void Collider::ApplyLayer()
{
    if (m_Shape == nullptr)
        return;
    PhysicsKit& kit = GetDynamicsSDK();
    KitFilterData simulation = kit.GetSimulationFilterData(*m_Shape);
    KitFilterData query = kit.GetQueryFilterData(*m_Shape);
    // Swaps the low byte and keeps the notification bits: 0x21C05 moved to layer 9 becomes
    // 0x21C09. As in FinalizeCreate, the layer must fit in eight bits.
    simulation.word0 = (simulation.word0 & ~0xFFu) | uint32_t(GetGameObject().GetLayer());
    query.word0 = simulation.word0;
    simulation.word1 = query.word1 = uint32_t(GetInstanceID());
    simulation.word3 = query.word3 = 0;
    kit.SetSimulationFilterData(*m_Shape, simulation);
    kit.SetQueryFilterData(*m_Shape, query);
}

void Collider::SupportedMessagesDidChange(int mask)
{
    // Comes before the shape and rigidbody checks, so it also applies to colliders on a body and
    // to unbuilt ones.
    if ((mask & 512) != 0)
        GetPhysicsManager().AddTriggerStaysOfCollider(*this);
    // For a collider on a body, the given mask may lack the messages of the body's object, which
    // FinalizeCreate merged in; writing it here would drop them. So only static colliders are
    // updated.
    if (m_Shape == nullptr || GetRigidbody() != nullptr)
        return;
    PhysicsKit& kit = GetDynamicsSDK();
    KitFilterData simulation = kit.GetSimulationFilterData(*m_Shape);
    // Replaces the notifications and keeps the layer in the low byte.
    simulation.word0 = (ColliderNotificationsForMask(uint32_t(mask)) << 8) | (simulation.word0 & 0xFFu);
    kit.SetSimulationFilterData(*m_Shape, simulation);
}

// Edits this collider's list only; the caller has to do the same on the other one. The list is
// sorted by address without duplicates, and lower_bound gives both the membership answer and the
// insertion point that keeps the order. Ignoring a pair twice, or restoring one that is not
// ignored, changes nothing.
void Collider::IgnoreCollisionWith(Collider& other, bool ignore)
{
    if (&other == this)
        return;
    const auto found = std::lower_bound(m_IgnoredColliders.begin(), m_IgnoredColliders.end(), &other);
    const bool present = found != m_IgnoredColliders.end() && *found == &other;
    if (ignore && !present)
        m_IgnoredColliders.insert(found, &other);
    else if (!ignore && present)
        m_IgnoredColliders.erase(found);
}

bool Collider::IsIgnoringCollisionWith(const Collider& other) const
{
    // Relies on the address order kept by IgnoreCollisionWith. The const_cast only matches the
    // element type; the collider is not modified.
    return std::binary_search(m_IgnoredColliders.begin(), m_IgnoredColliders.end(), const_cast<Collider*>(&other));
}

// ---- Queries ----------------------------------------------------------------------------------

KitBounds Collider::GetShapeWorldBounds(float inflation) const
{
    // Needs a built shape, since m_Shape is dereferenced unchecked. The world pose is the actor's
    // pose combined with the shape's local pose, which matters for child colliders placed away
    // from their body's origin.
    const PhysicsKit& kit = GetDynamicsSDK();
    const KitPose pose = ComposeKitPoses(kit.GetGlobalPose(*kit.GetShapeActor(*m_Shape)), kit.GetLocalPose(*m_Shape));
    return kit.GetWorldBounds(kit.GetGeometry(*m_Shape), pose, inflation);
}

AABB Collider::GetShapeWorldAABB() const
{
    const KitBounds bounds = GetShapeWorldBounds(1.0f);
    // Converts corners to centre and half size: a range from 1 to 5 on one axis becomes centre 3,
    // extent 2.
    return AABB((bounds.min + bounds.max) * 0.5f, (bounds.max - bounds.min) * 0.5f);
}

Vector2f Collider::GetHitTextureCoordinate(const Vector2f&, const Vector3f&, int, int) const
{
    return Vector2f(0.0f, 0.0f);
}

AABB Collider::GetBounds() const
{
    if (m_Shape != nullptr)
        return GetShapeWorldAABB();
    // Without a shape the bounds shrink to a zero-sized box at the object's position, so callers
    // still get a finite result.
    return AABB(GetGameObject().QueryComponent<Transform>()->GetPosition(), Vector3f(0.0f, 0.0f, 0.0f));
}

void Collider::ClosestPointOnBounds(const Vector3f& point, Vector3f& closest, float& squaredDistance) const
{
    squaredDistance = std::numeric_limits<float>::infinity();
    if (m_Shape != nullptr)
    {
        CalculateClosestPoint(point, GetShapeWorldAABB(), closest, squaredDistance);
        return;
    }
    closest = GetGameObject().QueryComponent<Transform>()->GetPosition();
    squaredDistance = SqrMagnitude(closest - point);
}

bool Collider::Raycast(const Ray& ray, float maxDistance, KitRaycastHit& hit) const
{
    if (m_Shape == nullptr)
        return false;
    // The kit is given a finite length, so an unlimited ray is cut to the largest float.
    if (maxDistance == std::numeric_limits<float>::infinity())
        maxDistance = FLT_MAX;
    const PhysicsKit& kit = GetDynamicsSDK();
    const KitPose pose = ComposeKitPoses(kit.GetGlobalPose(*kit.GetShapeActor(*m_Shape)), kit.GetLocalPose(*m_Shape));
    const uint32_t flags = kKitHitPosition | kKitHitNormal | kKitHitDistance | kKitHitUV;
    KitRaycastHit found;
    // A hit at distance zero, such as one reported for a ray that starts inside the shape, counts
    // as a miss, and so does a NaN distance. On a miss, hit is left untouched.
    if (kit.Raycast(ray.m_Origin, ray.m_Direction, maxDistance, kit.GetGeometry(*m_Shape), pose, flags, 1, &found, false) == 0 ||
        !(found.distance > 0.0f))
        return false;
    // The test runs against bare geometry and a pose, so the shape is filled in here.
    found.shape = m_Shape;
    hit = found;
    return true;
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(Collider)

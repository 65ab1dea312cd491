/*
 * Moves a game object through the scene as an upright capsule, using a kit controller created in a
 * manager that all instances share. SimpleMove and MoveWithRootMotion add gravity to
 * m_VerticalSpeed and hand a displacement to Move, which does the actual work. While the kit moves
 * the capsule, the filters decide what blocks it and the hit reporter fills a shared list; Move
 * then sends those hits as messages and writes the reached position to the transform. Radius,
 * height, step offset and skin width are changed on the live controller, whereas a new slope limit
 * or centre rebuilds it through Create.
 */
#include "Runtime/Dynamics/CharacterController.h"

#include "External/PhysX/PhysicsKit.h"
#include "External/PhysX/PhysicsKitController.h"
#include "Runtime/BaseClasses/AnimatorMoveRecord.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/RendererBounds.h"
#include "Runtime/Dynamics/ControllerHitScripting.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/StringFormat.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
void AddCharacterControllerRegistration(void*)
{
    AddCoreClassRegistration(&CharacterController::RegisterClassCallbacks);
}

InitCleanupRegistration gCharacterControllerRegistration(AddCharacterControllerRegistration, nullptr);

const float kPi = 3.14159265358979f;

// The controller manager of the kit it was made for.
struct ManagerSlot
{
    // Kept so that the manager is released through the kit that made it, and so that a change of
    // kit can be noticed.
    PhysicsKit* kit = nullptr;
    KitControllerManager* manager = nullptr;
};

ManagerSlot& Slot()
{
    static ManagerSlot slot;
    return slot;
}

// The hits of the move under way, taken over by the move when the kit returns.
std::vector<ControllerHitRecord>& HitList()
{
    // One list serves all controllers, so it only holds the hits of one kit move at a time; Move
    // empties it before the kit runs and takes the contents right after.
    static std::vector<ControllerHitRecord> hits;
    return hits;
}

Collider* ColliderOfShape(const KitShape* shape)
{
    // The stored pointer must have been a Collider* when it became void*, which is why Create
    // casts before storing it.
    return shape != nullptr ? static_cast<Collider*>(GetDynamicsSDK().GetShapeUserData(*shape)) : nullptr;
}

// Every controller's hit report: a record per hit, when the moving controller's game object
// handles the hit message.
class HitReporter : public KitControllerHitReport
{
public:
    void OnShapeHit(const KitControllerHit& hit) override { Add(hit, ColliderOfShape(hit.shape)); }
    void OnControllerHit(const KitControllerHit& hit) override
    {
        Add(hit, static_cast<Collider*>(GetDynamicsSDK().GetControllerUserData(*hit.other)));
    }

private:
    static void Add(const KitControllerHit& hit, Collider* collider)
    {
        CharacterController* moving = static_cast<CharacterController*>(GetDynamicsSDK().GetControllerUserData(*hit.controller));
        // Without a listener for the message nothing is recorded, which spares Move the work of
        // building script objects that no one would receive.
        if (moving == nullptr || moving->GetGameObjectPtr() == nullptr || !moving->GetGameObject().WillHandleMessage(kControllerColliderHit))
            return;
        ControllerHitRecord record;
        record.collider = collider;
        record.point = hit.point;
        record.normal = hit.normal;
        record.moveDirection = hit.direction;
        record.moveLength = hit.length;
        HitList().push_back(record);
    }
};

HitReporter gHitReporter;

bool IgnoringEachOther(const KitFilterData& a, const KitFilterData& b)
{
    // word1 is read as the collider's instance ID. An ID that no longer resolves, or resolves to
    // another type, gives null and the pair counts as not ignoring each other.
    const Collider* first = dynamic_cast<Collider*>(Object::IDToPointer(int(a.word1)));
    const Collider* second = dynamic_cast<Collider*>(Object::IDToPointer(int(b.word1)));
    return first != nullptr && second != nullptr && first->IsIgnoringCollisionWith(*second);
}

// Pairs of controllers meet when their game objects' layers collide, their shapes' query layers
// are not ignored and the two colliders do not ignore each other.
class ControllerFilter : public KitControllerFilterCallback
{
public:
    // True lets the two controllers collide. A controller without user data is not filtered out.
    bool Filter(const KitController& a, const KitController& b) override
    {
        PhysicsKit& kit = GetDynamicsSDK();
        const CharacterController* first = static_cast<const CharacterController*>(kit.GetControllerUserData(a));
        const CharacterController* second = static_cast<const CharacterController*>(kit.GetControllerUserData(b));
        if (first == nullptr || second == nullptr)
            return true;
        PhysicsManager& manager = GetPhysicsManager();
        const int layerA = first->GetGameObject().GetLayer(), layerB = second->GetGameObject().GetLayer();
        // The mask of A's layer has one bit per layer: for layer 9 on B, bit 9 (0x200) must be
        // set. The & 31 keeps the shift within the 32-bit word.
        if ((manager.GetLayerCollisionMask(layerA) & (1u << uint32_t(layerB & 31))) == 0)
            return false;
        const KitFilterData dataA = kit.GetQueryFilterData(*kit.GetControllerShape(a));
        const KitFilterData dataB = kit.GetQueryFilterData(*kit.GetControllerShape(b));
        // The low byte of word0 is the layer used for queries, checked separately from the game
        // object layers above.
        return !manager.GetIgnoreCollision(int(dataA.word0 & 0xFF), int(dataB.word0 & 0xFF)) && !IgnoringEachOther(dataA, dataB);
    }
};

ControllerFilter gControllerFilter;

bool IsSelfOrDescendant(const Transform* at, const Transform& root)
{
    // The root itself counts as a match, and a null start gives false.
    for (; at != nullptr; at = at->GetParent())
        if (at == &root)
            return true;
    return false;
}
}

CharacterController::CharacterController(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode)
    , m_Controller(nullptr)
    , m_QueryFilter(*this)
    , m_MinMoveDistance(0.001f)
    , m_SkinWidth(0.08f)
    , m_SlopeLimit(45.0f)
    , m_StepOffset(0.3f)
    , m_Height(2.0f)
    , m_Radius(0.3f)
    , m_Center(0.0f, 0.0f, 0.0f)
    , m_DetectCollisions(true)
    , m_Moving(false)
    , m_VerticalSpeed(0.0f)
    , m_Velocity(0.0f, 0.0f, 0.0f)
    , m_HorizontalSpeed{0.0f, 0.0f}
    , m_CollisionFlags(0)
    , m_LastMoveTime(0.0)
{
}

// The kit controller is not released here but in MainThreadCleanup.
CharacterController::~CharacterController() = default;

void CharacterController::Reset()
{
    Super::Reset();
    m_MinMoveDistance = 0.001f;
    m_SkinWidth = 0.08f;
    m_SlopeLimit = 45.0f;
    m_StepOffset = 0.3f;
    m_Height = 2.0f;
    m_Radius = 0.3f;
    m_Center = Vector3f(0.0f, 0.0f, 0.0f);
}

void CharacterController::SmartReset()
{
    Super::SmartReset();
    AABB local;
    if (GetGameObjectPtr() != nullptr && CalculateLocalAABB(GetGameObject(), &local))
    {
        const Vector3f& extent = local.GetExtent();
        const Vector3f& centre = local.GetCenter();
        const float x = extent.x + centre.x, z = extent.z + centre.z;
        SetRadius(x >= z ? x : z);
        SetHeight(2.0f * (extent.y + centre.y));
    }
    else
    {
        SetRadius(0.5f);
        SetHeight(2.0f);
    }
}

void CharacterController::MainThreadCleanup()
{
    Cleanup();
    Super::MainThreadCleanup();
}

void CharacterController::SetIsTrigger(bool trigger)
{
    if (trigger)
        ErrorStringObject("A Character Controller cannot be a trigger.", GetInstanceID());
    // The stored flag ends up false whatever was asked, so Create can call this with true to log
    // the error and clear a loaded flag in one step.
    Super::SetIsTriggerValue(false);
}

CharacterController::ScaledSize CharacterController::GetScaledSize() const
{
    Vector3f scale(1.0f, 1.0f, 1.0f);
    if (GetGameObjectPtr() != nullptr)
        if (const Transform* transform = GetGameObject().QueryComponent<Transform>())
            scale = transform->GetWorldScaleLossy();
    // Height follows the Y scale and radius the larger of X and Z, as the capsule always stands
    // upright. Height 2 and radius 0.3 at scale 1 leave a cylinder of 2 - 0.6 = 1.4; at scale (2,
    // 1, 1) the radius is 0.6 and the cylinder 0.8. A height below two radii falls to kMinSize.
    const float h = std::max(std::fabs(m_Height * scale.y), kMinSize);
    const float r = m_Radius * (std::fabs(scale.x) >= std::fabs(scale.z) ? std::fabs(scale.x) : std::fabs(scale.z));
    const float c = h - 2.0f * r;
    return ScaledSize{std::max(r, kMinSize), std::max(c, kMinSize)};
}

void CharacterController::ApplySize()
{
    // Without a controller the new values simply wait in the fields until FillDescription reads
    // them.
    if (m_Controller == nullptr)
        return;
    const ScaledSize size = GetScaledSize();
    PhysicsKit& kit = GetDynamicsSDK();
    kit.SetControllerRadius(*m_Controller, size.radius);
    kit.SetControllerHeight(*m_Controller, size.height);
}

void CharacterController::SetRadius(float radius)
{
    m_Radius = radius;
    ApplySize();
}

void CharacterController::SetHeight(float height)
{
    m_Height = height;
    ApplySize();
}

void CharacterController::SetSlopeLimit(float degrees)
{
    m_SlopeLimit = degrees;
    // The limit only reaches the kit through the creation description, so a live controller is
    // rebuilt; if there is none, none is made here.
    if (m_Controller != nullptr)
        Create(nullptr);
}

void CharacterController::SetCenter(const Vector3f& center)
{
    m_Center = center;
    if (m_Controller != nullptr)
        Create(nullptr);
}

void CharacterController::SetStepOffset(float offset)
{
    if (offset < 0.0f)
    {
        ErrorStringObject("Step offset can't be negative", GetInstanceID());
        offset = 0.0f;
    }
    // The bound is the unscaled m_Height: with height 2, an offset of 3 is stored as 2.
    // CheckParameters measures against the scaled size instead.
    if (offset > m_Height)
    {
        ErrorStringObject("Step offset can't be greater than the height of the character controller", GetInstanceID());
        offset = m_Height;
    }
    m_StepOffset = offset;
    if (m_Controller != nullptr)
        GetDynamicsSDK().SetControllerStepOffset(*m_Controller, offset);
}

void CharacterController::SetSkinWidth(float width)
{
    if (width < 0.0f)
    {
        ErrorStringObject("Skin width can't be negative", GetInstanceID());
        width = 0.0f;
    }
    m_SkinWidth = width;
    if (m_Controller != nullptr)
        GetDynamicsSDK().SetControllerContactOffset(*m_Controller, width);
}

void CharacterController::SetDetectCollisions(bool detect)
{
    // Remembered even without a shape, because Create applies the flag to each controller it
    // builds.
    m_DetectCollisions = detect;
    if (m_Controller != nullptr && m_Shape != nullptr)
        SetCollisionsDisabled(!detect);
}

// ---- Building ---------------------------------------------------------------------------------

void CharacterController::CreateControllerManager()
{
    ManagerSlot& slot = Slot();
    PhysicsKit& kit = GetDynamicsSDK();
    // The manager is reused only while it belongs to the current kit.
    if (slot.manager != nullptr && slot.kit == &kit)
        return;
    slot.kit = &kit;
    slot.manager = kit.CreateControllerManager(GetDynamicsScene());
}

void CharacterController::ReleaseControllerManager()
{
    ManagerSlot& slot = Slot();
    if (slot.manager != nullptr)
        slot.kit->ReleaseControllerManager(*slot.manager);
    slot = ManagerSlot();
}

void CharacterController::RecreateControllerManager()
{
    // Managers are made on demand by Create, so if none exists there is nothing to replace.
    if (Slot().manager == nullptr)
        return;
    ReleaseControllerManager();
    CreateControllerManager();
}

void CharacterController::FillDescription(KitCapsuleControllerDesc& desc) const
{
    // Starts from the kit's defaults, so a field not set below never carries over from the
    // caller's structure.
    desc = KitCapsuleControllerDesc();
    desc.type = kKitControllerCapsule;
    desc.up = Vector3f(0.0f, 1.0f, 0.0f);
    desc.density = 10.0f;
    desc.scaleCoeff = 0.8f;
    desc.volumeGrowth = 1.5f;
    desc.invisibleWallHeight = 0.0f;
    desc.maxJumpHeight = 0.0f;
    desc.nonWalkableMode = 0;
    // The kit takes the limit as a cosine: 45 degrees becomes about 0.707. Beyond 90 degrees the
    // cosine turns negative and is held at 0.
    desc.slopeLimit = std::max(0.0f, std::cos(m_SlopeLimit / 360.0f * 2.0f * kPi));
    desc.contactOffset = m_SkinWidth;
    desc.stepOffset = m_StepOffset;
    const ScaledSize size = GetScaledSize();
    desc.radius = size.radius;
    desc.height = size.height;
    // The controller's position is the capsule's centre in world space, not the transform's
    // origin; TransformChanged and Move keep to the same convention.
    const Vector3f position = GetGameObject().QueryComponent<Transform>()->TransformPoint(m_Center);
    desc.position.x = position.x;
    desc.position.y = position.y;
    desc.position.z = position.z;
    desc.material = GetDynamicsSDK().GetDefaultMaterial();
    desc.reportCallback = &gHitReporter;
    // The hit reporter and the controller filter get back to the component through this pointer.
    desc.userData = const_cast<CharacterController*>(this);
    desc.climbingMode = kKitClimbingConstrained;
    desc.registerDeletionListener = true;
}

void CharacterController::Create(const Rigidbody*)
{
    if (GetGameObjectPtr() == nullptr)
        return;
    // loaded data asking for a trigger is refused as the setter refuses it
    if (GetIsTrigger())
        SetIsTrigger(true);
    KitCapsuleControllerDesc desc;
    FillDescription(desc);
    Cleanup();
    CreateControllerManager();
    PhysicsKit& kit = GetDynamicsSDK();
    // An invalid description never reaches the kit. m_Controller is still null from Cleanup, so
    // this case and a failed creation end in the same branch below.
    if (desc.IsValid())
        m_Controller = kit.CreateController(*Slot().manager, desc);
    if (m_Controller == nullptr)
    {
        // CheckParameters logs the particular reason; the general message appears only when it
        // finds nothing to blame.
        if (CheckParameters())
            ErrorStringObject("Uncaught error", GetInstanceID());
        return;
    }
    // The shape comes with the controller, so Cleanup releases the controller and merely forgets
    // the shape.
    m_Shape = kit.GetControllerShape(*m_Controller);
    kit.SetShapeUserData(*m_Shape, static_cast<Collider*>(this));
    // A new shape starts without this component's settings, so layer and collision state are
    // applied again after each rebuild.
    ApplyLayer();
    SetCollisionsDisabled(!m_DetectCollisions);
    // Lets PreFilter recognise the capsule's own shape.
    m_QueryFilter.shape = m_Shape;
}

bool CharacterController::CheckParameters() const
{
    // The checks carry on after a failure, so one call can report several bad values.
    bool result = true;
    if (m_SlopeLimit > 90.0f)
    {
        ErrorStringObject("Slope Limit must be smaller than 90 degrees.", GetInstanceID());
        result = false;
    }
    if (m_SlopeLimit < 0.0f)
    {
        DebugStringToFile("Slope Limit should be positive or zero, clamping to zero.", 0, __FILE__, __LINE__, kLogModeWarning,
                          GetInstanceID());
        result = false;
    }
    if (m_SkinWidth <= 0.0f)
    {
        ErrorStringObject("Skin Width must be positive.", GetInstanceID());
        result = false;
    }
    if (m_StepOffset <= 0.0f)
    {
        ErrorStringObject("Step Offset must be positive.", GetInstanceID());
        result = false;
    }
    const ScaledSize size = GetScaledSize();
    // The limit is the whole scaled height, cylinder plus two caps: with radius 0.3 and cylinder
    // 1.4, offsets up to 2.0 pass.
    if (m_StepOffset > 2.0f * size.radius + size.height)
    {
        ErrorStringObject(Format("Step Offset must be less or equal to %g + %g * 2", size.height, size.radius).c_str(), GetInstanceID());
        return false;
    }
    return result;
}

void CharacterController::Cleanup()
{
    if (m_Controller != nullptr)
        GetDynamicsSDK().ReleaseController(*m_Controller);
    // Move relies on this null to notice that a message handler released the controller.
    m_Controller = nullptr;
    m_Shape = nullptr;
    m_QueryFilter.shape = nullptr;
}

void CharacterController::ScaleChanged()
{
    ApplySize();
}

void CharacterController::TransformChanged(int changeMask)
{
    // Move sets m_Moving while it writes the transform. Without this check its own write would
    // come back as an outside change, reposition the controller and wipe the fall speed.
    if (m_Controller == nullptr || m_Moving)
        return;
    if ((changeMask & kScaleChanged) != 0)
        ApplySize();
    if ((changeMask & kPositionChanged) != 0)
    {
        const Vector3f position = GetGameObject().QueryComponent<Transform>()->TransformPoint(m_Center);
        KitExtendedVec3 at;
        at.x = position.x;
        at.y = position.y;
        at.z = position.z;
        GetDynamicsSDK().SetControllerPosition(*m_Controller, at);
        // A position set from outside is a teleport, so the fall built up before it is dropped.
        m_VerticalSpeed = 0.0f;
    }
}

AABB CharacterController::GetBounds() const
{
    if (m_Shape == nullptr)
        return Super::GetBounds();
    const ScaledSize size = GetScaledSize();
    // The vertical half extent is half the cylinder plus one cap: 0.7 + 0.3 = 1 for height 2 and
    // radius 0.3. The object's rotation adds nothing to the extents, as the capsule stays upright.
    return AABB(GetGameObject().QueryComponent<Transform>()->TransformPoint(m_Center),
                Vector3f(size.radius, size.height * 0.5f + size.radius, size.radius));
}

// ---- Moving -----------------------------------------------------------------------------------

KitQueryHitType CharacterController::QueryFilter::PreFilter(const KitFilterData& data, const KitShape& other, const KitActor&)
{
    // The controller's own shape sits in the scene it queries and would otherwise block its first
    // step.
    if (&other == shape)
        return kKitQueryHitNone;
    PhysicsKit& kit = GetDynamicsSDK();
    const KitFilterData otherData = kit.GetQueryFilterData(other);
    if (GetPhysicsManager().GetIgnoreCollision(int(data.word0 & 0xFF), int(otherData.word0 & 0xFF)) || IgnoringEachOther(data, otherData))
        return kKitQueryHitNone;
    const Collider* collider = ColliderOfShape(&other);
    // Colliders on this game object or below it in the hierarchy are passed through, so a
    // character is not stopped by its own parts. A shape without a collider skips this test and
    // blocks.
    if (collider != nullptr && collider->GetGameObjectPtr() != nullptr && m_Owner.GetGameObjectPtr() != nullptr &&
        IsSelfOrDescendant(collider->GetGameObject().QueryComponent<Transform>(), *m_Owner.GetGameObject().QueryComponent<Transform>()))
        return kKitQueryHitNone;
    return kKitQueryHitBlock;
}

uint32_t CharacterController::Move(const Vector3f& motion)
{
    if (m_Controller == nullptr)
        return 0;
    PhysicsKit& kit = GetDynamicsSDK();
    const KitExtendedVec3 start = kit.GetControllerPosition(*m_Controller);
    const Vector3f before(float(start.x), float(start.y), float(start.z));
    // Drops the geometry the kit cached around the controller, so this move queries the scene as
    // it is now.
    kit.InvalidateControllerCache(*m_Controller);

    const KitFilterData data = kit.GetQueryFilterData(*m_Shape);
    KitControllerFilters filters;
    // The filters only point at data, which must therefore outlive the MoveController call.
    filters.filterData = &data;
    filters.filterCallback = &m_QueryFilter;
    // The pre-filter flag is what makes the kit call m_QueryFilter for shapes; other controllers
    // go through cctFilterCallback.
    filters.filterFlags = kKitQueryStatic | kKitQueryDynamic | kKitQueryPreFilter;
    filters.cctFilterCallback = &gControllerFilter;

    const TimeManager* time = GetTimeManager();
    const double now = time != nullptr ? time->GetCurTime() : 0.0;
    // A last time of 0 stands for no earlier move and gives 0 elapsed. Otherwise it is the time
    // since the previous Move: 10.02 after 10.00 gives 0.02.
    const float elapsed = m_LastMoveTime > 0.0 ? float(now - m_LastMoveTime) : 0.0f;
    m_LastMoveTime = now;

    // The kit refills this list through gHitReporter during the call below.
    HitList().clear();
    const uint32_t flags = kit.MoveController(*m_Controller, motion, m_MinMoveDistance, elapsed, filters, nullptr);

    // Each hit goes to the game object's scripts in the order met; a handler that releases the
    // controller ends the move there.
    const bool destruction = GetDisableImmediateDestruction();
    // The handlers run while this object is still in use, so immediate destruction is held off.
    // The former setting is put back on both ways out, which keeps nested moves correct.
    SetDisableImmediateDestruction(true);
    std::vector<ControllerHitRecord> hits;
    // Taken into a local list before any script runs: a handler that calls Move clears and refills
    // the shared one, which would break this loop.
    hits.swap(HitList());
    for (const ControllerHitRecord& hit : hits)
    {
        if (ScriptingObjectPtr managed = BuildScriptControllerHit(*this, hit))
        {
            MessageData data;
            data.SetScriptParameter(managed);
            GetGameObject().SendMessageAny(kControllerColliderHit, data);
        }
        // On this exit the stored flags, the velocity and the transform stay as they were before
        // the move.
        if (m_Controller == nullptr)
        {
            SetDisableImmediateDestruction(destruction);
            return flags;
        }
    }
    SetDisableImmediateDestruction(destruction);

    m_CollisionFlags = flags;
    // Landing ends the fall; an upward speed is kept.
    if ((flags & kKitControllerCollisionDown) != 0 && m_VerticalSpeed < 0.0f)
        m_VerticalSpeed = 0.0f;
    const KitExtendedVec3 end = kit.GetControllerPosition(*m_Controller);
    const Vector3f after(float(end.x), float(end.y), float(end.z));
    // Derived from the distance really covered, so a blocked move yields a lower velocity: 0.1
    // units at an inverse delta time of 50 give 5 units per second.
    m_Velocity = (after - before) * (time != nullptr ? time->GetInvDeltaTime() : 0.0f);
    m_Moving = true;
    // The transform is placed so that m_Center, not its origin, lands on the reached point.
    GetGameObject().QueryComponent<Transform>()->SetPositionWithLocalOffset(after, m_Center);
    m_Moving = false;
    return flags;
}

bool CharacterController::SimpleMove(const Vector3f& speed)
{
    const TimeManager* time = GetTimeManager();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    // Gravity builds up over calls: from rest, -10 over 0.02 s gives a speed of -0.2 and a step of
    // -0.004.
    m_VerticalSpeed += GetPhysicsManager().GetGravity().y * dt;
    // Steering only takes effect if the last completed move touched ground; in the air the earlier
    // horizontal speed carries on. The y of the given speed is ignored.
    if ((m_CollisionFlags & kKitControllerCollisionDown) != 0)
    {
        m_HorizontalSpeed[0] = speed.x;
        m_HorizontalSpeed[1] = speed.z;
    }
    Move(Vector3f(m_HorizontalSpeed[0] * dt, m_VerticalSpeed * dt, m_HorizontalSpeed[1] * dt));
    // Reads the flags that Move has just stored, so the result describes the ground contact after
    // this step.
    return (m_CollisionFlags & kKitControllerCollisionDown) != 0;
}

void CharacterController::InitializeClass()
{
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kAnimatorMoveBuiltin,
                                              [](void* receiver, int, MessageData& data) {
                                                  // The receiver was passed as a Component*, so it is
                                                  // cast back to that type before going down to the
                                                  // controller.
                                                  static_cast<CharacterController*>(static_cast<Tolva::Component*>(receiver))
                                                      ->MoveWithRootMotion(*data.GetPointer<AnimatorMoveRecord>());
                                              },
                                              kAnimatorMoveParameter);
}

void CharacterController::MoveWithRootMotion(AnimatorMoveRecord& motion)
{
    // A disabled controller leaves the record unhandled, so another receiver can still apply the
    // motion.
    if (!GetEnabled() || motion.m_Handled)
        return;
    const TimeManager* time = GetTimeManager();
    const float dt = time != nullptr ? time->GetDeltaTime() : 0.0f;
    m_VerticalSpeed += GetPhysicsManager().GetGravity().y * dt;
    const float w = std::min(std::max(motion.m_GravityWeight, 0.0f), 1.0f);
    Vector3f delta = motion.m_DeltaPosition;
    // Blends the fall with the animation's own vertical motion. With weight 0.25, a fall step of
    // -0.04 and an animated 0.08 the result is -0.01 + 0.06 = 0.05; weight 1 is pure gravity and 0
    // pure animation.
    delta.y = m_VerticalSpeed * dt * w + (1.0f - w) * delta.y;
    Move(delta);
    GetGameObject().QueryComponent<Transform>()->SetRotation(motion.m_Rotation);
    // Marks the motion as applied, so a later call with the same record returns at the top.
    motion.m_Handled = true;
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(CharacterController)

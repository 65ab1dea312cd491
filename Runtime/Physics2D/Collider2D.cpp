/*
 * Turns a collider component into Box2D fixtures and keeps them in step with its settings,
 * transform and layer. A build goes from the derived class's CreateShapes, which gets the body and
 * the matrix into its space, through CreateFixtures to FinishFixtures, which settles the mass and
 * records the pose built from. Transform messages are later compared with that record, so moving a
 * body together with its colliders costs no rebuild. RecreateShapes wakes the neighbours,
 * destroys, then creates, in that order. Colliders without a usable rigid body go onto shared
 * ground bodies.
 */
#include "Runtime/Physics2D/Collider2D.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/GroundBodies.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DTuning.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/Profiler.h"

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <cmath>

namespace
{
const float kDefaultFriction = 0.4f;
const ProfilerInformation gShapeGenerationMarker("Physics2D.ColliderShapeGeneration", kProfilerPhysics);
const ProfilerInformation gCleanupMarker("Physics2D.ColliderCleanup", kProfilerPhysics);
const ProfilerInformation gTransformChangedMarker("Physics2D.ColliderTransformChanged", kProfilerPhysics);
const ProfilerInformation gParentChangedMarker("Physics2D.ColliderTransformParentChanged", kProfilerPhysics);
const ProfilerInformation gScaleChangedMarker("Physics2D.ColliderTransformScaleChanged", kProfilerPhysics);
const ProfilerInformation gPoseChangedMarker("Physics2D.ColliderTransformPositionRotationChanged", kProfilerPhysics);
const ProfilerInformation gLayerChangedMarker("Physics2D.ColliderLayerChanged", kProfilerPhysics);
const ProfilerInformation gRecalculateContactsMarker("Physics2D.ColliderRecalculateContacts", kProfilerPhysics);
const float kMaxDensity = 1000000.0f;

// A body equal to ignore counts as absent, so shapes can be built as though that rigid body were
// already gone. With needBody set, a component that has no Box2D body yet is passed over too.
Rigidbody2D* UsableRigidbody(const Tolva::GameObject& gameObject, const Rigidbody2D* ignore, bool needBody)
{
    Rigidbody2D* body = gameObject.QueryComponent<Rigidbody2D>();
    if (body == nullptr || body == ignore || !gameObject.IsActive())
        return nullptr;
    return !needBody || body->GetBody() != nullptr ? body : nullptr;
}

Vector3f BodyScale(const Rigidbody2D* rigidbody)
{
    if (rigidbody == nullptr)
        return Vector3f(1.0f, 1.0f, 1.0f);
    return rigidbody->GetGameObject().QueryComponent<Transform>()->GetLocalScale();
}
}

// The object's own rigid body wins over those of its ancestors, and the nearest ancestor wins over
// farther ones. A rigid body without a Box2D body counts here, unlike in
// CalculateColliderTransform.
Rigidbody2D* FindAttachedRigidbody(Tolva::GameObject& gameObject, const Rigidbody2D* ignore)
{
    if (Rigidbody2D* own = UsableRigidbody(gameObject, ignore, false))
        return own;
    for (Transform* t = gameObject.QueryComponent<Transform>()->GetParent(); t != nullptr; t = t->GetParent())
        if (Rigidbody2D* body = UsableRigidbody(t->GetGameObject(), ignore, false))
            return body;
    return nullptr;
}

Collider2D::Collider2D(MemLabelId label, ObjectCreationMode mode)
    : Tolva::Behaviour(label, mode)
    , m_Offset(0.0f, 0.0f)
    , m_Density(1.0f)
    , m_IsTrigger(false)
    , m_UsedByEffector(false)
    , m_HasCollisionListener(false)
    , m_ErrorState(0)
    , m_EffectorID(0)
    , m_CreationStep(0)
    , m_KeepMatchingShapes(false)
    , m_CreationBodyScale(0.0f, 0.0f, 0.0f)
{
    m_CreationTransform.SetIdentity();
}

Collider2D::~Collider2D()
{
    DestroyShapes(false);
}

void Collider2D::InitializeClass()
{
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kTransformChanged, OnTransformChanged, kIntParameter);
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kLayerChanged, OnLayerChanged, kNoParameter);
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kDidAddComponent, OnComponentsChanged, 0);
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kDidRemoveComponent, OnComponentsChanged, 0);
}

void Collider2D::OnComponentsChanged(void* receiver, int, MessageData&)
{
    // The receiver is cast back to Component first, since a cast straight from void to Collider2D
    // would make no pointer adjustment between the two types.
    static_cast<Collider2D*>(static_cast<Tolva::Component*>(receiver))->RefreshEffector();
}

// Keeps the effector's instance ID rather than a pointer, with 0 for none; GetEffector looks the
// object up on each call. Runs on load and whenever a component is added or removed.
void Collider2D::RefreshEffector()
{
    const Effector2D* effector = GetGameObjectPtr() != nullptr ? GetGameObject().QueryComponent<Effector2D>() : nullptr;
    m_EffectorID = effector != nullptr ? effector->GetInstanceID() : 0;
}

Effector2D* Collider2D::GetEffector() const
{
    return m_EffectorID != 0 ? static_cast<Effector2D*>(Object::IDToPointer(m_EffectorID)) : nullptr;
}

const b2MassData* Collider2D::GetShapeMassData(const b2Fixture* fixture) const
{
    // m_ShapeMass runs parallel to m_Shapes: entry i holds the mass data of fixture i at density
    // 1. Both lists must grow and be cleared together. A fixture of another collider gives null.
    for (size_t i = 0; i < m_Shapes.size(); ++i)
        if (m_Shapes[i] == fixture)
            return &m_ShapeMass[i];
    return nullptr;
}

void Collider2D::Reset()
{
    Super::Reset();
    m_Density = 1.0f;
    m_Material = PPtr<PhysicsMaterial2D>();
    m_Offset = Vector2f(0.0f, 0.0f);
    m_IsTrigger = false;
    m_UsedByEffector = false;
    // Of the fields reset here, the effector flag alone reaches existing fixtures at once;
    // density, material, offset and trigger state take effect with the next build.
    MarkFixtures();
}

void Collider2D::CheckConsistency()
{
    Super::CheckConsistency();
    // A NaN density becomes 0, because fmax returns its other argument; infinity becomes
    // kMaxDensity.
    m_Density = std::fmin(std::fmax(m_Density, 0.0f), kMaxDensity);
    if (!std::isfinite(m_Offset.x) || !std::isfinite(m_Offset.y))
        m_Offset = Vector2f(0.0f, 0.0f);
}

void Collider2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    RefreshEffector();
    MarkFixtures();     // a loaded flag or layer may change what fixtures kept from before need
    Super::AwakeFromLoad(mode);
    // Loaded and activated colliders got their shapes when they joined their manager, and leave
    // a body that starts asleep asleep.
    if (!IsActive() || (mode != kDefaultAwakeFromLoad && (mode & (4 | 16)) == 0))
        return;
    // Fixtures made when the collider joined its manager a moment ago are rebuilt only when
    // something changed them since.
    if ((mode & 16) == 0 && HasFreshShapes())
        RebuildFreshShapes();
    else
        RecreateShapes((mode & 16) != 0, nullptr);
    if (Rigidbody2D* body = GetAttachedRigidbody(false))
        body->SetSleeping(false);
}

void Collider2D::Deactivate(Tolva::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // The fixtures go first, marked as not coming back; then the listener drops its contact
    // records and the manager the ignored pairs that name this collider.
    DestroyShapes(false);
    if (ContactListener2D* listener = GetContactListener2D())
        listener->RemoveColliderContacts(*this);
    if (Physics2DManager* manager = GetPhysics2DManagerPtr())
        manager->RemoveIgnoredPairs(*this);
}

void Collider2D::AddToManager()
{
    // Shapes that already exist are kept, so joining the manager does not build a second set.
    if (m_Shapes.empty())
        CreateShapes(nullptr);
}

void Collider2D::RemoveFromManager()
{
    DestroyShapes(false);
}

void Collider2D::SupportedMessagesDidChange(int mask)
{
    Super::SupportedMessagesDidChange(mask);
    RefreshCollisionListener();
}

// Either the collider's own object or the object of the rigid body it is built on can ask for
// collision messages. Without shapes there is no body, and the first test alone decides.
bool Collider2D::ComputeCollisionListener() const
{
    if (GetGameObjectPtr() != nullptr && (GetGameObject().GetSupportedMessages() & kSupportsCollision2DMessages) != 0)
        return true;
    const b2Body* body = GetBody();
    const Rigidbody2D* rigidbody = body != nullptr ? Box2DAdapter::GetRigidbody(*body) : nullptr;
    return rigidbody != nullptr && rigidbody->GetGameObjectPtr() != nullptr &&
           (rigidbody->GetGameObject().GetSupportedMessages() & kSupportsCollision2DMessages) != 0;
}

void Collider2D::RefreshCollisionListener()
{
    const bool listened = m_HasCollisionListener;
    m_HasCollisionListener = ComputeCollisionListener();
    MarkFixtures();
    // Records are added only when listening switches from off to on while fixtures exist, as those
    // may already be touching something. In the other cases the updated marks are enough.
    if (!m_HasCollisionListener || listened || m_Shapes.empty())
        return;
    if (ContactListener2D* listener = GetContactListener2D())
        listener->AddColliderRecords(*this);
}

void Collider2D::SetDensity(float density)
{
    b2Body* body = GetBody();
    // A collider with no shapes, or one on a static body, fails this test as well; its stored
    // density then stays as it was.
    Rigidbody2D* rigidbody = body != nullptr && body->GetType() != b2_staticBody ? Box2DAdapter::GetRigidbody(*body) : nullptr;
    if (rigidbody == nullptr || !rigidbody->GetUseAutoMass())
    {
        DebugStringToFile("Density cannot be set on the collider unless it is attached to a rigid-body that is using auto-mass.", 0,
                          __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
        return;
    }
    m_Density = std::isfinite(density) ? std::fmin(std::fmax(density, 0.0f), kMaxDensity) : m_Density;
    for (b2Fixture* fixture : m_Shapes)
        fixture->SetDensity(m_Density);
    // Box2D's SetDensity leaves the body's mass alone, so the mass has to be worked out again once
    // all the fixtures carry the new value.
    rigidbody->UpdateMass();
    body->SetAwake(true);
}

void Collider2D::SetIsTrigger(bool trigger)
{
    if (trigger == m_IsTrigger)
        return;
    m_IsTrigger = trigger;
    // The sensor flag goes in with the fixture definition, so a change means new fixtures.
    RecreateShapes(true, nullptr);
}

void Collider2D::SetOffset(const Vector2f& offset)
{
    const float dx = offset.x - m_Offset.x;
    const float dy = offset.y - m_Offset.y;
    // The limit is on the squared distance: 1e-10 stands for a move of 0.00001. Smaller changes
    // are dropped, not stored.
    if (dx * dx + dy * dy <= 1e-10f)
        return;
    m_Offset = offset;
    RecreateShapes(true, nullptr);
}

b2Body* Collider2D::GetBody() const
{
    return m_Shapes.empty() ? nullptr : m_Shapes.front()->GetBody();
}

// Without search, the answer is the rigid body the fixtures sit on, and null if that body is
// static. With search, a null answer is followed by a walk up the hierarchy that takes the first
// Rigidbody2D, active or not.
Rigidbody2D* Collider2D::GetAttachedRigidbody(bool search) const
{
    const b2Body* body = GetBody();
    if (body != nullptr && body->GetType() != b2_staticBody)
        return Box2DAdapter::GetRigidbody(*body);
    if (!search || GetGameObjectPtr() == nullptr)
        return nullptr;
    for (const Transform* t = GetGameObject().QueryComponent<Transform>(); t != nullptr; t = t->GetParent())
        if (Rigidbody2D* found = t->GetGameObject().QueryComponent<Rigidbody2D>())
            return found;
    return nullptr;
}

// Returns the Box2D body the shapes belong on and sets matrix to map the collider's local space
// into that body's space. The collider's own rigid body comes first, then the nearest ancestor's,
// then the ground body. The result can be null when there is no ground body, so callers test it.
b2Body* Collider2D::CalculateColliderTransform(const Rigidbody2D* ignore, Matrix4x4f& matrix) const
{
    const Tolva::GameObject& gameObject = GetGameObject();
    const Transform& transform = *gameObject.QueryComponent<Transform>();
    if (Rigidbody2D* own = UsableRigidbody(gameObject, ignore, true))
    {
        // The body carries the position and the rotation about z; rotation out of the plane and
        // scale stay in the vertices.
        Matrix4x4f unrotate;
        // Undoes the turn about z that the body already applies. For an object turned by 30
        // degrees and scaled by 2, the product below leaves just the scale of 2; otherwise the
        // shape would be turned twice.
        unrotate.SetTR(Vector3f(0.0f, 0.0f, 0.0f), Conjugate(Get2DRotation(transform.GetRotation())));
        Matrix4x4f world = transform.GetLocalToWorldMatrix();
        world.SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
        matrix = unrotate;
        matrix *= world;
        return own->GetBody();
    }
    for (const Transform* t = transform.GetParent(); t != nullptr; t = t->GetParent())
    {
        if (Rigidbody2D* parent = UsableRigidbody(t->GetGameObject(), ignore, true))
        {
            const Vector3f position = t->GetPosition();
            // Expresses the collider relative to the ancestor's body: with an unrotated parent at
            // (3, 0) and the collider at (5, 1), the shape lands at (2, 1). Moving the parent
            // moves both and leaves this matrix unchanged.
            matrix.SetTRInverse(Vector3f(position.x, position.y, 0.0f), Get2DRotation(t->GetRotation()));
            matrix *= transform.GetLocalToWorldMatrix();
            return parent->GetBody();
        }
    }
    // On the ground body the vertices are world coordinates, so any move of the object changes the
    // matrix and leads to a rebuild.
    matrix = transform.GetLocalToWorldMatrix();
    return GetGroundBody();
}

// Makes one fixture per shape on target, or on a ground body with room when target is the main
// ground body. If RebuildFreshShapes has set m_KeepMatchingShapes, fixtures that already equal the
// request are kept and just finished again.
void Collider2D::CreateFixtures(const Matrix4x4f& matrix, b2Body& target, const b2Shape* const* shapes, int count)
{
    if (!IsActive() || !GetEnabled())
        return;
    ProfilerAutoSample sample(&gShapeGenerationMarker, GetInstanceID());
    // No ground body carries a rigid body, whichever of them Take gives.
    Rigidbody2D* rigidbody = Box2DAdapter::GetRigidbody(target);
    b2FixtureDef def;
    GetFrictionAndBounciness(def.friction, def.restitution);
    // The collider's density counts only under auto-mass; otherwise the fixtures get 1.
    def.density = rigidbody != nullptr && rigidbody->GetUseAutoMass() ? m_Density : 1.0f;
    def.isSensor = m_IsTrigger;
    def.restitutionThreshold = gPhysics2DTuning.velocityThreshold;
    Box2DAdapter::SetCollider(def, this);
    if (m_KeepMatchingShapes)
    {
        m_KeepMatchingShapes = false;
        if (FixturesMatch(target, def, shapes, count))
        {
            // Kept fixtures may sit on a further ground body, so their own body is passed on
            // instead of target.
            FinishFixtures(matrix, *m_Shapes.front()->GetBody(), rigidbody);
            return;
        }
        DropShapes();
    }
    GroundBodies* grounds = &target == GetGroundBody() ? GetGroundBodies() : nullptr;
    // Take is asked for count places. Those that yield no fixture are given back below, and
    // DestroyShapes gives back the rest: of 5 places with 3 fixtures made, 2 return now and 3
    // later. The two sums must match the number taken.
    b2Body& body = grounds != nullptr ? grounds->Take(*target.GetWorld(), count) : target;
    m_Shapes.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
    {
        def.shape = shapes[i];
        if (b2Fixture* fixture = Box2DAdapter::CreateFixtureDeferringMass(body, def))
        {
            // Fixture and mass data are added in the same branch, so a shape that made no fixture
            // leaves no gap between the two lists.
            m_Shapes.push_back(fixture);
            b2MassData unit;
            shapes[i]->ComputeMass(&unit, 1.0f);
            m_ShapeMass.push_back(unit);
        }
    }
    if (grounds != nullptr && int(m_Shapes.size()) < count)
        grounds->Give(body, count - int(m_Shapes.size()));
    FinishFixtures(matrix, body, rigidbody);
}

void Collider2D::FinishFixtures(const Matrix4x4f& matrix, b2Body& body, Rigidbody2D* rigidbody)
{
    // The rigid body's mass rule stands in for Box2D's own reset.
    if (rigidbody != nullptr)
        rigidbody->UpdateMass();
    else
        body.ResetMassData();
    // This pose and scale are what TransformChanged compares with, so they have to be stored after
    // every build, including one that kept its fixtures.
    m_CreationTransform = matrix;
    m_CreationBodyScale = BodyScale(rigidbody);
    const Physics2DManager* manager = GetPhysics2DManagerPtr();
    m_CreationStep = manager != nullptr ? manager->GetStepCount() : 0;
    m_HasCollisionListener = ComputeCollisionListener();   // new fixtures touch nothing yet
    MarkFixtures();
}

// An unchanged step count means the manager has counted no step since the fixtures were made.
// Without a manager the answer is false.
bool Collider2D::HasFreshShapes() const
{
    const Physics2DManager* manager = GetPhysics2DManagerPtr();
    return !m_Shapes.empty() && manager != nullptr && manager->GetStepCount() == m_CreationStep;
}

// A cheaper form of RecreateShapes for fixtures no step has seen: it runs the normal build with
// m_KeepMatchingShapes set, and CreateFixtures decides whether the old ones can stay.
void Collider2D::RebuildFreshShapes()
{
    WakeTouchingBodies();
    m_ErrorState = 0;
    const bool live = GetEnabled() && IsActive() && GetGroundBody() != nullptr;
    m_KeepMatchingShapes = live;
    if (live)
        CreateShapes(nullptr);
    // The build clears the mark once it gets to the fixtures; still set, the kind made none
    // (its geometry went bad), and the old ones go as they would in a rebuild.
    if (live && !m_KeepMatchingShapes)
        return;
    m_KeepMatchingShapes = false;
    DropShapes();
}

// DestroyShapes zeroes m_ErrorState, but the build in progress may just have set it, so the value
// is carried across.
void Collider2D::DropShapes()
{
    const int error = m_ErrorState;
    DestroyShapes(false);
    m_ErrorState = error;
}

bool Collider2D::FixturesMatch(const b2Body& target, const b2FixtureDef& def, const b2Shape* const* shapes, int count) const
{
    if (int(m_Shapes.size()) != count || count == 0)
        return false;
    const b2Body& body = *m_Shapes.front()->GetBody();
    const GroundBodies* grounds = &target == GetGroundBody() ? GetGroundBodies() : nullptr;
    // On the ground, the fixtures may be on any of the ground bodies; with a rigid body they must
    // be on exactly the target.
    if (grounds != nullptr ? !grounds->Holds(body) : &body != &target)
        return false;
    // Box2D puts a new fixture at the head of the body's list, so the last one made is the head as
    // long as nothing was added after it. If something was, a rebuild would give another order,
    // and the fixtures do not match.
    if (body.GetFixtureList() != m_Shapes.back())
        return false;
    for (int i = 0; i < count; ++i)
    {
        const b2Fixture& fixture = *m_Shapes[size_t(i)];
        if (fixture.GetFriction() != def.friction || fixture.GetRestitution() != def.restitution || fixture.GetDensity() != def.density ||
            fixture.IsSensor() != def.isSensor || fixture.GetRestitutionThreshold() != def.restitutionThreshold ||
            !Box2DAdapter::SameShape(*fixture.GetShape(), *shapes[i]))
            return false;
    }
    return true;
}

void Collider2D::SetUsedByEffector(bool used)
{
    m_UsedByEffector = used;
    MarkFixtures();
}

void Collider2D::MarkFixtures()
{
    static_assert(alignof(Collider2D) > Box2DAdapter::kPreSolveMark, "the mark is a bit the collider's address leaves clear");
    // The mark is set if an effector uses the collider or someone listens for its collisions, so a
    // change of either flag has to come back through here.
    const bool marked = m_UsedByEffector || m_HasCollisionListener;
    const bool layerDecides = !m_UsedByEffector && GetEnabled() && GetGameObjectPtr() != nullptr;
    // A layer of -1 is stored if the collider is used by an effector, is disabled or has no game
    // object; otherwise the object's layer is stored.
    const int layer = layerDecides ? GetGameObject().GetLayer() : -1;
    for (b2Fixture* fixture : m_Shapes)
    {
        Box2DAdapter::SetPreSolveMark(*fixture, marked);
        Box2DAdapter::SetFilterLayer(*fixture, layer);
    }
}

void Collider2D::GetFrictionAndBounciness(float& friction, float& bounciness) const
{
    friction = kDefaultFriction;
    bounciness = 0.0f;
    const Physics2DSettings* settings = GetPhysics2DSettings();
    const PhysicsMaterial2D* material = m_Material;
    if (material == nullptr && settings != nullptr)
        material = settings->GetDefaultMaterial();
    if (material != nullptr)
    {
        friction = material->GetFriction();
        bounciness = material->GetBounciness();
    }
}

void Collider2D::SetMaterial(PPtr<PhysicsMaterial2D> material)
{
    if (material == m_Material)
        return;
    m_Material = material;
    float friction, bounciness;
    GetFrictionAndBounciness(friction, bounciness);
    // Friction and bounciness can be changed on live fixtures, so no rebuild is needed.
    for (b2Fixture* fixture : m_Shapes)
    {
        fixture->SetFriction(friction);
        fixture->SetRestitution(bounciness);
    }
}

// May be called repeatedly: without shapes it just clears the error state and the recorded
// transform. With recreating set, the listener is told that the contacts are to be made again.
void Collider2D::DestroyShapes(bool recreating)
{
    if (!m_Shapes.empty())
    {
        ProfilerAutoSample sample(&gCleanupMarker, GetInstanceID());
        // The contact state has to be set while the fixtures, and with them their contacts, still
        // exist.
        if (ContactListener2D* listener = GetContactListener2D())
            listener->SetColliderContactsState(*this, recreating ? kContactRecreating : kContactNone);
        b2Body* body = m_Shapes.front()->GetBody();
        Rigidbody2D* rigidbody = Box2DAdapter::GetRigidbody(*body);
        GroundBodies* grounds = rigidbody == nullptr ? GetGroundBodies() : nullptr;
        // A further ground body holding this collider's fixtures alone goes with them.
        if (grounds == nullptr || !grounds->Holds(*body) || !HoldsOnlyOwnFixtures(*body) || !grounds->Empty(*body))
        {
            Box2DAdapter::DestroyFixturesDeferringMass(*body, m_Shapes);
            if (rigidbody != nullptr)
                rigidbody->UpdateMass();
            else if (grounds != nullptr)
                grounds->Give(*body, int(m_Shapes.size()));
        }
        m_Shapes.clear();
        m_ShapeMass.clear();
    }
    m_ErrorState = 0;
    m_CreationTransform.SetIdentity();
}

bool Collider2D::HoldsOnlyOwnFixtures(const b2Body& body) const
{
    size_t count = 0;
    // Counting is enough, since this collider's fixtures are all on one body. The walk stops one
    // past the expected number: with 2 own fixtures on a body of 500, it ends at 3.
    for (const b2Fixture* fixture = body.GetFixtureList(); fixture != nullptr && count <= m_Shapes.size(); fixture = fixture->GetNext())
        ++count;
    return count == m_Shapes.size();
}

void Collider2D::RecreateShapes(bool recreating, const Rigidbody2D* ignore)
{
    // Comes first because the neighbours are found through contacts, which vanish with the
    // fixtures.
    WakeTouchingBodies();
    const bool live = GetEnabled() && IsActive();
    // For a disabled or inactive collider nothing is built again, so its contacts end for good,
    // whatever the caller asked for.
    DestroyShapes(recreating && live);
    if (live && GetGroundBody() != nullptr)
        CreateShapes(ignore);
}

void Collider2D::OnTransformChanged(void* receiver, int, MessageData& data)
{
    static_cast<Collider2D*>(static_cast<Tolva::Component*>(receiver))->TransformChanged(data.GetInt());
}

void Collider2D::TransformChanged(int mask)
{
    const Physics2DManager* manager = GetPhysics2DManagerPtr();
    if (!IsAddedToManager() || manager == nullptr || !manager->GetTransformMessageEnabled())
        return;
    ProfilerAutoSample sample(&gTransformChangedMarker, GetInstanceID());
    if ((mask & 0x20) != 0)
    {
        ProfilerAutoSample parent(&gParentChangedMarker, GetInstanceID());
        // A new parent matters at once if it brings another rigid body. If the body stays the
        // same, the pose test below decides: a mask of just 0x20 then ends without a rebuild, as
        // it has none of the bits 1, 2 and 8.
        if (GetAttachedRigidbody(false) != FindAttachedRigidbody(GetGameObject(), nullptr))
        {
            RecreateShapes(true, nullptr);
            return;
        }
    }
    Matrix4x4f matrix;
    const b2Body* body = CalculateColliderTransform(nullptr, matrix);
    const Vector3f scale = BodyScale(body != nullptr ? Box2DAdapter::GetRigidbody(*body) : nullptr);
    const Vector3f d = scale - m_CreationBodyScale;
    // Both the body's local scale and all 16 matrix entries must agree within about 0.00001. A
    // collider never built has a recorded scale of zero, so an ordinary scale does not count as
    // the same.
    bool same = d.x * d.x + d.y * d.y + d.z * d.z <= 1e-10f;
    for (int i = 0; i < 16 && same; ++i)
        same = std::fabs(matrix.m_Data[i] - m_CreationTransform.m_Data[i]) <= 1e-5f;
    if (same || (mask & (1 | 2 | 8)) == 0)
        return;
    ProfilerAutoSample rebuild((mask & 8) != 0 ? &gScaleChangedMarker : &gPoseChangedMarker, GetInstanceID());
    RecreateShapes(true, nullptr);
}

void Collider2D::OnLayerChanged(void* receiver, int, MessageData&)
{
    Collider2D& self = *static_cast<Collider2D*>(static_cast<Tolva::Component*>(receiver));
    ProfilerAutoSample sample(&gLayerChangedMarker, self.GetInstanceID());
    // The fixtures must carry the new layer before they are filtered again, or the old layer would
    // decide.
    self.MarkFixtures();
    self.RecalculateContacts();
}

void Collider2D::RecalculateContacts()
{
    ProfilerAutoSample sample(&gRecalculateContactsMarker, GetInstanceID());
    if (m_Shapes.empty())
        return;
    // Refilter has Box2D test the existing contacts against the filter again and look for new
    // pairs, without rebuilding the fixtures.
    for (b2Fixture* fixture : m_Shapes)
        fixture->Refilter();
    m_Shapes.front()->GetBody()->SetAwake(true);
}

void Collider2D::WakeTouchingBodies() const
{
    b2Body* body = GetBody();
    const ContactListener2D* listener = GetContactListener2D();
    // A world without contacts has no ground body to walk (a level made in one frame).
    if (body == nullptr || listener == nullptr || body->GetWorld()->GetContactCount() == 0)
        return;
    FindContactOfSide(GetGroundBodies(), *body, [listener](b2ContactEdge& edge) {
        // Disabled contacts wake nobody. The callback returns false for each edge so that the walk
        // goes on to the next instead of stopping at a first match.
        if (!listener->GetDisabledContacts().Contains(edge.contact))
        {
            edge.contact->GetFixtureA()->GetBody()->SetAwake(true);
            edge.contact->GetFixtureB()->GetBody()->SetAwake(true);
        }
        return false;
    });
}

AABB Collider2D::GetBounds() const
{
    const Vector3f position = GetGameObject().QueryComponent<Transform>()->GetPosition();
    // Without shapes the bounds are a point at the transform's position.
    if (m_Shapes.empty())
        return AABB(position, Vector3f(0.0f, 0.0f, 0.0f));
    b2AABB bounds = {b2Vec2_zero, b2Vec2_zero};
    bool first = true;
    for (const b2Fixture* fixture : m_Shapes)
    {
        const b2Shape& shape = *fixture->GetShape();
        // Polygon and edge boxes include the skin radius; the bounds are the shape's own.
        const bool skinned = shape.GetType() == b2Shape::e_polygon || shape.GetType() == b2Shape::e_edge;
        for (int child = 0; child < shape.GetChildCount(); ++child)
        {
            b2AABB box;
            shape.ComputeAABB(&box, fixture->GetBody()->GetTransform(), child);
            // Taking the radius off again turns a polygon box of ±0.51 with a skin of 0.01 back
            // into ±0.5. A circle's radius is its real size and stays in.
            if (skinned)
            {
                const b2Vec2 r(shape.m_radius, shape.m_radius);
                box.lowerBound += r;
                box.upperBound -= r;
            }
            // The first box replaces the zero start value; combining with it would stretch the
            // bounds of a collider at (5, 5) to the origin.
            if (first)
                bounds = box;
            else
                bounds.Combine(box);
            first = false;
        }
    }
    const b2Vec2 center = bounds.GetCenter();
    const b2Vec2 extents = bounds.GetExtents();
    return AABB(Vector3f(center.x, center.y, position.z), Vector3f(extents.x, extents.y, 0.0f));
}

bool Collider2D::OverlapPoint(const Vector2f& point) const
{
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActive())
        return false;
    // The point is tested against the real shapes, not the bounds, and one hit is enough.
    for (const b2Fixture* fixture : m_Shapes)
        if (fixture->GetShape()->TestPoint(fixture->GetBody()->GetTransform(), b2Vec2(point.x, point.y)))
            return true;
    return false;
}

bool Collider2D::IsTouching(const Collider2D* other) const
{
    const ContactListener2D* listener = GetContactListener2D();
    // A collider never touches itself, and without a listener nothing counts as touching.
    return other != this && listener != nullptr && listener->IsTouching(this, other);
}

bool Collider2D::IsTouchingLayers(uint32_t layerMask) const
{
    const ContactListener2D* listener = GetContactListener2D();
    return listener != nullptr && listener->IsTouchingLayers(this, layerMask);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(Collider2D)

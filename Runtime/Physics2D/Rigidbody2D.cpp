#include "Runtime/Physics2D/Rigidbody2D.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Physics2D/Box2DAdapter.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include <cmath>

namespace
{
void AddRigidbody2DRegistration(void*)
{
    AddCoreClassRegistration(&Rigidbody2D::RegisterClassCallbacks);
}

InitCleanupRegistration gRigidbody2DRegistration(AddRigidbody2DRegistration, nullptr);

void RebuildIn(Transform& transform, const Rigidbody2D* ignore)
{
    Tolva::GameObject& gameObject = transform.GetGameObject();
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Tolva::Component& component = gameObject.GetComponentAtIndex(i);
        if (component.IsDerivedFrom(Collider2D::GetClassIDStatic()))
            static_cast<Collider2D&>(component).RecreateShapes(true, ignore);
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        RebuildIn(transform.GetChild(i), ignore);
}
}

Rigidbody2D::Rigidbody2D(MemLabelId label, ObjectCreationMode mode)
    : Tolva::Component(label, mode)
    , m_Body(nullptr)
    , m_Mass(1.0f)
    , m_LinearDrag(0.0f)
    , m_AngularDrag(0.05f)
    , m_GravityScale(1.0f)
    , m_IsKinematic(false)
    , m_UseAutoMass(false)
    , m_Writing(false)
    , m_Interpolate(0)
{
}

Rigidbody2D::~Rigidbody2D()
{
    DestroyBody();
}

void Rigidbody2D::InitializeClass()
{
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kTransformChanged, OnTransformChanged, kIntParameter);
}

void Rigidbody2D::Reset()
{
    Super::Reset();
    m_Mass = 1.0f;
    m_LinearDrag = 0.0f;
    m_AngularDrag = 0.05f;
    m_GravityScale = 1.0f;
    m_IsKinematic = false;
    m_UseAutoMass = false;
    m_Interpolate = 0;
}

void Rigidbody2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Mass = std::isfinite(m_Mass) ? std::fmax(m_Mass, 0.0001f) : 1.0f;
    m_LinearDrag = std::isfinite(m_LinearDrag) ? std::fmax(m_LinearDrag, 0.0f) : 0.0f;
    m_AngularDrag = std::isfinite(m_AngularDrag) ? std::fmax(m_AngularDrag, 0.0f) : 0.05f;
    if (!std::isfinite(m_GravityScale))
        m_GravityScale = 1.0f;
}

void Rigidbody2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (IsActive())
        CreateBody();
}

void Rigidbody2D::Deactivate(Tolva::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    DestroyBody();
}

bool Rigidbody2D::IsSleeping() const
{
    return m_Body != nullptr && !m_Body->IsAwake();
}

Vector2f Rigidbody2D::GetVelocity() const
{
    if (m_Body == nullptr)
        return Vector2f(0.0f, 0.0f);
    const b2Vec2 v = m_Body->GetLinearVelocity();
    return Vector2f(v.x, v.y);
}

void Rigidbody2D::SetVelocity(const Vector2f& velocity)
{
    if (m_Body != nullptr)
        m_Body->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
}

void Rigidbody2D::SetUseAutoMass(bool automatic)
{
    if (automatic == m_UseAutoMass)
        return;
    m_UseAutoMass = automatic;
    RebuildColliders(nullptr);
    ApplyMass();
}

void Rigidbody2D::SetAwake(bool awake)
{
    if (m_Body != nullptr)
        m_Body->SetAwake(awake);
}

void Rigidbody2D::ApplyMass() const
{
    if (m_Body == nullptr)
        return;
    m_Body->ResetMassData();
    if (m_UseAutoMass || m_Body->GetType() != b2_dynamicBody)
        return;
    b2MassData mass;
    m_Body->GetMassData(&mass);
    // The fixtures give the centre and the inertia per unit mass; the mass is the stored one.
    const float scale = mass.mass > 0.0f ? m_Mass / mass.mass : 1.0f;
    mass.I = mass.mass > 0.0f ? mass.I * scale : 1.0f;
    mass.mass = m_Mass;
    m_Body->SetMassData(&mass);
}

void Rigidbody2D::CreateBody()
{
    b2World* world = GetPhysics2DWorld();
    if (m_Body != nullptr || world == nullptr || GetGameObjectPtr() == nullptr)
        return;
    const Transform& transform = *GetGameObject().QueryComponent<Transform>();
    const Vector3f position = transform.GetPosition();
    b2BodyDef def;
    def.type = m_IsKinematic ? b2_kinematicBody : b2_dynamicBody;
    def.position = b2Vec2(position.x, position.y);
    def.angle = Get2DAngle(transform.GetRotation());
    def.linearDamping = m_LinearDrag;
    def.angularDamping = m_AngularDrag;
    def.gravityScale = m_GravityScale;
    Box2DAdapter::SetRigidbody(def, this);
    m_Body = world->CreateBody(&def);
    ApplyMass();
    if (Physics2DManager* manager = GetPhysics2DManagerPtr())
        manager->AddRigidbody(*this);
    RebuildColliders(nullptr);
}

void Rigidbody2D::DestroyBody()
{
    if (m_Body == nullptr)
        return;
    if (Physics2DManager* manager = GetPhysics2DManagerPtr())
        manager->RemoveRigidbody(*this);
    // The colliders move to the next body up or the ground before the body goes.
    RebuildColliders(this);
    if (ContactListener2D* listener = GetContactListener2D())
        listener->RemoveRigidbodyContacts(*this);
    if (b2World* world = GetPhysics2DWorld())
        world->DestroyBody(m_Body);
    m_Body = nullptr;
}

void Rigidbody2D::RebuildColliders(const Rigidbody2D* ignore)
{
    if (GetGameObjectPtr() != nullptr)
        RebuildIn(*GetGameObject().QueryComponent<Transform>(), ignore);
}

void Rigidbody2D::OnTransformChanged(void* receiver, int, MessageData&)
{
    Rigidbody2D& self = *static_cast<Rigidbody2D*>(static_cast<Tolva::Component*>(receiver));
    const Physics2DManager* manager = GetPhysics2DManagerPtr();
    if (self.m_Body == nullptr || self.m_Writing || manager == nullptr || !manager->GetTransformMessageEnabled())
        return;
    const Transform& transform = *self.GetGameObject().QueryComponent<Transform>();
    const Vector3f position = transform.GetPosition();
    self.m_Body->SetTransform(b2Vec2(position.x, position.y), Get2DAngle(transform.GetRotation()));
    self.m_Body->SetAwake(true);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(Rigidbody2D)

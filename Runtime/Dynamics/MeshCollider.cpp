/*
 * Keeps one kit shape in step with a mesh, the transform's scale and the convex and trigger flags.
 * Setters, loading, reset and transform changes lead to Create, which drops the old shape, gets a
 * kit mesh from GetPhysicsMesh and lets CreateWithMesh build the shape or queue a message.
 * ScaleChanged instead swaps the mesh inside the live shape. m_SharedMesh records who owns the
 * shape's kit mesh, the Mesh when true and this collider when false; releases depend on it, so it
 * may change only together with the shape's mesh.
 */
#include "Runtime/Dynamics/MeshCollider.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsMeshCooking.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/MeshFilter.h"
#include "Runtime/Graphics/Meshes/PhysicsMeshes.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <cmath>
#include <vector>

namespace
{
void AddMeshColliderRegistration(void*)
{
    AddCoreClassRegistration(&MeshCollider::RegisterClassCallbacks);
}

InitCleanupRegistration gMeshColliderRegistration(AddMeshColliderRegistration, nullptr);

const char* const kConcaveTriggerError = "Triggers on concave MeshColliders are not supported";
const char* const kConcaveTriggerMessage =
    "Non-convex MeshCollider cannot be used as a trigger in Tolva 5.\nIf you want to use this mesh as a trigger you have to make the "
    "MeshCollider convex.";
const char* const kConcaveBodyMessage =
    "Non-convex MeshCollider with non-kinematic Rigidbody is no longer supported in Tolva 5.\nIf you want to use a non-convex mesh "
    "either make the Rigidbody kinematic or remove the Rigidbody component.";
}

MeshCollider::MeshCollider(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode)
    , m_Convex(false)
    , m_SharedMesh(false)
    , m_MeshUserNode(this)
    , m_MessageNode(&m_Message)
    , m_MeshDirty(true)
{
    m_Message.collider = this;
}

MeshCollider::~MeshCollider()
{
    // A virtual call in a destructor runs this class's own version, so the private kit mesh is
    // released here, before the base destructor.
    Cleanup();
    m_MeshUserNode.RemoveFromList();
    m_MessageNode.RemoveFromList();
}

void MeshCollider::InitializeClass()
{
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kDidDeleteMesh, OnMeshDeleted, kDidDeleteMesh.parameterType);
    Tolva::GameObject::RegisterMessageHandler(GetClassIDStatic(), kDidModifyMesh, OnMeshModified, kNoParameter);
}

void MeshCollider::OnMeshModified(void* receiver, int, MessageData&)
{
    // The void pointer is read back as a Component first and then cast down, which lets the
    // compiler adjust the address. Only the flag is set: the shape stays as it is until a later
    // SetSharedMesh or AwakeFromLoad sees it.
    static_cast<MeshCollider*>(static_cast<Tolva::Component*>(receiver))->m_MeshDirty = true;
}

void MeshCollider::OnMeshDeleted(void* receiver, int, MessageData&)
{
    static_cast<MeshCollider*>(static_cast<Tolva::Component*>(receiver))->Cleanup();
}

void MeshCollider::MainThreadCleanup()
{
    m_MeshUserNode.RemoveFromList();
    m_MessageNode.RemoveFromList();
    Super::MainThreadCleanup();
}

void MeshCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    if (m_Shape != nullptr)
    {
        // Loading writes m_Convex and m_Mesh directly, past the setters, so the live shape may be
        // of the other kind. A rebuild through SetConvex also updates m_CachedMesh and clears
        // m_MeshDirty, which keeps the next test from building a second time.
        const bool convexShape = GetDynamicsSDK().GetGeometry(*m_Shape).type == kKitGeometryConvexMesh;
        if (convexShape != m_Convex)
            SetConvex(m_Convex);
        if (m_Shape != nullptr && (m_Mesh != m_CachedMesh || m_MeshDirty) && IsActive())
            Create(nullptr);
    }
    Super::AwakeFromLoad(mode);
}

void MeshCollider::Reset()
{
    Super::Reset();
    if (GetGameObjectPtr() != nullptr && m_Mesh.GetInstanceID() == 0)
    {
        if (const MeshFilter* filter = GetGameObject().QueryComponent<MeshFilter>())
        {
            m_Mesh = filter->GetSharedMesh();
            if (m_Mesh.GetInstanceID() != 0 && IsActive())
                Create(nullptr);
        }
    }
    m_Convex = false;
    // Set after Create, which clears it, so the next SetSharedMesh rebuilds even when given the
    // same mesh.
    m_MeshDirty = true;
}

void MeshCollider::SetSharedMesh(PPtr<Mesh> mesh)
{
    if (mesh == m_CachedMesh && !m_MeshDirty)
        return;
    m_Mesh = mesh;
    if (GetGameObjectPtr() != nullptr && IsActive() && GetEnabled())
        Create(nullptr);
}

void MeshCollider::SetConvex(bool convex)
{
    // Together with SetIsTrigger this keeps triggers convex: call SetConvex(true) before making a
    // trigger, and end the trigger before going concave. A refused call leaves the flag and the
    // shape untouched.
    if (GetIsTrigger() && !convex)
    {
        ErrorStringObject(kConcaveTriggerError, GetInstanceID());
        return;
    }
    m_Convex = convex;
    // There is no early return for an unchanged value, because AwakeFromLoad passes m_Convex
    // itself and counts on the rebuild.
    if (GetGameObjectPtr() != nullptr && IsActive() && GetEnabled())
        Create(nullptr);
}

void MeshCollider::SetIsTrigger(bool trigger)
{
    if (trigger && !m_Convex)
    {
        ErrorStringObject(kConcaveTriggerError, GetInstanceID());
        return;
    }
    Collider::SetIsTrigger(trigger);
}

bool MeshCollider::TransformHasShearOrNegativeScale(const Matrix4x4f& m, int transformType) const
{
    // Without the non-uniform flag the matrix is not looked at. Otherwise a negative diagonal
    // entry or an off-diagonal one beyond 0.01 counts: scale (-1, 2, 1) gives true through its
    // first entry, while an off-diagonal 0.005 is taken as rounding and ignored.
    if ((transformType & kNonUniformScaleTransform) == 0)
        return false;
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            const float value = m.Get(row, column);
            if (row == column ? value < 0.0f : std::fabs(value) > 0.01f)
                return true;
        }
    }
    return false;
}

KitMesh* MeshCollider::GetPhysicsMesh(Vector3f& scale, bool& shared) const
{
    Mesh* mesh = m_Mesh;
    if (mesh == nullptr || mesh->GetVertexCount() == 0 || mesh->GetPrimitiveCount() == 0)
        return nullptr;
    Matrix4x4f scaleDelta;
    const int type = GetGameObject().QueryComponent<Transform>()->CalculateTransformMatrixScaleDelta(scaleDelta);
    // A shared kit mesh that is out of date also leads to a private one. The caller owns that
    // private mesh and must give it to a shape or release it; its scale is 1 because the matrix is
    // already in its points.
    if (TransformHasShearOrNegativeScale(scaleDelta, type) || mesh->IsSharedPhysicsMeshDirty())
    {
        shared = false;
        scale = Vector3f(1.0f, 1.0f, 1.0f);
        return CreateCollisionMesh(*mesh, m_Convex, scaleDelta, type);
    }
    shared = true;
    scale = Vector3f(scaleDelta.Get(0, 0), scaleDelta.Get(1, 1), scaleDelta.Get(2, 2));
    return static_cast<KitMesh*>(m_Convex ? mesh->GetSharedPxConvexMesh() : mesh->GetSharedPxMesh());
}

void MeshCollider::QueueMessage(const char* text)
{
    m_Message.text = text;
    GetPhysicsManager().QueueMeshColliderMessage(m_MessageNode);
}

void MeshCollider::CreateWithMesh(KitMesh& mesh, const Rigidbody* ignore, const Vector3f& scale)
{
    // A collider without a shape is not cleaned up by Create, so a message from an earlier attempt
    // is withdrawn here. Only the newest attempt can then be reported.
    m_MessageNode.RemoveFromList();
    if (m_Convex)
    {
        CreateWithGeometry(KitGeometry::Mesh(kKitGeometryConvexMesh, &mesh, scale), ignore);
        return;
    }
    // Loaded data can combine flags that the setters refuse, so the rules are checked again here.
    // The body comes first: a concave trigger on a non-kinematic body queues only the body
    // message.
    const Rigidbody* body = FindNewAttachedRigidbody(ignore);
    if (body != nullptr && !body->GetIsKinematic())
        QueueMessage(kConcaveBodyMessage);
    else if (GetIsTrigger())
        QueueMessage(kConcaveTriggerMessage);
    else
        CreateWithGeometry(KitGeometry::Mesh(kKitGeometryTriangleMesh, &mesh, scale), ignore);
}

void MeshCollider::Create(const Rigidbody* ignore)
{
    // Must come before m_SharedMesh is overwritten below, since Cleanup reads it to decide whether
    // the old kit mesh is released.
    if (m_Shape != nullptr)
        Cleanup();
    m_CachedMesh = m_Mesh;
    Vector3f scale;
    bool shared = false;
    KitMesh* kitMesh = GetPhysicsMesh(scale, shared);
    if (kitMesh == nullptr)
        return;
    m_SharedMesh = shared;
    static_cast<Mesh*>(m_Mesh)->AddObjectUser(m_MeshUserNode);
    CreateWithMesh(*kitMesh, ignore, scale);
    // A private mesh that no shape took is not kept.
    if (m_Shape == nullptr && !shared)
        GetDynamicsSDK().ReleaseMesh(*kitMesh);
    m_MeshDirty = false;
}

void MeshCollider::Cleanup()
{
    m_MeshUserNode.RemoveFromList();
    m_MessageNode.RemoveFromList();
    if (m_Shape != nullptr)
    {
        // The mesh is read while the shape still exists and released after the base class has let
        // the shape go, so no live shape refers to a released mesh.
        KitMesh* kitMesh = GetDynamicsSDK().GetGeometry(*m_Shape).mesh;
        Collider::Cleanup();
        if (!m_SharedMesh && kitMesh != nullptr)
            GetDynamicsSDK().ReleaseMesh(*kitMesh);
    }
    m_MeshDirty = false;
}

void MeshCollider::ScaleChanged()
{
    if (m_Shape == nullptr)
        return;
    Vector3f scale;
    bool shared = false;
    KitMesh* kitMesh = GetPhysicsMesh(scale, shared);
    // The shape still holds its previous mesh, so m_SharedMesh must stay as it was on this path.
    if (kitMesh == nullptr)
    {
        DebugStringToFile("Setting scale failed, ignoring request. Please check all scaling axes are non-zero.", 0, __FILE__, __LINE__,
                          kLogModeWarning, GetInstanceID());
        return;
    }
    PhysicsKit& kit = GetDynamicsSDK();
    KitGeometry geometry = kit.GetGeometry(*m_Shape);
    KitMesh* previous = geometry.mesh;
    const bool previousShared = m_SharedMesh;
    geometry.mesh = kitMesh;
    geometry.meshScale = scale;
    kit.SetGeometry(*m_Shape, geometry);
    // The flag changes, and a private mesh that was replaced goes, only once the new mesh is in.
    m_SharedMesh = shared;
    if (!previousShared && previous != nullptr && previous != kitMesh)
        kit.ReleaseMesh(*previous);
}

Vector2f MeshCollider::GetHitTextureCoordinate(const Vector2f& barycentric, const Vector3f&, int triangle, int channel) const
{
    const Mesh* mesh = m_Mesh;
    if (mesh == nullptr || triangle < 0 || mesh->GetVertexCount() == 0)
        return Vector2f(0.0f, 0.0f);
    uint32_t corners[3];
    if (!mesh->ExtractTriangle(uint32_t(triangle), corners))
        return Vector2f(0.0f, 0.0f);
    // Any channel other than 1 reads the first set, and so does 1 when the mesh has no second set.
    const int uvSet = channel == 1 && mesh->HasChannel(kShaderChannelTexCoord1) ? 1 : 0;
    if (uvSet == 0 && !mesh->HasChannel(kShaderChannelTexCoord0))
        return Vector2f(0.0f, 0.0f);
    // Copies the whole set for each call, so the cost grows with the vertex count. The count is
    // not zero here, which makes uvs[0] valid.
    std::vector<Vector2f> uvs(mesh->GetVertexCount());
    mesh->ExtractUvArray(uvSet, &uvs[0].x, 2);
    for (uint32_t corner : corners)
    {
        if (corner >= uvs.size())
            return Vector2f(0.0f, 0.0f);
    }
    // The first corner gets what the other two leave: u = 0.25 and v = 0.5 weigh the corners 0.25,
    // 0.25 and 0.5.
    const float u = barycentric.x, v = barycentric.y;
    return uvs[corners[0]] * (1.0f - u - v) + uvs[corners[1]] * u + uvs[corners[2]] * v;
}

void MeshCollider::TransformChanged(int changeMask)
{
    Collider::TransformChanged(changeMask);
    // Each transform change retries a missing shape, so a build that failed under one scale can
    // succeed under the next. A concave collider that is still refused queues its message again.
    if (m_Shape == nullptr)
    {
        if (GetGameObjectPtr() != nullptr && IsActive() && GetEnabled())
            Create(nullptr);
        return;
    }
    FollowTransform(changeMask);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(MeshCollider)

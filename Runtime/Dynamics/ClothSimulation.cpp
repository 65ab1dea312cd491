// The working half of the cloth: building the kit cloth from the renderer's mesh, keeping it near
// the skinned pose each frame, feeding it accelerations and colliders, and writing its particles
// back into the renderer's vertices.

#include "Runtime/Dynamics/Cloth.h"

#include "External/PhysX/PhysicsKit.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/ExtractDataFromMesh.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Skinning/SkinnedMeshRenderer.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/ParticleSystem/Modules/ShapeModule.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
PhysicsKitCloth& SimulationKit()
{
    return GetDynamicsSDK().GetCloth();
}

// The cloth code's own generator, from seed 1 at start.
Rand& ClothRandom()
{
    static Rand random(1);
    return random;
}

// Scale is left out because a kit pose holds only a rotation and a position. Code that works in
// this frame has to bring scale in itself, through particle positions and radii.
KitPose PoseOf(const Transform& transform)
{
    KitPose pose;
    pose.q = transform.GetRotation();
    pose.p = transform.GetPosition();
    return pose;
}

// The base points at the wanted attribute of vertex 0, and the stride is in bytes. With stride 24,
// index 2 lies 48 bytes on. The product is taken in size_t so that it cannot overflow int.
Vector3f& VertexAt(uint8_t* base, int index, int stride)
{
    return *reinterpret_cast<Vector3f*>(base + size_t(index) * size_t(stride));
}

float DeltaTime()
{
    // With no time manager the step is 0, so a fade in progress stands still instead of jumping.
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}
}

namespace Tolva
{
// Rebuilds everything from the renderer's current mesh. A return before CreateCloth succeeds makes
// no kit cloth, so SetUpSkinnedBuffers, LateUpdate and WriteBackVertices test m_KitCloth before
// they use it. The coefficients must be final by now, because the inverse weights are derived from
// them only here.
void Cloth::Initialize()
{
    Cleanup();
    SkinnedMeshRenderer* renderer = GetRenderer();
    if (renderer == nullptr)
    {
        ErrorStringObject("Cannot initialize Cloth: Missing SkinnedMeshRenderer component", GetInstanceID());
        return;
    }
    renderer->SetCloth(this);
    Mesh* mesh = renderer->GetMesh();
    if (mesh == nullptr)
        return;
    Transform* root = renderer->GetActualRootBone();
    // Starting from the present position keeps the first LateUpdate from reading the distance from
    // an old position as velocity.
    m_LastRootPosition = root->GetPosition();
    // Coefficients are stored per particle, so those for another mesh would land on the wrong
    // particles. The comparison needs the old m_Mesh and must come before it is overwritten. On a
    // first build m_Mesh may already be this mesh while m_VertexCount is still 0, and then the
    // coefficients present are kept.
    if (m_Mesh != nullptr && (mesh != m_Mesh || (m_VertexCount != 0 && int(mesh->GetVertexCount()) != m_VertexCount)))
        m_Coefficients.clear();
    m_Mesh = mesh;
    // indices are 16 bits: a bigger mesh would be cut into a corrupt cloth
    if (mesh->GetVertexCount() > uint32_t(kMaxParticles))
    {
        ErrorStringObject("Cannot initialize Cloth: The mesh has more than 65535 vertices", GetInstanceID());
        return;
    }
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    dynamic_array<uint16_t> triangles(kMemTempAlloc);
    dynamic_array<uint16_t> remap(kMemTempAlloc);
    if (!ExtractDataFromMesh(*mesh, positions, triangles, remap))
    {
        ErrorStringObject("Cannot initialize Cloth: Unable to extract collision mesh", GetInstanceID());
        return;
    }
    m_ParticleCount = int(positions.size());
    m_VertexCount = int(mesh->GetVertexCount());
    // For each mesh vertex this holds the particle it follows. Several vertices may share one
    // particle, so loops over vertices go through this table, while coefficients, constraints and
    // normals are indexed by particle.
    m_VertexToParticle.assign(remap.begin(), remap.end());
    m_Indices.assign(triangles.begin(), triangles.end());
    // Drops triangles that name a particle twice, since they have no area. The last triangle is
    // moved into the gap and t stays put, because the moved triangle must be tested too. With
    // three triangles of which the second is (4, 4, 5), the third moves to index 3, the size falls
    // from 9 to 6, and index 3 is tested again. The order of triangles is not kept.
    for (size_t t = 0; t + 2 < m_Indices.size();)
    {
        const uint16_t a = m_Indices[t], b = m_Indices[t + 1], c = m_Indices[t + 2];
        if (a == b || b == c || a == c)
        {
            std::copy(m_Indices.end() - 3, m_Indices.end(), m_Indices.begin() + long(t));
            m_Indices.resize(m_Indices.size() - 3);
        }
        else
            t += 3;
    }
    m_ParticlePositions.assign(positions.begin(), positions.end());
    // The rest normals need the particle positions and the cleaned index list, so this comes after
    // both.
    RecalculateNormals();

    m_KitScene = &PhysicsManager::GetClothScene();
    const Quaternionf rootRotation = root->GetRotation();
    // The fabric is cooked in the root's frame, so gravity is turned into it by the inverse
    // rotation, which for a unit quaternion is the conjugate. For a root turned half way round
    // about X, (0, -9.81, 0) becomes (0, 9.81, 0).
    const Vector3f gravity = RotateVectorByQuat(Conjugate(rootRotation), GetPhysicsManager().GetGravity());
    // Keeps coefficients that are already there and fills up with default ones, which are
    // unconstrained, so a cloth without settings has only free particles.
    m_Coefficients.resize(size_t(m_ParticleCount));

    const Matrix3x3f scale = root->GetWorldScale();
    std::vector<KitClothParticle> particles(static_cast<size_t>(m_ParticleCount));
    m_HasFixedParticles = false;
    bool anyFree = false;
    for (int i = 0; i < m_ParticleCount; ++i)
    {
        KitClothParticle& particle = particles[size_t(i)];
        // The kit pose has no scale, so the root's scale goes into the positions.
        // m_ParticlePositions itself stays unscaled here.
        particle.position = scale.MultiplyVector3(m_ParticlePositions[size_t(i)]);
        // An inverse weight of 0 means infinite mass, so a particle with maxDistance 0 is held in
        // place. One with maxDistance 0.1 gets weight 1 and may move.
        particle.invWeight = m_Coefficients[size_t(i)].maxDistance > 0.0f ? 1.0f : 0.0f;
        m_HasFixedParticles = m_HasFixedParticles || particle.invWeight == 0.0f;
        anyFree = anyFree || particle.invWeight == 1.0f;
    }
    // With no particle able to move there is nothing to simulate, so no fabric is cooked.
    if (m_ParticleCount == 0 || !anyFree)
    {
        DebugStringToFile("All cloth particles are fixed so the Cloth component is not initialized", 0, __FILE__, __LINE__, kLogModeLog,
                          GetInstanceID());
        return;
    }
    KitClothMeshDesc desc;
    desc.points = particles.data();
    desc.pointCount = m_ParticleCount;
    desc.triangles = m_Indices.data();
    desc.triangleCount = int(m_Indices.size() / 3);
    PhysicsKitCloth& kit = SimulationKit();
    KitClothFabric* fabric = kit.CookFabric(desc, gravity, true);
    if (fabric == nullptr)
    {
        ErrorStringObject("Cannot initialize Cloth: Could not create PhysX PxClothFabric", GetInstanceID());
        return;
    }
    // The cloth starts at the identity pose. The particle reset in SetUpSkinnedBuffers later moves
    // it to the root.
    m_KitCloth = kit.CreateCloth(KitPose(), *fabric, particles.data(), 0);
    if (m_KitCloth == nullptr)
    {
        // No cloth has taken the fabric over, so it has to be released here or it would leak.
        kit.ReleaseFabric(*fabric);
        ErrorStringObject("Cannot initialize Cloth: Could not create PhysX PxClothFabric", GetInstanceID());
        return;
    }
    // Must follow CreateCloth, because SetupColliders returns at once without a kit cloth.
    SetupColliders();
    kit.SetClothUserData(*m_KitCloth, this);
    kit.AddCloth(*m_KitScene, *m_KitCloth);
    // Forgets buffers that belong to an earlier build, so WriteBackVertices does nothing until
    // SetUpSkinnedBuffers supplies new ones.
    m_WritePositions = m_WriteNormals = nullptr;
    m_WriteStride = 0;
    UpdateBounds();
    ApplySettings();
}

// Turns the kit's minimum and maximum into a centre and half extents: from y = -2 to y = 0 gives
// centre -1 and extent 1. Needs a kit cloth, which both callers have checked.
void Cloth::UpdateBounds()
{
    const KitBounds bounds = SimulationKit().GetClothWorldBounds(*m_KitCloth, 1.0f);
    m_Bounds = AABB((bounds.min + bounds.max) * 0.5f, (bounds.max - bounds.min) * 0.5f);
}

// Takes the freshly skinned vertices, in the root's frame, as the pose the cloth must stay near.
// The pointers are kept, so the buffers must stay valid until WriteBackVertices has written the
// result into them.
void Cloth::SetUpSkinnedBuffers(void* positionsPointer, void* normalsPointer, int stride)
{
    SkinnedMeshRenderer* renderer = GetRenderer();
    if (renderer == nullptr)
        return;
    // A changed mesh or vertex count makes the vertex-to-particle table wrong, and the loops below
    // would read past its end or move the wrong particles. Hence the rebuild comes first.
    if (renderer->GetMesh() != m_Mesh || (m_Mesh != nullptr && int(m_Mesh->GetVertexCount()) != m_VertexCount))
        Initialize();
    if (m_KitCloth == nullptr || positionsPointer == nullptr)
        return;
    uint8_t* positions = static_cast<uint8_t*>(positionsPointer);
    uint8_t* normals = static_cast<uint8_t*>(normalsPointer);
    PhysicsKitCloth& kit = SimulationKit();
    Transform* root = renderer->GetActualRootBone();
    const KitPose rootPose = PoseOf(*root);
    kit.SetTargetPose(*m_KitCloth, rootPose);

    // Puts the particles straight onto the skinned pose. Outside play mode this happens at every
    // call, so the cloth follows the pose without lagging.
    if (m_NeedsParticleReset || !IsWorldPlaying())
    {
        m_NeedsParticleReset = false;
        std::vector<KitClothParticle> particles(static_cast<size_t>(kit.GetParticleCount(*m_KitCloth)));
        // The particles are read first so that their inverse weights survive, as only the
        // positions are replaced.
        kit.GetParticles(*m_KitCloth, particles.data());
        for (int i = 0; i < m_VertexCount; ++i)
            particles[m_VertexToParticle[size_t(i)]].position = VertexAt(positions, i, stride);
        // Passing the same array as current and previous particles leaves no difference between
        // the two, and so no velocity from the jump.
        kit.SetParticles(*m_KitCloth, particles.data(), particles.data());
        kit.SetClothGlobalPose(*m_KitCloth, rootPose);
        kit.ClearInterpolation(*m_KitCloth);
    }

    const Vector3f lossy = root->GetWorldScaleLossy();
    // A constraint sphere has a single radius, so an uneven scale is averaged: (1, 2, 3) gives 2.
    const float scale = (lossy.x + lossy.y + lossy.z) / 3.0f;
    std::vector<KitClothSphere> constraints(static_cast<size_t>(m_ParticleCount));
    bool constrained = false;
    for (int i = 0; i < m_VertexCount; ++i)
    {
        const uint16_t p = m_VertexToParticle[size_t(i)];
        KitClothSphere& constraint = constraints[p];
        constraint.position = VertexAt(positions, i, stride);
        constraint.radius = m_Coefficients[p].maxDistance;
        // Only real limits are scaled. An unconstrained radius keeps its value, so that it still
        // counts as unconstrained.
        if (constraint.radius < ClothConstrainCoefficients::kUnconstrained)
        {
            constraint.radius *= scale;
            constrained = true;
        }
    }
    // A fade weight other than 1 needs the constraints even if no particle is limited, because
    // WriteBackVertices reads the skinned positions back from them for blending.
    if (constrained || m_FadeWeight != 1.0f)
        kit.SetMotionConstraints(*m_KitCloth, constraints.data());
    else if (kit.GetMotionConstraintCount(*m_KitCloth) > 0)
        kit.SetMotionConstraints(*m_KitCloth, nullptr);

    bool separated = false;
    if (normals != nullptr)
    {
        const float extent = Magnitude(m_Mesh->GetLocalAABB().GetExtent());
        for (int i = 0; i < m_VertexCount; ++i)
        {
            const uint16_t p = m_VertexToParticle[size_t(i)];
            // The sphere's centre lies h behind the skinned position along the normal. With
            // maxDistance 0.1, collisionSphereDistance 0.05 and scale 1, r is 0.2 and h is 0.25,
            // so the surface lies 0.05 behind the skin. The mesh extent caps r, as an
            // unconstrained maxDistance would give a huge sphere.
            const float r = std::min(2.0f * m_Coefficients[p].maxDistance, extent);
            const float h = m_Coefficients[p].collisionSphereDistance + r;
            // The array is refilled in place, so the motion constraints must have been handed over
            // before this loop.
            KitClothSphere& constraint = constraints[p];
            constraint.position = VertexAt(positions, i, stride) - VertexAt(normals, i, stride) * h;
            constraint.radius = r;
            if (h < ClothConstrainCoefficients::kUnconstrained)
            {
                constraint.radius *= scale;
                separated = true;
            }
        }
    }
    if (separated)
        kit.SetSeparationConstraints(*m_KitCloth, constraints.data());
    else if (kit.GetSeparationConstraintCount(*m_KitCloth) > 0)
        kit.SetSeparationConstraints(*m_KitCloth, nullptr);

    m_WritePositions = positions;
    m_WriteNormals = normals;
    m_WriteStride = stride;
    UpdateCollisionSpheres();
    if (!m_CollisionSpheres.empty())
        kit.SetCollisionSpheres(*m_KitCloth, m_CollisionSpheres.data(), int(m_CollisionSpheres.size()));
}

// Numbers the spheres that capsules refer to. Sphere colliders come first, once each, then two end
// spheres for every capsule collider. Pairs (A, B) and (A, A) with one capsule collider give A =
// 0, B = 1, a capsule 0-1 from the first pair, none from the second, and 2-3 for the collider.
void Cloth::SetupColliders()
{
    if (m_KitCloth == nullptr)
        return;
    m_UsedSphereColliders.clear();
    m_Capsules.clear();
    auto indexOf = [this](int id) {
        const auto found = std::find(m_UsedSphereColliders.begin(), m_UsedSphereColliders.end(), id);
        if (found != m_UsedSphereColliders.end())
            return int(found - m_UsedSphereColliders.begin());
        m_UsedSphereColliders.push_back(id);
        return int(m_UsedSphereColliders.size()) - 1;
    };
    for (const SpherePair& pair : m_SphereColliders)
    {
        SphereCollider* first = pair.first;
        SphereCollider* second = pair.second;
        const int a = first != nullptr ? indexOf(first->GetInstanceID()) : -1;
        const int b = second != nullptr ? indexOf(second->GetInstanceID()) : -1;
        if (a >= 0 && b >= 0 && a != b)
            m_Capsules.emplace_back(a, b);
    }
    int next = int(m_UsedSphereColliders.size());
    for (const PPtr<CapsuleCollider>& capsule : m_CapsuleColliders)
    {
        if (static_cast<CapsuleCollider*>(capsule) == nullptr)
            continue;
        m_Capsules.emplace_back(next, next + 1);
        next += 2;
    }
    UpdateCollisionSpheres();
    PhysicsKitCloth& kit = SimulationKit();
    kit.SetCollisionSpheres(*m_KitCloth, m_CollisionSpheres.data(), int(m_CollisionSpheres.size()));
    // the earlier capsules go first, so that they do not pile up with every call
    kit.ClearCollisionCapsules(*m_KitCloth);
    for (const std::pair<int, int>& capsule : m_Capsules)
        kit.AddCollisionCapsule(*m_KitCloth, capsule.first, capsule.second);
}

// Capsules refer to spheres by their position in this list, so the order here must stay that of
// SetupColliders: sphere colliders first, then two ends per capsule collider.
void Cloth::UpdateCollisionSpheres()
{
    m_CollisionSpheres.clear();
    Transform* root = GetRootBone();
    if (root == nullptr)
        return;
    // Scale is left out because the kit cloth's frame has none, so distances here stay in world
    // size.
    const Matrix4x4f toRoot = root->GetWorldToLocalMatrixNoScale();
    for (int id : m_UsedSphereColliders)
    {
        const SphereCollider* sphere = dynamic_cast<SphereCollider*>(Object::IDToPointer(id));
        if (sphere == nullptr)
            continue;
        m_CollisionSpheres.push_back({toRoot.MultiplyPoint3(sphere->GetGlobalCenter()), sphere->GetScaledRadius()});
    }
    for (const PPtr<CapsuleCollider>& pointer : m_CapsuleColliders)
    {
        const CapsuleCollider* capsule = pointer;
        if (capsule == nullptr)
            continue;
        const CapsuleCollider::Extents extents = capsule->GetGlobalExtents(Vector3f(1.0f, 1.0f, 1.0f));
        const Matrix4x4f capsuleWorld = capsule->CalculateWorldMatrix();
        Matrix4x4f world;
        MultiplyMatrices4x4(&toRoot, &capsuleWorld, &world);
        // The end centres lie half the height from the middle on the capsule's own X axis: height
        // 2 puts them at x = 1 and x = -1.
        m_CollisionSpheres.push_back({world.MultiplyPoint3(Vector3f(extents.height * 0.5f, 0.0f, 0.0f)), extents.radius});
        m_CollisionSpheres.push_back({world.MultiplyPoint3(Vector3f(-extents.height * 0.5f, 0.0f, 0.0f)), extents.radius});
    }
}

void Cloth::LateUpdate()
{
    if (m_KitCloth != nullptr)
    {
        Vector3f a = m_ExternalAcceleration + RandomPointInsideCube(ClothRandom(), m_RandomAcceleration);
        Transform* root = GetRootBone();
        // Without a root the last position is used again, which makes the velocity below zero.
        const Vector3f r = root != nullptr ? root->GetPosition() : m_LastRootPosition;
        if (m_HasFixedParticles)
        {
            const TimeManager* time = GetTimeManager();
            // The velocity points against the root's movement, so the term acts as drag that grows
            // with the square of the speed. A root moving 0.1 along x in 0.02 s gives v = -5 and
            // an added acceleration of -25 times the scale.
            const Vector3f v = (m_LastRootPosition - r) * (time != nullptr ? time->GetInvDeltaTime() : 0.0f);
            a += v * Magnitude(v) * m_WorldVelocityScale;
        }
        m_LastRootPosition = r;
        SimulationKit().SetExternalAcceleration(*m_KitCloth, a);
    }
    if (m_FadeWeight != m_FadeTarget)
    {
        // A fade time of 0 jumps to the target and avoids the division below. Otherwise a frame of
        // 0.1 s in a fade of 0.5 s moves the weight by 0.2, and min or max stops it exactly at the
        // target.
        if (m_FadeTime == 0.0f)
            m_FadeWeight = m_FadeTarget;
        else
        {
            const float step = DeltaTime() / m_FadeTime;
            m_FadeWeight = m_FadeWeight < m_FadeTarget ? std::min(m_FadeWeight + step, m_FadeTarget) : std::max(m_FadeWeight - step, m_FadeTarget);
        }
        // The cloth is switched off only after the fade out has reached 0, so it does not snap
        // back to the skinned pose.
        if (m_FadeWeight == 0.0f && m_FadeTarget == 0.0f)
            SetEnabled(false);
    }
    if (m_KitCloth != nullptr && m_AccelerationChanged && !m_PutToSleepBySuspend)
        SimulationKit().WakeUpCloth(*m_KitCloth);
    m_AccelerationChanged = false;
}

void Cloth::SetUseVirtualParticles(bool use)
{
    // Stored before the test for a kit cloth, so the choice is kept even while there is none.
    m_UseVirtualParticles = use;
    if (m_KitCloth == nullptr)
        return;
    std::vector<uint32_t> indices;
    if (use)
    {
        indices.reserve(m_Indices.size() / 3 * 4);
        // Each virtual particle takes four numbers: the three particles of its triangle and an
        // index into the weight table. The table has one entry of equal thirds, so the index is 0
        // and the virtual particle sits at the triangle's centre. When switched off, the list
        // stays empty and a count of 0 is passed.
        for (size_t t = 0; t + 2 < m_Indices.size(); t += 3)
            indices.insert(indices.end(), {m_Indices[t], m_Indices[t + 1], m_Indices[t + 2], 0u});
    }
    const Vector3f weight(1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f);
    SimulationKit().SetVirtualParticles(*m_KitCloth, int(indices.size() / 4), indices.data(), 1, &weight);
}

// For moving the root without the cloth reacting: the kit pose is set directly, and the stored
// position is updated so that LateUpdate sees no velocity from the jump.
void Cloth::ClearTransformMotion()
{
    Transform* root = GetRootBone();
    if (root == nullptr)
        return;
    if (m_KitCloth != nullptr)
        SimulationKit().SetClothGlobalPose(*m_KitCloth, PoseOf(*root));
    m_LastRootPosition = root->GetPosition();
}

void Cloth::WriteBackVertices()
{
    if (m_WritePositions == nullptr || m_KitCloth == nullptr)
        return;
    PhysicsKitCloth& kit = SimulationKit();
    std::vector<KitClothParticle> particles(static_cast<size_t>(kit.GetParticleCount(*m_KitCloth)));
    kit.GetParticles(*m_KitCloth, particles.data());
    std::vector<KitClothSphere> constraints;
    const float w = m_FadeWeight;
    // The motion constraints still hold this frame's skinned positions. At weight 1 they are not
    // needed, and the simulated positions are written as they are.
    if (w != 1.0f && kit.GetMotionConstraintCount(*m_KitCloth) > 0)
    {
        constraints.resize(particles.size());
        kit.GetMotionConstraints(*m_KitCloth, constraints.data());
    }
    for (int i = 0; i < m_VertexCount; ++i)
    {
        const uint16_t p = m_VertexToParticle[size_t(i)];
        // Weight 0.25 gives a quarter of the simulated position and three quarters of the skinned
        // one.
        const Vector3f position = constraints.empty() ? particles[p].position
                                                      : particles[p].position * w + constraints[p].position * (1.0f - w);
        m_ParticlePositions[p] = position;
        VertexAt(m_WritePositions, i, m_WriteStride) = position;
    }
    if (m_WriteNormals != nullptr)
    {
        // The normals come from the blended positions just stored, so they match the surface that
        // is drawn.
        RecalculateNormals();
        for (int i = 0; i < m_VertexCount; ++i)
            VertexAt(m_WriteNormals, i, m_WriteStride) = m_ParticleNormals[m_VertexToParticle[size_t(i)]];
    }
    UpdateBounds();
}

void Cloth::RecalculateNormals()
{
    m_ParticleNormals.assign(m_ParticlePositions.size(), Vector3f(0.0f, 0.0f, 0.0f));
    for (size_t t = 0; t + 2 < m_Indices.size(); t += 3)
    {
        const uint16_t a = m_Indices[t], b = m_Indices[t + 1], c = m_Indices[t + 2];
        // The cross product is left unnormalized: its length is twice the triangle's area, so
        // large triangles count for more in the sum.
        const Vector3f n = Cross(m_ParticlePositions[b] - m_ParticlePositions[a], m_ParticlePositions[c] - m_ParticlePositions[a]);
        m_ParticleNormals[a] += n;
        m_ParticleNormals[b] += n;
        m_ParticleNormals[c] += n;
    }
    for (Vector3f& n : m_ParticleNormals)
    {
        const float length = Magnitude(n);
        // A particle in no triangle, or whose triangles cancel out, gets a zero normal instead of
        // a division by almost nothing.
        n = length > 1e-5f ? n / length : Vector3f(0.0f, 0.0f, 0.0f);
    }
}
}

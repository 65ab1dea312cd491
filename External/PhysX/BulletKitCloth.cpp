/*
 * Cooks triangle meshes into fabrics and simulates cloths made from them as Bullet soft bodies
 * whose nodes stay in the cloth's local frame. CookFabric works out links and tethers once;
 * CreateCloth builds a body from them, and AddCloth puts it in a scene, without which it is not
 * stepped. SimulateCloth then runs Step on each cloth that is awake, and Step calls Constrain
 * after each Bullet substep. Most setters just store values that the next Step reads. The handles
 * callers hold are the addresses of entries in the class's deques, and releasing something empties
 * its entry without removing it, so pointers between cloths, scenes and fabrics stay valid.
 */
#include "External/PhysX/BulletKitCloth.h"

#include <BulletSoftBody/btSoftBody.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <queue>
#include <vector>

namespace
{
// Counted in calls of Step, not in substeps.
constexpr int kStepsBeforeSleep = 10;
constexpr float kMinLinkStiffness = 1e-3f;          // Bullet's links divide by their stiffness

btVector3 ToBt(const Vector3f& v)    { return btVector3(v.x, v.y, v.z); }
Vector3f FromBt(const btVector3& v)  { return Vector3f(v.x(), v.y(), v.z()); }

// One sphere per particle, or none for null.
void AssignPerParticle(std::vector<KitClothSphere>& list, const KitClothSphere* spheres, int count)
{
    if (spheres == nullptr)
        list.clear();
    else
        list.assign(spheres, spheres + count);
}

// Pushes p out of the sphere; true when it moved.
bool PushOut(Vector3f& p, const Vector3f& centre, float radius)
{
    const Vector3f d = p - centre;
    const float length = Magnitude(d);
    // Written as a negated comparison so that a NaN radius is refused along with zero and negative
    // ones.
    if (length >= radius || !(radius > 0.0f))
        return false;
    // At the centre there is no direction to push along, so the particle goes straight up the
    // local y axis to the surface, which also avoids dividing by zero.
    p = length > 1e-6f ? centre + d * (radius / length) : centre + Vector3f(0.0f, radius, 0.0f);
    return true;
}
}

// Shared by the cloths created from it. They go on reading the links' results and the tether
// arrays through a plain pointer, so an entry must outlive its cloths.
struct BulletKitCloth::Fabric
{
    std::vector<KitClothParticle> rest;
    std::vector<uint16_t> triangles;
    BulletClothLinks links;
    // Where this is -1, no fixed particle can be reached and tetherLength keeps the largest float,
    // so the anchor must be tested before the length is used.
    std::vector<int> tetherAnchor;                  // per particle; -1 for none
    std::vector<float> tetherLength;
    bool released = false;
};

struct BulletKitCloth::Scene
{
    Vector3f gravity;
    // Not owned: the cloths live in m_Cloths, and ReleaseCloth takes them out of this list.
    std::vector<Cloth*> cloths;
};

struct BulletKitCloth::Cloth
{
    Fabric* fabric = nullptr;
    Scene* scene = nullptr;
    // The body keeps a pointer to this, so it is declared before body and thus destroyed after it.
    btSoftBodyWorldInfo info;
    std::unique_ptr<btSoftBody> body;
    // Both materials belong to the body and are gone once ReleaseCloth resets it.
    btSoftBody::Material* stretchMaterial = nullptr;
    btSoftBody::Material* bendingMaterial = nullptr;
    // The weights as the caller gave them, since the body holds only what comes back from turning
    // them into masses.
    std::vector<float> invWeights;
    float stiffness[kKitClothPhaseCount] = {1.0f, 1.0f, 1.0f, 1.0f};
    float tetherStiffness = 0.0f, tetherLimit = 1.0f;
    uint32_t actorFlags = 0, clothFlags = 0;
    Vector3f damping = Vector3f(0.0f, 0.0f, 0.0f);
    float inertiaScale = 1.0f, friction = 0.0f, collisionMassScale = 0.0f;
    float solverFrequency = 60.0f, sleepVelocity = 0.0f;
    Vector3f externalAcceleration = Vector3f(0.0f, 0.0f, 0.0f);
    bool sleeping = false;
    int stillSteps = 0;
    KitPose pose, target;
    bool hasTarget = false;
    // motion and separation are either empty or hold one entry per particle, which Constrain
    // relies on when it indexes them by node.
    std::vector<KitClothSphere> motion, separation, spheres;
    std::vector<std::pair<int, int>> capsules;
    std::vector<uint32_t> virtualIndices;
    std::vector<Vector3f> virtualWeights;
    void* userData = nullptr;
    bool released = false;

    // After a substep of h seconds: our constraints move the particles, their speeds follow.
    void Constrain(float h)
    {
        btSoftBody::tNodeArray& nodes = body->m_nodes;
        const int count = nodes.size();
        for (int i = 0; i < count; ++i)
        {
            btSoftBody::Node& node = nodes[i];
            // Fixed nodes are left where they are, even inside a collision sphere.
            if (node.m_im <= 0.0f)
                continue;
            Vector3f x = FromBt(node.m_x);
            const Vector3f before = x;
            const int anchor = fabric->tetherAnchor[size_t(i)];
            if (tetherStiffness > 0.0f && anchor >= 0)
            {
                const Vector3f a = FromBt(nodes[anchor].m_x);
                const Vector3f d = x - a;
                const float length = Magnitude(d);
                const float limit = fabric->tetherLength[size_t(i)] * tetherLimit;
                // Pulls only when the tether is too long, by the stiffness's share of the excess.
                // With rest length 2 and limit factor 1.1 the limit is 2.2; a particle at distance
                // 3 with stiffness 0.5 ends at 2.6. Stiffness is capped at 1 so that it cannot
                // overshoot the limit.
                if (length > limit && length > 1e-6f)
                    x = x + (a + d * (limit / length) - x) * std::min(tetherStiffness, 1.0f);
            }
            if (!motion.empty())
            {
                const KitClothSphere& c = motion[size_t(i)];
                // A negative radius counts as zero, which pins the particle to the sphere's
                // centre.
                const float r = std::max(c.radius, 0.0f);
                const Vector3f d = x - c.position;
                const float length = Magnitude(d);
                if (length > r)
                    x = length > 1e-6f ? c.position + d * (r / length) : c.position;
            }
            if (!separation.empty())
                PushOut(x, separation[size_t(i)].position, separation[size_t(i)].radius);
            for (const KitClothSphere& sphere : spheres)
                PushOut(x, sphere.position, sphere.radius);
            // The end spheres were already handled above, so this deals with the tapered part
            // between them. The indices are not checked here; AddCollisionCapsule and
            // SetCollisionSpheres keep them in range.
            for (const std::pair<int, int>& capsule : capsules)
            {
                const KitClothSphere& s0 = spheres[size_t(capsule.first)];
                const KitClothSphere& s1 = spheres[size_t(capsule.second)];
                const Vector3f axis = s1.position - s0.position;
                const float lengthSquared = SqrMagnitude(axis);
                // The nearest point on the axis, held between the ends; two spheres at the same
                // place give 0 instead of a division by zero. With radius 1 at x = 0, radius 2 at
                // x = 4 and a particle at x = 1, t is 0.25 and the radius there is 1.25.
                const float t = lengthSquared > 1e-12f ? std::min(std::max(Dot(x - s0.position, axis) / lengthSquared, 0.0f), 1.0f) : 0.0f;
                PushOut(x, s0.position + axis * t, s0.radius + (s1.radius - s0.radius) * t);
            }
            // Untouched particles keep their velocity exactly as Bullet left it.
            if (!(x == before))
            {
                // The correction becomes speed: a move of 0.01 in a substep of 0.01 s adds 1 unit
                // per second. Without it the particle would keep its old velocity and run into the
                // same constraint at the next substep.
                node.m_v += ToBt(x - before) / h;
                node.m_x = ToBt(x);
                node.m_q = node.m_x;
            }
        }
    }

    void Step(const Vector3f& sceneGravity, float dt)
    {
        // Nodes are local, so moving the frame alone would carry them all along. If the frame goes
        // from x = 0 to x = 1 unrotated with inertia scale 0.25, free nodes shift by -0.25 locally
        // and so advance 0.75 in the world. Scale 1 leaves them where they were and scale 0 takes
        // them along fully. Fixed nodes always follow the frame.
        if (hasTarget)
        {
            // the frame moves to the target; the particles keep the inertia-scaled part of their
            // world motion behind
            const Vector3f shift = RotateVectorByQuat(Conjugate(target.q), pose.p - target.p) * inertiaScale;
            for (int i = 0; i < body->m_nodes.size(); ++i)
            {
                btSoftBody::Node& node = body->m_nodes[i];
                if (node.m_im > 0.0f)
                {
                    // m_v is not touched, so the shift itself adds no speed; the links feel it
                    // through the fixed nodes that did not shift.
                    node.m_x += ToBt(shift);
                    node.m_q = node.m_x;
                }
            }
            pose = target;
            hasTarget = false;
        }
        // Uses the pose just reached, because gravity is given in world axes and the nodes are
        // not.
        const Vector3f gravity = (actorFlags & kKitActorDisableGravity) != 0 ? Vector3f(0.0f, 0.0f, 0.0f)
                                                                             : RotateVectorByQuat(Conjugate(pose.q), sceneGravity);
        // The external acceleration is added unrotated, so it is taken in the cloth's own axes,
        // and it acts even when gravity is disabled. The body sees the sum through its pointer to
        // info.
        info.m_gravity = ToBt(gravity + externalAcceleration);
        // Bullet has a single damping coefficient, so the three axes are averaged: (0.3, 0.3, 0)
        // gives 0.2. It must lie between 0 and 1.
        body->m_cfg.kDP = std::min(std::max((damping.x + damping.y + damping.z) / 3.0f, 0.0f), 1.0f);
        // Rounds up so that no substep is noticeably longer than the solver period: 0.02 s at 60
        // Hz is 1.2 periods, so two substeps of 0.01 s. The small subtraction keeps a dt of 1/60
        // that rounds to just over one period from costing a second substep.
        const int substeps = std::max(1, int(std::ceil(dt * solverFrequency - 1e-3f)));
        const float h = dt / float(substeps);
        for (int s = 0; s < substeps; ++s)
        {
            // The order is fixed: predictMotion moves the nodes freely, solveConstraints pulls
            // them back along the links and derives velocities from the result, and only then can
            // Constrain correct both.
            body->predictMotion(h);
            body->solveConstraints();
            body->integrateMotion();
            Constrain(h);
        }
        float fastest = 0.0f;
        for (int i = 0; i < body->m_nodes.size(); ++i)
            fastest = std::max(fastest, float(body->m_nodes[i].m_v.length()));
        // One step with a fast particle starts the count again. The comparison is strict, so with
        // a sleep velocity of 0 a cloth never falls asleep by itself.
        stillSteps = fastest < sleepVelocity ? stillSteps + 1 : 0;
        if (stillSteps >= kStepsBeforeSleep)
            sleeping = true;
    }
};

// For triangles (0,1,2) and (2,1,3) this gives five stretch links and one bending link, 0 to 3,
// across the shared edge 1-2.
BulletClothLinks MakeBulletClothLinks(const KitClothParticle* points, int pointCount, const uint16_t* triangles, int triangleCount)
{
    BulletClothLinks links;
    // edge -> the far corner of the first triangle seen on it
    std::map<std::pair<int, int>, int> edges;
    // Bullet cannot move either end of a link between two fixed particles, so such links would
    // only cost time.
    auto fixed = [&](int i) { return points[i].invWeight <= 0.0f; };
    for (int t = 0; t < triangleCount; ++t)
    {
        const int corner[3] = {triangles[t * 3], triangles[t * 3 + 1], triangles[t * 3 + 2]};
        for (int e = 0; e < 3; ++e)
        {
            const int a = corner[e], b = corner[(e + 1) % 3], far = corner[(e + 2) % 3];
            // Skips just the edge at hand, but as all three corners are tested, a triangle with a
            // bad index adds nothing.
            if (a >= pointCount || b >= pointCount || far >= pointCount)
                continue;
            // Ordered corners make the edge the same whichever way round a triangle runs through
            // it.
            const std::pair<int, int> key(std::min(a, b), std::max(a, b));
            const auto found = edges.find(key);
            if (found == edges.end())
            {
                // Recorded even when both ends are fixed and no stretch link is made, so that a
                // bending link across that edge is still found.
                edges.emplace(key, far);
                if (!fixed(a) || !fixed(b))
                    links.stretch.push_back(key);
            }
            else if (found->second != far && (!fixed(found->second) || !fixed(far)))
                links.bending.emplace_back(found->second, far);
        }
    }
    return links;
}

BulletKitCloth::BulletKitCloth() = default;
BulletKitCloth::~BulletKitCloth() = default;

// Handles are plain reinterpreted addresses with no check, so only those handed out by this same
// class may come in.
static BulletKitCloth::Cloth& Of(KitCloth& cloth)             { return *reinterpret_cast<BulletKitCloth::Cloth*>(&cloth); }
static const BulletKitCloth::Cloth& Of(const KitCloth& cloth) { return *reinterpret_cast<const BulletKitCloth::Cloth*>(&cloth); }
static BulletKitCloth::Scene& Of(KitClothScene& scene)        { return *reinterpret_cast<BulletKitCloth::Scene*>(&scene); }
static const BulletKitCloth::Scene& Of(const KitClothScene& s) { return *reinterpret_cast<const BulletKitCloth::Scene*>(&s); }
static BulletKitCloth::Fabric& Of(KitClothFabric& fabric)     { return *reinterpret_cast<BulletKitCloth::Fabric*>(&fabric); }

KitClothScene* BulletKitCloth::CreateClothScene(const Vector3f& gravity)
{
    // emplace_back on a deque leaves existing elements where they are, which the handles depend
    // on; a vector would move them.
    m_Scenes.emplace_back();
    m_Scenes.back().gravity = gravity;
    return reinterpret_cast<KitClothScene*>(&m_Scenes.back());
}

void BulletKitCloth::ReleaseClothScene(KitClothScene& handle)
{
    Scene& scene = Of(handle);
    // Ends because ReleaseCloth takes the cloth out of this very list. It goes from the back, so
    // nothing has to be shifted.
    while (!scene.cloths.empty())
        ReleaseCloth(*reinterpret_cast<KitCloth*>(scene.cloths.back()));
}

void BulletKitCloth::SetClothSceneGravity(KitClothScene& scene, const Vector3f& gravity) { Of(scene).gravity = gravity; }

void BulletKitCloth::SimulateCloth(KitClothScene& handle, float dt)
{
    Scene& scene = Of(handle);
    // Negated so that a NaN dt is turned away too; Constrain divides by the substep length.
    if (!(dt > 0.0f))
        return;
    for (Cloth* cloth : scene.cloths)
        if (!cloth->sleeping)
            cloth->Step(scene.gravity, dt);
}

int BulletKitCloth::GetClothCount(const KitClothScene& scene) const { return int(Of(scene).cloths.size()); }

KitCloth* BulletKitCloth::GetClothAt(const KitClothScene& scene, int index) const
{
    const std::vector<Cloth*>& cloths = Of(scene).cloths;
    return index >= 0 && size_t(index) < cloths.size() ? reinterpret_cast<KitCloth*>(cloths[size_t(index)]) : nullptr;
}

// Gravity and the tether flag are ignored: tethers are measured along the mesh's edges either way.
KitClothFabric* BulletKitCloth::CookFabric(const KitClothMeshDesc& desc, const Vector3f&, bool)
{
    if (desc.points == nullptr || desc.triangles == nullptr || desc.pointCount <= 0 || desc.triangleCount <= 0)
        return nullptr;
    // One bad index refuses the whole mesh, before an entry is added. The tether code below
    // indexes by these values unchecked.
    for (int i = 0; i < desc.triangleCount * 3; ++i)
        if (desc.triangles[i] >= desc.pointCount)
            return nullptr;
    m_Fabrics.emplace_back();
    Fabric& fabric = m_Fabrics.back();
    fabric.rest.assign(desc.points, desc.points + desc.pointCount);
    fabric.triangles.assign(desc.triangles, desc.triangles + desc.triangleCount * 3);
    fabric.links = MakeBulletClothLinks(desc.points, desc.pointCount, desc.triangles, desc.triangleCount);
    // Tethers: the nearest fixed particle along the mesh's edges (Dijkstra from every fixed one).
    const size_t n = size_t(desc.pointCount);
    // An edge shared by two triangles is listed twice, which is harmless: the second copy can
    // never give a shorter path.
    std::vector<std::vector<std::pair<int, float>>> neighbours(n);
    for (int t = 0; t < desc.triangleCount; ++t)
        for (int e = 0; e < 3; ++e)
        {
            const int a = desc.triangles[t * 3 + e], b = desc.triangles[t * 3 + (e + 1) % 3];
            const float length = Magnitude(desc.points[a].position - desc.points[b].position);
            neighbours[size_t(a)].emplace_back(b, length);
            neighbours[size_t(b)].emplace_back(a, length);
        }
    fabric.tetherAnchor.assign(n, -1);
    fabric.tetherLength.assign(n, std::numeric_limits<float>::max());
    typedef std::pair<float, int> Entry;
    // std::greater puts the shortest path on top; the default order would put the longest there.
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    for (size_t i = 0; i < n; ++i)
        if (desc.points[i].invWeight <= 0.0f)
        {
            // Each fixed particle is its own anchor at distance 0, and starting from all of them
            // at once gives every particle its nearest one in a single run.
            fabric.tetherAnchor[i] = int(i);
            fabric.tetherLength[i] = 0.0f;
            open.emplace(0.0f, int(i));
        }
    while (!open.empty())
    {
        const Entry top = open.top();
        open.pop();
        // Entries are never updated in place, so a particle whose path has since been shortened
        // still has an older, longer entry here, which is dropped.
        if (top.first > fabric.tetherLength[size_t(top.second)])
            continue;
        for (const std::pair<int, float>& next : neighbours[size_t(top.second)])
        {
            const float length = top.first + next.second;
            // If fixed particle 0 joins 1 over length 1 and 1 joins 2 over 1.5, particle 2 gets
            // length 2.5 and takes over anchor 0 from particle 1.
            if (length < fabric.tetherLength[size_t(next.first)])
            {
                fabric.tetherLength[size_t(next.first)] = length;
                fabric.tetherAnchor[size_t(next.first)] = fabric.tetherAnchor[size_t(top.second)];
                open.emplace(length, next.first);
            }
        }
    }
    return reinterpret_cast<KitClothFabric*>(&fabric);
}

void BulletKitCloth::ReleaseFabric(KitClothFabric& fabric)
{
    Fabric& f = Of(fabric);
    // The flag stops CreateCloth from using the emptied fabric. Links and tethers are kept because
    // Constrain still reads the tethers for cloths already made from it.
    f.released = true;
    f.rest.clear();
    f.triangles.clear();
}

// particles must hold as many entries as the fabric has points, since the count is taken from the
// fabric. The cloth belongs to no scene yet.
KitCloth* BulletKitCloth::CreateCloth(const KitPose& pose, KitClothFabric& fabricHandle, const KitClothParticle* particles, uint32_t flags)
{
    Fabric& fabric = Of(fabricHandle);
    if (fabric.released || particles == nullptr)
        return nullptr;
    m_Cloths.emplace_back();
    Cloth& cloth = m_Cloths.back();
    cloth.fabric = &fabric;
    cloth.pose = pose;
    cloth.clothFlags = flags;
    const int count = int(fabric.rest.size());
    std::vector<btVector3> positions(static_cast<size_t>(count));
    std::vector<btScalar> masses(static_cast<size_t>(count));
    cloth.invWeights.resize(size_t(count));
    for (int i = 0; i < count; ++i)
    {
        positions[size_t(i)] = ToBt(particles[i].position);
        // Bullet takes masses, and a mass of 0 makes a node fixed: an inverse weight of 0.5
        // becomes mass 2, and 0 or less becomes 0.
        masses[size_t(i)] = particles[i].invWeight > 0.0f ? 1.0f / particles[i].invWeight : 0.0f;
        cloth.invWeights[size_t(i)] = particles[i].invWeight;
    }
    cloth.info.m_gravity = btVector3(0.0f, 0.0f, 0.0f);
    // Bullet measures the links' rest lengths from the body's nodes, while the tether lengths were
    // measured on the fabric's points.
    cloth.body.reset(new btSoftBody(&cloth.info, count, positions.data(), masses.data()));
    // Separate materials let bending be softened without loosening the edges.
    cloth.stretchMaterial = cloth.body->appendMaterial();
    cloth.bendingMaterial = cloth.body->appendMaterial();
    cloth.stretchMaterial->m_kLST = 1.0f;
    cloth.bendingMaterial->m_kLST = 1.0f;
    for (const std::pair<int, int>& link : fabric.links.stretch)
        cloth.body->appendLink(link.first, link.second, cloth.stretchMaterial);
    for (const std::pair<int, int>& link : fabric.links.bending)
        cloth.body->appendLink(link.first, link.second, cloth.bendingMaterial);
    // One solver pass per substep, so a higher solver frequency also makes the links act stiffer.
    cloth.body->m_cfg.piterations = 1;
    return reinterpret_cast<KitCloth*>(&cloth);
}

void BulletKitCloth::AddCloth(KitClothScene& scene, KitCloth& handle)
{
    Cloth& cloth = Of(handle);
    // A cloth already in a scene stays there; a second call neither moves it nor lists it twice.
    if (cloth.scene != nullptr)
        return;
    cloth.scene = &Of(scene);
    cloth.scene->cloths.push_back(&cloth);
}

void BulletKitCloth::ReleaseCloth(KitCloth& handle)
{
    Cloth& cloth = Of(handle);
    if (cloth.scene != nullptr)
    {
        std::vector<Cloth*>& list = cloth.scene->cloths;
        list.erase(std::remove(list.begin(), list.end(), &cloth), list.end());
        cloth.scene = nullptr;
    }
    // From here GetParticleCount gives 0, so the loops over particles do nothing.
    cloth.body.reset();
    cloth.released = true;
}

KitClothFabric* BulletKitCloth::GetFabric(const KitCloth& cloth) const   { return reinterpret_cast<KitClothFabric*>(Of(cloth).fabric); }
void BulletKitCloth::SetClothUserData(KitCloth& cloth, void* data)      { Of(cloth).userData = data; }
void* BulletKitCloth::GetClothUserData(const KitCloth& cloth) const     { return Of(cloth).userData; }

void BulletKitCloth::SetStretchStiffness(KitCloth& handle, KitClothPhase phase, float stiffness)
{
    Cloth& cloth = Of(handle);
    if (phase < 0 || phase >= kKitClothPhaseCount)
        return;
    cloth.stiffness[phase] = stiffness;
    const float linkStiffness = std::min(std::max(stiffness, kMinLinkStiffness), 1.0f);
    // The vertical and horizontal phases share a material, so whichever is set last applies to
    // both. Shearing has no links of its own and is only remembered.
    btSoftBody::Material* material = phase == kKitClothBending ? cloth.bendingMaterial : phase == kKitClothShearing ? nullptr : cloth.stretchMaterial;
    if (material == nullptr)
        return;
    material->m_kLST = linkStiffness;
    // Bullet keeps a constant per link worked out from the stiffness, so the new value has no
    // effect until these are refreshed.
    cloth.body->updateLinkConstants();
}

float BulletKitCloth::GetStretchStiffness(const KitCloth& cloth, KitClothPhase phase) const
{
    // Returns the value as it was set, not as the links use it: after setting 0 this gives 0,
    // though the links run at 0.001.
    return phase >= 0 && phase < kKitClothPhaseCount ? Of(cloth).stiffness[phase] : 0.0f;
}

// A stiffness of 0 or less turns tethers off. The limit multiplies the rest length, so 1 allows no
// stretch beyond it.
void BulletKitCloth::SetTetherConfig(KitCloth& cloth, float stiffness, float stretchLimit)
{
    Of(cloth).tetherStiffness = stiffness;
    Of(cloth).tetherLimit = stretchLimit;
}

void BulletKitCloth::SetClothActorFlag(KitCloth& cloth, KitActorFlag flag, bool on)
{
    uint32_t& flags = Of(cloth).actorFlags;
    flags = on ? (flags | uint32_t(flag)) : (flags & ~uint32_t(flag));
}

void BulletKitCloth::SetClothFlag(KitCloth& cloth, KitClothFlag flag, bool on)
{
    uint32_t& flags = Of(cloth).clothFlags;
    flags = on ? (flags | uint32_t(flag)) : (flags & ~uint32_t(flag));
}

void BulletKitCloth::SetDampingCoefficient(KitCloth& cloth, const Vector3f& damping)      { Of(cloth).damping = damping; }
void BulletKitCloth::SetInertiaScale(KitCloth& cloth, float scale)                        { Of(cloth).inertiaScale = scale; }
void BulletKitCloth::SetFrictionCoefficient(KitCloth& cloth, float friction)              { Of(cloth).friction = friction; }
void BulletKitCloth::SetCollisionMassScale(KitCloth& cloth, float scale)                  { Of(cloth).collisionMassScale = scale; }
// At least 1, so that a zero or negative frequency cannot reach the substep count.
void BulletKitCloth::SetSolverFrequency(KitCloth& cloth, float frequency)                 { Of(cloth).solverFrequency = std::max(frequency, 1.0f); }
void BulletKitCloth::SetSleepLinearVelocity(KitCloth& cloth, float speed)                 { Of(cloth).sleepVelocity = speed; }
void BulletKitCloth::SetExternalAcceleration(KitCloth& cloth, const Vector3f& a)          { Of(cloth).externalAcceleration = a; }
bool BulletKitCloth::IsClothSleeping(const KitCloth& cloth) const                         { return Of(cloth).sleeping; }
void BulletKitCloth::PutClothToSleep(KitCloth& cloth)                                     { Of(cloth).sleeping = true; }

void BulletKitCloth::WakeUpCloth(KitCloth& cloth)
{
    Of(cloth).sleeping = false;
    // Without this a cloth that fell asleep by itself would doze off again after a single slow
    // step.
    Of(cloth).stillSteps = 0;
}

// Takes effect at the next Step; of several targets set before that, only the last counts.
void BulletKitCloth::SetTargetPose(KitCloth& cloth, const KitPose& pose)
{
    Of(cloth).target = pose;
    Of(cloth).hasTarget = true;
}

// Jumps at once and drops a waiting target. Local positions stay as they are, so the whole cloth
// moves rigidly with the frame, without inertia.
void BulletKitCloth::SetClothGlobalPose(KitCloth& cloth, const KitPose& pose)
{
    Of(cloth).pose = pose;
    Of(cloth).hasTarget = false;
}

KitPose BulletKitCloth::GetClothGlobalPose(const KitCloth& cloth) const { return Of(cloth).pose; }

int BulletKitCloth::GetParticleCount(const KitCloth& cloth) const
{
    return Of(cloth).body != nullptr ? Of(cloth).body->m_nodes.size() : 0;
}

// out needs room for GetParticleCount entries; positions are in the cloth's local frame.
void BulletKitCloth::GetParticles(const KitCloth& handle, KitClothParticle* out) const
{
    const Cloth& cloth = Of(handle);
    for (int i = 0; i < GetParticleCount(handle); ++i)
    {
        out[i].position = FromBt(cloth.body->m_nodes[i].m_x);
        out[i].invWeight = cloth.invWeights[size_t(i)];
    }
}

// Stops the particles dead at the new positions. The weights in current are not read, so masses
// stay as CreateCloth set them.
void BulletKitCloth::SetParticles(KitCloth& handle, const KitClothParticle* current, const KitClothParticle* previous)
{
    Cloth& cloth = Of(handle);
    for (int i = 0; i < GetParticleCount(handle); ++i)
    {
        btSoftBody::Node& node = cloth.body->m_nodes[i];
        node.m_x = ToBt(current[i].position);
        node.m_q = node.m_x;
        node.m_v = btVector3(0.0f, 0.0f, 0.0f);
        if (previous != nullptr)
            node.m_q = ToBt(previous[i].position);
    }
}

void BulletKitCloth::ClearInterpolation(KitCloth& handle)
{
    Cloth& cloth = Of(handle);
    for (int i = 0; i < GetParticleCount(handle); ++i)
        cloth.body->m_nodes[i].m_q = cloth.body->m_nodes[i].m_x;
}

KitBounds BulletKitCloth::GetClothWorldBounds(const KitCloth& handle, float inflation) const
{
    std::vector<KitClothParticle> particles(static_cast<size_t>(GetParticleCount(handle)));
    GetParticles(handle, particles.data());
    // The particles are local, so the pose has to go along with them.
    return KitClothWorldBounds(Of(handle).pose, particles.data(), int(particles.size()), inflation);
}

void BulletKitCloth::SetMotionConstraints(KitCloth& handle, const KitClothSphere* constraints)
{
    AssignPerParticle(Of(handle).motion, constraints, GetParticleCount(handle));
}

int BulletKitCloth::GetMotionConstraintCount(const KitCloth& cloth) const { return int(Of(cloth).motion.size()); }

void BulletKitCloth::GetMotionConstraints(const KitCloth& cloth, KitClothSphere* out) const
{
    std::copy(Of(cloth).motion.begin(), Of(cloth).motion.end(), out);
}

void BulletKitCloth::SetSeparationConstraints(KitCloth& handle, const KitClothSphere* constraints)
{
    AssignPerParticle(Of(handle).separation, constraints, GetParticleCount(handle));
}

int BulletKitCloth::GetSeparationConstraintCount(const KitCloth& cloth) const { return int(Of(cloth).separation.size()); }

void BulletKitCloth::SetCollisionSpheres(KitCloth& handle, const KitClothSphere* spheres, int count)
{
    Cloth& cloth = Of(handle);
    // A negative count is treated as 0 and clears the list.
    cloth.spheres.assign(spheres, spheres + std::max(count, 0));
    // capsules naming spheres that are gone go with them
    cloth.capsules.erase(std::remove_if(cloth.capsules.begin(), cloth.capsules.end(),
                                        [count](const std::pair<int, int>& c) { return c.first >= count || c.second >= count; }),
                         cloth.capsules.end());
}

void BulletKitCloth::AddCollisionCapsule(KitCloth& handle, int first, int second)
{
    Cloth& cloth = Of(handle);
    const int count = int(cloth.spheres.size());
    // A pair naming a sphere that does not exist is silently ignored, so spheres have to be set
    // before their capsules.
    if (first >= 0 && second >= 0 && first < count && second < count)
        cloth.capsules.emplace_back(first, second);
}

void BulletKitCloth::ClearCollisionCapsules(KitCloth& cloth)                { Of(cloth).capsules.clear(); }
int BulletKitCloth::GetCollisionCapsuleCount(const KitCloth& cloth) const   { return int(Of(cloth).capsules.size()); }

void BulletKitCloth::SetVirtualParticles(KitCloth& handle, int count, const uint32_t* indices, int weightCount, const Vector3f* weights)
{
    Cloth& cloth = Of(handle);
    // Four indices per virtual particle, so a count of 2 reads 8 of them.
    cloth.virtualIndices.assign(indices, indices + std::max(count, 0) * 4);
    cloth.virtualWeights.assign(weights, weights + std::max(weightCount, 0));
}

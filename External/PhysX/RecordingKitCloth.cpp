/*
 * Answers the cloth interface from records held in memory and turns the calls that act on them
 * into lines of text. Fabric and cloth handles are the addresses of their records, while a scene
 * handle is a number in pointer form, so the two kinds are turned back in different ways. A cloth
 * passes through CookFabric, CreateCloth, AddCloth and ReleaseCloth in that order, and the
 * fabric's point count fixes the length of its particle arrays from then on. A release marks a
 * record and leaves it in place, which keeps ids unique and old handles readable.
 */
#include "External/PhysX/RecordingKitCloth.h"

#include "External/PhysX/RecordingKitText.h"

#include <algorithm>

using namespace RecordingKitText;

namespace
{
// A scene handle must not be dereferenced: its address is the scene's number, and taking the
// address of the reference gives that number back. Scene 3 travels as pointer value 3, and its
// cloths are in m_Scenes[2].
int SceneNumber(const KitClothScene& scene)   { return int(reinterpret_cast<intptr_t>(&scene)); }
}

KitClothScene* RecordingKitCloth::CreateClothScene(const Vector3f& gravity)
{
    m_Scenes.emplace_back();
    // The size is read after the new entry is added, so the first scene is number 1 and its handle
    // differs from a null pointer. The gravity goes into the line alone; no record holds it.
    const int number = int(m_Scenes.size());
    Log(Format("CreateClothScene (%g %g %g) -> clothscene#%d", gravity.x, gravity.y, gravity.z, number));
    return reinterpret_cast<KitClothScene*>(intptr_t(number));
}

void RecordingKitCloth::ReleaseClothScene(KitClothScene& scene)
{
    // The scene's cloths are marked here without a ReleaseCloth line for each, so the log shows
    // one line for the whole scene.
    for (Cloth* cloth : m_Scenes[size_t(SceneNumber(scene) - 1)])
        cloth->released = true;
    // The list is emptied but its entry stays, because erasing it would shift the later scenes and
    // their numbers would lead to the wrong lists.
    m_Scenes[size_t(SceneNumber(scene) - 1)].clear();
    Log(Format("ReleaseClothScene clothscene#%d", SceneNumber(scene)));
}

void RecordingKitCloth::SetClothSceneGravity(KitClothScene& scene, const Vector3f& g)
{
    Log(Format("SetClothSceneGravity clothscene#%d (%g %g %g)", SceneNumber(scene), g.x, g.y, g.z));
}

void RecordingKitCloth::SimulateCloth(KitClothScene& scene, float dt)
{
    Log(Format("SimulateCloth clothscene#%d %.9g", SceneNumber(scene), dt));
}

int RecordingKitCloth::GetClothCount(const KitClothScene& scene) const
{
    return int(m_Scenes[size_t(SceneNumber(scene) - 1)].size());
}

// Indices follow the order of AddCloth and must be from 0 to GetClothCount - 1, as nothing checks
// them here. ReleaseCloth closes the gap it leaves: with cloths A, B and C, releasing B puts C at
// index 1, so a loop that releases while counting upwards would skip C.
KitCloth* RecordingKitCloth::GetClothAt(const KitClothScene& scene, int index) const
{
    return reinterpret_cast<KitCloth*>(m_Scenes[size_t(SceneNumber(scene) - 1)][size_t(index)]);
}

KitClothFabric* RecordingKitCloth::CookFabric(const KitClothMeshDesc& desc, const Vector3f& gravity, bool geodesicTethers)
{
    // Built before the outcome is known, so a refused cooking logs the same arguments as a
    // successful one and differs in its ending alone.
    const std::string call = Format("CookFabric points %d triangles %d gravity (%g %g %g) geodesic %d", desc.pointCount, desc.triangleCount,
                                    gravity.x, gravity.y, gravity.z, geodesicTethers ? 1 : 0);
    // Refusing before a record is made uses up no id: after a refusal the first fabric that cooks
    // is still fabric#1. The switch is not reset here, so it goes on refusing until the caller
    // clears it.
    if (refuseFabric || desc.pointCount <= 0 || desc.triangleCount <= 0)
    {
        Log(call + " -> refused");
        return nullptr;
    }
    m_Fabrics.emplace_back();
    Fabric& fabric = m_Fabrics.back();
    fabric.id = int(m_Fabrics.size());
    // Both arrays are copied, so the caller may free them after the call. The triangle array holds
    // three indices per triangle: a count of 2 copies 6 indices.
    fabric.points.assign(desc.points, desc.points + desc.pointCount);
    fabric.triangles.assign(desc.triangles, desc.triangles + desc.triangleCount * 3);
    fabric.gravity = gravity;
    fabric.geodesicTethers = geodesicTethers;
    Log(call + Format(" -> fabric#%d", fabric.id));
    return reinterpret_cast<KitClothFabric*>(&fabric);
}

void RecordingKitCloth::ReleaseFabric(KitClothFabric& fabric)
{
    // Cloths made from the fabric keep their pointer to it, and GetFabric goes on returning it
    // after this.
    Of(fabric).released = true;
    Log(Format("ReleaseFabric fabric#%d", Of(fabric).id));
}

KitCloth* RecordingKitCloth::CreateCloth(const KitPose& pose, KitClothFabric& fabric, const KitClothParticle* particles, uint32_t flags)
{
    m_Cloths.emplace_back();
    Cloth& cloth = m_Cloths.back();
    cloth.id = int(m_Cloths.size());
    cloth.fabric = &Of(fabric);
    cloth.pose = pose;
    // The particle array brings no length of its own, so it must hold at least one particle for
    // each point of the fabric.
    cloth.particles.assign(particles, particles + cloth.fabric->points.size());
    cloth.flags = flags;
    Log(Format("CreateCloth %s fabric#%d flags %u -> cloth#%d", DescribePose(pose).c_str(), cloth.fabric->id, flags, cloth.id));
    return reinterpret_cast<KitCloth*>(&cloth);
}

void RecordingKitCloth::AddCloth(KitClothScene& scene, KitCloth& cloth)
{
    // ReleaseCloth finds the cloth's list through this number, so it has to be set along with the
    // push below.
    Of(cloth).scene = SceneNumber(scene);
    m_Scenes[size_t(SceneNumber(scene) - 1)].push_back(&Of(cloth));
    Log(Format("AddCloth clothscene#%d cloth#%d", SceneNumber(scene), Of(cloth).id));
}

void RecordingKitCloth::ReleaseCloth(KitCloth& handle)
{
    Cloth& cloth = Of(handle);
    // A cloth that was never added has scene 0, which would give an index outside m_Scenes.
    if (cloth.scene > 0)
    {
        std::vector<Cloth*>& list = m_Scenes[size_t(cloth.scene - 1)];
        // The other cloths keep their order. A cloth whose scene was released first is no longer
        // in the list, and then this removes nothing.
        list.erase(std::remove(list.begin(), list.end(), &cloth), list.end());
    }
    cloth.released = true;
    Log(Format("ReleaseCloth cloth#%d", cloth.id));
}

KitClothFabric* RecordingKitCloth::GetFabric(const KitCloth& cloth) const   { return reinterpret_cast<KitClothFabric*>(Of(cloth).fabric); }
// Writes no line, so user data can be seen through the getter or the record but not in the log.
void RecordingKitCloth::SetClothUserData(KitCloth& cloth, void* data)      { Of(cloth).userData = data; }
void* RecordingKitCloth::GetClothUserData(const KitCloth& cloth) const     { return Of(cloth).userData; }

void RecordingKitCloth::SetStretchStiffness(KitCloth& cloth, KitClothPhase phase, float stiffness)
{
    Of(cloth).stiffness[phase] = stiffness;
    // The logged name is SetStretchConfig, not the method's own, so expected lines must use that
    // text.
    Log(Format("SetStretchConfig cloth#%d phase %d stiffness %.9g", Of(cloth).id, int(phase), stiffness));
}

float RecordingKitCloth::GetStretchStiffness(const KitCloth& cloth, KitClothPhase phase) const { return Of(cloth).stiffness[phase]; }

void RecordingKitCloth::SetTetherConfig(KitCloth& cloth, float stiffness, float stretchLimit)
{
    Of(cloth).tetherStiffness = stiffness;
    Of(cloth).tetherLimit = stretchLimit;
    Log(Format("SetTetherConfig cloth#%d stiffness %.9g limit %.9g", Of(cloth).id, stiffness, stretchLimit));
}

void RecordingKitCloth::SetClothActorFlag(KitCloth& cloth, KitActorFlag flag, bool on)
{
    uint32_t& flags = Of(cloth).actorFlags;
    // Other bits are left alone: with flags 5, switching flag 4 off gives 1, and switching it on
    // again gives 5.
    flags = on ? (flags | uint32_t(flag)) : (flags & ~uint32_t(flag));
    Log(Format("SetClothActorFlag cloth#%d %d %d", Of(cloth).id, int(flag), on ? 1 : 0));
}

void RecordingKitCloth::SetClothFlag(KitCloth& cloth, KitClothFlag flag, bool on)
{
    // These bits start from what CreateCloth was given, whereas the actor flags start at 0.
    uint32_t& flags = Of(cloth).flags;
    flags = on ? (flags | uint32_t(flag)) : (flags & ~uint32_t(flag));
    Log(Format("SetClothFlag cloth#%d %d %d", Of(cloth).id, int(flag), on ? 1 : 0));
}

void RecordingKitCloth::SetDampingCoefficient(KitCloth& cloth, const Vector3f& d)
{
    // The value is kept in the log alone, as in the setters that follow down to
    // SetExternalAcceleration. Nine significant digits are enough to tell any two floats apart, so
    // 0.1f is written as 0.100000001 and expected lines must spell it so; scene gravity uses the
    // shorter %g and would show 0.1.
    Log(Format("SetDampingCoefficient cloth#%d (%.9g %.9g %.9g)", Of(cloth).id, d.x, d.y, d.z));
}

void RecordingKitCloth::SetInertiaScale(KitCloth& cloth, float scale)
{
    Log(Format("SetInertiaScale cloth#%d %.9g", Of(cloth).id, scale));
}

void RecordingKitCloth::SetFrictionCoefficient(KitCloth& cloth, float friction)
{
    Log(Format("SetFrictionCoefficient cloth#%d %.9g", Of(cloth).id, friction));
}

void RecordingKitCloth::SetCollisionMassScale(KitCloth& cloth, float scale)
{
    Log(Format("SetCollisionMassScale cloth#%d %.9g", Of(cloth).id, scale));
}

void RecordingKitCloth::SetSolverFrequency(KitCloth& cloth, float frequency)
{
    Log(Format("SetSolverFrequency cloth#%d %.9g", Of(cloth).id, frequency));
}

void RecordingKitCloth::SetSleepLinearVelocity(KitCloth& cloth, float speed)
{
    Log(Format("SetSleepLinearVelocity cloth#%d %.9g", Of(cloth).id, speed));
}

void RecordingKitCloth::SetExternalAcceleration(KitCloth& cloth, const Vector3f& a)
{
    Log(Format("SetExternalAcceleration cloth#%d (%.9g %.9g %.9g)", Of(cloth).id, a.x, a.y, a.z));
}

bool RecordingKitCloth::IsClothSleeping(const KitCloth& cloth) const { return Of(cloth).sleeping; }

void RecordingKitCloth::PutClothToSleep(KitCloth& cloth)
{
    // Changing the pose or the particles does not wake the cloth; the flag stays until
    // WakeUpCloth.
    Of(cloth).sleeping = true;
    Log(Format("PutClothToSleep cloth#%d", Of(cloth).id));
}

void RecordingKitCloth::WakeUpCloth(KitCloth& cloth)
{
    Of(cloth).sleeping = false;
    Log(Format("WakeUpCloth cloth#%d", Of(cloth).id));
}

void RecordingKitCloth::SetTargetPose(KitCloth& cloth, const KitPose& pose)
{
    // The target is not applied to the record, so GetClothGlobalPose still returns the pose from
    // CreateCloth or SetClothGlobalPose.
    Log(Format("SetTargetPose cloth#%d %s", Of(cloth).id, DescribePose(pose).c_str()));
}

void RecordingKitCloth::SetClothGlobalPose(KitCloth& cloth, const KitPose& pose)
{
    Of(cloth).pose = pose;
    Log(Format("SetClothGlobalPose cloth#%d %s", Of(cloth).id, DescribePose(pose).c_str()));
}

KitPose RecordingKitCloth::GetClothGlobalPose(const KitCloth& cloth) const { return Of(cloth).pose; }
int RecordingKitCloth::GetParticleCount(const KitCloth& cloth) const       { return int(Of(cloth).particles.size()); }

void RecordingKitCloth::GetParticles(const KitCloth& cloth, KitClothParticle* out) const
{
    // The caller's array must have room for GetParticleCount entries.
    std::copy(Of(cloth).particles.begin(), Of(cloth).particles.end(), out);
}

void RecordingKitCloth::SetParticles(KitCloth& cloth, const KitClothParticle* current, const KitClothParticle* previous)
{
    // Overwrites in place, so current must hold as many particles as the cloth has. The previous
    // particles are checked for null and otherwise ignored.
    std::copy(current, current + Of(cloth).particles.size(), Of(cloth).particles.begin());
    Log(Format("SetParticles cloth#%d previous %s", Of(cloth).id, previous != nullptr ? "set" : "none"));
}

void RecordingKitCloth::ClearInterpolation(KitCloth& cloth)
{
    Log(Format("ClearInterpolation cloth#%d", Of(cloth).id));
}

KitBounds RecordingKitCloth::GetClothWorldBounds(const KitCloth& handle, float inflation) const
{
    const Cloth& cloth = Of(handle);
    // Worked out from the stored pose and particles on each call, so it follows SetClothGlobalPose
    // and SetParticles at once.
    return KitClothWorldBounds(cloth.pose, cloth.particles.data(), int(cloth.particles.size()), inflation);
}

void RecordingKitCloth::SetMotionConstraints(KitCloth& cloth, const KitClothSphere* constraints)
{
    SetSpheres(Of(cloth), Of(cloth).motion, constraints, "SetMotionConstraints");
}

// Shared by the motion and separation constraints; call is the method name to log. The array must
// hold one sphere per particle, and null removes the constraints, so a count is either 0 or the
// particle count. The line tells set from none but not the values.
void RecordingKitCloth::SetSpheres(Cloth& cloth, std::vector<KitClothSphere>& list, const KitClothSphere* spheres, const char* call)
{
    if (spheres == nullptr)
        list.clear();
    else
        list.assign(spheres, spheres + cloth.particles.size());
    Log(Format("%s cloth#%d %s", call, cloth.id, spheres != nullptr ? "set" : "none"));
}

int RecordingKitCloth::GetMotionConstraintCount(const KitCloth& cloth) const { return int(Of(cloth).motion.size()); }

void RecordingKitCloth::GetMotionConstraints(const KitCloth& cloth, KitClothSphere* out) const
{
    std::copy(Of(cloth).motion.begin(), Of(cloth).motion.end(), out);
}

void RecordingKitCloth::SetSeparationConstraints(KitCloth& cloth, const KitClothSphere* constraints)
{
    SetSpheres(Of(cloth), Of(cloth).separation, constraints, "SetSeparationConstraints");
}

int RecordingKitCloth::GetSeparationConstraintCount(const KitCloth& cloth) const { return int(Of(cloth).separation.size()); }

void RecordingKitCloth::SetCollisionSpheres(KitCloth& cloth, const KitClothSphere* spheres, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += Format(" (%.9g %.9g %.9g %.9g)", spheres[i].position.x, spheres[i].position.y, spheres[i].position.z, spheres[i].radius);
    // Replaces the whole list, so a count of 0 empties it. The capsules are left as they are.
    Of(cloth).spheres.assign(spheres, spheres + count);
    Log(Format("SetCollisionSpheres cloth#%d %d", Of(cloth).id, count) + text);
}

void RecordingKitCloth::AddCollisionCapsule(KitCloth& cloth, int first, int second)
{
    // The pair is stored as passed, with no check against the sphere list and no search for
    // duplicates.
    Of(cloth).capsules.emplace_back(first, second);
    Log(Format("AddCollisionCapsule cloth#%d %d %d", Of(cloth).id, first, second));
}

void RecordingKitCloth::ClearCollisionCapsules(KitCloth& cloth)
{
    Of(cloth).capsules.clear();
    Log(Format("ClearCollisionCapsules cloth#%d", Of(cloth).id));
}

int RecordingKitCloth::GetCollisionCapsuleCount(const KitCloth& cloth) const { return int(Of(cloth).capsules.size()); }

void RecordingKitCloth::SetVirtualParticles(KitCloth& cloth, int count, const uint32_t*, int weightCount, const Vector3f* weights)
{
    // Of the arguments the record keeps the count alone: the weights go into the line, and the
    // index array is neither stored nor logged.
    Of(cloth).virtualParticles = count;
    std::string text;
    for (int i = 0; i < weightCount; ++i)
        text += Format(" (%.9g %.9g %.9g)", weights[i].x, weights[i].y, weights[i].z);
    Log(Format("SetVirtualParticles cloth#%d %d weights %d", Of(cloth).id, count, weightCount) + text);
}

// The registered particle calls against the calls the managed particle classes bind, group by
// group: every name once, nothing else, and the number of calls of each group.

#include "Runtime/ParticleSystem/ParticleSystemBindings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// Holds the expected call names as a hand-written list and checks the registered names against it
// from three sides. Groups() supplies the list, built with Pairs and Join, and each test walks it;
// the registered side comes from the null-terminated array of GetParticleSystemCallNames(). The
// first test checks the list against its own written counts, so a name dropped from it by accident
// shows up there. The second compares names without regard to order, and the third compares only
// the order of the classes. A call added to or removed from the binding table therefore needs its
// member, its group's count and the total changed here too.
struct BoundGroup
{
    // The managed class without its namespace, a nested class after a slash; the tests put
    // "TolvaEngine." in front of it.
    const char* className;
    // Written by hand rather than taken from members, since otherwise the size check would compare
    // the list with itself.
    size_t expectedCount;
    std::vector<std::string> members;
};

// Set and Get of each field.
std::vector<std::string> Pairs(std::initializer_list<const char*> fields)
{
    // Two names per field, Set before Get: {"Enabled", "Type"} gives SetEnabled, GetEnabled,
    // SetType, GetType. This order within a group is not tested.
    std::vector<std::string> names;
    for (const char* field : fields)
    {
        names.push_back(std::string("Set") + field);
        names.push_back(std::string("Get") + field);
    }
    return names;
}

// Takes a by value, so the temporary from Pairs is extended and handed back while b is only read.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<BoundGroup>& Groups()
{
    // Built on the first call and shared by the tests. The order of the entries matters, as the
    // third test expects the classes to register in it. A count is two per paired field plus the
    // single names: CollisionModule has 15 fields and 3 single calls, 2 * 15 + 3 = 33.
    static const std::vector<BoundGroup> groups = {
        {"ParticleSystem/EmissionModule", 9, Join(Pairs({"Enabled", "Type", "Rate"}), {"GetBurstCount", "SetBursts", "GetBursts"})},
        {"ParticleSystem/ShapeModule", 32,
         Join(Pairs({"Enabled", "ShapeType", "RandomDirection", "Radius", "Angle", "Length", "MeshShapeType", "Mesh", "MeshRenderer",
                     "SkinnedMeshRenderer", "UseMeshMaterialIndex", "MeshMaterialIndex", "UseMeshColors", "NormalOffset", "Arc"}),
              {"INTERNAL_CALL_SetBox", "INTERNAL_CALL_GetBox"})},
        {"ParticleSystem/VelocityOverLifetimeModule", 10, Pairs({"Enabled", "X", "Y", "Z", "WorldSpace"})},
        {"ParticleSystem/LimitVelocityOverLifetimeModule", 16,
         Pairs({"Enabled", "X", "Y", "Z", "Magnitude", "Dampen", "SeparateAxes", "WorldSpace"})},
        {"ParticleSystem/InheritVelocityModule", 6, Pairs({"Enabled", "Mode", "Curve"})},
        {"ParticleSystem/ForceOverLifetimeModule", 12, Pairs({"Enabled", "X", "Y", "Z", "WorldSpace", "Randomized"})},
        {"ParticleSystem/ColorOverLifetimeModule", 4, Pairs({"Enabled", "Color"})},
        {"ParticleSystem/ColorBySpeedModule", 6, Join(Pairs({"Enabled", "Color"}), {"INTERNAL_CALL_SetRange", "INTERNAL_CALL_GetRange"})},
        {"ParticleSystem/SizeOverLifetimeModule", 4, Pairs({"Enabled", "Size"})},
        {"ParticleSystem/SizeBySpeedModule", 6, Join(Pairs({"Enabled", "Size"}), {"INTERNAL_CALL_SetRange", "INTERNAL_CALL_GetRange"})},
        {"ParticleSystem/RotationOverLifetimeModule", 10, Pairs({"Enabled", "X", "Y", "Z", "SeparateAxes"})},
        {"ParticleSystem/RotationBySpeedModule", 12,
         Join(Pairs({"Enabled", "X", "Y", "Z", "SeparateAxes"}), {"INTERNAL_CALL_SetRange", "INTERNAL_CALL_GetRange"})},
        {"ParticleSystem/ExternalForcesModule", 4, Pairs({"Enabled", "Multiplier"})},
        {"ParticleSystem/CollisionModule", 33,
         Join(Pairs({"Enabled", "Type", "Mode", "Dampen", "Bounce", "EnergyLoss", "MinKillSpeed", "CollidesWith", "EnableDynamicColliders",
                     "EnableInteriorCollisions", "MaxCollisionShapes", "Quality", "VoxelSize", "RadiusScale", "UsesCollisionMessages"}),
              {"SetPlane", "GetPlane", "GetMaxPlaneCount"})},
        {"ParticleSystem/SubEmittersModule", 8, Pairs({"Enabled", "Birth", "Collision", "Death"})},
        {"ParticleSystem/TextureSheetAnimationModule", 16,
         Pairs({"Enabled", "NumTilesX", "NumTilesY", "AnimationType", "UseRandomRow", "FrameOverTime", "CycleCount", "RowIndex"})},
        {"ParticleSystem/Particle", 2, {"GetCurrentSize", "INTERNAL_CALL_GetCurrentColor"}},
        {"ParticleSystem", 52,
         {"get_startDelay", "set_startDelay", "get_isPlaying", "get_isStopped", "get_isPaused", "get_loop", "set_loop",
          "get_playOnAwake", "set_playOnAwake", "get_time", "set_time", "get_duration", "get_playbackSpeed", "set_playbackSpeed",
          "get_particleCount", "get_enableEmission", "set_enableEmission", "get_emissionRate", "set_emissionRate", "get_startSpeed",
          "set_startSpeed", "get_startSize", "set_startSize", "INTERNAL_get_startColor", "INTERNAL_set_startColor",
          "get_startRotation", "set_startRotation", "INTERNAL_get_startRotation3D", "INTERNAL_set_startRotation3D",
          "get_startLifetime", "set_startLifetime", "get_gravityModifier", "set_gravityModifier", "get_maxParticles",
          "set_maxParticles", "get_simulationSpace", "set_simulationSpace", "get_scalingMode", "set_scalingMode", "get_randomSeed",
          "set_randomSeed", "SetParticles", "GetParticles", "Internal_Simulate", "Internal_Play", "Internal_Stop", "Internal_Pause",
          "Internal_Clear", "Internal_IsAlive", "INTERNAL_CALL_Emit", "Internal_EmitOld", "Internal_Emit"}},
        {"ParticleSystemRenderer", 24,
         {"get_renderMode", "set_renderMode", "get_sortMode", "set_sortMode", "get_lengthScale", "set_lengthScale", "get_velocityScale",
          "set_velocityScale", "get_cameraVelocityScale", "set_cameraVelocityScale", "get_normalDirection", "set_normalDirection",
          "get_alignment", "set_alignment", "INTERNAL_get_pivot", "INTERNAL_set_pivot", "get_sortingFudge", "set_sortingFudge",
          "get_minParticleSize", "set_minParticleSize", "get_maxParticleSize", "set_maxParticleSize", "get_mesh", "set_mesh"}},
        {"ParticleCollisionEvent", 2, {"InstanceIDToCollider", "InstanceIDToColliderComponent"}},
        {"ParticleSystemExtensionsImpl", 2, {"GetSafeCollisionEventSize", "GetCollisionEvents"}},
    };
    return groups;
}

std::map<std::string, int> RegisteredCounts()
{
    std::map<std::string, int> counts;
    // The array ends at a null pointer. A name's first occurrence starts from 0 and becomes 1, so
    // a name registered twice ends at 2.
    for (const char* const* name = GetParticleSystemCallNames(); *name != nullptr; ++name)
        ++counts[*name];
    return counts;
}
}

TEST(ParticleSystemBindingNames, TheGroupsHoldTheirNumberOfCallsAnd270InAll)
{
    size_t total = 0;
    for (const BoundGroup& group : Groups())
    {
        // EXPECT rather than ASSERT lets the loop go on, so one run reports each group that is
        // off, by its class name.
        EXPECT_EQ(group.members.size(), group.expectedCount) << group.className;
        total += group.members.size();
    }
    EXPECT_EQ(total, 270u);
}

TEST(ParticleSystemBindingNames, EveryBoundCallIsRegisteredOnceAndNothingElse)
{
    const std::map<std::string, int> registered = RegisteredCounts();
    size_t expected = 0;
    for (const BoundGroup& group : Groups())
    {
        for (const std::string& member : group.members)
        {
            // Builds the full registered form, for example
            // "TolvaEngine.ParticleSystem/EmissionModule::SetEnabled".
            const std::string name = std::string("TolvaEngine.") + group.className + "::" + member;
            const auto found = registered.find(name);
            // Fails both for a missing name and for one registered more than once.
            EXPECT_TRUE(found != registered.end() && found->second == 1) << name;
            ++expected;
        }
    }
    // The map's size counts distinct names, so a registered call that no group lists makes it
    // larger than expected. A name listed twice in the groups makes expected the larger one.
    EXPECT_EQ(registered.size(), expected);
}

TEST(ParticleSystemBindingNames, TheCallsRegisterInTheOrderOfTheGroups)
{
    std::vector<std::string> classes;
    for (const char* const* name = GetParticleSystemCallNames(); *name != nullptr; ++name)
    {
        const std::string call = *name;
        // The part before "::" is the class with its namespace, the same form as the expected
        // entries below.
        const std::string owner = call.substr(0, call.find("::"));
        // Adds a class only when it differs from the one before, so a run of calls of one class
        // gives one entry. A class whose calls are split by another's appears twice and fails the
        // comparison: A, A, B, A becomes A, B, A.
        if (classes.empty() || classes.back() != owner)
            classes.push_back(owner);
    }
    std::vector<std::string> expected;
    for (const BoundGroup& group : Groups())
        expected.push_back(std::string("TolvaEngine.") + group.className);
    EXPECT_EQ(classes, expected);
}

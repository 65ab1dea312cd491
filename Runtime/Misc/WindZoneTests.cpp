// Wind zones: the SpeedTree direction and strength and the pulsing force of each kind of zone
// (values worked by hand from the zone's formulas), the ring of enabled zones and its order, and
// the stored fields.

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Misc/TestFixtures/WindZoneWorld.h"
#include "Runtime/Misc/WindManager.h"
#include "Runtime/Misc/WindZone.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/TypeTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
const Quaternionf kQuarterTurnAboutY(0.0f, 0.70710677f, 0.0f, 0.70710677f);   // +z becomes +x

void ExpectVector(const Vector4f& expected, const Vector4f& actual, float tolerance = 1e-5f)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(expected[i], actual[i], tolerance) << "component " << i;
}

class WindZoneTest : public testing::Test
{
protected:
    std::vector<WindZone*> RingOrder() const
    {
        std::vector<WindZone*> zones;
        for (const ListNode<WindZone>& node : GetWindManager().GetZones())
            zones.push_back(node.GetData());
        return zones;
    }

    WindZoneWorld m_World;
};

struct ZoneCase
{
    const char* what;
    int mode;
    float radius, main, turbulence;
    AABB box;
    bool affected;
    Vector4f speedTree;         // direction and main strength, when affected
    Vector4f force;             // at time 0, no pulse
};

// A zone at the origin; spherical boxes are sampled three quarters up: centre y + extent / 2.
const ZoneCase kZoneCases[] = {
    {"directional, the box plays no part", WindZone::kDirectional, 20, 2, 3, AABB(Vector3f(500, 7, -90), Vector3f(1, 1, 1)), true,
     Vector4f(0, 0, 1, 2), Vector4f(0, 0, 2, 3)},
    // squared distance (30 - 5)² = 625 against 20² = 400: out of reach
    {"sphere of 20 against a box at 30", WindZone::kSpherical, 20, 1, 1, AABB(Vector3f(30, 0, 0), Vector3f(5, 5, 5)), false,
     Vector4f(0, 0, 0, 0), Vector4f(0, 0, 0, 0)},
    // inside the box: full strength, towards the sample point (1, 1, 0)
    {"box holding the zone", WindZone::kSpherical, 20, 2, 3, AABB(Vector3f(1, 0, 0), Vector3f(2, 2, 2)), true,
     Vector4f(0.70710677f, 0.70710677f, 0, 2), Vector4f(1.4142135f, 1.4142135f, 0, 3)},
    // squared distance 100 of 400: the force falls to 0.75, the SpeedTree strength does not
    {"half the radius away", WindZone::kSpherical, 20, 2, 1, AABB(Vector3f(10, 0, 0), Vector3f(0, 0, 0)), true,
     Vector4f(1, 0, 0, 2), Vector4f(1.5f, 0, 0, 0.75f)},
};

TEST_F(WindZoneTest, EachKindOfZoneGivesItsDirectionStrengthAndForce)
{
    for (const ZoneCase& c : kZoneCases)
    {
        SCOPED_TRACE(c.what);
        WindZone& zone = m_World.MakeZone(c.mode);
        zone.SetRadius(c.radius);
        zone.SetWindMain(c.main);
        zone.SetWindTurbulence(c.turbulence);
        Vector4f output(-7, -7, -7, -7);
        ASSERT_EQ(c.affected, zone.ComputeSpeedTreeWindVector(c.box, output));
        ExpectVector(c.affected ? c.speedTree : Vector4f(-7, -7, -7, -7), output);
        ExpectVector(c.force, zone.ComputeWindForce(c.box, 0.0f));
        m_World.DestroyZone(zone);
    }
}

TEST_F(WindZoneTest, ADefaultZoneTurnedAQuarterAboutTheVerticalBlowsAlongX)
{
    WindZone& zone = m_World.MakeZone(WindZone::kDirectional, Vector3f(4, 5, 6), kQuarterTurnAboutY, true);
    Vector4f output;
    ASSERT_TRUE(zone.ComputeSpeedTreeWindVector(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), output));
    ExpectVector(Vector4f(1, 0, 0, 1), output);
}

TEST_F(WindZoneTest, ThePulseSwellsWithTimeAndPlace)
{
    // The default pulse (magnitude 0.5 at 0.01) at time 0 over the origin: all three cosines are
    // 1, the factor 1 + 0.999 x 0.5.
    WindZone& zone = m_World.MakeZone(WindZone::kDirectional, Vector3f(0, 0, 0), Quaternionf::identity(), true);
    const AABB origin(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    ExpectVector(Vector4f(0, 0, 1.4995f, 1.4995f), zone.ComputeWindForce(origin, 0.0f));
    // At t = 100 over (3, 0, 4) the phase is 0.01 x 100 pi + 0.3 + 0.4 and the factor
    // (cos(0.375 ph) + cos(ph) + cos(0.05 ph)) x 0.333 x 0.5 + 1 = 1.0577087.
    ExpectVector(Vector4f(0, 0, 1.0577087f, 1.0577087f), zone.ComputeWindForce(AABB(Vector3f(3, 0, 4), Vector3f(1, 1, 1)), 100.0f));
    // Without a magnitude there is no pulse at all.
    zone.SetWindPulseMagnitude(0.0f);
    const Vector4f calm = zone.ComputeWindForce(AABB(Vector3f(3, 0, 4), Vector3f(1, 1, 1)), 12345.678f);
    EXPECT_EQ(1.0f, calm.z);
    EXPECT_EQ(1.0f, calm.w);
    // Particles get the pulse without the place: 1 x (1 + 0.999 x 2) at time 0.
    zone.SetWindPulseMagnitude(2.0f);
    EXPECT_NEAR(2.998f, zone.ComputePulsingStrength(0.0f), 1e-5f);
}

TEST_F(WindZoneTest, TheManagerSumsEveryZoneAndNothingWithoutZones)
{
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    ExpectVector(Vector4f(0, 0, 0, 0), GetWindManager().ComputeWindForce(box, 0.0f));
    m_World.MakeZone(WindZone::kDirectional);
    WindZone& across = m_World.MakeZone(WindZone::kDirectional, Vector3f(0, 0, 0), kQuarterTurnAboutY);
    across.SetWindMain(2.0f);
    across.SetWindTurbulence(0.5f);
    ExpectVector(Vector4f(2, 0, 1, 1.5f), GetWindManager().ComputeWindForce(box, 0.0f));
    // Without a time manager the sum is taken at time 0.
    ExpectVector(Vector4f(2, 0, 1, 1.5f), GetWindManager().ComputeWindForce(box));
}

TEST_F(WindZoneTest, TheRingHoldsEnabledZonesOnActiveObjectsInTheOrderTheyJoined)
{
    WindZone& a = m_World.MakeZone(WindZone::kDirectional);
    WindZone& b = m_World.MakeZone(WindZone::kDirectional);
    WindZone& c = m_World.MakeZone(WindZone::kSpherical);
    EXPECT_EQ((std::vector<WindZone*>{&a, &b, &c}), RingOrder());
    b.SetEnabled(false);
    EXPECT_EQ((std::vector<WindZone*>{&a, &c}), RingOrder());
    EXPECT_FALSE(b.IsInWindManager());
    b.SetEnabled(true);
    EXPECT_EQ((std::vector<WindZone*>{&a, &c, &b}), RingOrder()) << "enabled again, a zone joins at the end";
    a.Deactivate(Tolva::kNormalDeactivate);
    EXPECT_EQ((std::vector<WindZone*>{&c, &b}), RingOrder());
    m_World.DestroyZone(c);
    EXPECT_EQ((std::vector<WindZone*>{&b}), RingOrder());
    // A disabled zone does not join when it wakes.
    WindZone& d = m_World.MakeZone(WindZone::kDirectional);
    d.SetEnabled(false);
    d.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ((std::vector<WindZone*>{&b}), RingOrder());
}

TEST_F(WindZoneTest, TheStoredFieldsFollowTheBehaviourFields)
{
    WindZone& zone = m_World.MakeZone(WindZone::kDirectional);
    TypeTree tree;
    ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
    zone.VirtualRedirectTransfer(proxy);
    EXPECT_STREQ("WindZone", tree.Root().Type());
    std::vector<std::string> fields;
    for (TypeTreeIterator it = tree.Root().Children(); !it.IsNull(); it = it.Next())
        fields.push_back(std::string(it.Name()) + ":" + it.Type());
    EXPECT_EQ((std::vector<std::string>{"m_GameObject:PPtr<GameObject>", "m_Enabled:UInt8", "m_Mode:int", "m_Radius:float",
                                        "m_WindMain:float", "m_WindTurbulence:float", "m_WindPulseMagnitude:float",
                                        "m_WindPulseFrequency:float"}),
              fields);
}
}

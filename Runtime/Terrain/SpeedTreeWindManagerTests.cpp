// The tree wind manager: shared winds flagged by their renderers and retargeted to the global
// wind, local winds inside spherical zones from their first frame to their settling, the
// renderers' own clocks, and the full and billboard wind sheets.

#include "Runtime/Terrain/SpeedTreeWindManager.h"

#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/TestFixtures/WindZoneWorld.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<float> SheetValues(const ShaderPropertySheet& sheet)
{
    const float* values = reinterpret_cast<const float*>(sheet.GetValueData());
    return std::vector<float>(values, values + sheet.GetValueSize() / sizeof(float));
}

class SpeedTreeWindManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        for (int k = 0; k < 10; ++k)
            for (float& sample : m_AssetWind.GetParams().oscillation[k])
                sample = float(k + 1);
        m_Manager.RegisterWind(&m_AssetWind);
    }

    WindZoneWorld m_World;
    SpeedTreeWindManager m_Manager;
    SpeedTreeWind m_AssetWind;
};

const AABB kRendererBox(Vector3f(5, -0.5f, 0), Vector3f(1, 1, 1));    // sampled at (5, 0, 0)
const AABB kFarBox(Vector3f(100, -0.5f, 0), Vector3f(1, 1, 1));

TEST_F(SpeedTreeWindManagerTest, ARegistrationPutsTheWindAtRestOnceAndUnregisteringTheUnknownDoesNothing)
{
    EXPECT_EQ(1u, m_Manager.GetRegisteredWindCount());
    EXPECT_EQ(0.0, m_AssetWind.GetLastTime());
    m_Manager.RegisterWind(&m_AssetWind);
    EXPECT_EQ(1u, m_Manager.GetRegisteredWindCount());
    SpeedTreeWind other;
    m_Manager.UnregisterWind(&other);
    EXPECT_EQ(1u, m_Manager.GetRegisteredWindCount());
    m_Manager.ReleaseLocalWind(nullptr);
    m_Manager.UnregisterWind(&m_AssetWind);
    EXPECT_EQ(0u, m_Manager.GetRegisteredWindCount());
    EXPECT_NE(nullptr, gPlayerLoopCallbacks.WindUpdate) << "the manager installs the frame hook";
}

TEST_F(SpeedTreeWindManagerTest, WithoutZonesACalmWindIsNeverFlaggedAndDrawsAsNoWind)
{
    SpeedTreeWindInstance instance;
    instance.lastUpdateTime = 3.0f;
    instance.clocks[4] = 2.0f;
    SpeedTreeLocalWind* slot = nullptr;
    EXPECT_EQ(nullptr, m_Manager.UpdateRendererWind(instance, &slot, kRendererBox, m_AssetWind));
    EXPECT_FALSE(m_Manager.NeedsUpdate(&m_AssetWind));
    EXPECT_EQ(nullptr, slot);
    EXPECT_EQ(0.0f, instance.lastUpdateTime);
    EXPECT_EQ(0.0f, instance.clocks[4]);
    EXPECT_EQ(Vector3f(0, 0, 0), ComputeZoneWindSum(kRendererBox, kWindZoneDirectional));
    EXPECT_EQ(Vector3f(0, 0, 0), ComputeZoneWindSum(kRendererBox, kWindZoneSpherical));

    // A sheet holding values is zeroed; one already at zero keeps the zero hash.
    ShaderPropertySheet sheet;
    SetupWindPropertySheet(sheet, false);
    const uint32_t zeroHash = sheet.ComputeHash();
    EXPECT_EQ(zeroHash, GetSpeedTreeWindManager().GetZeroHash(false));
    FillWindPropertySheet(sheet, false, &m_AssetWind, instance);
    EXPECT_NE(zeroHash, sheet.GetHash());
    FillWindPropertySheet(sheet, false, nullptr, instance);
    EXPECT_EQ(std::vector<float>(61, 0.0f), SheetValues(sheet));
    EXPECT_EQ(zeroHash, sheet.GetHash());
}

TEST_F(SpeedTreeWindManagerTest, ADirectionalZoneRetargetsTheFlaggedSharedWind)
{
    m_World.MakeZone(WindZone::kDirectional);
    SpeedTreeWindInstance instance;
    SpeedTreeLocalWind* slot = nullptr;
    const SpeedTreeWind* wind = m_Manager.UpdateRendererWind(instance, &slot, kRendererBox, m_AssetWind);
    EXPECT_EQ(&m_AssetWind, wind);
    EXPECT_TRUE(m_Manager.NeedsUpdate(&m_AssetWind));
    m_Manager.Update(1.0f);
    EXPECT_FALSE(m_Manager.NeedsUpdate(&m_AssetWind));
    EXPECT_EQ(Vector3f(0, 0, 1), m_AssetWind.GetDirectionTarget());
    EXPECT_EQ(1.0f, m_AssetWind.GetStrengthTarget());
    EXPECT_EQ(1.0, m_AssetWind.GetLastTime());
    EXPECT_EQ(1.0f, m_Manager.GetLastUpdateTime());

    EXPECT_EQ(1.0f, m_AssetWind.GetOscillationTimes()[0]) << "1 s since it was put at rest at 0";
    // A frame the renderer did not ask for only moves the wind's last time.
    m_Manager.Update(2.0f);
    EXPECT_EQ(2.0, m_AssetWind.GetLastTime());
    EXPECT_EQ(1.0f, m_AssetWind.GetOscillationTimes()[0]) << "not advanced";

    ShaderPropertySheet sheet;
    SetupWindPropertySheet(sheet, false);
    FillWindPropertySheet(sheet, false, m_Manager.UpdateRendererWind(instance, &slot, kRendererBox, m_AssetWind), instance);
    // The renderer's clocks took the last evaluation's increments once: (k + 1) x 1 s.
    const std::vector<float> values = SheetValues(sheet);
    ASSERT_EQ(61u, values.size());
    EXPECT_EQ(1.0f, values[0]);
    const int clockEntries[10] = {4, 8, 10, 32, 36, 42, 44, 48, 54, 56};
    std::vector<float> expected(m_AssetWind.GetShaderTable(), m_AssetWind.GetShaderTable() + 60);
    for (int k = 0; k < 10; ++k)
        expected[size_t(clockEntries[k])] = float(k + 1);
    EXPECT_EQ(expected, std::vector<float>(values.begin() + 1, values.end()));
}

TEST_F(SpeedTreeWindManagerTest, RenderersSharingAWindKeepTheirOwnClocks)
{
    // Oscillation curve k is k + 1 everywhere: a renderer's clock k gains (k + 1) x dt for every
    // frame it drew with the wind, by the increments of that frame's update. The wind first
    // advances at frame 2, the frame after it was first asked for.
    m_World.MakeZone(WindZone::kDirectional);
    SpeedTreeWindInstance early, late;
    SpeedTreeLocalWind* earlySlot = nullptr;
    SpeedTreeLocalWind* lateSlot = nullptr;
    for (int frame = 1; frame <= 5; ++frame)
    {
        m_Manager.Update(0.5f * float(frame));
        m_Manager.UpdateRendererWind(early, &earlySlot, kRendererBox, m_AssetWind);
        if (frame >= 3)
            m_Manager.UpdateRendererWind(late, &lateSlot, kRendererBox, m_AssetWind);
    }
    // early: frames 2 .. 5, 0.5 s each; late: frames 3 .. 5
    for (int k = 0; k < 10; ++k)
    {
        EXPECT_FLOAT_EQ(2.0f * float(k + 1), early.clocks[k]) << k;
        EXPECT_FLOAT_EQ(1.5f * float(k + 1), late.clocks[k]) << k;
    }
    ShaderPropertySheet a, b;
    FillWindPropertySheet(a, false, &m_AssetWind, early);
    FillWindPropertySheet(b, false, &m_AssetWind, late);
    const std::vector<float> va = SheetValues(a), vb = SheetValues(b);
    EXPECT_FLOAT_EQ(2.0f, va[5]);
    EXPECT_FLOAT_EQ(20.0f, va[57]);
    EXPECT_FLOAT_EQ(15.0f, vb[57]);
    EXPECT_EQ(va[1], vb[1]);
    EXPECT_EQ(va[30], vb[30]);
}

TEST_F(SpeedTreeWindManagerTest, ARendererInASphericalZoneGetsALocalWindUntilItSettles)
{
    WindZone& zone = m_World.MakeZone(WindZone::kSpherical);
    zone.SetWindMain(2.0f);
    SpeedTreeLocalWind* slot = nullptr;
    const SpeedTreeWind* wind = m_Manager.GetWindForRenderer(kRendererBox, &slot, m_AssetWind);
    ASSERT_NE(nullptr, slot);
    EXPECT_EQ(&slot->wind, wind);
    EXPECT_EQ(1u, m_Manager.GetLocalWindCount());
    EXPECT_EQ(Vector3f(1, 0, 0), wind->GetDirectionTarget()) << "away from the zone, towards the box";
    EXPECT_EQ(2.0f, wind->GetStrengthTarget());
    EXPECT_EQ(1.0f, wind->GetParams().oscillation[0][0]) << "the asset's parameters";
    EXPECT_FALSE(m_Manager.NeedsUpdate(&m_AssetWind)) << "calm with no global wind: no shared entry";
    m_Manager.Update(1.0f);

    // Out of the zone: the wind eases to calm and is given back once it no longer changes.
    int frames = 0;
    float t = 1.0f;
    while (slot != nullptr && frames < 100)
    {
        wind = m_Manager.GetWindForRenderer(kFarBox, &slot, m_AssetWind);
        if (slot != nullptr)
        {
            EXPECT_EQ(&slot->wind, wind);
            t += 1.0f;
            m_Manager.Update(t);
            ++frames;
        }
    }
    EXPECT_EQ(nullptr, slot);
    EXPECT_EQ(nullptr, wind);
    EXPECT_EQ(0u, m_Manager.GetLocalWindCount());
    // Towards 2 from rest at 0 the transition would take 2.5 x (1 - 2) + 5 x 2 = 7.5 s; at 1 s
    // the strength is smoothstep(1 / 7.5) x 2 = 0.0972. Retargeted to calm at 2 from there, the
    // transition takes 2.5 x (1 - d) + 5 x d with d = 0.0972 of the strength: 2.74 s, so the
    // wind still changes after the updates at 2 and 3 and has settled by the one at 4.
    EXPECT_EQ(3, frames);
}

TEST_F(SpeedTreeWindManagerTest, BillboardSheetsShowTheVectorGlobalAndAdherencesWithoutTheGlobalClock)
{
    m_World.MakeZone(WindZone::kDirectional);
    SpeedTreeWindInstance instance;
    SpeedTreeLocalWind* slot = nullptr;
    m_Manager.UpdateRendererWind(instance, &slot, kRendererBox, m_AssetWind);
    m_Manager.Update(1.0f);
    m_Manager.UpdateRendererWind(instance, &slot, kRendererBox, m_AssetWind);
    m_Manager.Update(2.0f);
    const float* table = m_AssetWind.GetShaderTable();
    ASSERT_NE(0.0f, table[4]);

    ShaderPropertySheet billboard;
    SetupWindPropertySheet(billboard, true);
    FillWindPropertySheet(billboard, true, &m_AssetWind, instance);
    std::vector<float> expected = {1, table[0], table[1], table[2], table[3], 0, table[5], table[6], table[7],
                                   table[24], table[25], table[26], table[27]};
    EXPECT_EQ(expected, SheetValues(billboard));
    EXPECT_EQ(4, billboard.GetPropertyCount());
    float enabled = 0;
    EXPECT_TRUE(billboard.GetFloat(GetFastPropertyNameID("_WindEnabled"), enabled));
    Vector4f global;
    ASSERT_TRUE(billboard.GetVector(GetFastPropertyNameID("_ST_WindGlobal"), global));
    EXPECT_EQ(0.0f, global.x);

    // The copy from a full sheet takes the same values.
    ShaderPropertySheet full, copy;
    FillWindPropertySheet(full, false, &m_AssetWind, instance);
    CopyBillboardWindProperties(copy, full);
    EXPECT_EQ(expected, SheetValues(copy));
    Vector4f adherences;
    ASSERT_TRUE(full.GetVector(GetFastPropertyNameID("_ST_WindBranchAdherences"), adherences));
    EXPECT_EQ(table[24], adherences.x);
    EXPECT_EQ(16, full.GetPropertyCount());
}
}

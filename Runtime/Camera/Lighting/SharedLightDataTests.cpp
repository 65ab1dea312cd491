// The light's shared record: a holder keeps what it took while the light moves on to a copy.

#include "Runtime/Camera/Lighting/SharedLightData.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/TestFixtures/RenderLoopTestSupport.h"
#include "Runtime/Graphics/Textures/Texture2D.h"

#include <gtest/gtest.h>

#include <functional>

using namespace RenderLoopTests;

namespace
{
// Sets up the message handling once for the suite; the tests that move a light's transform depend
// on it.
class SharedLightRecord : public RenderLoopTest
{
protected:
    static void SetUpTestSuite()
    {
        RenderLoopTest::SetUpTestSuite();
        // lights hear of their transforms' changes
        Light::InitializeClass();
        Tolva::GameObject::InitializeMessageHandlers();
    }
    const ColorRGBAf kWhite = ColorRGBAf(1, 1, 1, 1);
};

TEST_F(SharedLightRecord, AHeldRecordKeepsItsValuesWhileTheLightWritesACopy)
{
    // Each row changes one thing. Its check runs on both records, so it has to fail for the light
    // every row starts from: a white spot light of intensity 2 at (1, 2, 3). The colour row, for
    // example, expects a vertex-light green of 0.5 × 2 = 1, and the spot angle row a cotangent of
    // 1, that of half of 90°.
    const struct
    {
        const char* what;
        std::function<void(Light&)> change;
        std::function<bool(const SharedLightData&)> changed;   // true for the new value
    } rows[] = {
        {"colour", [](Light& l) { l.SetColor(ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f)); },
         [](const SharedLightData& d) { return d.m_Color.r == 0.25f && d.m_VertexLight.color.g == 0.5f * 2.0f; }},
        {"intensity", [](Light& l) { l.SetIntensity(4.0f); }, [](const SharedLightData& d) { return d.m_Intensity == 4.0f; }},
        {"range", [](Light& l) { l.SetRange(3.0f); },
         [](const SharedLightData& d) { return d.m_Range == 3.0f && d.m_VertexLight.range == 3.0f; }},
        {"spot angle", [](Light& l) { l.SetSpotAngle(90.0f); },
         [](const SharedLightData& d) { return d.m_SpotAngle == 90.0f && std::abs(d.m_SpotCotangent - 1.0f) < 1e-6f; }},
        {"type", [](Light& l) { l.SetType(kLightPoint); }, [](const SharedLightData& d) { return d.m_Type == kLightPoint; }},
        {"cookie size", [](Light& l) { l.SetCookieSize(3.0f); }, [](const SharedLightData& d) { return d.m_CookieSize == 3.0f; }},
        {"shadows", [](Light& l) { l.SetShadows(kShadowsSoft); }, [](const SharedLightData& d) { return d.m_Shadows.m_Type == kShadowsSoft; }},
        {"shadow strength", [](Light& l) { l.GetShadowSettingsForWrite().m_Strength = 0.5f; },
         [](const SharedLightData& d) { return d.m_Shadows.m_Strength == 0.5f; }},
        {"culling mask", [](Light& l) { l.SetCullingMask(4u); }, [](const SharedLightData& d) { return d.m_CullingMask.m_Bits == 4u; }},
        {"render mode", [](Light& l) { l.SetRenderMode(kLightRenderImportant); },
         [](const SharedLightData& d) { return d.m_RenderMode == kLightRenderImportant; }},
        {"lightmapping", [](Light& l) { l.SetLightmapping(1); }, [](const SharedLightData& d) { return d.m_Lightmapping == 1; }},
        {"baked", [](Light& l) { l.SetActuallyLightmapped(true); }, [](const SharedLightData& d) { return d.m_ActuallyLightmapped; }},
        {"halo", [](Light& l) { l.SetDrawHalo(true); }, [](const SharedLightData& d) { return d.m_DrawHalo; }},
        {"position", [](Light& l) { l.GetGameObject().QueryComponentTransform()->SetPosition(Vector3f(7, 8, 9)); },
         [](const SharedLightData& d) { return d.GetWorldPosition() == Vector3f(7, 8, 9) && d.m_VertexLight.position.x == 7.0f; }},
    };
    for (const auto& row : rows)
    {
        // A new light for every row, so that no change carries over to the next.
        Light& light = MakeLight(kLightSpot, kWhite, 2.0f, Vector3f(1, 2, 3));
        SharedLightData* held = &light.GetSharedLightData();
        // The count is now 2, the light's and the test's, which obliges the setter to copy before
        // it writes.
        held->AddRef();                 // as a cull result or the render thread holds it
        row.change(light);

        // Fetched again because the light should by now point to another record.
        SharedLightData& next = light.GetSharedLightData();
        EXPECT_NE(held, &next) << row.what;
        EXPECT_TRUE(row.changed(next)) << row.what << ": the light's record has the new value";
        EXPECT_FALSE(row.changed(*held)) << row.what << ": the held record is as it was";
        // Whatever the row changed, the old record still shows the starting colour, intensity and
        // place.
        EXPECT_EQ(kWhite, held->m_Color) << row.what;
        EXPECT_EQ(2.0f, held->m_Intensity) << row.what;
        EXPECT_EQ(Vector3f(1, 2, 3), held->GetWorldPosition()) << row.what;
        // Of the two counts only the test's is left; the copy has the light's alone.
        EXPECT_EQ(1, held->GetRefCount()) << row.what << ": the light let go of the old record";
        EXPECT_EQ(1, next.GetRefCount()) << row.what;
        // Drops the last count, which frees the old record.
        held->Release();
    }
}

// The first half writes with a count of 1 and expects the same address. The second holds the
// record and sets values it already has, which must not count as a write.
TEST_F(SharedLightRecord, AnUnheldRecordIsWrittenInPlaceAndTheSameCookieTwiceMakesNoCopy)
{
    Light& light = MakeLight(kLightSpot, kWhite, 1.0f, Vector3f::zero);
    SharedLightData* record = &light.GetSharedLightData();
    light.SetColor(ColorRGBAf(0, 1, 0, 1));
    EXPECT_EQ(record, &light.GetSharedLightData());
    EXPECT_EQ(ColorRGBAf(0, 1, 0, 1), record->m_Color);

    Texture2D& cookie = MakeTexture(8, 8);
    light.SetCookie(&cookie);
    EXPECT_TRUE(light.GetSharedLightData().m_HasCookie);
    // Taken after the cookie is set, so the record compared below already contains it.
    record = &light.GetSharedLightData();
    record->AddRef();
    // With a second holder any real write would move the light to a copy. The same address
    // afterwards therefore shows that neither setter wrote; the flag is false from the start.
    light.SetCookie(&cookie);
    light.SetActuallyLightmapped(false);
    EXPECT_EQ(record, &light.GetSharedLightData()) << "unchanged values make no copy";
    // The light's count and the test's: the light has not let go either.
    EXPECT_EQ(2, record->GetRefCount());
    record->Release();
}

TEST_F(SharedLightRecord, ALightMovedWhileNotListedTakesItsNewPlaceWhenListedAgain)
{
    Light& light = MakeLight(kLightPoint, kWhite, 1.0f, Vector3f(1, 2, 3));
    // From here the light gets no word of its transform's changes and keeps the matrices it last
    // took.
    light.RemoveFromManager();
    light.GetGameObject().QueryComponentTransform()->SetPosition(Vector3f(4, 5, 6));
    EXPECT_EQ(Vector3f(1, 2, 3), light.GetWorldPosition()) << "not listed: the move is not followed";
    light.AddToManager();
    EXPECT_EQ(Vector3f(4, 5, 6), light.GetWorldPosition());
    // Listing the light again has to renew the derived values too, not only the matrices.
    EXPECT_EQ(Vector4f(4, 5, 6, 1), light.GetVertexLightData().position) << "the vertex-light record follows";
}

// Follows one record's count through a cull: 2 while light and results hold it, 1 once the light
// has moved to a copy, and 1 again after the test replaces the results as holder.
TEST_F(SharedLightRecord, CullResultsHoldTheRecordsTheyCulledUntilReleased)
{
    Camera& camera = MakeCamera();
    Light& point = MakeLight(kLightPoint, kWhite, 1.0f, Vector3f(0, 0, 10));
    point.SetRange(5.0f);
    SharedLightData* culled = nullptr;
    {
        // The inner block ends the results' life before the last count is checked.
        CullResults results;
        camera.Cull(results);
        // The culling jobs have to finish before the list of lights is read.
        results.SyncJobs();
        ASSERT_EQ(1u, results.activeLights.lights.size());
        culled = results.activeLights.lights[0].sharedData;
        EXPECT_EQ(&point.GetSharedLightData(), culled);
        EXPECT_EQ(2, culled->GetRefCount());

        // The first setter finds two holders, so it copies and gives up the old record. The second
        // finds the copy held once and writes it in place.
        point.SetColor(ColorRGBAf(1, 0, 0, 1));
        point.SetRange(2.0f);
        // What the render loops read of this cull stays as it was culled.
        EXPECT_EQ(kWhite, culled->m_Color);
        // The range set before the cull, not the later 2.
        EXPECT_EQ(5.0f, culled->m_Range);
        EXPECT_EQ(1, culled->GetRefCount());
        EXPECT_EQ(ColorRGBAf(1, 0, 0, 1), point.GetSharedLightData().m_Color);
        // Without this count the results would free the record at the end of the block, and the
        // check after it would read freed memory.
        culled->AddRef();               // kept past the results to see them let go
    }
    // The results have dropped their count; the one left is the test's.
    EXPECT_EQ(1, culled->GetRefCount());
    culled->Release();
}
}

// An object's forward lights: which lights are its main, additional and vertex lights, the fades
// at the cuts between them, and the four-light vectors of its base pass.

#include "Runtime/Camera/RenderLoops/ForwardLights.h"

#include "Runtime/Camera/Culling/LightCulling.h"
#include "Runtime/Camera/Culling/PerObjectLightCulling.h"
#include "Runtime/Camera/TestFixtures/RenderLoopTestSupport.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <gtest/gtest.h>

#include <vector>

using namespace RenderLoopTests;

namespace
{
// Builds the forward-light record of one object from hand-written light entries and compares the
// lights chosen, the fades and the base pass's shader values with numbers worked by hand. SetUp
// fills one list of active lights, and the tests name a light by its index in it. Build turns
// entries into a record, and IndexOf and Lights turn the record's pointers back into indices. The
// records pile up in one store for the length of a test, so a record is read through its own
// offset into the shared light list.
constexpr int kSun = 0;          // the scene's main directional light
constexpr int kCookieSun = 10;   // a directional light with a cookie
constexpr int kSecondSun = 11;   // a directional light without one
constexpr int kNone = -1;

// One light reaching the object. Build passes entries on in the order written, so a row lists them
// most important first, with weights that already reflect the mode: Build does not derive one from
// the other.
struct Entry
{
    int light;
    float weight;
    int mode = kLightRenderAuto;
};

class ForwardLightBlock : public RenderLoopTest
{
protected:
    void SetUp() override
    {
        RenderLoopTest::SetUp();
        Light& sun = MakeLight(kLightDirectional, ColorRGBAf(1, 1, 1, 1), 1.0f, Vector3f::zero);
        AddActive(sun);
        // Point light i sits at x = i with range i and lands at index i, because the sun was added
        // first. A position or attenuation read back from a shader vector therefore tells which
        // light filled that lane. Adding a light earlier would shift the indices the constants
        // above rely on.
        for (int i = 1; i <= 9; ++i)
        {
            Light& point = MakeLight(kLightPoint, ColorRGBAf(1, 1, 1, 1), 1.0f, Vector3f(float(i), 0, 0));
            point.SetRange(float(i));
            AddActive(point);
        }
        Light& cookieSun = MakeLight(kLightDirectional, ColorRGBAf(1, 1, 1, 1), 1.0f, Vector3f::zero);
        m_Cookie = RendererTests::ProduceObject<Texture2D>();
        m_Cookie->Reset();
        m_Cookie->InitTexture(4, 4, kTexFormatRGBA32, 0);
        m_Cookie->AwakeFromLoad(kDefaultAwakeFromLoad);
        m_Assets.push_back(m_Cookie);
        cookieSun.SetCookie(m_Cookie);
        AddActive(cookieSun);
        AddActive(MakeLight(kLightDirectional, ColorRGBAf(1, 1, 1, 1), 1.0f, Vector3f::zero));
    }
    void AddActive(Light& light) { m_Active.Add(ActiveLightOf(light)); }
    // Makes one more record for an object at the origin. The returned reference points into
    // m_Records, so read it before the next Build, which appends and may move the storage.
    const ForwardLightRecord& Build(const std::vector<Entry>& entries, bool hasMain, const ForwardLightFlags& flags)
    {
        m_Active.hasMainLight = hasMain;
        m_Entries.clear();
        // The active lights are shared by all rows of a test. Without this reset a light forced
        // per pixel or per vertex in one row would stay forced in the next.
        for (ActiveLight& light : m_Active.lights)
            light.renderMode = kLightRenderAuto;
        for (const Entry& entry : entries)
        {
            m_Active.lights[entry.light].renderMode = entry.mode;
            m_Entries.push_back({entry.light, entry.weight});
        }
        AddForwardLightRecord(m_Entries.data(), int(m_Entries.size()), m_Active, Vector3f::zero, flags, m_Records);
        return m_Records.records.back();
    }
    // The subtraction gives an index because the records point into m_Active.lights itself. It
    // holds as long as no light is added after the record was made, since growth could move the
    // array.
    int IndexOf(const ActiveLight* light) const { return light == nullptr ? kNone : int(light - m_Active.lights.data()); }
    // Reads count lights of one record, with first counted from the record's own start. From a
    // test's second record on, that start can be above 0.
    std::vector<int> Lights(const ForwardLightRecord& record, int first, int count) const
    {
        std::vector<int> out;
        for (int i = 0; i < count; ++i)
            out.push_back(IndexOf(m_Records.lights[record.firstLight + first + i]));
        return out;
    }

    Texture2D* m_Cookie = nullptr;
    ActiveLights m_Active;
    std::vector<PerObjectLight> m_Entries;
    ForwardLightRecords m_Records;
};

TEST_F(ForwardLightBlock, MainAdditionalAndVertexLightsAndTheFadesAtTheirCuts)
{
    // Each row's expected lights and fades are worked by hand from the weights: the fade at cut k
    // is (w[k] - w[k+1]) / (w[k-1] - w[k+1] + 0.001), e.g. (3 - 2) / (4 - 2 + 0.001) = 0.49975
    // and (1 - 0.5) / (4.5 - 0.5 + 0.001) = 0.124969.
    struct Row
    {
        const char* what;
        std::vector<Entry> entries;
        bool hasMain;
        int pixelLights;
        bool lightmapped, vertexLit, noAdditional;
        // Expected lights are indices into m_Active.lights, not positions in the row's entries;
        // kNone stands for a null main light.
        int main;
        std::vector<int> additional, vertex;
        float addFade, vertexFade;
    } rows[] = {
        {"no lights: the scene's main light", {}, true, 4, false, false, false, kSun, {}, {}, 1, 1},
        {"no lights, no main light", {}, false, 4, false, false, false, kNone, {}, {}, 1, 1},
        {"the main light's own entry is skipped", {{kSun, 9}, {1, 2}}, true, 4, false, false, false, kSun, {1}, {}, 1, 1},
        {"a cookie light is never the main light", {{kCookieSun, 9}, {kSecondSun, 5}}, false, 4, false, false, false, kSecondSun,
         {kCookieSun}, {}, 1, 1},
        {"the last additional light fades and goes on per vertex", {{1, 4}, {2, 3}, {3, 2}, {4, 1}}, false, 2, false, false, false,
         kNone, {1, 2}, {2, 3, 4}, 0.49975f, 1},
        {"the last vertex light fades", {{1, 10}, {2, 6}, {3, 5}, {4, 4.5f}, {5, 1}, {6, 0.5f}}, false, 1, false, false, false, kNone,
         {1}, {2, 3, 4, 5}, 1, 0.124969f},
        {"no fade across a render-mode boundary", {{1, 5}, {2, 4}, {3, -997, kLightRenderNotImportant}}, false, 2, false, false,
         false, kNone, {1, 2}, {3}, 1, 1},
        {"forced per-pixel lights pass a budget of 0; a forced-vertex directional light goes to the harmonics",
         {{1, 1005, kLightRenderImportant}, {2, 3}, {kSecondSun, 2, kLightRenderNotImportant}}, false, 0, false, false, false, kNone,
         {1}, {2}, 1, 1},
        {"without an additional pass forced lights are vertex lights", {{1, 1005, kLightRenderImportant}, {2, 3}}, false, 4, false,
         false, true, kNone, {}, {1, 2}, 1, 1},
        {"a lightmapped object drops what is not per pixel and skips realtime main lights", {{kSecondSun, 9}, {1, 3}, {2, 2}}, false,
         1, true, false, false, kNone, {kSecondSun}, {}, 1, 1},
        {"four vertex lights at most, the fourth faded: (6 - 5) / (7 - 5 + 0.001)", {{1, 9}, {2, 8}, {3, 7}, {4, 6}, {5, 5}}, false, 0,
         false, false, false, kNone, {}, {1, 2, 3, 4}, 1, 0.49975f},
        {"a vertex-lit object takes eight lights per vertex and no main light",
         {{kSun, 12}, {1, 9}, {2, 8}, {3, 7}, {4, 6}, {5, 5}, {6, 4}, {7, 3}, {8, 2}}, true, 4, false, true, false, kNone, {},
         {kSun, 1, 2, 3, 4, 5, 6, 7}, 1, 1},
    };
    // Two expectations are easy to misread. In the lightmapped row the second sun takes the one
    // per-pixel slot and keeps fade 1 although lights follow, as no additional light precedes it.
    // In the vertex-lit row light 8 is the ninth entry and is cut, yet the last vertex fade stays
    // 1.
    for (const Row& row : rows)
    {
        ForwardLightFlags flags;
        flags.pixelLightCount = row.pixelLights;
        flags.lightmapped = row.lightmapped;
        flags.vertexLitMode = row.vertexLit;
        flags.noAdditionalPixelLights = row.noAdditional;
        const ForwardLightRecord& record = Build(row.entries, row.hasMain, flags);
        EXPECT_EQ(row.main, IndexOf(record.mainLight)) << row.what;
        EXPECT_EQ(row.additional, Lights(record, 0, record.additionalLightCount)) << row.what;
        // Vertex lights follow the additional ones in the list, hence the offset. A faded
        // additional light shows up in both ranges, like light 2 in {1, 2} and {2, 3, 4}.
        EXPECT_EQ(row.vertex, Lights(record, record.additionalLightCount, record.vertexLightCount)) << row.what;
        EXPECT_NEAR(row.addFade, record.lastAdditionalLightFade, 1e-5f) << row.what;
        EXPECT_NEAR(row.vertexFade, record.lastVertexLightFade, 1e-5f) << row.what;
    }
}

TEST_F(ForwardLightBlock, BasePassWritesTheFourLightVectorsWithFadedColours)
{
    ForwardLightFlags flags;
    flags.pixelLightCount = 2;
    // Additional 1, 2 (2 fades by 0.49975), vertex 2, 3, 4 as in the table above.
    const ForwardLightRecord& record = Build({{1, 4}, {2, 3}, {3, 2}, {4, 1}}, false, flags);
    ShaderPassContext context;
    SetupForwardBaseLights(m_Records, record, context);
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    // Returns the vector by value, so x below keeps the first set-up's numbers and can be compared
    // after the second set-up.
    auto vector = [&values](const char* name) {
        int index = -1;
        EXPECT_TRUE(IsBuiltinVectorParam(name, &index)) << name;
        return values.GetVectorParam(index);
    };
    // Points i sit at (i, 0, 0) with range i: 25 / i² = 6.25, 2.777778, 1.5625; lane 3 unused.
    const Vector4f x = vector("tolva_4LightPosX0"), atten = vector("tolva_4LightAtten0");
    // One vector holds the x of four lights, one lane per light: lights 2, 3 and 4, then the
    // unused lane's 0.
    EXPECT_EQ(Vector4f(2, 3, 4, 0), x);
    EXPECT_EQ(Vector4f(0, 0, 0, 0), vector("tolva_4LightPosY0"));
    EXPECT_NEAR(6.25f, atten.x, 1e-5f);
    EXPECT_NEAR(2.777778f, atten.y, 1e-5f);
    EXPECT_NEAR(1.5625f, atten.z, 1e-5f);
    EXPECT_EQ(1.0f, atten.w);
    // White lights: the first vertex light is the faded one's remainder 1 - 0.49975 = 0.50025.
    EXPECT_NEAR(0.50025f, vector("tolva_LightColor0").x, 1e-5f);
    EXPECT_EQ(Vector4f(1, 1, 1, 1), vector("tolva_LightColor1"));
    EXPECT_EQ(Vector4f(1, 1, 1, 1), vector("tolva_LightColor2"));
    EXPECT_EQ(Vector4f(0, 0, 0, 0), vector("tolva_LightColor3"));
    // No directional light is among the entries and hasMain is false, so there is no main light
    // and its colour is written as black.
    EXPECT_EQ(Vector4f(0, 0, 0, 0), vector("_LightColor0"));
    EXPECT_TRUE(context.keywords.IsEnabled(ShaderKeywords::Create("VERTEXLIGHT_ON")));

    // Without vertex lights the keyword goes and the vectors stay.
    const ForwardLightRecord& none = Build({}, true, flags);
    SetupForwardBaseLights(m_Records, none, context);
    EXPECT_FALSE(context.keywords.IsEnabled(ShaderKeywords::Create("VERTEXLIGHT_ON")));
    EXPECT_EQ(x, vector("tolva_4LightPosX0"));
    EXPECT_EQ(Vector4f(1, 1, 1, 1), vector("_LightColor0"));
    EXPECT_TRUE(context.keywords.IsEnabled(ShaderKeywords::Create("DIRECTIONAL")));
}
}

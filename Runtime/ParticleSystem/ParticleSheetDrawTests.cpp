// What the geometry jobs draw with the drawing modules on: texture-sheet frames in the vertices'
// uv and tangent slots, the colour and size over lifetime in the quads.

#include "Runtime/ParticleSystem/TestFixtures/ParticleDrawTestSupport.h"

namespace
{
class ParticleSheetDrawTest : public ParticleDrawTest
{
};

TEST_P(ParticleSheetDrawTest, TheSheetPositionPicksTheTileAndTheNextOne)
{
    // 4 x 4 tiles, position 0.3: f = 4.8, tile 4 (column 0, row 1) blending 0.8 towards tile 5.
    // Rows run down from the top: row 1 spans v 0.5 to 0.75. Position 0.99: tile 15, and the
    // next one, 16, lies below the sheet (v -0.25 to 0).
    struct Case { float position; float uv[4][2]; float next[4][2]; float blend; };
    const Case cases[] = {
        {0.3f, {{0, 0.75f}, {0.25f, 0.75f}, {0.25f, 0.5f}, {0, 0.5f}}, {{0.25f, 0.75f}, {0.5f, 0.75f}, {0.5f, 0.5f}, {0.25f, 0.5f}}, 0.8f},
        {0.99f, {{0.75f, 0.25f}, {1, 0.25f}, {1, 0}, {0.75f, 0}}, {{0, 0}, {0.25f, 0}, {0.25f, -0.25f}, {0, -0.25f}}, 0.84f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.position);
        ParticleSystemRenderer& renderer = MakeRenderer({{Vector3f(0, 0, 5)}});
        UVModule& uv = renderer.GetParticleSystem()->GetModules().uv;
        uv.SetEnabled(true);
        uv.SetTilesX(4);
        uv.SetTilesY(4);
        uv.GetFrameOverTime().SetConstant(c.position);
        const std::vector<ParticleBillboardVertex> v = DrawOne(renderer);
        ASSERT_EQ(v.size(), 4u);
        for (int k = 0; k < 4; ++k)
        {
            SCOPED_TRACE(k);
            EXPECT_NEAR(v[k].uv[0], c.uv[k][0], 1e-5f);
            EXPECT_NEAR(v[k].uv[1], c.uv[k][1], 1e-5f);
            EXPECT_NEAR(v[k].nextFrame[0], c.next[k][0], 1e-5f);
            EXPECT_NEAR(v[k].nextFrame[1], c.next[k][1], 1e-5f);
            EXPECT_NEAR(v[k].nextFrame[2], c.blend, 1e-4f);
            EXPECT_EQ(v[k].nextFrame[3], 0.0f);
        }
    }
}

TEST_P(ParticleSheetDrawTest, ColourAndSizeOverLifetimeChangeTheDrawnQuadOnly)
{
    // Half life, alpha fading from 255 to 0 and size growing from 0 to 4 (0.5 at half time
    // times 4): alpha about 128, size 2 times the start size 1, so corners 1 from the centre.
    ParticleSystemRenderer& renderer = MakeRenderer({{Vector3f(0, 0, 5), 1.0f, ColorRGBA32(255, 255, 255, 255), 0.0f,
                                                      Vector3f(0, 0, 0), 50.0f}});
    ParticleSystem& system = *renderer.GetParticleSystem();
    ParticleSystemModules& modules = system.GetModules();
    modules.color.SetEnabled(true);
    MinMaxGradient& gradient = modules.color.GetGradient();
    gradient.minMaxState = kGradientStateGradient;
    const GradientColorKey colors[2] = {{ColorRGBAf(1, 1, 1, 1), 0.0f}, {ColorRGBAf(1, 1, 1, 1), 1.0f}};
    const GradientAlphaKey alphas[2] = {{1.0f, 0.0f}, {0.0f, 1.0f}};
    gradient.maxGradient.SetKeys(colors, 2, alphas, 2);
    modules.size.SetEnabled(true);
    MinMaxCurve& size = modules.size.GetCurve();
    size.minMaxState = kCurveStateCurve;
    size.scalar = 4.0f;
    const AnimationCurve::Keyframe keys[2] = {AnimationCurve::Keyframe(0.0f, 0.0f), AnimationCurve::Keyframe(1.0f, 1.0f)};
    size.maxCurve.Assign(keys, keys + 2);
    size.BuildPolynomialForms();
    const std::vector<ParticleBillboardVertex> v = DrawOne(renderer);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_GE(v[0].color.a, 127);
    EXPECT_LE(v[0].color.a, 128);
    ExpectNear(v[0].position, Vector3f(-1, 1, 5));
    ExpectNear(v[2].position, Vector3f(1, -1, 5));
    EXPECT_EQ(system.GetParticles().color[0].a, 255);
    EXPECT_EQ(system.GetParticles().size[0], 1.0f);
}
}

INSTANTIATE_TEST_SUITE_P(Workers, ParticleSheetDrawTest, testing::Values(0u, 2u));

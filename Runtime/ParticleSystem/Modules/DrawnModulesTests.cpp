// The modules the frame's drawing applies (colour, size, texture sheet) and rotation by speed, on
// hand-made particles.

#include "Runtime/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/ParticleSystem/Modules/RotationModule.h"
#include "Runtime/ParticleSystem/Modules/SizeModule.h"
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/ParticleSystem/TestFixtures/ModuleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The curve rising smoothly from 0 at time 0 to 1 at time 1 (0.5 at half time), times scalar.
void SetRising(MinMaxCurve& curve, float scalar = 1.0f)
{
    curve.minMaxState = kCurveStateCurve;
    curve.scalar = scalar;
    const AnimationCurve::Keyframe keys[2] = {AnimationCurve::Keyframe(0.0f, 0.0f), AnimationCurve::Keyframe(1.0f, 1.0f)};
    curve.maxCurve.Assign(keys, keys + 2);
    // Rebuilt last, so that the forms are made from the state, scalar and keys set above.
    curve.BuildPolynomialForms();
}

TEST(RotationBySpeedModuleTest, TheSpeedPicksTheCurveTimeWithinTheRange)
{
    // range (0, 10): speed 5 reads the curve at 0.5, speed 20 at 1, rest at 0. A range whose ends
    // are equal (a script may store one) reads 0 up to its speed and 1 beyond, never NaN.
    struct Case { Vector2f range; float speed, spin; };
    const Case cases[] = {
        {Vector2f(0, 10), 5.0f, 0.5f}, {Vector2f(0, 10), 20.0f, 1.0f}, {Vector2f(0, 10), 0.0f, 0.0f},
        {Vector2f(2, 2), 1.0f, 0.0f}, {Vector2f(2, 2), 2.0f, 0.0f}, {Vector2f(2, 2), 2.1f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.speed);
        RotationBySpeedModule module;
        SetRising(module.GetCurve());
        module.SetRange(c.range);
        ParticleArrays particles;
        // Asked for before the particles are made, because the test writes and reads
        // angularVelocity[0] below.
        particles.SetUsesAngularVelocity();
        FillTestParticles(particles, 1);
        // Starting from 0 leaves only the module's own contribution to compare with the expected
        // spin.
        particles.angularVelocity[0] = 0.0f;
        // The speed is split over both velocities at right angles: for 5 they are (0, 3, 0) and
        // (0, 0, 4), whose sum has length 5. Reading just one of them would give 3 or 4 and miss
        // the expected curve time.
        particles.velocity[0] = Vector3f(0, c.speed * 0.6f, 0);
        particles.animatedVelocity[0] = Vector3f(0, 0, c.speed * 0.8f);
        module.Update(particles, 0.0f, 0, 1);
        EXPECT_NEAR(particles.angularVelocity[0], c.spin, 1e-5f);
    }
}

TEST(RotationBySpeedModuleTest, ConsistencyRaisesTheRangesUpperEnd)
{
    RotationBySpeedModule module;
    // The ends are in the wrong order on purpose. This module keeps x = 3 and lifts y to 3 +
    // 0.001, whereas the colour and size ranges keep y and lower x.
    module.SetRange(Vector2f(3, 2));
    RotationBySpeedModule read = Reloaded(module);
    EXPECT_EQ(read.GetRange().x, 3.0f);
    EXPECT_NEAR(read.GetRange().y, 3.001f, 1e-6f);
}

TEST(ColorModuleTest, AFadeToTransparentHalvesTheAlphaAtHalfLifeOfTheDrawnColourOnly)
{
    ColorModule module;
    MinMaxGradient& gradient = module.GetGradient();
    gradient.minMaxState = kGradientStateGradient;
    const GradientColorKey colors[2] = {{ColorRGBAf(1, 1, 1, 1), 0.0f}, {ColorRGBAf(1, 1, 1, 1), 1.0f}};
    const GradientAlphaKey alphas[2] = {{1.0f, 0.0f}, {0.0f, 1.0f}};
    gradient.maxGradient.SetKeys(colors, 2, alphas, 2);
    ParticleArrays particles;
    FillTestParticles(particles, 1, 50.0f);
    // The module tints this copy, which is why the stored colour can still be checked for its full
    // alpha at the end.
    ColorRGBA32 drawn = particles.color[0];
    module.Apply(particles, &drawn, 0, 1);
    // Half of 255 may round either way in the gradient: a tint alpha of 127 gives 128 x 255 >> 8 =
    // 127, and 128 gives 129 x 255 >> 8 = 128.
    EXPECT_GE(drawn.a, 127);
    EXPECT_LE(drawn.a, 128);
    EXPECT_EQ(drawn.r, 255);
    EXPECT_EQ(particles.color[0].a, 255);
}

TEST(ColorModuleTest, TintsMultiplyChannelByChannel)
{
    // (tint + 1) x colour >> 8
    struct Case { ColorRGBA32 tint, color, expected; };
    // The third row by channel: 128 x 255 >> 8 = 127, 255 x 255 >> 8 = 254, 64 x 200 >> 8 = 50 and
    // 2 x 255 >> 8 = 1. In the second row even a full 255 drops to 0, since 1 x 255 >> 8 is 0.
    const Case cases[] = {
        {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(10, 200, 33, 7), ColorRGBA32(10, 200, 33, 7)},
        {ColorRGBA32(0, 0, 0, 0), ColorRGBA32(10, 200, 255, 7), ColorRGBA32(0, 0, 0, 0)},
        {ColorRGBA32(127, 254, 63, 1), ColorRGBA32(255, 255, 200, 255), ColorRGBA32(127, 254, 50, 1)},
    };
    for (const Case& c : cases)
    {
        const ColorRGBA32 got = MultiplyParticleColor(c.tint, c.color);
        EXPECT_EQ(got.r, c.expected.r);
        EXPECT_EQ(got.g, c.expected.g);
        EXPECT_EQ(got.b, c.expected.b);
        EXPECT_EQ(got.a, c.expected.a);
    }
}

TEST(ColorModuleTest, WhiteTintsOfBothModulesLeaveTheStartColour)
{
    // No gradient is set on either module, so this also pins down that the default tint is white.
    ColorModule overLifetime;
    ColorBySpeedModule bySpeed;
    ParticleArrays particles;
    FillTestParticles(particles, 2, 30.0f);
    particles.color[1] = ColorRGBA32(12, 34, 56, 78);
    // Half way through the default speed range (0, 1), so the speed gradient is read between its
    // ends as well.
    particles.velocity[1] = Vector3f(0.5f, 0, 0);
    ColorRGBA32 drawn[2] = {particles.color[0], particles.color[1]};
    // Both modules work on the same array one after the other. A white tint gives 256 x 12 >> 8 =
    // 12 each time, so stacking the passes loses nothing to rounding.
    overLifetime.Apply(particles, drawn, 0, 2);
    bySpeed.Apply(particles, drawn, 0, 2);
    EXPECT_EQ(drawn[1].r, 12);
    EXPECT_EQ(drawn[1].g, 34);
    EXPECT_EQ(drawn[1].b, 56);
    EXPECT_EQ(drawn[1].a, 78);
    EXPECT_EQ(drawn[0].a, 255);
}

TEST(ColorModuleTest, ConsistencyLowersTheByspeedRangesLowerEnd)
{
    ColorBySpeedModule module;
    // The lower end is expected to give way here: 1 - 0.001 = 0.999, with y untouched.
    module.SetRange(Vector2f(2, 1));
    ColorBySpeedModule read = Reloaded(module);
    EXPECT_NEAR(read.GetRange().x, 0.999f, 1e-6f);
    EXPECT_EQ(read.GetRange().y, 1.0f);
}

TEST(SizeModuleTest, TheCurveScalesTheDrawnSizeAndANegativeFactorDrawsNothing)
{
    SizeModule module;
    // At half life the curve gives 0.5 x 4 = 2, so a start size of 1 is drawn as 2 and a start
    // size of 3 as 6.
    SetRising(module.GetCurve(), 4.0f);
    ParticleArrays particles;
    FillTestParticles(particles, 2, 50.0f);
    particles.size[1] = 3.0f;
    // Update multiplies into these copies, and the start sizes in the particle arrays must stay as
    // they were.
    float sizes[2] = {particles.size[0], particles.size[1]};
    module.Update(particles, sizes, 0, 2);
    EXPECT_NEAR(sizes[0], 2.0f, 1e-5f);
    EXPECT_NEAR(sizes[1], 6.0f, 1e-5f);
    EXPECT_EQ(particles.size[1], 3.0f);
    // The factor at half life is now -0.5. Without the clamp at 0, the 2 left in sizes[0] by the
    // first pass would become -1.
    module.GetCurve().scalar = -1.0f;
    module.GetCurve().BuildPolynomialForms();
    module.Update(particles, sizes, 0, 2);
    EXPECT_EQ(sizes[0], 0.0f);
}

TEST(SizeModuleTest, BySpeedReadsTheCurveFromRestToTheRangesEnd)
{
    struct Case { Vector2f range; float speed, size; };
    // Speed 5 lies beyond the range (0, 1) and is held at its end, giving 1; speed 2 in (0, 4)
    // reads the curve at 0.5, giving 0.5.
    const Case cases[] = {
        {Vector2f(0, 1), 0.0f, 0.0f}, {Vector2f(0, 1), 5.0f, 1.0f}, {Vector2f(0, 4), 2.0f, 0.5f},
        {Vector2f(1, 1), 0.5f, 0.0f}, {Vector2f(1, 1), 1.5f, 1.0f},   // equal ends: no division by zero
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.speed);
        SizeBySpeedModule module;
        SetRising(module.GetCurve());
        module.SetRange(c.range);
        ParticleArrays particles;
        FillTestParticles(particles, 1);
        particles.velocity[0] = Vector3f(c.speed, 0, 0);
        // With a size of 1 going in, the size coming out is the curve's factor itself.
        float size = 1.0f;
        module.Update(particles, &size, 0, 1);
        EXPECT_NEAR(size, c.size, 1e-5f);
    }
}

TEST(SizeModuleTest, RandomBetweenCurvesDiffersBetweenParticlesAndStaysWithEach)
{
    SizeModule module;
    MinMaxCurve& curve = module.GetCurve();
    SetRising(curve);
    curve.minMaxState = kCurveStateRandomCurves;        // the minimum curve stays flat 0
    curve.BuildPolynomialForms();
    ParticleArrays particles;
    // At 100 percent of life the maximum curve reads 1 and the minimum 0, the widest spread
    // between them, so different blend factors show up as different sizes.
    FillTestParticles(particles, 2, 100.0f);
    float first[2] = {1.0f, 1.0f};
    // A second array starting from 1, because a repeated pass over the first would multiply the
    // factor in twice.
    float again[2] = {1.0f, 1.0f};
    module.Update(particles, first, 0, 2);
    module.Update(particles, again, 0, 2);
    EXPECT_NE(first[0], first[1]);
    EXPECT_EQ(first[0], again[0]);
    // at the end of life the factor is the blend factor itself: the seed's draw at the size offset
    EXPECT_NEAR(first[1], GetCurrentRandomValue(particles.randomSeed[1] - 0x72D37BCFu), 1e-5f);
}

TEST(SizeModuleTest, ConsistencyLowersTheRangesLowerEnd)
{
    SizeBySpeedModule module;
    // Crossed ends again; the upper end 1 stays and the lower one drops to 0.999.
    module.SetRange(Vector2f(2, 1));
    SizeBySpeedModule read = Reloaded(module);
    EXPECT_NEAR(read.GetRange().x, 0.999f, 1e-6f);
}

UVModule Sheet(int tilesX, int tilesY, int type, float frame)
{
    // The setters take the numbers as given, so a test can build sheets with tile counts or types
    // out of range and see how Update or a reload deals with them.
    UVModule module;
    module.SetTilesX(tilesX);
    module.SetTilesY(tilesY);
    module.SetAnimationType(type);
    module.GetFrameOverTime().SetConstant(frame);
    return module;
}

TEST(UVModuleTest, SheetPositionsByAnimationType)
{
    struct Case { int tilesX, tilesY, type, row; bool randomRow; float frame, cycles, position; };
    // A position is a fraction of the whole sheet. For a single row it is (row + frame) / tilesY:
    // (2 + 0.5) / 4 = 0.625, and row 9 is held at 3, giving 3.5 / 4 = 0.875. For the whole sheet
    // it is the fractional part of frame x cycles, so 0.3 x 2 gives 0.6.
    const Case cases[] = {
        {4, 4, UVModule::kSingleRow, 2, false, 0.5f, 1.0f, 0.625f},    // row 2 at half way
        {4, 4, UVModule::kWholeSheet, 0, false, 0.3f, 1.0f, 0.3f},
        {4, 4, UVModule::kWholeSheet, 0, false, 1.0f, 1.0f, 0.0f},     // reaching 1 wraps to the first tile
        {4, 4, UVModule::kWholeSheet, 0, false, 0.3f, 2.0f, 0.6f},
        {4, 4, UVModule::kSingleRow, 9, false, 0.5f, 1.0f, 0.875f},    // a row past the sheet reads the last
        {0, -3, UVModule::kSingleRow, 0, false, 0.5f, 1.0f, 0.5f},     // tiles below 1 read as 1
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.position);
        UVModule module = Sheet(c.tilesX, c.tilesY, c.type, c.frame);
        module.SetRowIndex(c.row);
        module.SetRandomRow(c.randomRow);
        module.SetCycles(c.cycles);
        ParticleArrays particles;
        // The age has no influence here, since the frame curve is a constant.
        FillTestParticles(particles, 1, 40.0f);
        // No case expects -1, so a position that Update failed to write would be noticed. Unlike
        // sizes and colours, it is set and not multiplied.
        float position = -1.0f;
        module.Update(particles, &position, 0, 1);
        EXPECT_NEAR(position, c.position, 1e-6f);
    }
}

TEST(UVModuleTest, ARandomRowStaysWithTheParticle)
{
    // A frame of 0 leaves just the row's own start in the position, so the results are 0, 0.25,
    // 0.5 or 0.75.
    UVModule module = Sheet(4, 4, UVModule::kSingleRow, 0.0f);
    ParticleArrays particles;
    FillTestParticles(particles, 8);
    float rows[8], later[8];
    module.Update(particles, rows, 0, 8);
    // Ageing the particles between the passes shows that the row hangs on the seed and not on the
    // lifetime.
    for (size_t i = 0; i < 8; ++i)
        particles.lifetimePercent[i] = 70.0f;
    module.Update(particles, later, 0, 8);
    for (size_t i = 0; i < 8; ++i)
    {
        // The draw is scaled to the 4 rows and cut to a whole one: 0.6 x 4 = 2.4 gives row 2 and
        // position 0.5. The subtraction wraps as unsigned arithmetic, which is harmless for a
        // seed.
        const float row = std::floor(GetCurrentRandomValue(particles.randomSeed[i] - 0x50AFDFBCu) * 4.0f);
        // The limit of 3 covers a draw of exactly 1, which would otherwise name a fifth row.
        EXPECT_NEAR(rows[i], std::min(row, 3.0f) * 0.25f, 1e-6f);
        EXPECT_EQ(rows[i], later[i]);
    }
}

TEST(UVModuleTest, ConsistencyMakesTilesAndCyclesWhole)
{
    struct Case { int tilesX, type, row; float cycles, scalar; int tilesAfter, typeAfter, rowAfter; float cyclesAfter, scalarAfter; };
    // Cycles lose their fraction and are at least 1, so 2.7 becomes 2 while 0 and -3 become 1.
    // Tiles are at least 1, the type is held to 0 or 1, the row to 0 to 3 for the 4 rows passed
    // below, and the frame scalar to 0 to 1.
    const Case cases[] = {
        {4, 0, 2, 2.7f, 0.5f, 4, 0, 2, 2.0f, 0.5f},
        {0, 5, 7, 0.0f, 1.5f, 1, 1, 3, 1.0f, 1.0f},
        {-2, -1, -1, -3.0f, -0.5f, 1, 0, 0, 1.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cycles);
        UVModule module = Sheet(c.tilesX, 4, c.type, c.scalar);
        module.SetRowIndex(c.row);
        module.SetCycles(c.cycles);
            // The corrections are looked for in the reloaded module, as the setters above store
            // the raw values.
            UVModule read = Reloaded(module);
        EXPECT_EQ(read.GetTilesX(), c.tilesAfter);
        EXPECT_EQ(read.GetAnimationType(), c.typeAfter);
        EXPECT_EQ(read.GetRowIndex(), c.rowAfter);
        EXPECT_EQ(read.GetCycles(), c.cyclesAfter);
        EXPECT_EQ(read.GetFrameOverTime().scalar, c.scalarAfter);
    }
}
}

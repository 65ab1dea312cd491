/*
 * Checks the colour blend against worked numbers and then that each mode reads its own source. The
 * second test changes one gradient step by step, so its checks depend on their order.
 */
#include "Runtime/ParticleSystem/MinMaxGradient.h"

#include <gtest/gtest.h>

namespace
{
void ExpectColor(ColorRGBA32 got, int r, int g, int b, int a, const char* what)
{
    EXPECT_EQ(int(got.r), r) << what;
    EXPECT_EQ(int(got.g), g) << what;
    EXPECT_EQ(int(got.b), b) << what;
    EXPECT_EQ(int(got.a), a) << what;
}

TEST(MinMaxGradientTest, RandomColoursBlendPerChannelFlooringTheStep)
{
    // min + floor((max - min) * k / 256), worked in TestFixtures/CurveGoldens.py for k 128.
    struct Case { uint32_t k; int r, g, b, a; };
    // At k 255 red gains floor(100 * 255 / 256) = 99 and stops at 109, one short of its end, while
    // blue's step of -29.9 floors to -30 and reaches 0.
    const Case cases[] = {{0, 10, 20, 30, 40}, {128, 60, 20, 15, 147}, {255, 109, 20, 0, 254}};
    MinMaxGradient gradient;
    gradient.minMaxState = kGradientStateRandomColors;
    gradient.minColor = ColorRGBA32(10, 20, 30, 40);
    gradient.maxColor = ColorRGBA32(110, 20, 0, 255);
    for (const Case& c : cases)
        ExpectColor(EvaluateMinMaxGradient(gradient, 0.5f, c.k), c.r, c.g, c.b, c.a, "blend");
}

TEST(MinMaxGradientTest, EachModeReadsItsSource)
{
    MinMaxGradient gradient;
    // Time 0.5 and k 77 are arbitrary: colour mode must ignore both.
    ExpectColor(EvaluateMinMaxGradient(gradient, 0.5f, 77), 255, 255, 255, 255, "a new gradient is white");
    gradient.maxColor = ColorRGBA32(1, 2, 3, 4);
    ExpectColor(EvaluateMinMaxGradient(gradient, 0.5f, 77), 1, 2, 3, 4, "colour mode");
    const GradientColorKey colors[2] = {{ColorRGBAf(0, 0, 0), 0.0f}, {ColorRGBAf(1, 1, 1), 1.0f}};
    const GradientAlphaKey alphas[2] = {{1.0f, 0.0f}, {1.0f, 1.0f}};
    gradient.maxGradient.SetKeys(colors, 2, alphas, 2);
    gradient.minMaxState = kGradientStateGradient;
    // Expected value taken from the gradient itself, so this checks which source is read and not
    // how a gradient interpolates.
    const ColorRGBA32 expected = gradient.maxGradient.Evaluate(0.25f);
    ExpectColor(EvaluateMinMaxGradient(gradient, 0.25f, 0), expected.r, expected.g, expected.b, expected.a, "gradient mode");
    gradient.minMaxState = kGradientStateRandomGradients;
    // The min gradient stays white: k 0 gives it exactly.
    ExpectColor(EvaluateMinMaxGradient(gradient, 0.25f, 0), 255, 255, 255, 255, "random gradients at k 0");
}
}

/*
 * Checks the tint in gamma and linear space against worked values, and the colour comparison just
 * inside and well outside its tolerance.
 */
#include "Runtime/TextRendering/CanvasVertexColor.h"

#include <gtest/gtest.h>

namespace
{
// sRGB to linear: c / 12.92 up to 0.04045, else ((c + 0.055) / 1.055) ^ 2.4.
TEST(CanvasVertexColor, TintsByTheRendererInEitherColourSpace)
{
    CanvasRendererColor renderer;
    // Blue at 0.02 lies below 0.04045 and so takes the straight part of the sRGB curve, while red
    // at 0.5 takes the power part.
    renderer.color = ColorRGBAf(0.5f, 1.0f, 0.02f, 0.5f);
    renderer.alpha = 0.5f;
    const ColorRGBA32 vertex(255, 51, 255, 255);      // 51 / 255 = 0.2

    const ColorRGBAf gamma = ConvertVertexColorForCanvas(vertex, renderer, false);
    EXPECT_FLOAT_EQ(gamma.r, 0.5f);
    EXPECT_FLOAT_EQ(gamma.g, 0.2f);
    EXPECT_FLOAT_EQ(gamma.b, 0.02f);
    // Vertex alpha 1 times colour alpha 0.5 times renderer alpha 0.5.
    EXPECT_FLOAT_EQ(gamma.a, 0.25f);

    const ColorRGBAf linear = ConvertVertexColorForCanvas(vertex, renderer, true);
    EXPECT_NEAR(linear.r, 0.2140411f, 1e-6f);                  // 1 × linear(0.5)
    EXPECT_NEAR(linear.g, 0.0331048f, 1e-6f);                  // linear(0.2) × 1
    EXPECT_NEAR(linear.b, 0.02f / 12.92f, 1e-7f);              // 1 × linear(0.02)
    EXPECT_FLOAT_EQ(linear.a, 0.25f);                          // alpha stays as it is
}

TEST(CanvasVertexColor, ColoursCompareWithinAMillionth)
{
    const ColorRGBAf base(0.25f, 0.5f, 0.75f, 1.0f);
    // Red differs by 0.0000005, half the tolerance.
    EXPECT_TRUE(CompareColorsApproximately(base, ColorRGBAf(0.2500005f, 0.5f, 0.75f, 1.0f)));
    // Alpha alone differs, which shows that it is compared too.
    EXPECT_FALSE(CompareColorsApproximately(base, ColorRGBAf(0.25f, 0.5f, 0.75f, 0.999f)));
    EXPECT_FALSE(CompareColorsApproximately(base, ColorRGBAf(0.25f, 0.5f, 0.7501f, 1.0f)));
}
}

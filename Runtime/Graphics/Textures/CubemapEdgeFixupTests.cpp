#include "Runtime/Graphics/Textures/CubemapEdgeFixup.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Six one-channel faces of side n; texel (x, y) of face f is value(f, x, y).
struct Faces
{
    template<class Value>
    Faces(int n, Value value) : size(n), texels(6, std::vector<float>(size_t(n) * n))
    {
        for (int face = 0; face < 6; ++face)
        {
            pointers[face] = texels[face].data();
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x)
                    texels[face][size_t(y) * n + x] = value(face, x, y);
        }
    }
    float At(int face, int x, int y) const { return texels[face][size_t(y) * size + x]; }
    void Fixup(int mode, int width) { FixupCubemapEdges(pointers, size, 1, mode, width); }

    int size;
    std::vector<std::vector<float>> texels;
    float* pointers[6] = {};
};

float FaceIndex(int face, int, int)
{
    return float(face);
}

// Faces of constant value (their index), 8 texels wide, fixed up 3 texels deep. The left edge of
// +X meets the right edge of +Z (values 0 and 4, average 2): one texel in, the difference 2 is
// taken back by the weight for t = 2/3, two texels in by the weight for t = 1/3.
struct FadeCase
{
    int mode;
    float weightOne;
    float weightTwo;
};

class CubemapEdgeFixupFade : public testing::TestWithParam<FadeCase> {};

TEST_P(CubemapEdgeFixupFade, FadesTheSeamDifferenceInward)
{
    const FadeCase& fade = GetParam();
    Faces faces(8, FaceIndex);
    faces.Fixup(fade.mode, 3);
    EXPECT_FLOAT_EQ(2.0f, faces.At(0, 0, 3));
    EXPECT_FLOAT_EQ(2.0f, faces.At(4, 7, 3));
    EXPECT_NEAR(2.0f * fade.weightOne, faces.At(0, 1, 3), 1e-5f);
    EXPECT_NEAR(4.0f - 2.0f * fade.weightOne, faces.At(4, 6, 3), 1e-5f);
    EXPECT_NEAR(2.0f * fade.weightTwo, faces.At(0, 2, 3), 1e-5f);
    EXPECT_NEAR(4.0f - 2.0f * fade.weightTwo, faces.At(4, 5, 3), 1e-5f);
    EXPECT_FLOAT_EQ(0.0f, faces.At(0, 3, 3));
    EXPECT_FLOAT_EQ(4.0f, faces.At(4, 4, 3));
    // The cube corner of +X's top-left texel is shared with +Y (bottom-right) and +Z (top-right).
    EXPECT_NEAR(2.0f, faces.At(0, 0, 0), 1e-5f);
    EXPECT_NEAR(2.0f, faces.At(2, 7, 7), 1e-5f);
    EXPECT_NEAR(2.0f, faces.At(4, 7, 0), 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Modes, CubemapEdgeFixupFade,
                         testing::Values(FadeCase{ 1, 2.0f / 3.0f, 1.0f / 3.0f },
                                         FadeCase{ 2, 20.0f / 27.0f, 7.0f / 27.0f },  // (3 - 2t) t^2
                                         FadeCase{ 3, 2.0f / 3.0f, 1.0f / 3.0f },     // constant faces: own distance = edge delta
                                         FadeCase{ 4, 20.0f / 27.0f, 7.0f / 27.0f }));

TEST(CubemapEdgeFixup, WalksFacingEdgesInOppositeDirectionsWhenTheCubeTurnsThem)
{
    // +X's top row meets +Y's right column bottom to top: texel p of the row faces row 7 - p.
    Faces faces(8, [](int face, int x, int y) { return face == 0 ? float(x) : face == 2 ? float(y) : 0.0f; });
    faces.Fixup(1, 1);
    for (int p = 1; p < 7; ++p)
    {
        EXPECT_FLOAT_EQ(3.5f, faces.At(0, p, 0)) << p;
        EXPECT_FLOAT_EQ(3.5f, faces.At(2, 7, 7 - p)) << p;
    }
}

TEST(CubemapEdgeFixup, TwoTexelFacesOnlyShareTheirCorners)
{
    Faces faces(2, FaceIndex);
    faces.Fixup(2, 3);
    // Corner 0: -X bottom-left, -Y bottom-left, -Z bottom-right: (1 + 3 + 5) / 3.
    EXPECT_NEAR(3.0f, faces.At(1, 0, 1), 1e-5f);
    EXPECT_NEAR(3.0f, faces.At(3, 0, 1), 1e-5f);
    EXPECT_NEAR(3.0f, faces.At(5, 1, 1), 1e-5f);
    // Corner 6: +X top-right, +Y top-right, -Z top-left: (0 + 2 + 5) / 3.
    EXPECT_NEAR(7.0f / 3.0f, faces.At(0, 1, 0), 1e-5f);
    EXPECT_NEAR(7.0f / 3.0f, faces.At(2, 1, 0), 1e-5f);
    EXPECT_NEAR(7.0f / 3.0f, faces.At(5, 0, 0), 1e-5f);
}

TEST(CubemapEdgeFixup, OneTexelFacesTakeTheirAverageInEveryMode)
{
    for (int mode = 1; mode <= 7; ++mode)
    {
        Faces faces(1, FaceIndex);
        faces.Fixup(mode, 1);
        for (int face = 0; face < 6; ++face)
            EXPECT_FLOAT_EQ(2.5f, faces.At(face, 0, 0)) << mode;
    }
}

TEST(CubemapEdgeFixup, ModeOrWidthZeroAndLargeModesOnLargerFacesChangeNothing)
{
    const int cases[][2] = { { 0, 2 }, { 2, 0 }, { 5, 2 }, { 7, 2 } };
    for (const auto& modeWidth : cases)
    {
        Faces faces(4, FaceIndex);
        faces.Fixup(modeWidth[0], modeWidth[1]);
        for (int face = 0; face < 6; ++face)
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 4; ++x)
                    EXPECT_EQ(float(face), faces.At(face, x, y)) << modeWidth[0] << " " << modeWidth[1];
    }
}
}

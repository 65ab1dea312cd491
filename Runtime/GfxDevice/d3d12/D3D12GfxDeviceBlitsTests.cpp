// The device's own draws and copies between surfaces: mipmaps drawn when an auto-mipmapped render
// texture stops being a target or is resolved into, grabs drawn into textures of another texel
// size, and the depth surface copied into a texture. The expected texels are those
// TestFixtures/blit_filters.py works out.

#include "Runtime/GfxDevice/d3d12/TestFixtures/D3D12GfxDeviceTest.h"
#include "Runtime/Math/FloatConversion.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
const uint32_t kMipmapped = 0x02;
// Contains the bit of kMipmapped as well: 0x82 is 0x80 | 0x02.
const uint32_t kAutoMipmapped = 0x82;
const int kARGB32 = 0;
const int kARGBHalf = 2;
const uint8_t kBlack[4] = {0, 0, 0, 255};

// The 4 x 4 texture of blit_filters.py, memory rows first.
void MipTexel(int x, int y, uint8_t (&texel)[4])
{
    // No channel leaves the range of a byte: the last texel, x = 3 and y = 3, gives 17 x 15 = 255,
    // 255 - 90 - 30 = 135, 80 and 255.
    texel[0] = static_cast<uint8_t>(17 * (x + 4 * y));
    texel[1] = static_cast<uint8_t>(255 - 30 * x - 10 * y);
    texel[2] = static_cast<uint8_t>((x + y) % 2 == 0 ? 80 : 200);
    texel[3] = 255;
}

// Level 1 (rows top first) and level 2 of that texture: the means of its bytes.
const float kMipLevel1[4][4] = {
    {42.50f, 235.00f, 140.00f, 255.00f}, {76.50f, 175.00f, 140.00f, 255.00f},
    {178.50f, 215.00f, 140.00f, 255.00f}, {212.50f, 155.00f, 140.00f, 255.00f},
};
// Red, for example, is (42.5 + 76.5 + 178.5 + 212.5) / 4 = 127.5, the mean of the four level 1
// texels, as their 42.5 is the mean of 0, 17, 68 and 85.
const float kMipLevel2[4] = {127.50f, 195.00f, 140.00f, 255.00f};

// Surfaces made by MakeColor are remembered for TearDown; a test that creates one directly on the
// device has to add it to m_Surfaces itself.
class D3D12BlitsTest : public D3D12GfxDeviceTest
{
protected:
    void TearDown() override
    {
        // The surfaces go before the base class tears down, while m_Device can still be called.
        for (RenderSurfaceHandle& surface : m_Surfaces)
            m_Device->DestroyRenderSurface(surface);
        D3D12GfxDeviceTest::TearDown();
    }

    RenderSurfaceHandle MakeColor(int width, int height, int samples, int format, uint32_t flags, TextureDimension dim = kTexDim2D)
    {
        RenderSurfaceHandle color = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), width, height, samples, 1, dim, format, flags);
        m_Surfaces.push_back(color);
        return color;
    }

    static ID3D12Resource* Resource(RenderSurfaceHandle surface)
    {
        return static_cast<const RenderSurfaceD3D12*>(surface.object)->native.resource;
    }

    // An invalid depth handle selects the back buffer's depth surface. The tests also use this
    // call to make the previous colour surface leave, which is the moment its mipmaps are
    // expected.
    void Bind(RenderSurfaceHandle color, int mipLevel, RenderSurfaceHandle depth = RenderSurfaceHandle(), int face = -1)
    {
        GfxRenderTargetSetup setup;
        setup.color[0] = color;
        setup.depth = depth.IsValid() ? depth : m_Device->GetBackBufferDepthSurface();
        setup.mipLevel = mipLevel;
        setup.cubemapFace = face;
        m_Device->SetRenderTargets(setup);
    }

    // The viewport confines the clear to the rectangle, which is how single texels are set.
    // Dividing by 255 lets an 8-bit target store the given bytes again.
    void ClearRect(const RectInt& rect, const uint8_t (&texel)[4])
    {
        const float color[4] = {texel[0] / 255.0f, texel[1] / 255.0f, texel[2] / 255.0f, texel[3] / 255.0f};
        m_Device->SetViewport(rect);
        m_Device->Clear(kGfxClearColor, color, 1.0f, 0);
    }

    // Levels 1 and 2 of the bound 4 x 4 surface black, then level 0 the pattern, one texel at a
    // time; the surface stays bound throughout.
    void FillMipmapped(RenderSurfaceHandle surface)
    {
        // With the smaller levels black beforehand, the pattern's means can appear in them only if
        // mipmaps were drawn.
        Bind(surface, 1);
        ClearRect(RectInt(0, 0, 2, 2), kBlack);
        Bind(surface, 2);
        ClearRect(RectInt(0, 0, 1, 1), kBlack);
        Bind(surface, 0);
        FillPattern();
    }

    // Writes into whatever level and face is bound, so the caller binds the 4 x 4 level first.
    void FillPattern()
    {
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                uint8_t texel[4];
                MipTexel(x, y, texel);
                ClearRect(RectInt(x, y, 1, 1), texel);
            }
    }

    // Whether the 8-bit level holds the means within one step, or (drawn false) is still black.
    static bool LevelHolds(const std::vector<uint8_t>& texels, const float* means, int count, bool drawn, const char* label)
    {
        // A read-back of the wrong size is reported here, since the loop below indexes count * 4
        // bytes.
        if (texels.size() != static_cast<size_t>(count) * 4)
        {
            ADD_FAILURE() << label << ": " << texels.size() << " bytes read";
            return false;
        }
        for (int i = 0; i < count * 4; ++i)
        {
            const float expected = drawn ? means[i] : kBlack[i % 4];
            // One step of tolerance is needed because means such as 42.5 have no exact byte and
            // may be stored as 42 or 43.
            if (std::fabs(texels[i] - expected) > 1.0f)
            {
                ADD_FAILURE() << label << ": byte " << i << " is " << int(texels[i]) << ", not " << expected;
                return false;
            }
        }
        return true;
    }

    // Levels 1 and 2 of the face (of three levels) of a 4 x 4 surface.
    void ExpectMips(RenderSurfaceHandle surface, bool drawn, const char* label, UINT face = 0)
    {
        // Three levels to a face: for face 2 these are subresources 7 and 8. A row of the 2 x 2
        // level takes 8 bytes, that of the last level 4.
        EXPECT_TRUE(LevelHolds(ReadSubresource(Resource(surface), face * 3 + 1, DXGI_FORMAT_R8G8B8A8_UNORM, 2, 2, 1, 8), &kMipLevel1[0][0], 4, drawn,
                               label));
        EXPECT_TRUE(LevelHolds(ReadSubresource(Resource(surface), face * 3 + 2, DXGI_FORMAT_R8G8B8A8_UNORM, 1, 1, 1, 4), kMipLevel2, 1, drawn, label));
    }

    std::vector<RenderSurfaceHandle> m_Surfaces;
};

TEST_F(D3D12BlitsTest, AnAutoMipmappedTextureGetsItsMipmapsWhenItStopsBeingATargetNotWhileItStaysBound)
{
    struct Case
    {
        uint32_t    flags;
        bool        drawn;
        const char* label;
    };
    // The second case is the control: it is drawn and bound in the same way, but its smaller
    // levels must stay black.
    const Case cases[] = {
        {kAutoMipmapped, true, "auto-mipmapped"},
        {kMipmapped, false, "mipmapped without automatic mipmaps"},
    };
    for (const Case& c : cases)
    {
        RenderSurfaceHandle surface = MakeColor(4, 4, 1, kARGB32, c.flags);
        ASSERT_NE(nullptr, Resource(surface)) << c.label;
        FillMipmapped(surface);
        // Bound again (another level of it, or itself with another depth): not drawn yet.
        Bind(surface, 0);
        ExpectMips(surface, false, c.label);
        // The surface is bound once more after the read-back and then left for the back buffer;
        // that change is the one expected to draw.
        Bind(surface, 0);
        Bind(m_Device->GetBackBufferColorSurface(), 0);
        ExpectMips(surface, c.drawn, c.label);
    }
    // The streamed message is evaluated only if the expectation fails, so the first error is
    // indexed only when there is one.
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

TEST_F(D3D12BlitsTest, TheFaceOfACubeThatStopsBeingATargetGetsItsMipmapsTheOthersKeepTheirs)
{
    RenderSurfaceHandle cube = MakeColor(4, 4, 1, kARGB32, kAutoMipmapped, kTexDimCube);
    ASSERT_NE(nullptr, Resource(cube));
    // Every face black at every level, then face 2's top level the pattern.
    for (int face = 0; face < 6; ++face)
    {
        Bind(cube, 0, RenderSurfaceHandle(), face);
        ClearRect(RectInt(0, 0, 4, 4), kBlack);
        // Each face is left for the back buffer before the next is bound, so that its own smaller
        // levels are drawn from its black top level.
        Bind(m_Device->GetBackBufferColorSurface(), 0);
    }
    Bind(cube, 0, RenderSurfaceHandle(), 2);
    FillPattern();
    Bind(m_Device->GetBackBufferColorSurface(), 0);
    ExpectMips(cube, true, "face 2", 2);
    // Faces 1 and 3 lie directly before and after face 2 in the subresource order, so a wrong face
    // or level offset would show in them.
    ExpectMips(cube, false, "face 1", 1);
    ExpectMips(cube, false, "face 3", 3);
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

TEST_F(D3D12BlitsTest, ResolvingIntoAnAutoMipmappedTextureDrawsItsMipmapsACopyDoesNot)
{
    // Four samples have to be resolved, one sample can be copied; only the first is expected to
    // draw mipmaps.
    const int sampleCounts[] = {4, 1};
    for (int samples : sampleCounts)
    {
        RenderSurfaceHandle destination = MakeColor(4, 4, 1, kARGB32, kAutoMipmapped);
        // Every level black (the mipmaps drawn on leaving are of a black level 0).
        Bind(destination, 0);
        ClearRect(RectInt(0, 0, 4, 4), kBlack);
        RenderSurfaceHandle source = MakeColor(4, 4, samples, kARGB32, 0);
        ASSERT_NE(nullptr, Resource(source));
        Bind(source, 0);
        FillPattern();
        // The destination stopped being a target when the source was bound, so a change in its
        // smaller levels now can come only from this call.
        m_Device->ResolveColorSurface(source, destination);
        ExpectMips(destination, samples > 1, samples > 1 ? "resolved" : "copied");
    }
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

// The read-back tests' 8 x 4 target: the clear colour, its first memory row red.
class D3D12DrawnGrabTest : public D3D12BlitsTest
{
protected:
    // Leaves the new surface bound, because the grab is given no source and reads the active
    // colour target.
    RenderSurfaceHandle MakeSource(int samples)
    {
        RenderSurfaceHandle source = MakeColor(8, 4, samples, kARGB32, 0);
        Bind(source, 0);
        const uint8_t clear[4] = {64, 128, 191, 255};
        const uint8_t red[4] = {255, 0, 0, 255};
        ClearRect(RectInt(0, 0, 8, 4), clear);
        // Cleared after the whole surface, since the other order would wipe the red row.
        ClearRect(RectInt(0, 0, 8, 1), red);
        return source;
    }

    // The half-float texels of the surface as floats.
    std::vector<float> ReadHalves(RenderSurfaceHandle surface, int width, int height)
    {
        // Four channels of two bytes make 8 bytes a texel, hence the row size of width * 8.
        const std::vector<uint8_t> bytes = ReadSubresource(Resource(surface), 0, DXGI_FORMAT_R16G16B16A16_FLOAT, width, height, 1, width * 8);
        std::vector<float> values(bytes.size() / 2);
        for (size_t i = 0; i < values.size(); ++i)
        {
            uint16_t half;
            std::memcpy(&half, &bytes[2 * i], 2);
            HalfToFloat(half, values[i]);
        }
        return values;
    }
};

TEST_F(D3D12DrawnGrabTest, AGrabIntoATextureOfAnotherTexelSizeIsDrawnStretchedOverIt)
{
    struct Case
    {
        int   x, y, width, height;
        int   destinationWidth, destinationHeight;
        float rows[4][4];   // every texel of a row alike, rows top first
    };
    // The y of a grab counts from the bottom: y = 2 with height 2 takes the two top memory rows,
    // red and clear. Halving the size averages them, (1 + 0.2510) / 2 = 0.6255; doubling the
    // height mixes them three to one, 0.75 + 0.25 x 0.2510 = 0.8127.
    const Case cases[] = {
        {4, 2, 4, 2, 4, 2, {{1.0000f, 0.0000f, 0.0000f, 1.0000f}, {0.2510f, 0.5020f, 0.7490f, 1.0000f}}},
        {0, 0, 8, 4, 4, 2, {{0.6255f, 0.2510f, 0.3745f, 1.0000f}, {0.2510f, 0.5020f, 0.7490f, 1.0000f}}},
        {0, 2, 8, 2, 8, 4,
         {{1.0000f, 0.0000f, 0.0000f, 1.0000f}, {0.8127f, 0.1255f, 0.1873f, 1.0000f}, {0.4382f, 0.3765f, 0.5618f, 1.0000f},
          {0.2510f, 0.5020f, 0.7490f, 1.0000f}}},
    };
    const int sampleCounts[] = {1, 4};
    for (int samples : sampleCounts)
        for (const Case& c : cases)
        {
            RenderSurfaceHandle grab = MakeColor(c.destinationWidth, c.destinationHeight, 1, kARGBHalf, 0);
            ASSERT_NE(nullptr, Resource(MakeSource(samples)));
            m_Device->GrabIntoRenderTexture(grab, RenderSurfaceHandle(), c.x, c.y, c.width, c.height);
            const std::vector<float> texels = ReadHalves(grab, c.destinationWidth, c.destinationHeight);
            ASSERT_EQ(static_cast<size_t>(c.destinationWidth * c.destinationHeight * 4), texels.size());
            int wrong = 0;
            for (size_t i = 0; i < texels.size(); ++i)
            {
                // The quotient is the row and the remainder the channel: in a destination 4 wide,
                // value 18 is row 1, blue.
                const float expected = c.rows[i / (c.destinationWidth * 4)][i % 4];
                // The increment runs only for a value out of tolerance, so all wrong values are
                // counted while just the first is described.
                if (std::fabs(texels[i] - expected) > 2.0f / 255.0f && wrong++ == 0)
                    ADD_FAILURE() << "grab (" << c.x << ", " << c.y << ", " << c.width << ", " << c.height << ") of " << samples
                                  << " samples: value " << i << " is " << texels[i] << ", not " << expected;
            }
            EXPECT_EQ(0, wrong);
        }
    EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

TEST_F(D3D12BlitsTest, TheDepthSurfaceIsCopiedIntoADepthTextureOfItsKind)
{
    RenderSurfaceHandle color = MakeColor(4, 4, 1, kARGB32, 0);
    RenderSurfaceHandle depth = m_Device->CreateRenderDepthSurface(m_Device->CreateTextureID(), 4, 4, 1, kTexDim2D, kDepthFormat16, 0);
    RenderSurfaceHandle texture = m_Device->CreateRenderDepthSurface(m_Device->CreateTextureID(), 4, 4, 1, kTexDim2D, kDepthFormat16, 0);
    // Half the size of the active depth surface, so that the copy into it has to be refused.
    RenderSurfaceHandle other = m_Device->CreateRenderDepthSurface(m_Device->CreateTextureID(), 2, 2, 1, kTexDim2D, kDepthFormat16, 0);
    m_Surfaces.insert(m_Surfaces.end(), {depth, texture, other});
    ASSERT_NE(nullptr, Resource(depth));
    ASSERT_NE(nullptr, Resource(texture));
    // The texture holds depth 1, the active surface 0.25: as 16 bits round(0.25 x 65535) = 16384.
    Bind(color, 0, texture);
    m_Device->SetViewport(RectInt(0, 0, 4, 4));
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    m_Device->Clear(kGfxClearDepth, black, 1.0f, 0);
    // The second surface is bound last and stays the active one, which makes it the source of both
    // copies.
    Bind(color, 0, depth);
    m_Device->Clear(kGfxClearDepth, black, 0.25f, 0);

    // The refused copy goes first. Its error is the only one allowed at the end, so the valid copy
    // must add none.
    m_Device->ResolveDepthIntoTexture(color, other);
    EXPECT_EQ(1u, ErrorsContaining("cannot copy a depth surface"));
    m_Device->ResolveDepthIntoTexture(color, texture);
    const std::vector<uint8_t> bytes = ReadSubresource(Resource(texture), 0, DXGI_FORMAT_R16_TYPELESS, 4, 4, 1, 8);
    ASSERT_EQ(32u, bytes.size());
    for (size_t i = 0; i < bytes.size(); i += 2)
    {
        // The low byte comes first: 0x00 and 0x40 give 64 x 256 = 16384.
        const int value = bytes[i] | (bytes[i + 1] << 8);
        EXPECT_NEAR(16384, value, 1) << "texel " << i / 2;
    }
    EXPECT_EQ(1u, Errors().size());
}
}

/*
 * Checks render surfaces on a software Direct3D 11 device: clearing, reading back, grabbing,
 * resolving, mip generation and destruction. Tests create surfaces through the fixture, bind or
 * fill them, then compare the resulting bytes and the calls the software device recorded. Surfaces
 * made with Target are kept in a list that TearDown destroys before the device goes. The image
 * access hook is global state, replaced for each test and put back afterwards.
 */
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/d3d11/RenderSurfaceD3D11.h"
#include "Runtime/GfxDevice/d3d11/TestFixtures/D3D11DeviceTest.h"
#include "Runtime/GfxDevice/opengl/ReadbackGLES.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
// The image the read-back writes: the test's own view of pixels, handed through the image hook.
bool ViewOfTestImage(ImageReference& image, GLImageView& view)
{
    // Holds only because these tests pass a GLImageView cast to an ImageReference; a real image
    // object must not reach this hook.
    view = reinterpret_cast<GLImageView&>(image);
    return true;
}

class D3D11SurfacesTest : public D3D11DeviceTest
{
protected:
    void SetUp() override
    {
        D3D11DeviceTest::SetUp();
        m_SavedAccess = GetImageViewAccessGLES();
        SetImageViewAccessGLES(ViewOfTestImage);
    }
    void TearDown() override
    {
        // Surfaces are destroyed through the device, so this has to come before DestroyDevice. The
        // null check covers a test that stopped because no device could be made.
        for (RenderSurfaceHandle& surface : m_Surfaces)
        {
            if (m_Device != nullptr)
                m_Device->DestroyRenderSurface(surface);
        }
        DestroyDevice();
        SetImageViewAccessGLES(m_SavedAccess);
        D3D11DeviceTest::TearDown();
    }
    // The handle is stored for TearDown, so a test does not destroy the surface itself unless that
    // is what it checks. The returned pointer is to the surface object, not into the vector, and
    // so survives later calls that make the vector grow.
    RenderSurfaceD3D11* Target(TextureID id, int width, int height, int format = 0, int samples = 1, uint32_t flags = 0)
    {
        m_Surfaces.push_back(m_Device->CreateRenderColorSurface(id, width, height, samples, 1, kTexDim2D, format, flags));
        return static_cast<RenderSurfaceD3D11*>(m_Surfaces.back().object);
    }
    void Bind(RenderSurfaceBase* color)
    {
        GfxRenderTargetSetup setup;
        setup.color[0] = RenderSurfaceHandle(color);
        m_Device->SetRenderTargets(setup);
    }
    // Rows of texels, top row first, as something drawn them.
    static void Fill(RenderSurfaceD3D11* surface, const std::vector<uint8_t>& texels)
    {
        // The row pitch of width * 4 limits this to formats of four bytes per texel.
        // UpdateSubresource is given no length, so texels must hold width * height * 4 bytes or it
        // reads past the end.
        GetD3D11Context()->UpdateSubresource(surface->texture, 0, nullptr, texels.data(), static_cast<UINT>(surface->width) * 4, 0);
    }
    std::vector<RenderSurfaceHandle> m_Surfaces;
    ImageViewAccessGLES m_SavedAccess = nullptr;
};

TEST_F(D3D11SurfacesTest, AClearedTargetReadsTheRoundedColourEverywhere)
{
    ASSERT_NE(nullptr, MakeDevice());
    RenderSurfaceD3D11* target = Target(1, 4, 4);
    ASSERT_NE(nullptr, target->texture);
    Bind(target);
    const float color[4] = {0.2f, 0.4f, 0.6f, 1.0f};
    m_Device->Clear(kGfxClearColor, color, 1.0f, 0);
    // These come to 51, 102, 153 and 255, computed apart from the device so that a clear that
    // truncates or swaps channels shows up.
    const uint8_t expected[4] = {static_cast<uint8_t>(std::lround(255 * 0.2)), static_cast<uint8_t>(std::lround(255 * 0.4)),
                                 static_cast<uint8_t>(std::lround(255 * 0.6)), 255};
    std::vector<uint8_t> screenshot(4 * 4 * 4);
    ASSERT_TRUE(m_Device->CaptureScreenshot(0, 0, 4, 4, screenshot.data()));
    for (size_t i = 0; i < screenshot.size(); ++i)
        ASSERT_EQ(expected[i % 4], screenshot[i]) << i;

    // Into a 32-bit ARGB image at (1, 1): alpha first, the border untouched.
    std::vector<uint8_t> pixels(5 * 5 * 4, 0);
    // A row is 5 texels of 4 bytes, 20 in all. The image is one texel larger each way than the
    // area read, which leaves a border to check.
    GLImageView image = {5, 5, 5, 20, pixels.data()};
    ASSERT_TRUE(m_Device->ReadbackImage(reinterpret_cast<ImageReference&>(image), 0, 0, 4, 4, 1, 1));
    for (int y = 0; y < 5; ++y)
    {
        for (int x = 0; x < 5; ++x)
        {
            const uint8_t* pixel = &pixels[static_cast<size_t>(y) * 20 + x * 4];
            // The 4 x 4 area placed at (1, 1) covers columns and rows 1 to 4, so row 0 and column
            // 0 must keep their zeros.
            const bool inside = x >= 1 && y >= 1;
            EXPECT_EQ(inside ? 255 : 0, pixel[0]) << x << "," << y;
            EXPECT_EQ(inside ? expected[0] : 0, pixel[1]);
            EXPECT_EQ(inside ? expected[2] : 0, pixel[3]);
        }
    }
}

TEST_F(D3D11SurfacesTest, ScreenshotsAreBottomRowFirstAndReadBackReordersBGRA)
{
    ASSERT_NE(nullptr, MakeDevice());
    RenderSurfaceD3D11* rgba = Target(1, 2, 2);
    Fill(rgba, {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255});      // red above blue
    Bind(rgba);
    uint8_t shot[16];
    ASSERT_TRUE(m_Device->CaptureScreenshot(0, 0, 2, 2, shot));
    // The blue row comes first because the screenshot starts at the bottom, though the texture
    // stores it last.
    const uint8_t bottomUp[16] = {0, 0, 255, 255, 0, 0, 255, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    EXPECT_EQ(0, std::memcmp(bottomUp, shot, 16));

    // A BGRA target stores B, G, R, A; a 32-bit ARGB image gets A, R, G, B.
    RenderSurfaceD3D11* bgra = Target(2, 1, 1, 20);
    ASSERT_NE(nullptr, bgra->texture);
    Fill(bgra, {1, 2, 3, 4});
    Bind(bgra);
    uint8_t argb[4] = {};
    GLImageView image = {5, 1, 1, 4, argb};
    ASSERT_TRUE(m_Device->ReadbackImage(reinterpret_cast<ImageReference&>(image), 0, 0, 1, 1, 0, 0));
    // Stored as B 1, G 2, R 3, A 4, the texel comes out as A 4, R 3, G 2, B 1.
    EXPECT_EQ(std::vector<uint8_t>({4, 3, 2, 1}), std::vector<uint8_t>(argb, argb + 4));
}

TEST_F(D3D11SurfacesTest, ReadRectanglesOutsideTheTargetReadNothing)
{
    ASSERT_NE(nullptr, MakeDevice());
    RenderSurfaceD3D11* target = Target(1, 4, 4);
    Bind(target);
    struct Case { int left, bottom, width, height; };
    // In order: starts left of the target, ends at column 5 of 4, ends at row 5 of 4, has no
    // width, and is wider than the target. An empty rectangle is refused like one that sticks out.
    const Case cases[] = {{-1, 0, 2, 2}, {3, 0, 2, 2}, {0, 3, 1, 2}, {0, 0, 0, 1}, {0, 0, 5, 1}};
    for (const Case& c : cases)
    {
        // The fill of 7 reveals a single byte written by a read that should have failed.
        std::vector<uint8_t> destination(64, 7);
        const size_t errors = Errors().size();
        EXPECT_FALSE(m_Device->CaptureScreenshot(c.left, c.bottom, c.width, c.height, destination.data())) << c.left << "," << c.bottom;
        EXPECT_EQ(std::vector<uint8_t>(64, 7), destination);
        GLImageView image = {4, 4, 4, 16, destination.data()};
        EXPECT_FALSE(m_Device->ReadbackImage(reinterpret_cast<ImageReference&>(image), c.left, c.bottom, c.width, c.height, 0, 0));
        // One error from the screenshot and one from the image read-back.
        ASSERT_EQ(errors + 2, Errors().size());
        EXPECT_NE(std::string::npos, Errors().back().find("Trying to read pixel out of bounds"));
    }
    // The rectangles are turned down before they reach the device, which would otherwise have
    // counted a refused call.
    EXPECT_EQ(0, Record().refusedCalls);
}

TEST_F(D3D11SurfacesTest, AGrabCopiesTheTargetsPixelsIntoARenderTexture)
{
    ASSERT_NE(nullptr, MakeDevice());
    std::vector<uint8_t> texels(4 * 4 * 4);
    // The 64 values run from 0 to 189 without wrapping, so no two bytes are equal and a shifted or
    // swapped texel cannot pass unnoticed.
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = static_cast<uint8_t>(i * 3);
    RenderSurfaceD3D11* source = Target(1, 4, 4);
    RenderSurfaceD3D11* destination = Target(2, 4, 4);
    Fill(source, texels);
    Bind(source);
    m_Device->GrabIntoRenderTexture(RenderSurfaceHandle(destination), RenderSurfaceHandle(), 0, 0, 4, 4);
    EXPECT_EQ(texels, *GetSoftwareTextureBytes(destination->texture, 0));
    // Half the target from (2, 0) lands at the destination's origin: source rows 0..3, columns 2..3.
    m_Device->GrabIntoRenderTexture(RenderSurfaceHandle(destination), RenderSurfaceHandle(), 2, 0, 2, 4);
    const std::vector<uint8_t>& grabbed = *GetSoftwareTextureBytes(destination->texture, 0);
    // A row is 16 bytes; column 2 starts at byte 8 of the source row, and the two texels copied
    // are 8 bytes, landing at byte 0 of the destination row.
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(0, std::memcmp(&texels[static_cast<size_t>(row) * 16 + 8], &grabbed[static_cast<size_t>(row) * 16], 8)) << row;
    // Outside the target: logged, nothing copied.
    m_Device->GrabIntoRenderTexture(RenderSurfaceHandle(destination), RenderSurfaceHandle(), 3, 0, 2, 4);
    EXPECT_EQ(1u, Errors().size());

    // The copy is sampled under the destination's identifier.
    EXPECT_EQ(destination->srv, m_Device->GetTextures().GetTexture(2)->srv);
}

// One grab and the texture coordinates its quad should have. The region's y counts from the bottom
// of the source, while v counts from the top, so the expected v values are flipped.
struct DrawnGrabCase
{
    int sourceSize, destinationSize, destinationFormat;
    int x, y, width, height;
    float u0, v0, u1, v1;       // the region's corners: top left, bottom right (top-left origin)
};

class D3D11DrawnGrabTest : public D3D11SurfacesTest, public ::testing::WithParamInterface<DrawnGrabCase>
{
};

// A grab a copy cannot make (another size of texel, or a region the texture cannot hold) is drawn:
// one quad over the whole texture sampling the region, u from x / W to (x + width) / W and v from
// (H - y - height) / H to (H - y) / H; the targets, viewport and scissor are back afterwards.
TEST_P(D3D11DrawnGrabTest, AGrabACopyCannotMakeIsDrawn)
{
    ASSERT_NE(nullptr, MakeDevice());
    const DrawnGrabCase& c = GetParam();
    RenderSurfaceD3D11* source = Target(1, c.sourceSize, c.sourceSize);
    RenderSurfaceD3D11* destination = Target(2, c.destinationSize, c.destinationSize, c.destinationFormat);
    ASSERT_NE(nullptr, destination->texture);
    Bind(source);
    // Values unlike those the quad needs, so that a viewport or scissor left over from the drawing
    // is noticed at the end.
    m_Device->SetViewport(RectInt(1, 1, 2, 2));
    m_Device->SetScissorRect(RectInt(0, 0, 1, 1));
    // A copy taken before the grab, as the record itself changes with the device's calls.
    const std::vector<D3D11_RECT> scissor = Record().scissorRects;
    const size_t drawsBefore = Record().draws.size();
    m_Device->GrabIntoRenderTexture(RenderSurfaceHandle(destination), RenderSurfaceHandle(), c.x, c.y, c.width, c.height);
    EXPECT_TRUE(Errors().empty());
    // Together with the one extra draw below, this shows that the drawn path was taken and not the
    // copy.
    EXPECT_EQ(0, Record().CallCount("CopySubresourceRegion"));
    ASSERT_EQ(drawsBefore + 1, Record().draws.size());
    const SoftwareDraw& quad = Record().draws.back();
    EXPECT_EQ(4u, quad.count);
    EXPECT_EQ(FindSurfaceView(*destination, 8) != nullptr ? FindSurfaceView(*destination, 8) : FindSurfaceView(*destination, 0), quad.renderTarget);
    EXPECT_EQ(source->srv, quad.pixelResource);
    EXPECT_FLOAT_EQ(0.0f, quad.viewport.TopLeftX);
    EXPECT_FLOAT_EQ(static_cast<float>(c.destinationSize), quad.viewport.Width);
    EXPECT_FLOAT_EQ(static_cast<float>(c.destinationSize), quad.viewport.Height);
    // The quad's strip: top left, top right, bottom left, bottom right, each x, y, z, u, v.
    const std::vector<uint8_t>* bytes = GetSoftwareBufferBytes(Record().vertexBuffers[0]);
    ASSERT_NE(nullptr, bytes);
    // Four vertices of five floats are 80 bytes; the size is asserted first because the memcpy
    // below reads that many.
    ASSERT_EQ(4u * 5u * sizeof(float), bytes->size());
    float vertices[4][5];
    std::memcpy(vertices, bytes->data(), sizeof(vertices));
    // Positions are in clip space, where y = 1 is the top edge and so takes v0, and -1 the bottom
    // edge, which takes v1.
    const float expected[4][5] = {{-1, 1, 0, c.u0, c.v0}, {1, 1, 0, c.u1, c.v0}, {-1, -1, 0, c.u0, c.v1}, {1, -1, 0, c.u1, c.v1}};
    for (int v = 0; v < 4; ++v)
    {
        for (int i = 0; i < 5; ++i)
            EXPECT_FLOAT_EQ(expected[v][i], vertices[v][i]) << v << " " << i;
    }
    // What was bound before is bound again.
    EXPECT_EQ(source, m_Device->GetActiveRenderColorSurface(0).object);
    EXPECT_EQ(FindSurfaceView(*source, 8), Record().renderTargets[0]);
    ASSERT_EQ(1u, Record().viewports.size());
    EXPECT_FLOAT_EQ(1.0f, Record().viewports[0].TopLeftX);
    EXPECT_FLOAT_EQ(2.0f, Record().viewports[0].Width);
    EXPECT_TRUE(m_Device->IsScissorEnabled());
    ASSERT_EQ(scissor.size(), Record().scissorRects.size());
    EXPECT_EQ(scissor[0].right, Record().scissorRects[0].right);
    EXPECT_EQ(0, Record().refusedCalls);
}

// The first case has equal sizes and differs only in format. In the second, x 2 and width 4 of 8
// give u 0.25 to 0.75, and y 0 with height 2 gives v (8 - 0 - 2) / 8 = 0.75 to 1. The third keeps
// the format, but its 4 x 4 region does not fit a 2 x 2 texture; v runs from (8 - 2 - 4) / 8 =
// 0.25 to 0.75.
INSTANTIATE_TEST_SUITE_P(Grabs, D3D11DrawnGrabTest,
                         ::testing::Values(DrawnGrabCase{4, 4, 2, 0, 0, 4, 4, 0.0f, 0.0f, 1.0f, 1.0f},
                                           DrawnGrabCase{8, 4, 2, 2, 0, 4, 2, 0.25f, 0.75f, 0.75f, 1.0f},
                                           DrawnGrabCase{8, 2, 0, 2, 2, 4, 4, 0.25f, 0.25f, 0.75f, 0.75f}));

TEST_F(D3D11SurfacesTest, AntiAliasingFallsBackToWhatTheFormatSupports)
{
    SoftwareGraphicsMachine machine;
    ASSERT_TRUE(GetSoftwareGraphicsMachineProfile("default", machine));
    // The limit has to be in place before MakeDevice, so that the device is created on the changed
    // machine.
    machine.adapters[0].maxSampleCount = 2;
    SetSoftwareGraphicsMachine(machine);
    ASSERT_NE(nullptr, MakeDevice());
    RenderSurfaceD3D11* target = Target(1, 16, 8, 0, 4);
    ASSERT_NE(nullptr, target->texture);
    // Four samples were asked for and two are granted; the surface must report the real count,
    // which the texture's description confirms below.
    EXPECT_EQ(2, target->samples);
    D3D11_TEXTURE2D_DESC desc;
    static_cast<ID3D11Texture2D*>(target->texture)->GetDesc(&desc);
    EXPECT_EQ(2u, desc.SampleDesc.Count);
    ASSERT_EQ(1u, s_Callbacks.size());
    EXPECT_EQ(LogType_Warning, s_Callbacks[0].type);
    EXPECT_EQ("RenderTexture's (16 x 8) anti-aliasing changed from 4 to 2 due hardware limitations.", std::string(s_Callbacks[0].message.c_str()));

    // Read back through a resolve: the samples are averaged, then read.
    Bind(target);
    // All samples get the same colour, so their average is exactly that colour and the read-back
    // can be compared without tolerance.
    const float color[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    m_Device->Clear(kGfxClearColor, color, 1.0f, 0);
    uint8_t shot[4];
    ASSERT_TRUE(m_Device->CaptureScreenshot(3, 3, 1, 1, shot));
    EXPECT_EQ(std::vector<uint8_t>({255, 0, 0, 255}), std::vector<uint8_t>(shot, shot + 4));
}

// Textures are told apart by pointer: a cached size returns the one made earlier, an evicted size
// a new one. Sizes 1 to 8 fill the cache, which leaves element 0 of the array unused.
TEST_F(D3D11SurfacesTest, TheNinthResolveSizeEvictsTheLeastRecentlyUsed)
{
    ASSERT_NE(nullptr, MakeDevice());
    ID3D11Texture2D* made[9] = {};
    for (int size = 1; size <= 8; ++size)
        made[size] = m_Device->GetResolveTexture(size, size, 0, false)->texture;
    // Size 1 used again: size 2 is now the least recently used and goes.
    EXPECT_EQ(made[1], m_Device->GetResolveTexture(1, 1, 0, false)->texture);
    D3D11GfxDevice::ResolveTexture* ninth = m_Device->GetResolveTexture(9, 9, 0, false);
    ASSERT_NE(nullptr, ninth);
    EXPECT_EQ("ResolveTexture2D-9x9", GetSoftwareDebugName(ninth->texture));
    // These lookups should all be hits, among them the oldest and the newest of the sizes that
    // remain.
    for (int size : {1, 3, 8})
        EXPECT_EQ(made[size], m_Device->GetResolveTexture(size, size, 0, false)->texture) << size;
    // Counted after the hits above, so the one additional texture can only come from size 2, which
    // shows that it was the one evicted.
    const int texturesBefore = GetSoftwareDeviceCounts(GetD3D11Device())->textures;
    m_Device->GetResolveTexture(2, 2, 0, false);
    EXPECT_EQ(texturesBefore + 1, GetSoftwareDeviceCounts(GetD3D11Device())->textures);
}

TEST_F(D3D11SurfacesTest, AutomaticMipsAreMadeWhenTheTargetIsLeft)
{
    ASSERT_NE(nullptr, MakeDevice());
    RenderSurfaceD3D11* mipped = Target(1, 4, 4, 0, 1, kSurfaceD3D11Mipmaps | kSurfaceD3D11AutoMipmaps);
    RenderSurfaceD3D11* other = Target(2, 4, 4);
    ASSERT_NE(nullptr, mipped->srvMips);
    Bind(mipped);
    const float color[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    m_Device->Clear(kGfxClearColor, color, 1.0f, 0);
    // Binding the same target again does not count as leaving it, so no mips are made yet.
    Bind(mipped);
    EXPECT_EQ(0, Record().CallCount("GenerateMips"));
    Bind(other);
    EXPECT_EQ(1, Record().CallCount("GenerateMips"));
    // Level 2 (1 x 1) is the mean of the cleared level 0.
    EXPECT_EQ(std::vector<uint8_t>({0, 255, 0, 255}), *GetSoftwareTextureBytes(mipped->texture, 2));
    // The same binding twice binds once.
    const int binds = Record().CallCount("OMSetRenderTargets");
    // A repeated binding is filtered out by the device class, so the context's call count must not
    // move.
    Bind(other);
    EXPECT_EQ(binds, Record().CallCount("OMSetRenderTargets"));
}
}

namespace
{
// Picks the device call by sample count: CopyResource for one sample, ResolveSubresource for
// several. Both counters start at zero on the new device, so the totals also show that neither
// path ran in place of the other.
TEST_F(D3D11SurfacesTest, ResolvesCopySingleSampledSurfacesAndAverageMultisampledOnes)
{
    ASSERT_NE(nullptr, MakeDevice());
    RenderSurfaceD3D11* single = Target(1, 2, 2);
    RenderSurfaceD3D11* copy = Target(2, 2, 2);
    Fill(single, std::vector<uint8_t>(16, 9));
    m_Device->ResolveColorSurface(RenderSurfaceHandle(single), RenderSurfaceHandle(copy));
    EXPECT_EQ(1, Record().CallCount("CopyResource"));
    EXPECT_EQ(std::vector<uint8_t>(16, 9), *GetSoftwareTextureBytes(copy->texture, 0));

    // Cleared through its four samples, resolved into a destination with automatic mips.
    RenderSurfaceD3D11* multisampled = Target(3, 2, 2, 0, 4);
    RenderSurfaceD3D11* mipped = Target(4, 2, 2, 0, 1, kSurfaceD3D11Mipmaps | kSurfaceD3D11AutoMipmaps);
    Bind(multisampled);
    const float color[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    m_Device->Clear(kGfxClearColor, color, 1.0f, 0);
    m_Device->ResolveColorSurface(RenderSurfaceHandle(multisampled), RenderSurfaceHandle(mipped));
    EXPECT_EQ(1, Record().CallCount("ResolveSubresource"));
    EXPECT_EQ(1, Record().CallCount("GenerateMips"));
    // Level 1 of a 2 x 2 texture is a single texel. It is blue only if the mips were generated
    // after the resolve had written level 0.
    EXPECT_EQ(std::vector<uint8_t>({0, 0, 255, 255}), *GetSoftwareTextureBytes(mipped->texture, 1));

    // Another size is refused with a warning.
    RenderSurfaceD3D11* larger = Target(5, 4, 4);
    m_Device->ResolveColorSurface(RenderSurfaceHandle(single), RenderSurfaceHandle(larger));
    ASSERT_FALSE(s_Callbacks.empty());
    EXPECT_EQ("RenderTexture: Resolving surfaces of different sizes.", std::string(s_Callbacks.back().message.c_str()));
    // Still the one copy from the start of the test, so the mismatch was caught before any copy
    // was issued.
    EXPECT_EQ(1, Record().CallCount("CopyResource"));
}

// Direct3D 11 does not allow a resource to be read by a shader while it is bound for output, so
// SetTexture has to return false and leave the slot empty.
TEST_F(D3D11SurfacesTest, TheBoundTargetIsNotSampledAndDestroyingItSwitchesToTheScreen)
{
    ASSERT_NE(nullptr, MakeDevice());
    RenderSurfaceD3D11* target = Target(7, 2, 2);
    Bind(target);
    EXPECT_FALSE(m_Device->GetTextures().SetTexture(kShaderFragment, 0, 0, 7));
    EXPECT_EQ(nullptr, Record().shaderResources[kSoftwarePS][0]);

    m_Device->DestroyRenderSurface(m_Surfaces.back());
    ASSERT_EQ(1u, Errors().size());
    EXPECT_EQ("RenderTexture warning: Destroying active render texture. Switching to main context.", Errors()[0]);
    // The device must not go on rendering into a destroyed surface, so the back buffer becomes the
    // active target.
    EXPECT_EQ(m_Device->GetBackBufferColorSurface().object, m_Device->GetActiveRenderColorSurface(0).object);
    // Destroying the surface also removes its texture identifier, so later lookups of 7 find
    // nothing.
    EXPECT_EQ(nullptr, m_Device->GetTextures().GetTexture(7));
}

TEST_F(D3D11SurfacesTest, DepthSurfacesBelowTenAreNotSampled)
{
    // The argument must be given before MakeDevice, where the feature level is settled.
    UseArguments({"-force-feature-level-9-3"});
    ASSERT_NE(nullptr, MakeDevice());
    m_Surfaces.push_back(m_Device->CreateRenderDepthSurface(8, 4, 4, 1, kTexDim2D, kDepthFormat24, 0));
    RenderSurfaceD3D11* depth = static_cast<RenderSurfaceD3D11*>(m_Surfaces.back().object);
    ASSERT_NE(nullptr, depth->texture);
    D3D11_TEXTURE2D_DESC desc;
    static_cast<ID3D11Texture2D*>(depth->texture)->GetDesc(&desc);
    // A typed depth format cannot have a shader resource view; sampling depth would need a
    // typeless texture.
    EXPECT_EQ(DXGI_FORMAT_D24_UNORM_S8_UINT, desc.Format);
    EXPECT_EQ(nullptr, depth->srv);
    // The identifier is still registered, only without a view, so code that looks it up has to
    // allow for a null srv.
    ASSERT_NE(nullptr, m_Device->GetTextures().GetTexture(8));
    EXPECT_EQ(nullptr, m_Device->GetTextures().GetTexture(8)->srv);
    // A cube depth surface is not made at all there.
    m_Surfaces.push_back(m_Device->CreateRenderDepthSurface(9, 4, 4, 1, kTexDimCube, kDepthFormat24, 0));
    // The handle still carries a surface object, so callers tell the failure by its null texture
    // and not by a null object.
    EXPECT_EQ(nullptr, static_cast<RenderSurfaceD3D11*>(m_Surfaces.back().object)->texture);
}
}

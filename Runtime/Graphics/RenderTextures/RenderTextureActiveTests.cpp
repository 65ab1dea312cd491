/*
 * Drives RenderTexture::SetActive against a recording device and compares the calls it gets, as
 * text and in order, with the expected bind, viewport and projection flip. The fixture installs a
 * screen of fixed size, and TargetCalls returns the relevant calls and empties the log, so each
 * look covers only what happened since the last one. The parameterised suites vary the mip level
 * and the renderer kind. Other tests cover resolving, refused volume textures, releasing or
 * destroying a bound texture, and a device without render textures.
 */
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"

#include "Runtime/Graphics/Screen/ScreenManager.h"
#include "Runtime/Graphics/TestFixtures/RenderTextureTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The fixed 640x480 is what the expected back-buffer viewports below are written against.
class FixedScreen : public ScreenManager
{
public:
    int GetWidth() const override { return 640; }
    int GetHeight() const override { return 480; }
};

class ActiveTargetTest : public RenderTextureTest
{
protected:
    explicit ActiveTargetTest(const std::string& profile = "glcore45") : RenderTextureTest(profile)
    {
        SetScreenManager(new FixedScreen());
        GetGraphicsCaps().hasAutoMipMapGeneration = true;
    }
    ~ActiveTargetTest() override
    {
        // Comes before the screen manager is destroyed, because the viewport of the back buffer is
        // read from it.
        RenderTexture::SetActive(nullptr);
        DestroyScreenManager();
    }

    // The target calls the device got since the last look.
    std::vector<std::string> TargetCalls()
    {
        // Resolve calls are cut down to their name, while the others keep their arguments for
        // exact comparison. In SetRenderTargets the second number is the mip level and the last
        // one the setup flags. The whole log is cleared, including calls that were filtered out,
        // so later CallsNamed counts start from zero too.
        std::vector<std::string> found;
        for (const std::string& call : device.calls)
            if (call.rfind("SetRenderTargets(", 0) == 0 || call.rfind("SetViewport(", 0) == 0 || call.rfind("ResolveColorSurface(", 0) == 0 ||
                call.rfind("SetInvertProjectionMatrix(", 0) == 0)
                found.push_back(call.substr(0, call.find('(')) == "ResolveColorSurface" ? "ResolveColorSurface" : call);
        device.calls.clear();
        return found;
    }
};

TEST_F(ActiveTargetTest, TheBackBufferIsBoundWithTheWholeScreen)
{
    RenderTexture::SetActive(nullptr);
    EXPECT_EQ((std::vector<std::string>{ "SetRenderTargets(1, 0, -1, 0)", "SetViewport(0, 0, 640, 480)", "SetInvertProjectionMatrix(0)" }), TargetCalls());
    EXPECT_EQ(nullptr, RenderTexture::GetActive());
    EXPECT_EQ(device.GetBackBufferColorSurface().object, device.GetActiveRenderColorSurface(0).object);

    // Keeping the viewport leaves out only that call; the targets and the flip are still set.
    RenderTexture::SetActive(nullptr, 0, kCubeFaceUnknown, RenderTexture::kFlagKeepViewport);
    EXPECT_EQ((std::vector<std::string>{ "SetRenderTargets(1, 0, -1, 0)", "SetInvertProjectionMatrix(0)" }), TargetCalls());
}

TEST_F(ActiveTargetTest, ATextureIsCreatedWhenBoundAndAnsweredAsActive)
{
    RenderTexturePtr texture = NewRenderTexture(128, 32);
    RenderTexture::SetActive(texture.get());
    EXPECT_TRUE(texture->IsCreated());
    EXPECT_EQ(texture.get(), RenderTexture::GetActive());
    EXPECT_EQ((std::vector<std::string>{ "SetRenderTargets(1, 0, -1, 0)", "SetViewport(0, 0, 128, 32)", "SetInvertProjectionMatrix(0)" }), TargetCalls());
}

TEST_F(ActiveTargetTest, ATextureThatCannotBeCreatedBindsTheBackBuffer)
{
    RenderTexturePtr texture = NewRenderTexture(32, 32);
    // The width has to change before the texture has surfaces, since setters refuse afterwards.
    // SetActive then fails to create it and falls back.
    texture->SetWidth(0);
    RenderTexture::SetActive(texture.get());
    EXPECT_EQ(nullptr, RenderTexture::GetActive());
    EXPECT_EQ(device.GetBackBufferColorSurface().object, device.GetActiveRenderColorSurface(0).object);
}

struct MipCase
{
    bool mipmapped;
    int requested;
    const char* bind;
    const char* viewport;
};

class ActiveMipTest : public ActiveTargetTest, public testing::WithParamInterface<MipCase> {};

TEST_P(ActiveMipTest, TheMipLevelIsClampedToTheChain)
{
    const MipCase& c = GetParam();
    RenderTexturePtr texture = NewRenderTexture(64, 64);
    // Set before Create, which freezes the description.
    texture->SetMipMap(c.mipmapped);
    ASSERT_TRUE(texture->Create());
    device.calls.clear();
    RenderTexture::SetActive(texture.get(), c.requested);
    const std::vector<std::string> calls = TargetCalls();
    // Bind, viewport and flip, in that order, which makes the indices below valid.
    ASSERT_EQ(3u, calls.size());
    EXPECT_EQ(c.bind, calls[0]);
    EXPECT_EQ(c.viewport, calls[1]);
}

// A 64x64 chain has levels 0 to 6. Level 5 is 64 >> 5 = 2 texels wide, 9 is clamped to 6 and gives
// 1, and -1 becomes 0. Without mip maps the requested 3 is replaced by 0 before any clamping.
INSTANTIATE_TEST_SUITE_P(Cases, ActiveMipTest,
                         testing::Values(MipCase{ true, 5, "SetRenderTargets(1, 5, -1, 0)", "SetViewport(0, 0, 2, 2)" },
                                         MipCase{ true, 9, "SetRenderTargets(1, 6, -1, 0)", "SetViewport(0, 0, 1, 1)" },
                                         MipCase{ true, -1, "SetRenderTargets(1, 0, -1, 0)", "SetViewport(0, 0, 64, 64)" },
                                         MipCase{ false, 3, "SetRenderTargets(1, 0, -1, 0)", "SetViewport(0, 0, 64, 64)" }));

TEST_F(ActiveTargetTest, SurfaceFormClampsTheMipLevelAndMapsTheFlags)
{
    RenderTexturePtr texture = NewRenderTexture(64, 64);
    ASSERT_TRUE(texture->Create());
    device.calls.clear();
    const RenderSurfaceHandle color = texture->GetColorSurfaceHandle();
    RenderTexture* textures[1] = { texture.get() };
    // The request for level 9 ends at 6 although SetMipMap isn't called here: this form derives
    // the chain from the surface's size.
    EXPECT_TRUE(RenderTexture::SetActive(1, &color, texture->GetDepthSurfaceHandle(), textures, 9, kCubeFaceUnknown, 0x1E));
    // binding flags 0x1E: 4 and 8 give setup flags 1 and 2, 2 gives 8, 0x10 stays
    EXPECT_EQ("SetRenderTargets(1, 6, -1, 27)", TargetCalls()[0]);
}

TEST_F(ActiveTargetTest, LeavingAMultisampledTextureResolvesItOnce)
{
    RenderTexturePtr multisampled = NewRenderTexture(64, 64);
    multisampled->SetAntiAliasing(4);
    RenderTexturePtr plain = NewRenderTexture(64, 64);
    RenderTexture::SetActive(multisampled.get());
    // Empties the log so that the counts below start after the first binding.
    TargetCalls();

    RenderTexture::SetActive(multisampled.get());
    EXPECT_EQ(0, int(device.CallsNamed("ResolveColorSurface").size())) << "binding the same surface again";
    // Flag 8 becomes setup flag 2, which skips the shortcut for a surface that stays bound.
    RenderTexture::SetActive(multisampled.get(), 0, kCubeFaceUnknown, RenderTexture::kFlagDontRestoreDepth);
    EXPECT_EQ(1, int(device.CallsNamed("ResolveColorSurface").size())) << "binding it again with the resolve flag";
    TargetCalls();

    RenderTexture::SetActive(plain.get());
    const std::vector<std::string> calls = TargetCalls();
    // One resolve followed by bind, viewport and flip. The resolve has to come first, while the
    // multisampled texture can still be found as the active one.
    ASSERT_EQ(4u, calls.size());
    EXPECT_EQ("ResolveColorSurface", calls[0]) << "resolved before the new targets are bound";
    RenderTexture::SetActive(nullptr);
    EXPECT_EQ(0, int(device.CallsNamed("ResolveColorSurface").size())) << "a single-sampled texture has nothing to resolve";
}

TEST_F(ActiveTargetTest, AVolumeTextureIsRefusedOnceAndThePreviousTargetsStay)
{
    RenderTexturePtr plain = NewRenderTexture(32, 32);
    RenderTexturePtr volume = NewRenderTexture(32, 32);
    volume->SetDimension(kTexDim3D);
    volume->SetVolumeDepth(4);
    RenderTexture::SetActive(plain.get());
    // Bound twice to show that the message appears once, while both attempts return before the
    // device's targets change.
    RenderTexture::SetActive(volume.get());
    RenderTexture::SetActive(volume.get());
    EXPECT_EQ(plain.get(), RenderTexture::GetActive());
    EXPECT_EQ(std::vector<std::string>{ "3D RenderTexture cannot be set as active render target" }, Messages());
}

TEST_F(ActiveTargetTest, ReleasingTheActiveTextureBindsTheBackBuffer)
{
    RenderTexturePtr texture = NewRenderTexture(32, 32);
    RenderTexture::SetActive(texture.get());
    // Release is called while the texture is still bound, so it has to report the error and unbind
    // before its surfaces go.
    texture->Release();
    EXPECT_EQ(std::vector<std::string>{ "Releasing render texture that is set to be RenderTexture.active!" }, Messages());
    EXPECT_EQ(nullptr, RenderTexture::GetActive());
    EXPECT_EQ(device.GetBackBufferColorSurface().object, device.GetActiveRenderColorSurface(0).object);
}

TEST_F(ActiveTargetTest, DestroyingTheActiveTextureLeavesNoTargetBehind)
{
    RenderTexturePtr texture = NewRenderTexture(32, 32);
    RenderTexture::SetActive(texture.get());
    // Drops the texture while it is bound, without a Release first; the device must not be left
    // pointing at its surfaces.
    texture.reset();
    EXPECT_EQ(nullptr, RenderTexture::GetActive());
    EXPECT_EQ(device.GetBackBufferColorSurface().object, device.GetActiveRenderColorSurface(0).object);
}

struct FlipCase
{
    GfxDeviceRenderer renderer;
    bool allowFlip;
    const char* flip;
};

class ActiveFlipTest : public ActiveTargetTest, public testing::WithParamInterface<FlipCase> {};

TEST_P(ActiveFlipTest, TheProjectionFlipsOnlyOffBottomRowDevices)
{
    const FlipCase& c = GetParam();
    // The renderer kind is switched before the binding, which is when the flip is decided.
    device.SetRendererKind(c.renderer);
    RenderTexturePtr texture = NewRenderTexture(32, 32);
    texture->SetAllowVerticalFlip(c.allowFlip);
    RenderTexture::SetActive(texture.get());
    // The flip is the last call of a binding, so the end of the list is enough.
    EXPECT_EQ(c.flip, TargetCalls().back());
}

// The OpenGL kinds address textures from the bottom row and ignore the texture's wish to flip; on
// D3D11 the result follows allowFlip.
INSTANTIATE_TEST_SUITE_P(Cases, ActiveFlipTest,
                         testing::Values(FlipCase{ kGfxRendererOpenGLCore, true, "SetInvertProjectionMatrix(0)" },
                                         FlipCase{ kGfxRendererOpenGLES20, true, "SetInvertProjectionMatrix(0)" },
                                         FlipCase{ kGfxRendererD3D11, true, "SetInvertProjectionMatrix(1)" },
                                         FlipCase{ kGfxRendererD3D11, false, "SetInvertProjectionMatrix(0)" }));

// The "null" profile stands for a device without render-texture support.
class ActiveNullDeviceTest : public ActiveTargetTest
{
protected:
    ActiveNullDeviceTest() : ActiveTargetTest("null") {}
};

TEST_F(ActiveNullDeviceTest, WithoutRenderTexturesOnlyTheBackBufferIsBound)
{
    RenderTexturePtr texture = NewRenderTexture(32, 32);
    RenderTexture::SetActive(texture.get());
    // SetActive drops the texture before calling Create, so it gets no surfaces, and the viewport
    // is the 640x480 screen instead of 32x32.
    EXPECT_FALSE(texture->IsCreated());
    EXPECT_EQ(nullptr, RenderTexture::GetActive());
    EXPECT_EQ((std::vector<std::string>{ "SetRenderTargets(1, 0, -1, 0)", "SetViewport(0, 0, 640, 480)", "SetInvertProjectionMatrix(0)" }), TargetCalls());
}
}

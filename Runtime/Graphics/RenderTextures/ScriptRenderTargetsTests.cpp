/*
 * Exercises script render buffers against real render textures and a device that records its
 * calls. The fixture creates two 64x64 textures, and its Color and Depth helpers turn them into
 * buffers. The tests then look at the message of the check, the recorded SetRenderTargets call or
 * the active target. Tests that compare recorded calls clear the record just before the call under
 * test.
 */
#include "Runtime/Graphics/RenderTextures/ScriptRenderTargets.h"

#include "Runtime/Graphics/TestFixtures/RenderTextureTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class ScriptTargetTest : public RenderTextureTest
{
protected:
    ScriptTargetTest()
    {
        GetGraphicsCaps().hasAutoMipMapGeneration = true;
        texture = NewRenderTexture(64, 64);
        other = NewRenderTexture(64, 64);
        texture->Create();
        other->Create();
    }
    // The body runs before the members are destroyed, so the textures are no longer active targets
    // when their pointers let go of them.
    ~ScriptTargetTest() override { RenderTexture::SetActive(nullptr); }

    // A null texture gives ID 0, which stands for the screen.
    static ScriptRenderBuffer Color(const RenderTexture* t) { return { t != nullptr ? t->GetInstanceID() : 0, ScriptRenderBuffer::kColor }; }
    static ScriptRenderBuffer Depth(const RenderTexture* t) { return { t != nullptr ? t->GetInstanceID() : 0, ScriptRenderBuffer::kDepth }; }
    static std::string Error(int count, const ScriptRenderBuffer* colors, const ScriptRenderBuffer* depth)
    {
        // A std::string cannot be built from a null pointer, so the null that means no error is
        // replaced before the return.
        const char* message = ValidateScriptRenderBuffers(count, colors, depth);
        return message != nullptr ? message : "";
    }

    RenderTexturePtr texture;
    RenderTexturePtr other;
};

TEST_F(ScriptTargetTest, BuffersAreCheckedInOrder)
{
    const ScriptRenderBuffer screenColor = Color(nullptr), screenDepth = Depth(nullptr);
    const ScriptRenderBuffer rtColor = Color(texture.get()), rtDepth = Depth(texture.get());
    // An ID that no object in the test has. It fails the lookup for depth and for colour alike,
    // whatever its buffer kind says.
    const ScriptRenderBuffer forged = { 0x7FFFFFF0, ScriptRenderBuffer::kColor };
    // The texture comes first and matches the depth buffer used below, so entry 0 passes and entry
    // 1 reaches the mixed-array message.
    const ScriptRenderBuffer mixed[] = { rtColor, screenColor };
    EXPECT_EQ("Graphics.SetRenderTarget called with empty (or null) color RenderBuffer array.", Error(0, &rtColor, &rtDepth));
    EXPECT_EQ("Graphics.SetRenderTarget called with bad depth RenderBuffer.", Error(1, &rtColor, nullptr));
    EXPECT_EQ("Graphics.SetRenderTarget called with bad depth RenderBuffer.", Error(1, &rtColor, &forged));
    EXPECT_EQ("Graphics.SetRenderTarget called with bad color RenderBuffer.", Error(1, &forged, &rtDepth));
    EXPECT_EQ("Graphics.SetRenderTarget called with the color RenderBuffer array having both from-RT and from-Screen RenderBuffers.",
              Error(2, mixed, &rtDepth));
    EXPECT_EQ("Graphics.SetRenderTarget called with color RenderBuffer from screen and depth RenderBuffer from RenderTexture",
              Error(1, &screenColor, &rtDepth));
    EXPECT_EQ("Graphics.SetRenderTarget called with depth RenderBuffer from screen and color RenderBuffer from RenderTexture",
              Error(1, &rtColor, &screenDepth));
    EXPECT_EQ("", Error(1, &rtColor, &rtDepth));
    EXPECT_EQ("", Error(1, &screenColor, &screenDepth));

    RenderTexturePtr described = NewRenderTexture(16, 16);
    // The texture exists, so its ID is found; the check fails on the surface and not on the
    // lookup.
    const ScriptRenderBuffer unmade = Color(described.get());
    EXPECT_EQ("Graphics.SetRenderTarget called with bad color RenderBuffer.", Error(1, &unmade, &rtDepth)) << "a texture not created has no surface";
}

TEST_F(ScriptTargetTest, ASeveralTargetSetUpBindsEachTexturesOwnSurfaces)
{
    const ScriptRenderBuffer colors[] = { Color(texture.get()), Color(other.get()) };
    device.calls.clear();
    SetRenderTargetsFromScript(2, colors, Depth(texture.get()), 0, -1);
    // The numbers are the target count, the mip level, the face and the final argument, which
    // SetRenderTargetsFromScript passes as 0.
    EXPECT_EQ(std::vector<std::string>{ "SetRenderTargets(2, 0, -1, 0)" }, device.CallsNamed("SetRenderTargets"));
    EXPECT_EQ(texture.get(), RenderTexture::GetActive(0));
    EXPECT_EQ(other.get(), RenderTexture::GetActive(1));
    EXPECT_EQ(texture->GetDepthSurfaceHandle().object, device.GetActiveRenderDepthSurface().object);
}

// One row: how the target is made, the mip level and face asked for, and the call the device
// should record.
struct ClampCase
{
    bool mipmapped;
    bool cube;
    int mip, face;
    const char* bind;
};

class ScriptTargetClampTest : public ScriptTargetTest, public testing::WithParamInterface<ClampCase> {};

TEST_P(ScriptTargetClampTest, MipAndFaceAreBroughtIntoRange)
{
    const ClampCase& c = GetParam();
    RenderTexturePtr target = NewRenderTexture(64, 64);
    target->SetMipMap(c.mipmapped);
    if (c.cube)
        target->SetDimension(kTexDimCube);
    // An assertion, since a target without surfaces would bind the screen and the comparison below
    // would say nothing about clamping.
    ASSERT_TRUE(target->Create());
    const ScriptRenderBuffer color = Color(target.get());
    device.calls.clear();
    SetRenderTargetsFromScript(1, &color, Depth(target.get()), c.mip, c.face);
    EXPECT_EQ(std::vector<std::string>{ c.bind }, device.CallsNamed("SetRenderTargets"));
}

// A mipmapped 64x64 texture has 7 levels, 64 down to 1, so level 3 stays, 40 becomes 6 and -7
// becomes 0. Without mip maps level 2 becomes 0. On a cube face 4 stays and 9 becomes -1; on a
// flat texture even face 2 becomes -1.
INSTANTIATE_TEST_SUITE_P(Cases, ScriptTargetClampTest,
                         testing::Values(ClampCase{ true, false, 3, -1, "SetRenderTargets(1, 3, -1, 0)" },
                                         ClampCase{ true, false, 40, -1, "SetRenderTargets(1, 6, -1, 0)" },
                                         ClampCase{ true, false, -7, -1, "SetRenderTargets(1, 0, -1, 0)" },
                                         ClampCase{ false, false, 2, -1, "SetRenderTargets(1, 0, -1, 0)" },
                                         ClampCase{ false, true, 0, 4, "SetRenderTargets(1, 0, 4, 0)" },
                                         ClampCase{ false, true, 0, 9, "SetRenderTargets(1, 0, -1, 0)" },
                                         ClampCase{ false, false, 0, 2, "SetRenderTargets(1, 0, -1, 0)" }));

TEST_F(ScriptTargetTest, TheScreenOrAGoneTextureBindsTheBackBuffer)
{
    // Binds a texture first, so that the switch to the screen is a real change. The temporary
    // vector lives until the end of the statement, which covers the call.
    SetRenderTargetsFromScript(1, std::vector<ScriptRenderBuffer>{ Color(texture.get()) }.data(), Depth(texture.get()), 0, -1);
    const ScriptRenderBuffer screen = Color(nullptr);
    SetRenderTargetsFromScript(1, &screen, Depth(nullptr), 0, -1);
    EXPECT_EQ(nullptr, RenderTexture::GetActive());
    // Taken while the texture is alive; the buffer holds only the number, so it can outlast the
    // texture.
    const ScriptRenderBuffer gone = Color(texture.get());
    SetRenderTargetsFromScript(1, &gone, Depth(texture.get()), 0, -1);
    texture.reset();
    // The same buffer serves as depth, which is not looked at here because the missing first
    // colour texture already leads to the back buffer.
    SetRenderTargetsFromScript(1, &gone, gone, 0, -1);
    EXPECT_EQ(device.GetBackBufferColorSurface().object, device.GetActiveRenderColorSurface(0).object);
}
}

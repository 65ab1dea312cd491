// A camera's depth texture as its render makes it: drawn before the render loop from the
// shadow-caster passes, between its command-buffer events, named to shaders, and returned after.

#include "Runtime/Camera/Camera.h"

#include "Runtime/Camera/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Camera/CommandBuffer/RenderingEvents.h"
#include "Runtime/Camera/TestFixtures/RenderLoopTestSupport.h"
#include "Runtime/Graphics/RenderTextures/RenderBufferManager.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/SharedPassContext.h"

#include <gtest/gtest.h>

using namespace RenderLoopTests;

namespace
{
// Renders a camera through the real render path and checks what its depth mode leaves behind:
// draws, shader globals and the pool's count. The first test measures a render without the mode
// and compares against it, so it does not depend on how many draws the loop makes. The caster
// shader has one plain pass and one ShadowCaster pass, so a single object should add exactly one
// draw.
const char* const kCaster =
    "Shader \"Tests/Caster\" { SubShader { Pass { PROGRAMS } Pass { Tags { \"LightMode\" = \"ShadowCaster\" } PROGRAMS } } }";

class CameraDepthTextureTest : public RenderTextureLoopTest
{
protected:
    static bool HasGlobal(const char* name)
    {
        // Shows only that the name has been set in the shared context, not which texture it holds.
        return GetDefaultPassContext().properties.HasProperty(GetFastPropertyNameID(name));
    }
};

TEST_F(CameraDepthTextureTest, TheDepthModeDrawsCastersIntoATextureThatShadersSeeAndThatGoesBackAfterTheRender)
{
    Camera& camera = MakeCamera();
    Drawn(Vector3f(0, 0, 5), {&MaterialOf(ShaderOf(kCaster))});
    camera.Render(Camera::kRenderFlagSetTarget);
    const size_t withoutDepth = Draws().size();

    RenderingCommandBuffer* before = RenderingCommandBuffer::Create();
    before->SetGlobalFloat(GetFastPropertyNameID("_BeforeDepthRan"), 1.0f);
    camera.GetRenderingEvents().AddCommandBuffer(kBeforeDepthTexture, before, "Camera");
    // The test gives up its own reference here, yet the buffer must still run in the render below,
    // so the camera's events have to keep it alive.
    before->Release();
    const int taken = GetRenderBufferManager().GetTakenCount();
    camera.SetDepthTextureMode(Camera::kDepthTextureDepth);
    // Emptied so that the count below covers the second render alone.
    Draws().clear();
    camera.Render(Camera::kRenderFlagSetTarget);
    EXPECT_EQ(withoutDepth + 1, Draws().size());
    EXPECT_TRUE(HasGlobal("_CameraDepthTexture"));
    EXPECT_TRUE(HasGlobal("_LastCameraDepthTexture"));
    EXPECT_TRUE(HasGlobal("_BeforeDepthRan"));
    // An equal count means the depth texture taken during the render went back to the pool.
    EXPECT_EQ(taken, GetRenderBufferManager().GetTakenCount());
    EXPECT_EQ(nullptr, camera.GetBuiltinRenderTexture(3));
    camera.GetRenderingEvents().RemoveAllCommandBuffers();
}

TEST_F(CameraDepthTextureTest, SoftParticlesAreOffWithoutQualitySettingsAskingForThem)
{
    Camera& camera = MakeCamera();
    const int keyword = ShaderKeywords::Create("SOFTPARTICLES_ON");
    // Turned on beforehand, so the test fails if the render merely leaves the keyword as it was.
    GetDefaultPassContext().keywords.Enable(keyword);
    // With a depth texture requested, the absent quality setting is what keeps the keyword off.
    camera.SetDepthTextureMode(Camera::kDepthTextureDepth);
    camera.Render(Camera::kRenderFlagSetTarget);
    EXPECT_FALSE(GetDefaultPassContext().keywords.IsEnabled(keyword));
}
}

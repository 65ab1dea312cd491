/*
 * Checks DeviceStateGLES by the calls it makes on the fake GL. The fixture resets the state and
 * empties the call list, so an expected list holds only the differences from the reset state.
 * Tests clear m_Fake.calls between steps for the same reason, and use CallsOf where other calls do
 * not matter.
 */
#include "Runtime/GfxDevice/opengl/DeviceStateGLES.h"

#include "Runtime/GfxDevice/opengl/TestFixtures/FakeGLTest.h"

#include <string>

namespace
{
class DeviceStateGLESTest : public FakeGLTest
{
protected:
    void SetUp() override
    {
        FakeGLTest::SetUp();
        Start(13);
        m_State.ResetDeviceState(true);
        m_Fake.calls.clear();
    }
    // Built before SetUp runs, which works because the constructor makes no GL call and m_Api, a
    // base-class member, already exists.
    DeviceStateGLES m_State{ m_Api };
};

GfxBlendState AlphaBlend()
{
    GfxBlendState state;
    state.srcBlend = 5;     // source alpha
    state.dstBlend = 10;    // one minus source alpha
    state.srcBlendAlpha = 1;
    state.dstBlendAlpha = 10;
    return state;
}
}

TEST_F(DeviceStateGLESTest, EqualDescriptionsShareOneObjectAndSettingItAgainReachesGLOnce)
{
    const DeviceBlendStateGLES* blend = m_State.CreateBlendState(AlphaBlend());
    EXPECT_EQ(m_State.CreateBlendState(AlphaBlend()), blend);
    EXPECT_NE(m_State.CreateBlendState(GfxBlendState()), blend);
    GfxRasterState raster;
    raster.depthBias = 2;
    EXPECT_EQ(m_State.CreateRasterState(raster), m_State.CreateRasterState(raster));

    m_State.SetBlendState(blend);
    const size_t calls = m_Fake.calls.size();
    m_State.SetBlendState(blend);
    EXPECT_EQ(m_Fake.calls.size(), calls);
    // Without this the comparison above would also pass if neither call reached GL.
    EXPECT_GT(calls, 0u);
}

TEST_F(DeviceStateGLESTest, BlendingIsSwitchedByItsFactorsWithFactorsAndEquationsOnTheWayIn)
{
    m_State.SetBlendState(m_State.CreateBlendState(AlphaBlend()));
    const std::vector<std::string> on =
    {
        FakeGL::Call("glEnable", GL_BLEND),
        FakeGL::Call("glBlendFuncSeparate", GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA),
        FakeGL::Call("glBlendEquationSeparate", GL_FUNC_ADD, GL_FUNC_ADD),
    };
    // No glColorMask is expected, because the mask equals that of the reset state.
    EXPECT_EQ(m_Fake.calls, on);

    m_Fake.calls.clear();
    m_State.SetBlendState(m_State.CreateBlendState(GfxBlendState()));
    EXPECT_EQ(m_Fake.calls, std::vector<std::string>{ FakeGL::Call("glDisable", GL_BLEND) });

    // A colour mask of 0 takes the no-colour state: only the mask changes.
    m_Fake.calls.clear();
    // The alpha-blend factors of this description do not reach GL: SetBlendState replaces it with
    // the shared no-colour object, whose blending is off like that of the state before it.
    GfxBlendState masked = AlphaBlend();
    masked.renderTargetWriteMask = 0;
    m_State.SetBlendState(m_State.CreateBlendState(masked));
    EXPECT_EQ(m_Fake.calls, std::vector<std::string>{ FakeGL::Call("glColorMask", 0, 0, 0, 0) });
}

TEST_F(DeviceStateGLESTest, AMinMaxEquationIsSkippedWithoutMinMaxBlending)
{
    GfxBlendState state = AlphaBlend();
    state.blendOp = 4;      // max
    Start(1);               // ES 2.0 without GL_EXT_blend_minmax
    // The reset is repeated because Start ran again after the one in SetUp.
    m_State.ResetDeviceState(true);
    m_Fake.calls.clear();
    m_State.SetBlendState(m_State.CreateBlendState(state));
    EXPECT_TRUE(m_Fake.CallsOf("glBlendEquationSeparate").empty());
    EXPECT_EQ(m_Fake.CallsOf("glBlendFuncSeparate").size(), 1u);
}

TEST_F(DeviceStateGLESTest, DepthBiasSwitchesPolygonOffsetAndAForcedCullModeHoldsUntilCleared)
{
    GfxRasterState biased;
    biased.depthBias = 1;
    m_State.SetRasterState(m_State.CreateRasterState(biased));
    m_State.SetRasterState(m_State.CreateRasterState(GfxRasterState()));
    // Bias 1 arrives as the second argument, after the slope factor. The default state then sends
    // zeros and switches the offset off. No cull call appears, since the mode did not change.
    const std::vector<std::string> calls =
    {
        FakeGL::Call("glPolygonOffset", 0.0f, 1.0f), FakeGL::Call("glEnable", GL_POLYGON_OFFSET_FILL),
        FakeGL::Call("glPolygonOffset", 0.0f, 0.0f), FakeGL::Call("glDisable", GL_POLYGON_OFFSET_FILL),
    };
    EXPECT_EQ(m_Fake.calls, calls);

    m_Fake.calls.clear();
    // A raster state was requested above, so the forced mode applies at once. The no-cull request
    // then resolves to the same effective state and sends nothing, which is why glCullFace appears
    // just once. Clearing the forced mode brings out the requested no-cull.
    m_State.SetForceCullMode(kGLCullFront);
    GfxRasterState noCull;
    noCull.cullMode = kGLCullOff;
    m_State.SetRasterState(m_State.CreateRasterState(noCull));
    EXPECT_EQ(m_Fake.CallsOf("glCullFace"), std::vector<std::string>{ FakeGL::Call("glCullFace", GL_FRONT) });
    EXPECT_TRUE(m_Fake.CallsOf("glDisable").empty());
    m_State.SetForceCullMode(-1);
    EXPECT_EQ(m_Fake.CallsOf("glDisable"), std::vector<std::string>{ FakeGL::Call("glDisable", GL_CULL_FACE) });
}

TEST_F(DeviceStateGLESTest, TheFrontFaceIsClockwiseWhenBackfaceModeAndOddScaleAgree)
{
    struct Case { bool backface, odd; GLenum face; };
    const Case cases[] = { { true, true, GL_CW }, { true, false, GL_CCW }, { false, true, GL_CCW }, { false, false, GL_CW } };
    for (const Case& c : cases)
    {
        m_State.SetUserBackfaceMode(c.backface);
        m_State.SetOddNegativeScale(c.odd);
        // The setters may have sent a call of their own on a change, so the list is emptied to
        // leave just the explicit one.
        m_Fake.calls.clear();
        m_State.ApplyFrontFace();
        EXPECT_EQ(m_Fake.calls, std::vector<std::string>{ FakeGL::Call("glFrontFace", c.face) }) << c.backface << c.odd;
    }
}

TEST_F(DeviceStateGLESTest, ClearsWriteEveryBufferTheyClearWhateverTheStatesMask)
{
    GfxStencilState noWrites;
    noWrites.stencilEnable = true;
    noWrites.writeMask = 0;
    m_State.SetStencilState(m_State.CreateStencilState(noWrites), 3);
    GfxBlendState noColor;
    noColor.renderTargetWriteMask = 0;
    m_State.SetBlendState(m_State.CreateBlendState(noColor));
    GfxDepthState readOnly;
    readOnly.depthWrite = false;
    m_State.SetDepthState(m_State.CreateDepthState(readOnly));
    m_Fake.calls.clear();

    const float color[4] = { 0.0f, 0.0f, 0.0f, 1.0f };
    // The clear value 5 differs from the reference 3, so the last check can show that the clear
    // leaves the reference alone.
    m_State.ClearWithStateObjects(kGfxClearAll, color, 1.0f, 5);
    EXPECT_EQ(m_Fake.CallsOf("glColorMask"), std::vector<std::string>{ FakeGL::Call("glColorMask", 1, 1, 1, 1) });
    EXPECT_EQ(m_Fake.CallsOf("glDepthMask"), std::vector<std::string>{ FakeGL::Call("glDepthMask", GL_TRUE) });
    EXPECT_EQ(m_Fake.CallsOf("glStencilMask"), std::vector<std::string>{ FakeGL::Call("glStencilMask", 255) });
    EXPECT_EQ(m_Fake.calls.back(), FakeGL::Call("glClear", GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT));
    EXPECT_EQ(m_State.GetStencilReference(), 3);
}

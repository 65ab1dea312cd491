/*
 * Checks the render state shadow in two ways: State reads back what the device holds, and Record
 * counts the SetRenderState calls that got there. Each test builds its own shadow over the
 * fixture's device, so the shadow knows nothing at the start and the first set of a state goes
 * through. The capabilities come from m_Caps and not from the device, which lets a test deny a
 * feature.
 */
#include "Runtime/GfxDevice/d3d/D3D9RenderStates.h"

#include "Runtime/GfxDevice/d3d/TestFixtures/D3D9RuntimeTest.h"

#include <cstring>

namespace
{
class D3D9RenderStatesTest : public D3D9RuntimeTest
{
protected:
    void SetUp() override
    {
        D3D9RuntimeTest::SetUp();
        UseMachine("default");
        CreateDevice();
        // blendMinMax and independentWriteMasks stay false; the test of missing blend operations
        // needs both off.
        m_Caps.blendSub = m_Caps.separateAlphaBlend = m_Caps.depthBias = m_Caps.slopeScaledDepthBias = true;
    }
    DWORD State(D3DRENDERSTATETYPE state)
    {
        DWORD value = 0;
        EXPECT_EQ(D3D_OK, m_Device->GetRenderState(state, &value));
        return value;
    }
    D3D9StateCaps m_Caps;
};

TEST_F(D3D9RenderStatesTest, RepeatedValuesNeverReachTheDevice)
{
    D3D9RenderStateShadow shadow(m_Device, m_Caps);
    shadow.Set(D3DRS_ZFUNC, 2);
    shadow.Set(D3DRS_ZFUNC, 2);
    shadow.Set(D3DRS_ZFUNC, 3);
    // The second set repeats 2 and is filtered, so three sets make two calls.
    EXPECT_EQ(2, Record().setRenderStateCalls);
    // After Invalidate even the unchanged 3 must go out, as the third call.
    shadow.Invalidate();
    shadow.Set(D3DRS_ZFUNC, 3);
    EXPECT_EQ(3, Record().setRenderStateCalls);
}

TEST_F(D3D9RenderStatesTest, OneZeroTurnsBlendingOffWithoutTouchingTheFactors)
{
    D3D9RenderStateShadow shadow(m_Device, m_Caps);
    GfxBlendState alpha;
    alpha.srcBlend = alpha.srcBlendAlpha = 5;   // source alpha
    alpha.dstBlend = alpha.dstBlendAlpha = 10;  // one minus source alpha
    shadow.SetBlendState(alpha, true);
    EXPECT_EQ(1u, State(D3DRS_ALPHABLENDENABLE));
    EXPECT_EQ(static_cast<DWORD>(D3DBLEND_SRCALPHA), State(D3DRS_SRCBLEND));
    EXPECT_EQ(static_cast<DWORD>(D3DBLEND_INVSRCALPHA), State(D3DRS_DESTBLEND));
    EXPECT_EQ(0u, State(D3DRS_SEPARATEALPHABLENDENABLE));

    const int before = Record().setRenderStateCalls;
    // The default description has factors one and zero and the same write mask, so clearing the
    // enable is the only call.
    shadow.SetBlendState(GfxBlendState(), true);
    EXPECT_EQ(before + 1, Record().setRenderStateCalls);
    EXPECT_EQ(0u, State(D3DRS_ALPHABLENDENABLE));
    EXPECT_EQ(static_cast<DWORD>(D3DBLEND_SRCALPHA), State(D3DRS_SRCBLEND));

    // Back to the same alpha blend: only the enable flips again.
    shadow.SetBlendState(alpha, true);
    EXPECT_EQ(before + 2, Record().setRenderStateCalls);
    EXPECT_EQ(1u, State(D3DRS_ALPHABLENDENABLE));
}

TEST_F(D3D9RenderStatesTest, BlendOpsTheAdapterLacksKeepTheOldOp)
{
    D3D9RenderStateShadow shadow(m_Device, m_Caps);
    GfxBlendState state;
    state.srcBlend = state.srcBlendAlpha = 1;
    state.dstBlend = state.dstBlendAlpha = 1;
    state.blendOp = state.blendOpAlpha = 1;   // subtract: allowed
    shadow.SetBlendState(state, true);
    EXPECT_EQ(static_cast<DWORD>(D3DBLENDOP_SUBTRACT), State(D3DRS_BLENDOP));
    // Operation 3 maps to min, which m_Caps denies, so the subtract set before must stay on the
    // device.
    state.blendOp = state.blendOpAlpha = 3;   // min: needs min/max blending
    shadow.SetBlendState(state, true);
    EXPECT_EQ(static_cast<DWORD>(D3DBLENDOP_SUBTRACT), State(D3DRS_BLENDOP));
    EXPECT_EQ(0u, State(D3DRS_COLORWRITEENABLE1));   // no independent write masks on this shadow
    // Only takesColor differs from the last call; it alone must get past the early return and
    // clear the mask.
    shadow.SetBlendState(state, false);
    EXPECT_EQ(0u, State(D3DRS_COLORWRITEENABLE));
}

TEST_F(D3D9RenderStatesTest, CullingAndStencilFacesFollowTheFlip)
{
    struct Case
    {
        int cullMode;
        int forceCull;
        bool flip;
        DWORD expected;
    };
    // The last two rows force the mode: 0 turns culling off over mode 2, and 1 with flip culls
    // counter-clockwise over mode 0.
    const Case cases[] = {
        {2, -1, false, D3DCULL_CCW}, {2, -1, true, D3DCULL_CW}, {1, -1, false, D3DCULL_CW},
        {1, -1, true, D3DCULL_CCW},  {2, 0, false, D3DCULL_NONE}, {0, 1, true, D3DCULL_CCW},
    };
    for (const Case& c : cases)
    {
        D3D9RenderStateShadow shadow(m_Device, m_Caps);
        GfxRasterState raster;
        raster.cullMode = c.cullMode;
        shadow.SetRasterState(raster, c.forceCull, c.flip, 0, 0.0f);
        EXPECT_EQ(c.expected, State(D3DRS_CULLMODE)) << c.cullMode << " " << c.forceCull << " " << c.flip;

        GfxStencilState stencil;
        stencil.stencilFuncFront = 3;    // equal
        stencil.stencilFuncBack = 6;     // not equal
        stencil.stencilPassOpFront = 2;  // replace
        shadow.SetStencilState(stencil, 1, c.flip);
        EXPECT_EQ(c.flip ? 6u : 3u, State(D3DRS_STENCILFUNC));
        EXPECT_EQ(c.flip ? 3u : 6u, State(D3DRS_CCW_STENCILFUNC));
        // Replace, 2, is sent as 3. With flip the back face's operation lands here, and its
        // default reads 1, keep.
        EXPECT_EQ(c.flip ? 1u : 3u, State(D3DRS_STENCILPASS));
    }
}

TEST_F(D3D9RenderStatesTest, DepthBiasIsScaledIntoTheDepthRange)
{
    D3D9RenderStateShadow shadow(m_Device, m_Caps);
    GfxRasterState state;
    state.depthBias = 100;
    state.slopeScaledDepthBias = 2.0f;
    // The global values are added first: 100 + 25 gives 125 and 2.0 + 0.5 gives 2.5. Only the
    // first sum is then scaled.
    shadow.SetRasterState(state, -1, false, 25, 0.5f);
    float bias, slope;
    const DWORD biasBits = State(D3DRS_DEPTHBIAS), slopeBits = State(D3DRS_SLOPESCALEDEPTHBIAS);
    std::memcpy(&bias, &biasBits, 4);
    std::memcpy(&slope, &slopeBits, 4);
    EXPECT_FLOAT_EQ(static_cast<float>(125 * 1.4400000054592965e-6), bias);
    EXPECT_FLOAT_EQ(2.5f, slope);
}
}

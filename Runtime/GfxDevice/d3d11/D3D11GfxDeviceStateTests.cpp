/*
 * Checks the device's state handling against a software Direct3D 11 context that records calls and
 * bound objects. A test makes a device through the fixture, sets engine states, runs
 * BeforeDrawCall where raster or depth-stencil objects are built lazily, and reads back the native
 * description. Call and object counts show that redundant binds are skipped and that equal
 * settings share one object.
 */
#include "Runtime/GfxDevice/d3d11/TestFixtures/D3D11DeviceTest.h"

#include <gtest/gtest.h>

namespace
{
typedef D3D11DeviceTest D3D11StateTest;

// Call it after BeforeDrawCall: the rasterizer object is built and bound there, not in the
// setters. The same goes for AppliedDepthStencil.
D3D11_RASTERIZER_DESC AppliedRaster()
{
    D3D11_RASTERIZER_DESC desc = {};
    GetSoftwareContextRecord(GetD3D11Context())->rasterizerState->GetDesc(&desc);
    return desc;
}

D3D11_DEPTH_STENCIL_DESC AppliedDepthStencil()
{
    D3D11_DEPTH_STENCIL_DESC desc = {};
    GetSoftwareContextRecord(GetD3D11Context())->depthStencilState->GetDesc(&desc);
    return desc;
}

TEST_F(D3D11StateTest, OneBlendObjectPerDescription)
{
    ASSERT_NE(nullptr, MakeDevice());
    // Compared as a difference, so blend states made along with the device do not disturb the
    // count.
    const int before = GetSoftwareDeviceCounts(GetD3D11Device())->blendStates;
    GfxBlendState alpha;
    alpha.srcBlend = 5;
    alpha.dstBlend = 10;
    const DeviceBlendState* first = m_Device->CreateBlendState(alpha);
    const DeviceBlendState* second = m_Device->CreateBlendState(alpha);
    EXPECT_EQ(first, second);
    EXPECT_EQ(before + 1, GetSoftwareDeviceCounts(GetD3D11Device())->blendStates);
    m_Device->SetBlendState(first);
    m_Device->SetBlendState(first);
    // The second call finds the same pointer in m_CurrentBlend and does not reach the context.
    EXPECT_EQ(1, Record().CallCount("OMSetBlendState"));
    D3D11_BLEND_DESC desc;
    Record().blendState->GetDesc(&desc);
    EXPECT_TRUE(desc.RenderTarget[0].BlendEnable);
    EXPECT_EQ(D3D11_BLEND_SRC_ALPHA, desc.RenderTarget[0].SrcBlend);
    EXPECT_EQ(D3D11_BLEND_INV_SRC_ALPHA, desc.RenderTarget[0].DestBlend);
    // The name carries the native factor values, 5 for source alpha and 6 for its inverse, not the
    // engine's 5 and 10.
    EXPECT_EQ("BlendState-5-6", GetSoftwareDebugName(Record().blendState));

    // One and zero for both colour and alpha: no blending.
    m_Device->SetBlendState(m_Device->CreateBlendState(GfxBlendState()));
    Record().blendState->GetDesc(&desc);
    EXPECT_FALSE(desc.RenderTarget[0].BlendEnable);
    EXPECT_EQ(D3D11_COLOR_WRITE_ENABLE_ALL, desc.RenderTarget[0].RenderTargetWriteMask);
}

// Sends one description through both branches of CreateBlendState: the logical one on a machine
// that supports such operations, the ordinary one on a machine that does not.
TEST_F(D3D11StateTest, LogicOperationsFallBackToAddWithoutSupport)
{
    for (bool support : {true, false})
    {
        SoftwareGraphicsMachine machine;
        ASSERT_TRUE(GetSoftwareGraphicsMachineProfile("default", machine));
        // Has to be changed before MakeDevice, which creates the device on this machine.
        machine.adapters[0].outputMergerLogicOp = support;
        SetSoftwareGraphicsMachine(machine);
        ASSERT_NE(nullptr, MakeDevice());
        GfxBlendState logic;
        logic.blendOp = 10;      // the sixth logical operation: invert
        logic.renderTargetWriteMask = 8;
        m_Device->SetBlendState(m_Device->CreateBlendState(logic));
        D3D11_BLEND_DESC1 desc;
        // GetDesc1 serves both runs, so the logical fields can be checked even for a state made
        // through the older creation call.
        static_cast<ID3D11BlendState1*>(Record().blendState)->GetDesc1(&desc);
        EXPECT_EQ(support ? TRUE : FALSE, desc.RenderTarget[0].LogicOpEnable);
        EXPECT_EQ(support ? D3D11_LOGIC_OP_INVERT : D3D11_LOGIC_OP_NOOP, desc.RenderTarget[0].LogicOp);
        EXPECT_EQ(D3D11_BLEND_OP_ADD, desc.RenderTarget[0].BlendOp);
        // Mask 8 is red in the engine's order, while Direct3D uses 1 for red, so this also checks
        // the conversion.
        EXPECT_EQ(D3D11_COLOR_WRITE_ENABLE_RED, desc.RenderTarget[0].RenderTargetWriteMask);
        DestroyDevice();
    }
}

// One device runs through the table and keeps its settings, so each case sets all four inputs. The
// invert column feeds SetUserBackfaceMode, not the projection inversion. In the second case only
// that flag is set, so flip is true and cull mode 2 turns from back into front; in the third both
// are set and it stays back.
TEST_F(D3D11StateTest, CullingFlipsWithInversionAndOddNegativeScale)
{
    ASSERT_NE(nullptr, MakeDevice());
    struct Case { int cull; bool invert; bool oddNegative; int forced; D3D11_CULL_MODE expected; };
    const Case cases[] = {
        {2, false, false, -1, D3D11_CULL_BACK},
        {2, true, false, -1, D3D11_CULL_FRONT},
        {2, true, true, -1, D3D11_CULL_BACK},     // the two flags cancel
        {1, false, true, -1, D3D11_CULL_BACK},
        {0, true, false, -1, D3D11_CULL_NONE},    // no culling never flips
        {2, false, false, 0, D3D11_CULL_NONE},    // the forced mode wins
        {0, true, false, 2, D3D11_CULL_FRONT},
    };
    for (const Case& c : cases)
    {
        GfxRasterState raster;
        raster.cullMode = c.cull;
        m_Device->SetRasterState(m_Device->CreateRasterState(raster));
        m_Device->SetUserBackfaceMode(c.invert);
        m_Device->SetOddNegativeScale(c.oddNegative);
        m_Device->SetForceCullMode(c.forced);
        m_Device->BeforeDrawCall();
        EXPECT_EQ(c.expected, AppliedRaster().CullMode) << c.cull << c.invert << c.oddNegative << c.forced;
    }
    m_Device->InvalidateState();
    // The last case left mode 2 forced, so -1 shows that invalidation drops it.
    EXPECT_EQ(-1, m_Device->GetForceCullMode());
}

TEST_F(D3D11StateTest, RasterObjectsAreSharedAndCarryBiasScissorAndWireframe)
{
    ASSERT_NE(nullptr, MakeDevice());
    GfxRasterState raster;
    raster.depthBias = 2;
    raster.slopeScaledDepthBias = 1.5f;
    m_Device->SetRasterState(m_Device->CreateRasterState(raster));
    m_Device->SetGlobalDepthBias(3.0f, 0.5f);
    m_Device->SetWireframe(true);
    m_Device->SetScissorRect(RectInt(0, 0, 10, 10));
    m_Device->BeforeDrawCall();
    const D3D11_RASTERIZER_DESC desc = AppliedRaster();
    // The state's bias and the global one add up: 2 + 3 = 5, and for the slope 1.5 + 0.5 = 2.
    EXPECT_EQ(5, desc.DepthBias);
    EXPECT_FLOAT_EQ(2.0f, desc.SlopeScaledDepthBias);
    EXPECT_EQ(D3D11_FILL_WIREFRAME, desc.FillMode);
    EXPECT_TRUE(desc.ScissorEnable);
    // The 0 is FrontCounterClockwise, the 2 is the value of D3D11_FILL_WIREFRAME.
    EXPECT_EQ("RasterizerState-0-2", GetSoftwareDebugName(Record().rasterizerState));
    const int calls = Record().CallCount("RSSetState");
    m_Device->BeforeDrawCall();
    EXPECT_EQ(calls, Record().CallCount("RSSetState"));
    m_Device->SetWireframe(false);
    m_Device->BeforeDrawCall();
    m_Device->SetWireframe(true);
    m_Device->BeforeDrawCall();
    // The draws used two keys, with and without wireframe; going back to wireframe finds the first
    // object again.
    EXPECT_EQ(2u, m_Device->GetRasterizerObjectCount());
}

TEST_F(D3D11StateTest, StencilFacesSwapWhenCullingFlips)
{
    ASSERT_NE(nullptr, MakeDevice());
    GfxStencilState stencil;
    stencil.stencilEnable = true;
    stencil.stencilPassOpFront = 2;     // replace
    stencil.stencilPassOpBack = 6;      // increment-wrap
    GfxDepthState depth;
    depth.depthWrite = false;
    depth.depthFunc = 2;
    m_Device->SetDepthState(m_Device->CreateDepthState(depth));
    m_Device->SetStencilState(m_Device->CreateStencilState(stencil), 7);
    m_Device->BeforeDrawCall();
    D3D11_DEPTH_STENCIL_DESC desc = AppliedDepthStencil();
    EXPECT_EQ(D3D11_STENCIL_OP_REPLACE, desc.FrontFace.StencilPassOp);
    EXPECT_EQ(D3D11_STENCIL_OP_INCR, desc.BackFace.StencilPassOp);
    EXPECT_EQ(D3D11_DEPTH_WRITE_MASK_ZERO, desc.DepthWriteMask);
    EXPECT_EQ(D3D11_COMPARISON_LESS, desc.DepthFunc);
    EXPECT_EQ(7u, Record().stencilRef);
    // This flag alone makes the flip condition true, so the operations below are expected on the
    // opposite faces.
    m_Device->SetUserBackfaceMode(true);
    m_Device->BeforeDrawCall();
    desc = AppliedDepthStencil();
    EXPECT_EQ(D3D11_STENCIL_OP_INCR, desc.FrontFace.StencilPassOp);
    EXPECT_EQ(D3D11_STENCIL_OP_REPLACE, desc.BackFace.StencilPassOp);
    // Only the reference changes: the same object is bound again with it.
    m_Device->SetStencilState(m_Device->CreateStencilState(stencil), 9);
    const int calls = Record().CallCount("OMSetDepthStencilState");
    m_Device->BeforeDrawCall();
    EXPECT_EQ(calls + 1, Record().CallCount("OMSetDepthStencilState"));
    EXPECT_EQ(9u, Record().stencilRef);
    // One object for each face order; the reference 9 adds none, because it is not in the key.
    EXPECT_EQ(2u, m_Device->GetDepthStencilObjectCount());
}

TEST_F(D3D11StateTest, BackBufferRectanglesAreTurnedOver)
{
    ASSERT_NE(nullptr, MakeDevice());
    RenderSurfaceBase color = *m_Device->GetBackBufferColorSurface().object;
    RenderSurfaceBase depth = *m_Device->GetBackBufferDepthSurface().object;
    color.width = depth.width = 800;
    color.height = depth.height = 600;
    // The device copies these descriptions into its own surfaces. The height of 600 is what the
    // turned rectangles below are computed from.
    m_Device->SetBackBufferColorDepthSurface(&color, &depth);

    m_Device->SetViewport(RectInt(0, 0, 200, 100));
    ASSERT_EQ(1u, Record().viewports.size());
    // 600 - 0 - 100 = 500.
    EXPECT_FLOAT_EQ(500.0f, Record().viewports[0].TopLeftY);
    EXPECT_FLOAT_EQ(100.0f, Record().viewports[0].Height);
    EXPECT_FLOAT_EQ(1.0f, Record().viewports[0].MaxDepth);
    // The getter returns the caller's rectangle, not the turned one.
    EXPECT_EQ(0, m_Device->GetViewport().y);
    m_Device->SetScissorRect(RectInt(10, 550, 20, 100));       // reaching above the top: clipped
    ASSERT_EQ(1u, Record().scissorRects.size());
    // 600 - 550 - 100 is -50, clamped to 0. The height left is 600 - 550 = 50, and the right edge
    // is 10 + 20 = 30.
    EXPECT_EQ(0, Record().scissorRects[0].top);
    EXPECT_EQ(50, Record().scissorRects[0].bottom);
    EXPECT_EQ(30, Record().scissorRects[0].right);

    // A render texture keeps the rectangle as it is.
    RenderSurfaceBase* target = m_Device->AllocRenderSurface(true);
    target->width = 800;
    target->height = 600;
    GfxRenderTargetSetup setup;
    setup.color[0] = RenderSurfaceHandle(target);
    m_Device->SetRenderTargets(setup);
    m_Device->SetViewport(RectInt(0, 0, 200, 100));
    EXPECT_FLOAT_EQ(0.0f, Record().viewports[0].TopLeftY);
    // The targets go back to the default before the surface is freed, so the device does not keep
    // a pointer to it.
    m_Device->SetRenderTargets(GfxRenderTargetSetup());
    m_Device->DeallocRenderSurface(target);
}

TEST_F(D3D11StateTest, MatricesAndInvalidation)
{
    ASSERT_NE(nullptr, MakeDevice());
    Matrix4x4f view;
    view.SetIdentity();
    view.Get(0, 3) = 5.0f;
    Matrix4x4f world;
    world.SetIdentity();
    world.Get(1, 3) = 2.0f;
    m_Device->SetWorldMatrix(world);
    m_Device->SetViewMatrix(view);          // resets the world matrix
    EXPECT_FLOAT_EQ(0.0f, m_Device->GetWorldMatrix().Get(1, 3));
    // Needed again after SetViewMatrix; the product then holds both translations, 5 in x from the
    // view and 2 in y from the world.
    m_Device->SetWorldMatrix(world);
    EXPECT_FLOAT_EQ(5.0f, m_Device->GetWorldViewMatrix().Get(0, 3));
    EXPECT_FLOAT_EQ(2.0f, m_Device->GetWorldViewMatrix().Get(1, 3));

    Matrix4x4f projection;
    projection.SetIdentity();
    m_Device->SetProjectionMatrix(projection);
    EXPECT_FLOAT_EQ(0.5f, m_Device->GetDeviceProjectionMatrix().Get(2, 2));    // depth from [-w, w] to [0, w]
    m_Device->SetInvertProjectionMatrix(true);
    // The identity's 1 for y becomes -1, which mirrors the image vertically.
    EXPECT_FLOAT_EQ(-1.0f, m_Device->GetDeviceProjectionMatrix().Get(1, 1));

    m_Device->SetWireframe(true);
    m_Device->InvalidateState();
    EXPECT_FLOAT_EQ(0.0f, m_Device->GetViewMatrix().Get(0, 3));
    EXPECT_TRUE(m_Device->GetWireframe());      // not reset
    for (int stage = 1; stage <= 5; ++stage)
        EXPECT_FALSE(m_Device->IsShaderActive(stage));
}
}

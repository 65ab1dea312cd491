/*
 * Checks how a pipeline key and the engine's blend, raster, depth and stencil states become native
 * Direct3D 12 descriptions. No device is needed: the tests fill plain structures, call the fill
 * and lookup functions and compare the resulting fields with plain numbers of the native
 * enumerations. Blend and raster checks are table driven, with rows of inputs and expected values
 * running through one parameterised body. The last test brings programs, formats, topology and
 * input layout together in one description.
 */
#include "Runtime/GfxDevice/d3d12/D3D12PipelineDesc.h"

#include "Runtime/GfxDevice/d3d12/GpuProgramsD3D12.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// Copies the field's 32 bits out, so the tests compare a plain number whatever enumerators the
// type declares.
uint32_t LogicOpOf(const D3D12_RENDER_TARGET_BLEND_DESC& target)
{
    uint32_t value;
    std::memcpy(&value, &target.LogicOp, sizeof(value));
    return value;
}

// Every byte outside cullOverride is compared, padding included, so a stray uninitialised byte
// fails even when the fields look right. cullOverride cannot start at 0, because there 0 is a real
// override that turns culling off.
TEST(D3D12PipelineKey, StartsAsZeroesWithoutACullOverride)
{
    const D3D12GraphicsPipelineKey key = MakeD3D12GraphicsPipelineKey();
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&key);
    for (size_t i = 0; i < sizeof(key); ++i)
    {
        if (i < offsetof(D3D12GraphicsPipelineKey, cullOverride) || i >= offsetof(D3D12GraphicsPipelineKey, cullOverride) + 4)
        {
            EXPECT_EQ(0, bytes[i]) << i;
        }
    }
    EXPECT_EQ(-1, key.cullOverride);
}

// A null state still gives a usable description. LogicOp has to be no-op, 4, because 0 is natively
// the clear operation.
TEST(D3D12BlendDesc, WithoutAStateEveryTargetHasTheDefault)
{
    const D3D12_BLEND_DESC desc = FillBlendDesc(nullptr, true);
    EXPECT_FALSE(desc.AlphaToCoverageEnable);
    EXPECT_FALSE(desc.IndependentBlendEnable);
    for (const D3D12_RENDER_TARGET_BLEND_DESC& target : desc.RenderTarget)
    {
        EXPECT_FALSE(target.BlendEnable);
        EXPECT_FALSE(target.LogicOpEnable);
        EXPECT_EQ(2, target.SrcBlend);          // one
        EXPECT_EQ(1, target.DestBlend);         // zero
        EXPECT_EQ(1, target.BlendOp);           // add
        EXPECT_EQ(4u, LogicOpOf(target));       // no-op
        EXPECT_EQ(0xF, target.RenderTargetWriteMask);
    }
}

// The engine's values come first, then the native ones they must become. Rows are filled by
// position, so a new field shifts the values after it.
struct BlendCase
{
    const char* name;
    uint8_t     src, dst, srcAlpha, dstAlpha, op, opAlpha, mask;
    bool        logicSupported;
    bool        blend, logic;
    // Compared only when logic is false, as logicOp is only when it is true; the unused side is 0.
    int         nativeSrc, nativeDst, nativeSrcAlpha, nativeDstAlpha, nativeOp;
    uint32_t    logicOp;
    int         nativeMask;
};

class D3D12BlendCases : public ::testing::TestWithParam<BlendCase> {};

TEST_P(D3D12BlendCases, FillTargetZeroFromTheTables)
{
    const BlendCase& c = GetParam();
    DeviceBlendState state;
    state.sourceState.srcBlend = c.src;
    state.sourceState.dstBlend = c.dst;
    state.sourceState.srcBlendAlpha = c.srcAlpha;
    state.sourceState.dstBlendAlpha = c.dstAlpha;
    state.sourceState.blendOp = c.op;
    state.sourceState.blendOpAlpha = c.opAlpha;
    state.sourceState.renderTargetWriteMask = c.mask;
    state.sourceState.alphaToMask = true;
    const D3D12_BLEND_DESC desc = FillBlendDesc(&state, c.logicSupported);
    EXPECT_TRUE(desc.AlphaToCoverageEnable);
    const D3D12_RENDER_TARGET_BLEND_DESC& target = desc.RenderTarget[0];
    EXPECT_EQ(c.blend, target.BlendEnable != FALSE);
    EXPECT_EQ(c.logic, target.LogicOpEnable != FALSE);
    if (c.logic)
    {
        EXPECT_EQ(c.logicOp, LogicOpOf(target));
    }
    else
    {
        // Factors are converted even when blending is off: OneZeroIsOff still expects 2 and 1, and
        // its operation 1 as native 2.
        EXPECT_EQ(c.nativeSrc, target.SrcBlend);
        EXPECT_EQ(c.nativeDst, target.DestBlend);
        EXPECT_EQ(c.nativeSrcAlpha, target.SrcBlendAlpha);
        EXPECT_EQ(c.nativeDstAlpha, target.DestBlendAlpha);
        EXPECT_EQ(c.nativeOp, target.BlendOp);
    }
    // Channels sit at other bits natively: in WriteMask 10 is red and blue, which become 1 + 4 =
    // 5. A mask of 15 would pass even if copied unchanged.
    EXPECT_EQ(c.nativeMask, target.RenderTargetWriteMask);
    // Only target 0 is filled.
    EXPECT_EQ(0, desc.RenderTarget[1].RenderTargetWriteMask);
    // No native blend factor is 0, so this shows a slot left zeroed, not one given the default,
    // whose source factor is 2.
    EXPECT_EQ(0, desc.RenderTarget[1].SrcBlend);
}

// Read across, AlphaBlending turns factors 5 and 10 into 5 and 6, alpha factors 1 and 0 into 2 and
// 1, and operation 0 into 1. The lambda names each test after its row, so names must be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, D3D12BlendCases, ::testing::Values(
    // One/Zero in both leaves blending off whatever the operation.
    BlendCase{ "OneZeroIsOff", 1, 0, 1, 0, 1, 0, 15, true, false, false, 2, 1, 2, 1, 2, 0, 15 },
    BlendCase{ "AlphaBlending", 5, 10, 1, 0, 0, 0, 15, true, true, false, 5, 6, 2, 1, 1, 0, 15 },
    // Colour factors in the alpha channel become their alpha counterparts.
    BlendCase{ "ColourFactorsInAlpha", 2, 3, 2, 3, 4, 3, 15, true, true, false, 9, 3, 7, 5, 5, 0, 15 },
    BlendCase{ "LogicOperation", 1, 0, 1, 0, 8, 0, 15, true, false, true, 0, 0, 0, 0, 0, 3, 15 },
    // Without logic operations the logical one blends by adding.
    BlendCase{ "LogicOperationUnsupported", 5, 10, 1, 0, 8, 0, 15, false, true, false, 5, 6, 2, 1, 1, 0, 15 },
    // Engine red is bit 3 and blue bit 1; natively red is 1 and blue 4.
    BlendCase{ "WriteMask", 1, 0, 1, 0, 0, 0, 10, true, false, false, 2, 1, 2, 1, 1, 0, 5 }),
    [](const ::testing::TestParamInfo<BlendCase>& info) { return std::string(info.param.name); });

struct RasterCase
{
    const char* name;
    int         cullMode;
    // Bits 0 to 2 each flip the winding, so 0x3 cancels out while 0x1 and 0x7 leave one flip; bit
    // 3 asks for wireframe.
    uint32_t    flags;
    // At -1 the state's cullMode decides; otherwise this replaces it, as in OverrideFront, where 1
    // wins over the state's 2 and gives native 2.
    int32_t     cullOverride;
    bool        counterClockwise;
    int         nativeCull;
    int         fill;
};

class D3D12RasterCases : public ::testing::TestWithParam<RasterCase> {};

TEST_P(D3D12RasterCases, WindingCullAndFill)
{
    const RasterCase& c = GetParam();
    DeviceRasterState state;
    state.sourceState.cullMode = c.cullMode;
    D3D12GraphicsPipelineKey key = MakeD3D12GraphicsPipelineKey();
    // The key holds a pointer to the state, which has to live until the description is filled.
    key.rasterState = &state;
    key.flags = c.flags;
    key.cullOverride = c.cullOverride;
    const D3D12_RASTERIZER_DESC desc = FillRasterizerDesc(key);
    // Flips count only while something is culled: NoCullingNoFlip sets bit 0 and still expects
    // clockwise.
    EXPECT_EQ(c.counterClockwise, desc.FrontCounterClockwise != FALSE);
    EXPECT_EQ(c.nativeCull, desc.CullMode);
    EXPECT_EQ(c.fill, desc.FillMode);
    EXPECT_TRUE(desc.DepthClipEnable && desc.MultisampleEnable);
}

INSTANTIATE_TEST_SUITE_P(Cases, D3D12RasterCases, ::testing::Values(
    RasterCase{ "TwoFlipsKeepClockwise", 2, 0x3, -1, false, 3, 3 },
    RasterCase{ "OneFlip", 2, 0x1, -1, true, 3, 3 },
    RasterCase{ "ThreeFlips", 2, 0x7, -1, true, 3, 3 },
    RasterCase{ "NoCullingNoFlip", 0, 0x1, -1, false, 1, 3 },
    RasterCase{ "OverrideFront", 2, 0, 1, false, 2, 3 },
    RasterCase{ "OverrideOff", 2, 0, 0, false, 1, 3 },
    RasterCase{ "WireframeFront", 1, 0x8, -1, false, 2, 2 },
    // The variant bits do not touch winding.
    RasterCase{ "VariantBits", 2, 0x70, -1, false, 3, 3 }),
    [](const ::testing::TestParamInfo<RasterCase>& info) { return std::string(info.param.name); });

// 3 + 1.9 is 4.9 and gives 4; -3 - 1.9 is -4.9 and gives -4, where rounding down would give -5.
TEST(D3D12RasterDesc, BiasesAddAndTheDepthBiasTruncates)
{
    DeviceRasterState state;
    state.sourceState.depthBias = 3;
    state.sourceState.slopeScaledDepthBias = 0.5f;
    D3D12GraphicsPipelineKey key = MakeD3D12GraphicsPipelineKey();
    key.rasterState = &state;
    key.depthBias = 1.9f;
    key.slopeScaledDepthBias = 0.25f;
    D3D12_RASTERIZER_DESC desc = FillRasterizerDesc(key);
    EXPECT_EQ(4, desc.DepthBias);
    EXPECT_FLOAT_EQ(0.75f, desc.SlopeScaledDepthBias);
    state.sourceState.depthBias = -3;
    key.depthBias = -1.9f;
    desc = FillRasterizerDesc(key);
    EXPECT_EQ(-4, desc.DepthBias);

    // The key still carries a depth bias of -1.9, yet 0 is expected: without a raster state the
    // key's depth bias is not applied.
    key.rasterState = nullptr;
    desc = FillRasterizerDesc(key);
    EXPECT_EQ(3, desc.FillMode);
    EXPECT_EQ(1, desc.CullMode);
    EXPECT_EQ(0, desc.DepthBias);
    EXPECT_TRUE(desc.DepthClipEnable);
    EXPECT_FALSE(desc.MultisampleEnable);
}

TEST(D3D12DepthStencilDesc, DefaultsThenTheStatesThroughTheTables)
{
    // Both states are optional. Without them depth and stencil testing are off, but the other
    // fields still hold valid native values, such as always (8) and keep (1).
    D3D12_DEPTH_STENCIL_DESC desc = FillDepthStencilDesc(nullptr, nullptr);
    EXPECT_FALSE(desc.DepthEnable);
    EXPECT_EQ(1, desc.DepthWriteMask);
    EXPECT_EQ(2, desc.DepthFunc);
    EXPECT_FALSE(desc.StencilEnable);
    EXPECT_EQ(0xFF, desc.StencilReadMask);
    EXPECT_EQ(8, desc.FrontFace.StencilFunc);
    EXPECT_EQ(1, desc.BackFace.StencilPassOp);

    DeviceDepthState depth;
    depth.sourceState.depthWrite = false;
    depth.sourceState.depthFunc = 5;   // greater
    DeviceStencilState stencil;
    stencil.sourceState.stencilEnable = true;
    stencil.sourceState.readMask = 0x0F;
    stencil.sourceState.writeMask = 0xF0;
    stencil.sourceState.stencilFuncFront = 3;      // equal
    stencil.sourceState.stencilPassOpFront = 2;    // replace
    stencil.sourceState.stencilFailOpFront = 7;    // decrement, wrapping
    stencil.sourceState.stencilZFailOpFront = 5;   // invert
    stencil.sourceState.stencilFuncBack = 0;       // disabled: always
    stencil.sourceState.stencilPassOpBack = 1;     // zero
    desc = FillDepthStencilDesc(&stencil, &depth);
    EXPECT_TRUE(desc.DepthEnable);
    EXPECT_EQ(0, desc.DepthWriteMask);
    EXPECT_EQ(5, desc.DepthFunc);
    EXPECT_TRUE(desc.StencilEnable);
    EXPECT_EQ(0x0F, desc.StencilReadMask);
    EXPECT_EQ(0xF0, desc.StencilWriteMask);
    // The operations set above each move up by one: 2 to 3, 7 to 8, 5 to 6 and 1 to 2. Comparison
    // 3 stays 3, while 0 becomes always, 8.
    EXPECT_EQ(3, desc.FrontFace.StencilFunc);
    EXPECT_EQ(3, desc.FrontFace.StencilPassOp);
    EXPECT_EQ(8, desc.FrontFace.StencilFailOp);
    EXPECT_EQ(6, desc.FrontFace.StencilDepthFailOp);
    EXPECT_EQ(8, desc.BackFace.StencilFunc);
    EXPECT_EQ(2, desc.BackFace.StencilPassOp);
}

// The type is the broad class a pipeline is built for; the topology is the exact form the command
// list draws. A native patch list of n control points is 32 + n, so triangles give 35 and quads
// 36, while strips have no patch form and give 0.
TEST(D3D12Topology, ByPrimitiveTypeAndTessellation)
{
    // Triangles, strip, quads, lines, line strip, points.
    const int types[] = { 3, 3, 3, 2, 2, 1 };
    const int topologies[] = { 4, 5, 4, 2, 3, 1 };
    const int patches[] = { 35, 0, 36, 34, 0, 33 };
    for (uint32_t type = 0; type < 6; ++type)
    {
        EXPECT_EQ(types[type], GetPrimitiveTopologyType(type)) << type;
        EXPECT_EQ(topologies[type], GetPrimitiveTopology(type, false)) << type;
        EXPECT_EQ(patches[type], GetPrimitiveTopology(type, true)) << type;
    }
    // 6 is the first value past the known types; out of range gives 0, undefined.
    EXPECT_EQ(0, GetPrimitiveTopologyType(6));
    EXPECT_EQ(0, GetPrimitiveTopology(99, false));
}

TEST(D3D12PipelineDesc, TheKeysProgramsTargetsAndTopologyReachTheDescription)
{
    const uint8_t vertexCode[] = {1, 2, 3}, hullCode[] = {4, 5};
    // The description points at these bytes and does not copy them, so the arrays have to outlive
    // it.
    const D3D12BytecodeRecord vertex = { vertexCode, sizeof(vertexCode) }, hull = { hullCode, sizeof(hullCode) };
    D3D12GraphicsPipelineKey key = MakeD3D12GraphicsPipelineKey();
    key.programs[0] = &vertex;
    key.targetFormats[0] = 28;
    key.targetFormats[2] = 29;
    key.depthFormat = 45;
    key.sampleCount = 4;
    key.primitiveType = 3;
    const D3D12_INPUT_ELEMENT_DESC element = { "POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA, 0 };
    const D3D12_INPUT_LAYOUT_DESC layout = { &element, 1 };

    D3D12_GRAPHICS_PIPELINE_STATE_DESC desc = FillGraphicsPipelineDesc(key, layout);
    EXPECT_EQ(vertexCode, desc.VS.pShaderBytecode);
    EXPECT_EQ(3u, desc.VS.BytecodeLength);
    EXPECT_EQ(nullptr, desc.PS.pShaderBytecode);
    EXPECT_EQ(2, desc.PrimitiveTopologyType);   // lines
    // Two formats are set: two targets, though one sits at index 2.
    EXPECT_EQ(2u, desc.NumRenderTargets);
    EXPECT_EQ(29, desc.RTVFormats[2]);
    EXPECT_EQ(45, desc.DSVFormat);
    EXPECT_EQ(4u, desc.SampleDesc.Count);
    EXPECT_EQ(0xFFFFFFFFu, desc.SampleMask);
    // Without a vertex declaration there is no input layout.
    EXPECT_EQ(0u, desc.InputLayout.NumElements);

    // A hull program makes the type patch although primitiveType is still 3, lines.
    key.programs[3] = &hull;
    // No VertexDeclaration lives at this address, so the fill must only test the pointer for null
    // and take the elements from layout.
    key.vertexDeclaration = reinterpret_cast<const VertexDeclaration*>(&element);
    desc = FillGraphicsPipelineDesc(key, layout);
    EXPECT_EQ(4, desc.PrimitiveTopologyType);   // patch
    EXPECT_EQ(hullCode, desc.HS.pShaderBytecode);
    EXPECT_EQ(1u, desc.InputLayout.NumElements);
}
}

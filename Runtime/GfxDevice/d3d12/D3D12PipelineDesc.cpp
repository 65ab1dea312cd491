/*
 * Translates a pipeline key and the engine states it points to into the native description of a
 * graphics pipeline. FillGraphicsPipelineDesc is the whole path: it calls the blend, rasterizer
 * and depth-stencil fillers, then adds the shaders, topology type and target formats. Engine
 * numbers are turned into native ones through tables in engine order, and a number past a table's
 * end gives a fallback. Each description is zeroed first, and a null state gives fixed defaults.
 * Nothing here is kept between calls, but the result borrows the key's root signature and shader
 * bytes, which must outlive its use.
 */
#include "Runtime/GfxDevice/d3d12/D3D12PipelineDesc.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/d3d12/GpuProgramsD3D12.h"

#include <cstring>

namespace
{
// Engine blend factors: Zero, One, DstColor, SrcColor, OneMinusDstColor, SrcAlpha,
// OneMinusSrcColor, DstAlpha, OneMinusDstAlpha, SrcAlphaSaturate, OneMinusSrcAlpha.
const D3D12_BLEND kColorFactors[] = {
    D3D12_BLEND_ZERO, D3D12_BLEND_ONE, D3D12_BLEND_DEST_COLOR, D3D12_BLEND_SRC_COLOR, D3D12_BLEND_INV_DEST_COLOR,
    D3D12_BLEND_SRC_ALPHA, D3D12_BLEND_INV_SRC_COLOR, D3D12_BLEND_DEST_ALPHA, D3D12_BLEND_INV_DEST_ALPHA,
    D3D12_BLEND_SRC_ALPHA_SAT, D3D12_BLEND_INV_SRC_ALPHA,
};
// Colour factors have no place in the alpha channel: each becomes its alpha counterpart.
const D3D12_BLEND kAlphaFactors[] = {
    D3D12_BLEND_ZERO, D3D12_BLEND_ONE, D3D12_BLEND_DEST_ALPHA, D3D12_BLEND_SRC_ALPHA, D3D12_BLEND_INV_DEST_ALPHA,
    D3D12_BLEND_SRC_ALPHA, D3D12_BLEND_INV_SRC_ALPHA, D3D12_BLEND_DEST_ALPHA, D3D12_BLEND_INV_DEST_ALPHA,
    D3D12_BLEND_SRC_ALPHA_SAT, D3D12_BLEND_INV_SRC_ALPHA,
};
// Indexed by the engine's blend operation: 0 add, 1 subtract, 2 reverse subtract, 3 min, 4 max.
// Larger values miss the table, the logic operations among them.
const D3D12_BLEND_OP kBlendOps[] = {
    D3D12_BLEND_OP_ADD, D3D12_BLEND_OP_SUBTRACT, D3D12_BLEND_OP_REV_SUBTRACT, D3D12_BLEND_OP_MIN, D3D12_BLEND_OP_MAX,
};
// Engine blend operations 5 to 20 stand for the sixteen native logic operations 0 to 15, in the
// same order.
const uint8_t kFirstLogicOp = 5;
const uint8_t kLastLogicOp = 20;
// Engine compare functions: Disabled, Never, Less, Equal, LessEqual, Greater, NotEqual,
// GreaterEqual, Always.
const D3D12_COMPARISON_FUNC kCompare[] = {
    D3D12_COMPARISON_FUNC_ALWAYS, D3D12_COMPARISON_FUNC_NEVER, D3D12_COMPARISON_FUNC_LESS, D3D12_COMPARISON_FUNC_EQUAL,
    D3D12_COMPARISON_FUNC_LESS_EQUAL, D3D12_COMPARISON_FUNC_GREATER, D3D12_COMPARISON_FUNC_NOT_EQUAL,
    D3D12_COMPARISON_FUNC_GREATER_EQUAL, D3D12_COMPARISON_FUNC_ALWAYS,
};
// Indexed by the key's primitiveType. The pipeline needs only the broad class, so lists and strips
// share an entry; quads (2) count as triangles.
const D3D12_PRIMITIVE_TOPOLOGY_TYPE kTopologyTypes[] = {
    D3D12_PRIMITIVE_TOPOLOGY_TYPE_TRIANGLE, D3D12_PRIMITIVE_TOPOLOGY_TYPE_TRIANGLE, D3D12_PRIMITIVE_TOPOLOGY_TYPE_TRIANGLE,
    D3D12_PRIMITIVE_TOPOLOGY_TYPE_LINE, D3D12_PRIMITIVE_TOPOLOGY_TYPE_LINE, D3D12_PRIMITIVE_TOPOLOGY_TYPE_POINT,
};
// The exact topology for the draw, in the same order as kTopologyTypes. The two tables must agree
// in class, or the draw would not match its pipeline. Quads go out as a triangle list.
const D3D_PRIMITIVE_TOPOLOGY kTopologies[] = {
    D3D_PRIMITIVE_TOPOLOGY_TRIANGLELIST, D3D_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP, D3D_PRIMITIVE_TOPOLOGY_TRIANGLELIST,
    D3D_PRIMITIVE_TOPOLOGY_LINELIST, D3D_PRIMITIVE_TOPOLOGY_LINESTRIP, D3D_PRIMITIVE_TOPOLOGY_POINTLIST,
};
// Each primitive becomes a patch with as many control points as it has corners, so a quad has 4.
// Strips have no such form and stay undefined.
const D3D_PRIMITIVE_TOPOLOGY kPatchTopologies[] = {
    D3D_PRIMITIVE_TOPOLOGY_3_CONTROL_POINT_PATCHLIST, D3D_PRIMITIVE_TOPOLOGY_UNDEFINED, D3D_PRIMITIVE_TOPOLOGY_4_CONTROL_POINT_PATCHLIST,
    D3D_PRIMITIVE_TOPOLOGY_2_CONTROL_POINT_PATCHLIST, D3D_PRIMITIVE_TOPOLOGY_UNDEFINED, D3D_PRIMITIVE_TOPOLOGY_1_CONTROL_POINT_PATCHLIST,
};

// The table's size is deduced, so adding an entry widens the accepted range by itself. The index
// is unsigned: a negative number converted to it becomes huge and takes the fallback.
template<class T, size_t N>
T Lookup(const T (&table)[N], unsigned index, T fallback)
{
    return index < N ? table[index] : fallback;
}

// The native operations have the same order but start at 1, so Replace, 2 here, becomes 3.
// Anything from 8 up keeps the stencil value.
D3D12_STENCIL_OP StencilOp(uint8_t op)
{
    // Keep, Zero, Replace, IncrementSaturate, DecrementSaturate, Invert, IncrementWrap, DecrementWrap.
    return op < 8 ? static_cast<D3D12_STENCIL_OP>(op + 1) : D3D12_STENCIL_OP_KEEP;
}

// A null record gives a null pointer and length 0, which the runtime reads as a stage without a
// shader. The bytes are not copied, so the record's data must stay alive while the description is
// used.
D3D12_SHADER_BYTECODE Bytecode(const D3D12BytecodeRecord* record)
{
    D3D12_SHADER_BYTECODE code = {};
    if (record != nullptr)
    {
        code.pShaderBytecode = record->data;
        code.BytecodeLength = record->size;
    }
    return code;
}

// Gives 1 when an odd number of the low three bits is set: 0x3 gives 0, 0x7 gives 1. Higher bits
// are ignored.
int Parity(uint32_t bits)
{
    return static_cast<int>(((bits >> 0) ^ (bits >> 1) ^ (bits >> 2)) & 1);
}
}

D3D12GraphicsPipelineKey MakeD3D12GraphicsPipelineKey()
{
    D3D12GraphicsPipelineKey key;
    // Clears every byte, the named padding included, so that keys can be compared as raw memory.
    std::memset(&key, 0, sizeof(key));
    // Zero would be an override that turns culling off, so "no override" needs its own value.
    key.cullOverride = -1;
    return key;
}

D3D12_BLEND_DESC FillBlendDesc(const DeviceBlendState* state, bool logicOpsSupported)
{
    D3D12_BLEND_DESC desc;
    // Leaves IndependentBlendEnable false, which makes the runtime apply RenderTarget[0] to all
    // targets. That is why the path for a real state fills only that entry.
    std::memset(&desc, 0, sizeof(desc));
    // Without a state the source replaces the destination and all channels are written. Blending
    // itself stays off from the zeroing.
    if (state == nullptr)
    {
        for (D3D12_RENDER_TARGET_BLEND_DESC& target : desc.RenderTarget)
        {
            target.SrcBlend = target.SrcBlendAlpha = D3D12_BLEND_ONE;
            target.DestBlend = target.DestBlendAlpha = D3D12_BLEND_ZERO;
            target.BlendOp = target.BlendOpAlpha = D3D12_BLEND_OP_ADD;
            target.LogicOp = D3D12_LOGIC_OP_NOOP;
            target.RenderTargetWriteMask = D3D12_COLOR_WRITE_ENABLE_ALL;
        }
        return desc;
    }
    const GfxBlendState& source = state->sourceState;
    desc.AlphaToCoverageEnable = source.alphaToMask ? TRUE : FALSE;
    D3D12_RENDER_TARGET_BLEND_DESC& target = desc.RenderTarget[0];
    // Operation 7 becomes logic operation 2 when the hardware has them. BlendEnable stays false on
    // this path, because the runtime does not allow blending and logic operations together on a
    // target.
    if (source.blendOp >= kFirstLogicOp && source.blendOp <= kLastLogicOp && logicOpsSupported)
    {
        target.LogicOpEnable = TRUE;
        // The runtime's header names only the first five of the sixteen operations.
        const uint32_t logicOp = static_cast<uint32_t>(source.blendOp - kFirstLogicOp);
        static_assert(sizeof(target.LogicOp) == sizeof(logicOp), "logic operations are 32-bit");
        // Copying the bytes stores a value such as 15, from operation 20, without needing an
        // enumerator for it.
        std::memcpy(&target.LogicOp, &logicOp, sizeof(logicOp));
    }
    else
    {
        target.BlendEnable = source.srcBlend == 1 && source.dstBlend == 0 && source.srcBlendAlpha == 1 && source.dstBlendAlpha == 0 ? FALSE : TRUE;
        // A factor number past the tables falls back to One for the source and Zero for the
        // destination, which together mean a plain overwrite.
        target.SrcBlend = Lookup(kColorFactors, source.srcBlend, D3D12_BLEND_ONE);
        target.DestBlend = Lookup(kColorFactors, source.dstBlend, D3D12_BLEND_ZERO);
        target.SrcBlendAlpha = Lookup(kAlphaFactors, source.srcBlendAlpha, D3D12_BLEND_ONE);
        target.DestBlendAlpha = Lookup(kAlphaFactors, source.dstBlendAlpha, D3D12_BLEND_ZERO);
        // The logical operations blend by adding where the hardware has no logic operations.
        target.BlendOp = Lookup(kBlendOps, source.blendOp, D3D12_BLEND_OP_ADD);
        target.BlendOpAlpha = Lookup(kBlendOps, source.blendOpAlpha, D3D12_BLEND_OP_ADD);
    }
    const uint8_t mask = source.renderTargetWriteMask;
    // The engine's mask runs the other way from the native one: red is 8 and alpha 1 here, red 1
    // and alpha 8 there. A mask of 14 (red, green, blue) therefore becomes 7, so the value cannot
    // be passed straight through.
    target.RenderTargetWriteMask = static_cast<UINT8>(((mask & 8) ? D3D12_COLOR_WRITE_ENABLE_RED : 0) | ((mask & 4) ? D3D12_COLOR_WRITE_ENABLE_GREEN : 0) |
                                                      ((mask & 2) ? D3D12_COLOR_WRITE_ENABLE_BLUE : 0) | ((mask & 1) ? D3D12_COLOR_WRITE_ENABLE_ALPHA : 0));
    return desc;
}

D3D12_RASTERIZER_DESC FillRasterizerDesc(const D3D12GraphicsPipelineKey& key)
{
    D3D12_RASTERIZER_DESC desc;
    std::memset(&desc, 0, sizeof(desc));
    // Without a raster state the key's bias, cull override and flags are not read.
    if (key.rasterState == nullptr)
    {
        desc.FillMode = D3D12_FILL_MODE_SOLID;
        desc.CullMode = D3D12_CULL_MODE_NONE;
        desc.DepthClipEnable = TRUE;
        return desc;
    }
    const GfxRasterState& source = key.rasterState->sourceState;
    // Each of the three conditions reverses the winding, so two of them cancel out: flags 0x1 or
    // 0x7 flip the front face, 0x3 leaves it.
    desc.FrontCounterClockwise = source.cullMode != 0 && Parity(key.flags & D3D12GraphicsPipelineKey::kFlipWindingMask) == 1 ? TRUE : FALSE;
    // The two biases are added before the conversion to an integer, so their fractions count
    // together. The cast then cuts toward zero: 2.7 gives 2 and -2.7 gives -2.
    desc.DepthBias = static_cast<INT>(static_cast<double>(source.depthBias) + static_cast<double>(key.depthBias));
    desc.SlopeScaledDepthBias = static_cast<float>(static_cast<double>(source.slopeScaledDepthBias) + static_cast<double>(key.slopeScaledDepthBias));
    desc.DepthClipEnable = TRUE;
    desc.MultisampleEnable = TRUE;
    desc.FillMode = (key.flags & D3D12GraphicsPipelineKey::kWireframe) != 0 ? D3D12_FILL_MODE_WIREFRAME : D3D12_FILL_MODE_SOLID;
    // An override of 0 is a real one and turns culling off; only -1 falls back to the state's
    // mode.
    const int cull = key.cullOverride != -1 ? key.cullOverride : source.cullMode;
    desc.CullMode = cull == 1 ? D3D12_CULL_MODE_FRONT : cull == 2 ? D3D12_CULL_MODE_BACK : D3D12_CULL_MODE_NONE;
    return desc;
}

D3D12_DEPTH_STENCIL_DESC FillDepthStencilDesc(const DeviceStencilState* stencil, const DeviceDepthState* depth)
{
    D3D12_DEPTH_STENCIL_DESC desc;
    std::memset(&desc, 0, sizeof(desc));
    // These values stand when a state is null. They have to be written out because the native
    // comparison functions and stencil operations start at 1, so the zero from the memset names
    // none of them.
    desc.DepthWriteMask = D3D12_DEPTH_WRITE_MASK_ALL;
    desc.DepthFunc = D3D12_COMPARISON_FUNC_LESS;
    desc.StencilReadMask = desc.StencilWriteMask = 0xFF;
    for (D3D12_DEPTH_STENCILOP_DESC* face : {&desc.FrontFace, &desc.BackFace})
    {
        face->StencilFailOp = face->StencilDepthFailOp = face->StencilPassOp = D3D12_STENCIL_OP_KEEP;
        face->StencilFunc = D3D12_COMPARISON_FUNC_ALWAYS;
    }
    if (depth != nullptr)
    {
        // The test is on whenever there is a depth state. An engine function of Disabled maps to
        // Always, so every fragment passes while depthWrite still decides about writing.
        desc.DepthEnable = TRUE;
        desc.DepthWriteMask = depth->sourceState.depthWrite ? D3D12_DEPTH_WRITE_MASK_ALL : D3D12_DEPTH_WRITE_MASK_ZERO;
        // Going through a signed byte turns -1 into the largest unsigned number, which is past the
        // table and gives Always.
        desc.DepthFunc = Lookup(kCompare, static_cast<unsigned>(static_cast<int8_t>(depth->sourceState.depthFunc)), D3D12_COMPARISON_FUNC_ALWAYS);
    }
    if (stencil != nullptr)
    {
        const GfxStencilState& source = stencil->sourceState;
        desc.StencilEnable = source.stencilEnable ? TRUE : FALSE;
        // Both faces share one pair of masks; only the functions and operations below differ by
        // face.
        desc.StencilReadMask = source.readMask;
        desc.StencilWriteMask = source.writeMask;
        desc.FrontFace.StencilFunc = Lookup(kCompare, source.stencilFuncFront, D3D12_COMPARISON_FUNC_ALWAYS);
        desc.FrontFace.StencilPassOp = StencilOp(source.stencilPassOpFront);
        desc.FrontFace.StencilFailOp = StencilOp(source.stencilFailOpFront);
        desc.FrontFace.StencilDepthFailOp = StencilOp(source.stencilZFailOpFront);
        desc.BackFace.StencilFunc = Lookup(kCompare, source.stencilFuncBack, D3D12_COMPARISON_FUNC_ALWAYS);
        desc.BackFace.StencilPassOp = StencilOp(source.stencilPassOpBack);
        desc.BackFace.StencilFailOp = StencilOp(source.stencilFailOpBack);
        desc.BackFace.StencilDepthFailOp = StencilOp(source.stencilZFailOpBack);
    }
    return desc;
}

// Unlike most lookups here, an unknown type (6 or more) has no drawable default and gives
// undefined.
D3D12_PRIMITIVE_TOPOLOGY_TYPE GetPrimitiveTopologyType(uint32_t primitiveType)
{
    return Lookup(kTopologyTypes, primitiveType, D3D12_PRIMITIVE_TOPOLOGY_TYPE_UNDEFINED);
}

D3D_PRIMITIVE_TOPOLOGY GetPrimitiveTopology(uint32_t primitiveType, bool tessellated)
{
    // Must be asked with tessellation exactly when the pipeline has a hull or domain shader, since
    // FillGraphicsPipelineDesc then sets the patch type.
    return tessellated ? Lookup(kPatchTopologies, primitiveType, D3D_PRIMITIVE_TOPOLOGY_UNDEFINED)
                       : Lookup(kTopologies, primitiveType, D3D_PRIMITIVE_TOPOLOGY_UNDEFINED);
}

D3D12_GRAPHICS_PIPELINE_STATE_DESC FillGraphicsPipelineDesc(const D3D12GraphicsPipelineKey& key, const D3D12_INPUT_LAYOUT_DESC& inputLayout)
{
    D3D12_GRAPHICS_PIPELINE_STATE_DESC desc;
    std::memset(&desc, 0, sizeof(desc));
    // A plain pointer copy that takes no reference, so the key's owner must keep the root
    // signature alive.
    desc.pRootSignature = key.rootSignature;
    desc.VS = Bytecode(key.programs[0]);
    desc.PS = Bytecode(key.programs[1]);
    desc.GS = Bytecode(key.programs[2]);
    desc.HS = Bytecode(key.programs[3]);
    desc.DS = Bytecode(key.programs[4]);
    desc.BlendState = FillBlendDesc(key.blendState, GetGraphicsCaps().hasBlendLogicOps);
    desc.SampleMask = 0xFFFFFFFF;
    desc.RasterizerState = FillRasterizerDesc(key);
    desc.DepthStencilState = FillDepthStencilDesc(key.stencilState, key.depthState);
    // Without a vertex declaration the argument is ignored and the layout stays empty, as for a
    // vertex shader that reads no vertex inputs.
    if (key.vertexDeclaration != nullptr)
        desc.InputLayout = inputLayout;
    desc.IBStripCutValue = D3D12_INDEX_BUFFER_STRIP_CUT_VALUE_DISABLED;
    // Either tessellation stage is enough to make the input patches, and the key's primitive type
    // then plays no part.
    desc.PrimitiveTopologyType = key.programs[3] != nullptr || key.programs[4] != nullptr ? D3D12_PRIMITIVE_TOPOLOGY_TYPE_PATCH
                                                                                          : GetPrimitiveTopologyType(key.primitiveType);
    for (int i = 0; i < D3D12GraphicsPipelineKey::kTargetCount; ++i)
    {
        desc.RTVFormats[i] = static_cast<DXGI_FORMAT>(key.targetFormats[i]);
        if (key.targetFormats[i] != 0)
            ++desc.NumRenderTargets;
    }
    desc.DSVFormat = static_cast<DXGI_FORMAT>(key.depthFormat);
    // A fresh key holds 0 here, which is no valid count. The caller has to set it, to 1 for a
    // target without multisampling.
    desc.SampleDesc.Count = key.sampleCount;
    desc.SampleDesc.Quality = 0;
    return desc;
}

#pragma once

// The graphics pipeline a draw needs, as a key of raw bytes (equal engine states give equal keys:
// they appear as the device's state handles), and the native description a pipeline state is
// made from. The key's layout is fixed here for 64-bit pointers, its padding named and zeroed.

#include "External/D3D12/D3D12.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

struct D3D12BytecodeRecord;
class VertexDeclaration;

struct D3D12GraphicsPipelineKey
{
    enum { kStageCount = 5, kTargetCount = 8 };
    enum Flags : uint32_t
    {
        kFlipWindingMask = 0x7,         // three conditions; their parity flips the front face
        kWireframe = 0x8,
        kLayoutVariantShift = 4,        // bits 4 to 6: the input-layout variant
        kLayoutVariantMask = 0x70,
    };

    ID3D12RootSignature*       rootSignature;
    const D3D12BytecodeRecord* programs[kStageCount];   // vertex, pixel, geometry, hull, domain
    uint32_t                   targetFormats[kTargetCount];   // 0: no target
    uint32_t                   depthFormat;             // 0: none
    uint32_t                   padding;                 // always 0
    const VertexDeclaration*   vertexDeclaration;
    const DeviceBlendState*    blendState;
    const DeviceRasterState*   rasterState;
    const DeviceDepthState*    depthState;
    const DeviceStencilState*  stencilState;
    uint32_t                   sampleCount;
    uint32_t                   primitiveType;           // 0 triangles, 1 strip, 2 quads, 3 lines, 4 line strip, 5 points
    float                      depthBias;               // added to the raster state's
    float                      slopeScaledDepthBias;
    int32_t                    cullOverride;            // -1: the raster state's
    uint32_t                   flags;
};
static_assert(sizeof(D3D12GraphicsPipelineKey) == 152, "the pipeline key has no padding but its own");

// A key of zeroes but for no cull override.
D3D12GraphicsPipelineKey MakeD3D12GraphicsPipelineKey();

D3D12_BLEND_DESC          FillBlendDesc(const DeviceBlendState* state, bool logicOpsSupported);
D3D12_RASTERIZER_DESC     FillRasterizerDesc(const D3D12GraphicsPipelineKey& key);
D3D12_DEPTH_STENCIL_DESC  FillDepthStencilDesc(const DeviceStencilState* stencil, const DeviceDepthState* depth);
D3D12_PRIMITIVE_TOPOLOGY_TYPE GetPrimitiveTopologyType(uint32_t primitiveType);
// The draw's topology: patch lists of 3, 4, 2 and 1 points with tessellation (none for strips).
D3D_PRIMITIVE_TOPOLOGY    GetPrimitiveTopology(uint32_t primitiveType, bool tessellated);
// The whole description; inputLayout is the key's vertex declaration's elements for its variant
// (empty without one). Logic operations follow the capability record.
D3D12_GRAPHICS_PIPELINE_STATE_DESC FillGraphicsPipelineDesc(const D3D12GraphicsPipelineKey& key, const D3D12_INPUT_LAYOUT_DESC& inputLayout);

#pragma once

// What the software device shows of itself: the immediate context's bindings and call counts,
// the bytes and uploads of buffers, the elements of input layouts and the objects a device made.
// The runtime's own view, as a graphics debugger would show it; null for objects of no
// software device.

#include "External/D3D11/D3D11.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

enum SoftwareShaderStage { kSoftwareVS = 0, kSoftwarePS, kSoftwareGS, kSoftwareHS, kSoftwareDS, kSoftwareCS, kSoftwareStageCount };

const int kSoftwareResourceSlots = 128;
const int kSoftwareSamplerSlots = 16;
const int kSoftwareRenderTargetSlots = 8;

// One draw as the context received it.
struct SoftwareDraw
{
    std::string call;                   // "Draw", "DrawIndexed", "DrawInstanced"
    UINT count;                         // vertices or indices
    UINT start;                         // first vertex or index
    int  baseVertex;
    UINT instances;
    D3D11_PRIMITIVE_TOPOLOGY topology;
    ID3D11Buffer* indexBuffer;
    // What it drew into and with: render target 0, viewport 0 (all zero without one) and the
    // pixel stage's view 0.
    ID3D11RenderTargetView* renderTarget;
    D3D11_VIEWPORT viewport;
    ID3D11ShaderResourceView* pixelResource;
};

// One dispatch: its thread-group counts and the compute shader bound.
struct SoftwareDispatch
{
    UINT x, y, z;
    ID3D11DeviceChild* shader;
};

struct SoftwareContextRecord
{
    std::map<std::string, int> calls;     // by method name ("VSSetConstantBuffers", "Map", ...)
    ID3D11InputLayout* inputLayout = nullptr;
    D3D11_PRIMITIVE_TOPOLOGY topology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
    ID3D11Buffer* vertexBuffers[D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT] = {};
    UINT vertexStrides[D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT] = {};
    UINT vertexOffsets[D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT] = {};
    ID3D11DeviceChild* shaders[kSoftwareStageCount] = {};
    ID3D11Buffer* constantBuffers[kSoftwareStageCount][D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT] = {};
    ID3D11BlendState* blendState = nullptr;
    float blendFactor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    UINT sampleMask = 0xFFFFFFFFu;
    ID3D11DepthStencilState* depthStencilState = nullptr;
    UINT stencilRef = 0;
    ID3D11RasterizerState* rasterizerState = nullptr;
    std::vector<D3D11_VIEWPORT> viewports;
    std::vector<D3D11_RECT> scissorRects;
    ID3D11Buffer* indexBuffer = nullptr;
    DXGI_FORMAT indexFormat = DXGI_FORMAT_UNKNOWN;
    UINT indexOffset = 0;
    ID3D11ShaderResourceView* shaderResources[kSoftwareStageCount][kSoftwareResourceSlots] = {};
    ID3D11SamplerState* samplers[kSoftwareStageCount][kSoftwareSamplerSlots] = {};
    ID3D11RenderTargetView* renderTargets[kSoftwareRenderTargetSlots] = {};
    ID3D11DepthStencilView* depthStencil = nullptr;
    std::vector<SoftwareDraw> draws;
    ID3D11UnorderedAccessView* computeUnorderedAccess[D3D11_PS_CS_UAV_REGISTER_COUNT] = {};
    ID3D11UnorderedAccessView* pixelUnorderedAccess[D3D11_PS_CS_UAV_REGISTER_COUNT] = {};
    ID3D11Buffer* streamOutTargets[D3D11_SO_BUFFER_SLOT_COUNT] = {};
    UINT streamOutOffsets[D3D11_SO_BUFFER_SLOT_COUNT] = {};
    // Per draw, the stream-output target 0 bound while it ran (null: none).
    std::vector<ID3D11Buffer*> drawStreamOutTargets;
    std::vector<SoftwareDispatch> dispatches;
    D3D11_MAP lastMapType = D3D11_MAP_READ;     // of the last map the runtime granted
    int refusedCalls = 0;               // calls the runtime refused (what its debug layer reports)

    int CallCount(const char* name) const
    {
        const auto found = calls.find(name);
        return found != calls.end() ? found->second : 0;
    }
};

// Distinct objects a device has made in its life, by kind.
struct SoftwareDeviceCounts
{
    int buffers = 0;
    int blendStates = 0;
    int depthStencilStates = 0;
    int rasterizerStates = 0;
    int inputLayouts = 0;
    int shaders = 0;
    int queries = 0;
    int textures = 0;
    int views = 0;
    int samplerStates = 0;
};

struct SoftwareInputElement
{
    std::string semanticName;
    UINT semanticIndex;
    DXGI_FORMAT format;
    UINT inputSlot;
    UINT offset;
};

const SoftwareContextRecord* GetSoftwareContextRecord(ID3D11DeviceContext* context);
const SoftwareDeviceCounts* GetSoftwareDeviceCounts(ID3D11Device* device);
// A buffer's bytes and how often a map of it was closed (an upload).
const std::vector<uint8_t>* GetSoftwareBufferBytes(ID3D11Buffer* buffer);
int GetSoftwareBufferUploadCount(ID3D11Buffer* buffer);
// A texture subresource's bytes (tightly packed rows); null for an index past the last one or a
// resource of no software device.
const std::vector<uint8_t>* GetSoftwareTextureBytes(ID3D11Resource* texture, UINT subresource);
// The pool tile a tile of a tiled texture (counted in resource order) maps to; -1 when unmapped
// or out of range. The pool its tiles map into, null while none does.
int64_t GetSoftwareTileMapping(ID3D11Resource* texture, UINT tile);
ID3D11Buffer* GetSoftwareTilePool(ID3D11Resource* texture);
const std::vector<SoftwareInputElement>* GetSoftwareInputLayoutElements(ID3D11InputLayout* layout);
// How many GetData polls an ended query of the device answers "not ready" (0: ready at once),
// as a slow GPU would.
void SetSoftwareQueryPollsUntilReady(ID3D11Device* device, int polls);
// The device's GPU clock: ticks per second (what disjoint queries answer), and the ticks it
// advances at each timestamp query's End (it starts at one step). Defaults: 1 GHz, 1000 ticks.
void SetSoftwareGpuClock(ID3D11Device* device, uint64_t frequency, uint64_t ticksPerTimestamp);
// While set, GetData of every query fails with DXGI_ERROR_DEVICE_REMOVED, as after a lost device.
void SetSoftwareQueryResultsFail(ID3D11Device* device, bool fail);
// The bytes a stream-output shader writes per vertex to slot 0; 0 for other shaders.
UINT GetSoftwareStreamOutputStride(ID3D11GeometryShader* shader);
// The hidden counter of an append or counter view; 0 for any other view.
UINT GetSoftwareUnorderedAccessCounter(ID3D11UnorderedAccessView* view);
// The debug name set through the private data (WKPDID_D3DDebugObjectName), "" without one.
std::string GetSoftwareDebugName(ID3D11DeviceChild* object);

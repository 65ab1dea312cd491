// 10,000 small draws a frame on the Direct3D 12 runtime, each a triangle of three vertices from
// one vertex buffer with the blit programs: through the engine's device (its programs, the
// pipeline found through its caches, the draw state applied for every draw) against the same
// draws recorded bare on one command list by a renderer that sets its one pipeline, root
// signature and tables once and then only the vertex buffer and the draw. The frames' work is
// submitted and waited for outside the timing: the rates are of recording.

#include "Benchmarks/Common/Against.h"
#include "Benchmarks/Common/BareD3D12.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/d3d12/D3D12BuiltinShaders.h"
#include "Runtime/GfxDevice/d3d12/D3D12Fence.h"
#include "Runtime/GfxDevice/d3d12/D3D12GfxDevice.h"
#include "Runtime/GfxDevice/d3d12/D3D12Library.h"
#include "Runtime/GfxDevice/d3d12/D3D12Quad.h"
#include "Runtime/GfxDevice/d3d12/D3D12RootSignature.h"
#include "Runtime/GfxDevice/d3d12/D3D12Utils.h"
#include "Runtime/GfxDevice/d3d12/GraphicsCapsD3D12.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Both benchmarks record this same number of draws in each iteration, at the same target size and
// from the same triangle, so their rates compare draw for draw. One goes through a D3D12GfxDevice
// with its programs, vertex declaration and render targets, the other through a command list whose
// pipeline is built here by hand to match. In each, the timer is paused after the last draw, the
// recorded work is submitted and waited for, and the timer runs again for the next frame.
const int kDraws = 10000;
// At this size the triangle's legs of 0.02 in clip space come to 0.02 / 2 * 320 = 3.2 pixels
// across and 0.02 / 2 * 240 = 2.4 pixels up, so pixel work stays tiny beside the cost of the draw
// calls.
const int kWidth = 320;
const int kHeight = 240;
// Only the address is used, passed to SetVideoMode as the window; the value is not read here.
int gWindowStandIn;

// A triangle of a few pixels in the lower left corner: position (xyz) and texture coordinate.
const float kTriangle[3][5] = {
    {-1.0f, -1.0f, 0.5f, 0.0f, 0.0f},
    {-0.98f, -1.0f, 0.5f, 1.0f, 0.0f},
    {-1.0f, -0.98f, 0.5f, 0.0f, 1.0f},
};

// Wraps a built-in shader's bytecode in the form CreateGpuProgram takes: a five-byte header that
// carries the view and sampler counts, then the bytecode itself. The caller owns the program and
// gives it back through DestroyGpuProgram.
GpuProgram* MakeProgram(D3D12GfxDevice& device, int type, int builtin, uint8_t views, uint8_t samplers)
{
    const D3D12ShaderBytecode code = GetBuiltinShaderBytecode(builtin);
    // The vertex program passes 0 and 0 and gets {1, 0, 0, 0, 0}; the pixel program passes 1 and 1
    // and gets {1, 1, 0, 1, 0}. The counts must agree with what the shader reads, as the bare
    // renderer's root signature key also does.
    std::vector<uint8_t> data = {1, views, 0, samplers, 0};
    data.insert(data.end(), code.data, code.data + code.size);
    CreateGpuProgramOutput output;
    return device.CreateGpuProgram(type, data.data(), data.size(), output);
}

void BM_SmallDrawsThroughTheDevice(benchmark::State& state)
{
    // The string is the name BENCHMARK registers for the other function, which is the function's
    // own name, so renaming that function means changing it here too.
    TolvaBench::MeasureAgainst(state, "BM_SmallDrawsRecordedBare");
    if (!InitializeD3D12())
    {
        // Nothing has been set up yet on this path, so returning before TextureIdMap::Initialize
        // leaves nothing to undo.
        state.SkipWithError("no Direct3D 12 device");
        return;
    }
    InitD3D12GraphicsCaps(GetGraphicsCaps());
    TextureIdMap::Initialize();
    {
        // The inner block ends the device's life before TextureIdMap::Uninitialize runs; the
        // device hands out texture IDs, so the map has to outlast it.
        std::unique_ptr<D3D12GfxDevice> device(new D3D12GfxDevice());
        device->SetVideoMode(&gWindowStandIn, kWidth, kHeight, kWidth, kHeight, 60, false, false, 0, 0);
        // The draws go to a colour surface of their own, not to the back buffer, with the same
        // width and height as the bare renderer's target.
        RenderSurfaceHandle target = device->CreateRenderColorSurface(device->CreateTextureID(), kWidth, kHeight, 1, 1, kTexDim2D, 0, 0);
        // Stages other than vertex and fragment stay null, which is why the clean-up loop tests
        // each entry before destroying it.
        GpuProgram* programs[GfxDevice::kShaderStageCount] = {};
        programs[kShaderVertex] = MakeProgram(*device, kShaderGpuProgramDX11VertexSM50, kD3D12BuiltinBlitVertex, 0, 0);
        programs[kShaderFragment] = MakeProgram(*device, kShaderGpuProgramDX11PixelSM50, kD3D12BuiltinBlitPixel, 1, 1);
        // Both arrays are all null: no stage is given parameters or constant values, so the draws
        // carry no constants.
        const GpuProgramParameters* const params[GfxDevice::kShaderStageCount] = {};
        const uint8_t* const values[GfxDevice::kShaderStageCount] = {};
        device->SetShaders(programs, params, values);
        // The declaration comes from the quad's layout, so kTriangle has to keep that layout:
        // three floats of position, then two of texture coordinate.
        VertexDeclaration* declaration = device->GetVertexDeclaration(GetQuadVertexLayout());
        GfxBuffer* vertices = device->CreateVertexBuffer();
        // The buffer is filled once, before the loop, with 3 vertices * 5 floats * 4 bytes = 60
        // bytes. The draws only read it.
        device->UpdateBuffer(vertices, kGfxBufferModeImmutable, 0, sizeof(kTriangle), kTriangle, 0);
        VertexStreamSource stream;
        stream.buffer = vertices;
        // One row of kTriangle is one vertex, 5 * 4 = 20 bytes, so the stride follows the array if
        // its row length changes.
        stream.stride = sizeof(kTriangle[0]);
        DrawBuffersRange range;
        range.vertexCount = 3;
        GfxRenderTargetSetup setup;
        setup.color[0] = target;
        // The depth surface is the back buffer's, borrowed for the off-screen colour target. It
        // fits because SetVideoMode was given the same width and height.
        setup.depth = device->GetBackBufferDepthSurface();
        for (auto _ : state)
        {
            // Targets and viewport are set once per frame inside the timing, as the bare loop does
            // with its own, and their cost is spread over 10,000 draws.
            device->SetRenderTargets(setup);
            device->SetViewport(RectInt(0, 0, kWidth, kHeight));
            for (int i = 0; i < kDraws; ++i)
                device->DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, ChannelAssigns());
            // Submission and the wait for the GPU fall between PauseTiming and ResumeTiming.
            // Finishing each frame here also means the next one starts with no earlier work still
            // in flight.
            state.PauseTiming();
            device->PresentFrame();
            device->FinishRendering();
            state.ResumeTiming();
        }
        // Everything made through the device is given back while it still exists, and
        // FinishRendering is called once more before the block destroys it.
        device->DeleteBuffer(vertices);
        for (GpuProgram* program : programs)
            if (program != nullptr)
                device->DestroyGpuProgram(program);
        device->DestroyRenderSurface(target);
        device->FinishRendering();
    }
    TextureIdMap::Uninitialize();
    // Counting draws, not frames, makes the reported rate draws per second: 50 iterations count as
    // 500,000 items.
    state.SetItemsProcessed(state.iterations() * kDraws);
}

// Builds by hand what the draws need, records the fixed state once per frame, then repeats two
// calls per draw. The pipeline, formats and bindings have to stay in step with the device
// benchmark for the comparison to hold.
void BM_SmallDrawsRecordedBare(benchmark::State& state)
{
    ID3D12Device* device = nullptr;
    ID3D12CommandQueue* queue = nullptr;
    if (!MakeBareD3D12DeviceAndQueue(device, queue))
    {
        state.SkipWithError("no Direct3D 12 device");
        return;
    }
    ID3D12CommandAllocator* allocator = nullptr;
    device->CreateCommandAllocator(D3D12_COMMAND_LIST_TYPE_DIRECT, IID_ID3D12CommandAllocator, reinterpret_cast<void**>(&allocator));
    ID3D12GraphicsCommandList* list = nullptr;
    // A new command list starts out open for recording, so the first iteration can record at once;
    // later ones rely on the Reset at the end of the loop. The initial pipeline is null because
    // the loop sets one itself.
    device->CreateCommandList(0, D3D12_COMMAND_LIST_TYPE_DIRECT, allocator, nullptr, IID_ID3D12GraphicsCommandList,
                              reinterpret_cast<void**>(&list));

    // The target, the vertex buffer (on the upload heap, filled once), the texture the pixel
    // program reads (none: a null view) and its sampler.
    D3D12_HEAP_PROPERTIES defaultHeap = {};
    defaultHeap.Type = D3D12_HEAP_TYPE_DEFAULT;
    const D3D12_RESOURCE_DESC targetDesc = Texture2DResourceDesc(kWidth, kHeight, DXGI_FORMAT_R8G8B8A8_UNORM, D3D12_RESOURCE_FLAG_ALLOW_RENDER_TARGET);
    ID3D12Resource* target = nullptr;
    // The target is created in the render target state and stays there, so the loop needs no
    // barrier for it.
    device->CreateCommittedResource(&defaultHeap, D3D12_HEAP_FLAG_NONE, &targetDesc, D3D12_RESOURCE_STATE_RENDER_TARGET, nullptr,
                                    IID_ID3D12Resource, reinterpret_cast<void**>(&target));
    D3D12_HEAP_PROPERTIES uploadHeap = {};
    uploadHeap.Type = D3D12_HEAP_TYPE_UPLOAD;
    const D3D12_RESOURCE_DESC bufferDesc = BufferResourceDesc(sizeof(kTriangle), D3D12_RESOURCE_FLAG_NONE, 0);
    ID3D12Resource* buffer = nullptr;
    // Direct3D 12 requires resources on an upload heap to be created in the generic read state.
    // That state already covers vertex buffer reads, so no barrier is needed here either.
    device->CreateCommittedResource(&uploadHeap, D3D12_HEAP_FLAG_NONE, &bufferDesc, D3D12_RESOURCE_STATE_GENERIC_READ, nullptr,
                                    IID_ID3D12Resource, reinterpret_cast<void**>(&buffer));
    void* mapped = nullptr;
    buffer->Map(0, nullptr, &mapped);
    std::memcpy(mapped, kTriangle, sizeof(kTriangle));
    buffer->Unmap(0, nullptr);
    // The view describes 60 bytes with a stride of 20, which is exactly the three vertices each
    // draw reads.
    const D3D12_VERTEX_BUFFER_VIEW vertices = {buffer->GetGPUVirtualAddress(), static_cast<UINT>(sizeof(kTriangle)),
                                               static_cast<UINT>(sizeof(kTriangle[0]))};

    ID3D12DescriptorHeap* heaps[3] = {};
    // Views and samplers must live in separate heaps, and both must be shader visible because
    // descriptor tables point into them. The same description is reused for the sampler heap with
    // only its type changed.
    D3D12_DESCRIPTOR_HEAP_DESC heapDesc = {D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV, 1, D3D12_DESCRIPTOR_HEAP_FLAG_SHADER_VISIBLE, 0};
    device->CreateDescriptorHeap(&heapDesc, IID_ID3D12DescriptorHeap, reinterpret_cast<void**>(&heaps[0]));
    heapDesc.Type = D3D12_DESCRIPTOR_HEAP_TYPE_SAMPLER;
    device->CreateDescriptorHeap(&heapDesc, IID_ID3D12DescriptorHeap, reinterpret_cast<void**>(&heaps[1]));
    // A render target heap cannot be shader visible, so the whole description is replaced here and
    // not just its type.
    heapDesc = {D3D12_DESCRIPTOR_HEAP_TYPE_RTV, 1, D3D12_DESCRIPTOR_HEAP_FLAG_NONE, 0};
    device->CreateDescriptorHeap(&heapDesc, IID_ID3D12DescriptorHeap, reinterpret_cast<void**>(&heaps[2]));
    D3D12_CPU_DESCRIPTOR_HANDLE view, sampler, targetView;
    heaps[0]->GetCPUDescriptorHandleForHeapStart(&view);
    heaps[1]->GetCPUDescriptorHandleForHeapStart(&sampler);
    heaps[2]->GetCPUDescriptorHandleForHeapStart(&targetView);
    D3D12_SHADER_RESOURCE_VIEW_DESC nullView = {};
    nullView.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    nullView.ViewDimension = D3D12_SRV_DIMENSION_TEXTURE2D;
    // Zero would not be a neutral mapping: it would route the first component into all four
    // channels. It has to be set even for a null view.
    nullView.Shader4ComponentMapping = D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING;
    nullView.Texture2D.MipLevels = 1;
    // With no resource to take a format and dimension from, a null view must have a full
    // description. Reads through it return zero.
    device->CreateShaderResourceView(nullptr, &nullView, view);
    D3D12_SAMPLER_DESC point = {};
    point.Filter = D3D12_FILTER_MIN_MAG_MIP_POINT;
    point.AddressU = point.AddressV = point.AddressW = D3D12_TEXTURE_ADDRESS_MODE_CLAMP;
    // Left at zero, MaxLOD would hold sampling to the most detailed mip level.
    point.MaxLOD = 1000.0f;
    device->CreateSampler(&point, sampler);
    device->CreateRenderTargetView(target, nullptr, targetView);
    // Descriptors are written through CPU handles but bound as tables through GPU handles, so only
    // the two shader-visible heaps need the latter.
    D3D12_GPU_DESCRIPTOR_HANDLE viewTable, samplerTable;
    heaps[0]->GetGPUDescriptorHandleForHeapStart(&viewTable);
    heaps[1]->GetGPUDescriptorHandleForHeapStart(&samplerTable);

    // One view and one sampler for the pixel stage; the one pipeline of the draws.
    D3D12RootSignatureKey key = {};
    key.resourceViews[kD3D12StagePixel] = 1;
    key.samplers[kD3D12StagePixel] = 1;
    D3D12RootSignature* signature = CreateD3D12RootSignature(device, GetSystemD3D12Library().serializeRootSignature, key);
    // Position takes three floats, so the texture coordinate begins at byte 12. Its two floats end
    // at byte 20, which is the stride of the vertex buffer view.
    const D3D12_INPUT_ELEMENT_DESC elements[] = {
        {"POSITION", 0, DXGI_FORMAT_R32G32B32_FLOAT, 0, 0, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA, 0},
        {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 12, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA, 0},
    };
    const D3D12ShaderBytecode vs = GetBuiltinShaderBytecode(kD3D12BuiltinBlitVertex);
    const D3D12ShaderBytecode ps = GetBuiltinShaderBytecode(kD3D12BuiltinBlitPixel);
    // Fields left at zero turn blending, depth and stencil off. The lines below set the ones for
    // which zero would be invalid or would stop drawing.
    D3D12_GRAPHICS_PIPELINE_STATE_DESC pipelineDesc = {};
    pipelineDesc.pRootSignature = signature->signature;
    pipelineDesc.VS = {vs.data, vs.size};
    pipelineDesc.PS = {ps.data, ps.size};
    // A zero write mask would let no colour channel reach the target.
    pipelineDesc.BlendState.RenderTarget[0].RenderTargetWriteMask = D3D12_COLOR_WRITE_ENABLE_ALL;
    // Every bit is set because a sample whose bit is zero is never written; a zero mask would
    // discard the whole draw.
    pipelineDesc.SampleMask = 0xFFFFFFFF;
    pipelineDesc.RasterizerState.FillMode = D3D12_FILL_MODE_SOLID;
    pipelineDesc.RasterizerState.CullMode = D3D12_CULL_MODE_NONE;
    pipelineDesc.RasterizerState.DepthClipEnable = TRUE;
    pipelineDesc.InputLayout = {elements, 2};
    // This has to be the class of the topology set on the list in the loop, a triangle list.
    pipelineDesc.PrimitiveTopologyType = D3D12_PRIMITIVE_TOPOLOGY_TYPE_TRIANGLE;
    pipelineDesc.NumRenderTargets = 1;
    // The format must equal that of the target bound in the loop.
    pipelineDesc.RTVFormats[0] = DXGI_FORMAT_R8G8B8A8_UNORM;
    pipelineDesc.SampleDesc.Count = 1;
    ID3D12PipelineState* pipeline = nullptr;
    device->CreateGraphicsPipelineState(&pipelineDesc, IID_ID3D12PipelineState, reinterpret_cast<void**>(&pipeline));
    if (signature == nullptr || pipeline == nullptr || target == nullptr || buffer == nullptr)
    {
        state.SkipWithError("the bare renderer's objects cannot be made");
        return;
    }

    D3D12Fence fence(device, 0, 60000);
    // Raised before each Signal, so the first frame signals 1, and the Wait that follows uses the
    // same number.
    uint64_t frame = 0;
    const D3D12_VIEWPORT viewport = {0.0f, 0.0f, static_cast<float>(kWidth), static_cast<float>(kHeight), 0.0f, 1.0f};
    const D3D12_RECT scissor = {0, 0, kWidth, kHeight};
    for (auto _ : state)
    {
        // Resetting a command list clears its state, so everything down to the topology is set
        // again each frame, though only once for all its draws.
        list->OMSetRenderTargets(1, &targetView, FALSE, nullptr);
        list->RSSetViewports(1, &viewport);
        // Scissoring cannot be turned off in Direct3D 12, so a rectangle must be set for anything
        // to be drawn.
        list->RSSetScissorRects(1, &scissor);
        // The root signature comes before the descriptor tables because their parameter indices
        // refer to it.
        list->SetGraphicsRootSignature(signature->signature);
        list->SetPipelineState(pipeline);
        // Both heaps are set in one call, since each call replaces the earlier set, and before the
        // tables that point into them. The count of 2 leaves out the render target heap, which is
        // not bound to a list this way.
        list->SetDescriptorHeaps(2, heaps);
        list->SetGraphicsRootDescriptorTable(signature->viewTable[kD3D12StagePixel], viewTable);
        list->SetGraphicsRootDescriptorTable(signature->samplerTable[kD3D12StagePixel], samplerTable);
        list->IASetPrimitiveTopology(D3D_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        for (int i = 0; i < kDraws; ++i)
        {
            // The view is the same for every draw but is still set each time, so each item
            // measured is two calls: the vertex buffer and the draw.
            list->IASetVertexBuffers(0, 1, &vertices);
            list->DrawInstanced(3, 1, 0, 0);
        }
        state.PauseTiming();
        // The list must be closed before it is executed. The allocator may be reset only once the
        // GPU has finished with its commands, so the fence wait comes before both resets, and the
        // list's Reset reopens it for the next frame.
        list->Close();
        ID3D12CommandList* lists[1] = {list};
        queue->ExecuteCommandLists(1, lists);
        fence.Signal(queue, ++frame);
        fence.Wait(frame);
        allocator->Reset();
        list->Reset(allocator, nullptr);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
    // The loop waits for each frame it submits, so the GPU no longer uses any of these objects
    // when they are released.
    pipeline->Release();
    DestroyD3D12RootSignature(signature);
    for (ID3D12DescriptorHeap* heap : heaps)
        heap->Release();
    buffer->Release();
    target->Release();
    list->Release();
    allocator->Release();
    queue->Release();
    device->Release();
}
}

// The unit only changes how times are printed.
BENCHMARK(BM_SmallDrawsThroughTheDevice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmallDrawsRecordedBare)->Unit(benchmark::kMillisecond);

/*
 * Draws a textured quad with state built from scratch, so a blit depends on nothing the caller has
 * bound. GenerateMipsOfLeavingTargets compares the active colour targets with a new setup and
 * passes the surfaces that leave to GenerateRenderTextureMips; BlitToSurface stretches a source
 * view over a surface, with its own vertices in upload memory because their texture coordinates
 * change per call. Both drawing paths go through ApplyBlitState, record only if it succeeds, and
 * do nothing without a current command context.
 */
#include "Runtime/GfxDevice/d3d12/D3D12GfxDevice.h"

#include "Runtime/GfxDevice/d3d12/D3D12BuiltinShaders.h"
#include "Runtime/GfxDevice/d3d12/D3D12Quad.h"
#include "Runtime/GfxDevice/d3d12/D3D12Samplers.h"
#include "Runtime/GfxDevice/d3d12/D3D12UploadChunks.h"

#include <algorithm>
#include <cstring>

// The device's own draws: mipmaps drawn level by level from the level above, and textures drawn
// stretched over a surface, both with the blit programs over the shared quad and bilinear
// sampling (the level above is thus averaged two by two).

namespace
{
const int kBilinearClampSampler = 1;
const UINT kQuadIndexCount = 6;
// The render-texture formats of signed integers, which are not filtered.
const int kFirstIntegerFormat = 17;
const int kLastIntegerFormat = 19;

// The records the pipeline keys name the blit programs by; they live as long as the process.
const D3D12BytecodeRecord* GetBlitProgramRecord(int index)
{
    // The rows are found by the builtin shader constants, so they must stay in the order of those
    // constants. Being a static local, the table gives each program one fixed address, which the
    // pipeline keys hold as a pointer.
    static const D3D12BytecodeRecord records[kD3D12BuiltinShaderCount] = {
        {GetBuiltinShaderBytecode(kD3D12BuiltinBlitVertex).data, GetBuiltinShaderBytecode(kD3D12BuiltinBlitVertex).size},
        {GetBuiltinShaderBytecode(kD3D12BuiltinBlitPixel).data, GetBuiltinShaderBytecode(kD3D12BuiltinBlitPixel).size},
        {GetBuiltinShaderBytecode(kD3D12BuiltinBlitArrayPixel).data, GetBuiltinShaderBytecode(kD3D12BuiltinBlitArrayPixel).size},
    };
    return &records[index];
}

// Masked equality asks for both bits: a surface with only one of them gives false, as do a depth
// surface and a back buffer.
bool GeneratesMips(const RenderSurfaceBase& surface)
{
    const uint32_t both = kSurfaceD3D12Mipmapped | kSurfaceD3D12AutoMips;
    return surface.colorSurface && !surface.backBuffer && (surface.flags & both) == both;
}

// The shift rounds down and the maximum stops at one: a width of 5 gives 5, 2, 1, and at level 3,
// where 5 >> 3 is 0, still 1.
int LevelSize(int size, int level)
{
    return std::max(size >> level, 1);
}
}

// Returns false before the context is touched when the declaration, the sampler or a program's
// bytecode is not there, otherwise what ApplyDrawState reports. Callers set vertices and draw only
// after true.
bool D3D12GfxDevice::ApplyBlitState(D3D12CommandContext& context, const RenderSurfaceD3D12& target, int level, int face, bool sRGBWrite,
                                    bool arrayView, D3D12_CPU_DESCRIPTOR_HANDLE view, ID3D12Resource* viewResource)
{
    const int pixelProgram = arrayView ? kD3D12BuiltinBlitArrayPixel : kD3D12BuiltinBlitPixel;
    VertexDeclarationD3D12* declaration = static_cast<VertexDeclarationD3D12*>(m_VertexDeclarations.GetVertexDecl(GetQuadVertexLayout()));
    D3D12SamplerState* sampler = GetBuiltinSamplerState(kBilinearClampSampler);
    if (declaration == nullptr || sampler == nullptr || GetBlitProgramRecord(kD3D12BuiltinBlitVertex)->data == nullptr ||
        GetBlitProgramRecord(pixelProgram)->data == nullptr)
        return false;
    D3D12DrawState wanted;
    std::memset(&wanted, 0, sizeof(wanted));
    // One view and one sampler are declared for the pixel stage, matching slot 0 filled in the
    // bindings below; the two places have to change together.
    wanted.layoutKey.resourceViews[kD3D12StagePixel] = 1;
    wanted.layoutKey.samplers[kD3D12StagePixel] = 1;
    wanted.pipelineKey = MakeD3D12GraphicsPipelineKey();
    wanted.pipelineKey.programs[kD3D12StageVertex] = GetBlitProgramRecord(kD3D12BuiltinBlitVertex);
    wanted.pipelineKey.programs[kD3D12StagePixel] = GetBlitProgramRecord(pixelProgram);
    wanted.pipelineKey.vertexDeclaration = declaration;
    wanted.pipelineKey.primitiveType = kPrimitiveTriangles;
    wanted.inputLayout = declaration->GetInputLayout(0);
    wanted.targets.color[0] = &target.native;
    wanted.targets.count = 1;
    wanted.targets.mipLevel = level;
    wanted.targets.cubeFace = face;
    // The rectangle is that of the level drawn, not of the surface: level 2 of a 256 x 64 target
    // gives 64 x 16.
    wanted.viewport = D3D12Rect{0, 0, LevelSize(target.width, level), LevelSize(target.height, level)};
    wanted.scissor = wanted.viewport;
    if (sRGBWrite && target.native.viewFormat != DXGI_FORMAT_UNKNOWN)
        wanted.flags = D3D12DrawState::kSRGBWrite;

    D3D12ResourceBindings bindings;
    std::memset(&bindings, 0, sizeof(bindings));
    D3D12ResourceBindings::Stage& pixel = bindings.stages[kD3D12StagePixel];
    pixel.views[0] = view;
    pixel.viewResources[0] = viewResource;
    pixel.samplers[0] = sampler->GetDescriptor();
    return context.ApplyDrawState(wanted, &bindings);
}

// Has to run while m_ActiveColor and m_ActiveFace still describe the old targets, since it reads
// them against the incoming setup.
void D3D12GfxDevice::GenerateMipsOfLeavingTargets(const GfxRenderTargetSetup& setup)
{
    const int count = std::min(std::max(setup.colorCount, 0), static_cast<int>(GfxRenderTargetSetup::kMaxColorTargets));
    for (int i = 0; i < m_ActiveColorCount; ++i)
    {
        const RenderSurfaceBase* bound = m_ActiveColor[i].object;
        if (bound == nullptr || !GeneratesMips(*bound))
            continue;
        bool staysBound = false;
        // Surfaces are matched by object and not by slot, so one that moves from slot 0 to slot 1,
        // or is bound at another level, counts as staying.
        for (int j = 0; j < count; ++j)
            staysBound = staysBound || setup.color[j].object == bound;
        if (!staysBound)
            GenerateRenderTextureMips(*static_cast<const RenderSurfaceD3D12*>(bound), m_ActiveFace);
    }
}

// The surface is checked in full before the first level is drawn, so an unsuitable one returns
// with nothing recorded. Inside the loop, a null source view or a refused state ends the work and
// leaves the smaller levels as they were.
void D3D12GfxDevice::GenerateRenderTextureMips(const RenderSurfaceD3D12& surface, int face)
{
    D3D12CommandContext* context = m_Submission->GetCurrentContext();
    ID3D12Resource* resource = surface.native.resource;
    // A volume's levels are not drawn: the blit programs read 2D textures.
    if (context == nullptr || resource == nullptr || surface.dim == kTexDim3D || surface.samples > 1 ||
        (surface.renderTextureFormat >= kFirstIntegerFormat && surface.renderTextureFormat <= kLastIntegerFormat))
        return;
    // A face of -1 becomes 0, the one value accepted just below for a surface that is not a cube.
    face = std::min(std::max(face, 0), 5);
    const int mips = GetD3D12RenderSurfaceMipCount(surface.flags, surface.renderTextureFormat, surface.width, surface.height, 1);
    const int faces = surface.dim == kTexDimCube ? 6 : 1;
    // Each level but the smallest has a view to be read through: three levels need 2 views, or 12
    // for a cube. The loop's index into mipViews relies on exactly this count.
    if (mips < 2 || surface.mipViewCount != faces * (mips - 1) || (surface.dim != kTexDimCube && face != 0))
        return;
    D3D12_RESOURCE_DESC desc;
    resource->GetDesc(&desc);
    if (desc.MipLevels != mips)
        return;
    const D3D12_VERTEX_BUFFER_VIEW vertices = GetQuadVertexBufferView();
    const D3D12_INDEX_BUFFER_VIEW indices = GetQuadIndexBufferView();
    if (vertices.BufferLocation == 0 || indices.BufferLocation == 0)
        return;
    ID3D12GraphicsCommandList* list = context->GetCommandList();
    for (int level = 1; level < mips; ++level)
    {
        // The level above is read through its own view, the level drawn is a target: the
        // subresource read leaves the render-target state for the draw alone.
        const D3D12CpuDescriptorAllocator::Descriptor& source = surface.mipViews[face * (mips - 1) + level - 1];
        if (source.handle.ptr == 0 || !ApplyBlitState(*context, surface, level, face, false, surface.dim == kTexDimCube, source.handle, nullptr))
            return;
        // Subresources count every level of a face, the views one fewer. With three levels,
        // drawing level 1 of face 2 reads subresource 2 x 3 + 0 = 6 through view 2 x 2 + 0 = 4.
        const UINT read = static_cast<UINT>(face * mips + level - 1);
        // Source and target are levels of one resource, so both barriers name a single
        // subresource. The level drawn in this turn is the source of the next, where it is
        // expected in the render-target state.
        context->Barrier(resource, D3D12_RESOURCE_STATE_RENDER_TARGET, D3D12_RESOURCE_STATE_GENERIC_READ, read);
        list->IASetPrimitiveTopology(D3D_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        list->IASetVertexBuffers(0, 1, &vertices);
        list->IASetIndexBuffer(&indices);
        list->DrawIndexedInstanced(kQuadIndexCount, 1, 0, 0, 0);
        context->Barrier(resource, D3D12_RESOURCE_STATE_GENERIC_READ, D3D12_RESOURCE_STATE_RENDER_TARGET, read);
    }
}

// Covers the whole of level 0, face 0 of the destination; the four coordinates choose the part of
// the source stretched over it, and exchanging bottomV and topV turns the picture upside down.
void D3D12GfxDevice::BlitToSurface(const RenderSurfaceD3D12& destination, float leftU, float bottomV, float rightU, float topV,
                                   D3D12_CPU_DESCRIPTOR_HANDLE view, ID3D12Resource* viewResource)
{
    D3D12CommandContext* context = m_Submission->GetCurrentContext();
    const D3D12_INDEX_BUFFER_VIEW indices = GetQuadIndexBufferView();
    if (context == nullptr || destination.native.resource == nullptr || indices.BufferLocation == 0)
        return;
    // Position, then u and v. The corners run bottom left, top left, top right, bottom right and
    // must match the shared index buffer, which is used unchanged.
    const float quad[4][5] = {
        {-1.0f, -1.0f, 0.0f, leftU, bottomV},
        {-1.0f, 1.0f, 0.0f, leftU, topV},
        {1.0f, 1.0f, 0.0f, rightU, topV},
        {1.0f, -1.0f, 0.0f, rightU, bottomV},
    };
    const size_t kAlignment = 16;
    D3D12UploadChunk* chunk = context->AllocateUpload(sizeof(quad), kAlignment, true);
    // An sRGB surface is written through its sRGB views: what the view reads as linear values is
    // stored encoded again.
    const bool sRGBWrite = (destination.flags & kSurfaceD3D12SRGB) != 0;
    if (chunk == nullptr || !ApplyBlitState(*context, destination, 0, 0, sRGBWrite, false, view, viewResource))
        return;
    // Bytes are claimed from the chunk only once the state is applied, so a refused draw takes
    // none of it.
    const size_t offset = chunk->Take(sizeof(quad), kAlignment);
    std::memcpy(chunk->address + offset, quad, sizeof(quad));
    const D3D12_VERTEX_BUFFER_VIEW vertices = {chunk->resource->GetGPUVirtualAddress() + offset, static_cast<UINT>(sizeof(quad)),
                                               static_cast<UINT>(sizeof(quad[0]))};
    ID3D12GraphicsCommandList* list = context->GetCommandList();
    list->IASetPrimitiveTopology(D3D_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    list->IASetVertexBuffers(0, 1, &vertices);
    list->IASetIndexBuffer(&indices);
    list->DrawIndexedInstanced(kQuadIndexCount, 1, 0, 0, 0);
}

// The device's GPU-skinning operations: a point-list draw of the built-in skinning program for
// the channels and bone count, which reads the source vertices (slot 0), their bones (slot 1)
// and the renderer's bone matrices, and writes the skinned vertices into the destination buffer
// through an unordered-access view. Nothing is rasterised: the pipeline has no pixel program
// and no targets.

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDrawTypes.h"
#include "Runtime/GfxDevice/d3d12/D3D12CommandContext.h"
#include "Runtime/GfxDevice/d3d12/D3D12DeviceBuffers.h"
#include "Runtime/GfxDevice/d3d12/D3D12GfxDevice.h"
#include "Runtime/GfxDevice/d3d12/D3D12Skinning.h"
#include "Runtime/GfxDevice/d3d12/D3D12SkinningPrograms.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>

namespace
{
// The records the pipeline keys name the skinning programs by; they live as long as the process.
const D3D12BytecodeRecord* GetSkinningProgramRecord(int index)
{
    // Built on the first call and then kept, so an index gives the same record address in each
    // call. The pipeline key stores that address and keys are compared byte by byte, so a record
    // made per draw would make equal draws look different. The index is not checked here;
    // SkinOnGPU returns earlier for a negative one.
    static const struct Records
    {
        D3D12BytecodeRecord entries[kD3D12SkinningShaderCount];
        Records()
        {
            for (int i = 0; i < kD3D12SkinningShaderCount; ++i)
                entries[i] = D3D12BytecodeRecord{GetD3D12SkinningProgram(i).data, GetD3D12SkinningProgram(i).size};
        }
    } records;
    return &records.entries[index];
}

// The source's channels packed in one stream: position, then the normal and the tangent the
// mask has.
VertexChannelsLayout SkinningSourceLayout(uint32_t channels, UINT& stride)
{
    VertexChannelsLayout layout = {};
    const int indices[3] = {0, 1, 7};
    const uint32_t bits[3] = {kGPUSkinningPosition, kGPUSkinningNormal, kGPUSkinningTangent};
    const uint8_t dimensions[3] = {3, 3, 4};
    uint8_t offset = 0;
    for (int i = 0; i < 3; ++i)
    {
        // Position is packed whatever the mask says. With mask 131 the offsets are 0, 12 and 24
        // and the stride is 40; with mask 129 the tangent moves up to offset 12 and the stride is
        // 28.
        if (i > 0 && (channels & bits[i]) == 0)
            continue;
        layout.channels[indices[i]] = {0, offset, 0, dimensions[i]};
        offset = static_cast<uint8_t>(offset + dimensions[i] * 4);
    }
    stride = offset;
    return layout;
}

// Bytes of one vertex in the influence stream: a single bone is just a 4-byte index, while two or
// four bones have a 4-byte weight and a 4-byte index each, which makes 16 and 32.
UINT SkinStride(int bonesPerVertex)
{
    return bonesPerVertex == 1 ? 4 : bonesPerVertex == 2 ? 16 : bonesPerVertex == 4 ? 32 : 1;
}
}

GPUSkinningInstance* D3D12GfxDevice::CreateGPUSkinningInstance()
{
    // The instance holds m_Views by reference, so it has to be deleted while the allocator still
    // exists. It has no bone buffer until UpdateSkinSourceData gives it matrices.
    return TOLVA_NEW(GPUSkinningInfoD3D12, kMemGfxDevice)(m_Views);
}

void D3D12GfxDevice::DeleteGPUSkinningInstance(GPUSkinningInstance* instance)
{
    if (instance != nullptr)
        TOLVA_DELETE(instance, kMemGfxDevice);
}

void D3D12GfxDevice::UpdateSkinSourceData(GPUSkinningInstance* instance, const Matrix4x4f* bones, int boneCount)
{
    // A null instance, or one of another class, fails the cast and is left alone.
    if (GPUSkinningInfoD3D12* info = dynamic_cast<GPUSkinningInfoD3D12*>(instance))
        info->UpdateBonePoses(boneCount, bones);
}

void D3D12GfxDevice::SkinOnGPU(GfxBuffer* source, int sourceOffset, GfxBuffer* skin, GPUSkinningInstance* instance, int vertexCount,
                               GfxBuffer* destination, int bonesPerVertex, uint32_t channels, bool)
{
    const GPUSkinningInfoD3D12* info = dynamic_cast<const GPUSkinningInfoD3D12*>(instance);
    D3D12CommandContext* context = m_Submission->GetCurrentContext();
    // These cases end the call without a log entry. The bone buffer exists only after
    // UpdateSkinSourceData has succeeded for the instance.
    if (info == nullptr || source == nullptr || skin == nullptr || destination == nullptr || vertexCount <= 0 || context == nullptr ||
        info->GetBoneBuffer() == nullptr)
        return;
    const D3D12SkinningShader shader = GetSkinningShader(static_cast<int>(channels), bonesPerVertex);
    if (shader.index < 0 || shader.bytecode == nullptr)
        return;
    BufferD3D12& from = GetD3D12BufferStorage(*source);
    BufferD3D12& bones = GetD3D12BufferStorage(*skin);
    BufferD3D12& to = GetD3D12BufferStorage(*destination);
    // Computed in 64 bits so that a large count cannot wrap round and pass the size test below; 2
    // vertices of 12 bytes need 24.
    const uint64_t needed = static_cast<uint64_t>(vertexCount) * static_cast<uint64_t>(shader.stride);
    if (to.GetResource() == nullptr || to.GetMode() != BufferD3D12::kModeRandomWrite || static_cast<uint64_t>(to.GetSize()) < needed)
    {
        ErrorString(Format("d3d12: GPU skinning of %d vertices needs a random-write vertex buffer of %d bytes as destination", vertexCount,
                           static_cast<int>(needed)).c_str());
        return;
    }
    // An offset below the buffer's size keeps the length of the source stream, size minus offset,
    // above zero further down.
    if (from.GetResource() == nullptr || bones.GetResource() == nullptr || sourceOffset < 0 || sourceOffset >= from.GetSize())
        return;

    UINT sourceStride = 0;
    VertexDeclarationD3D12* declaration =
        static_cast<VertexDeclarationD3D12*>(m_VertexDeclarations.GetVertexDecl(SkinningSourceLayout(channels, sourceStride)));
    if (declaration == nullptr)
        return;
    D3D12DrawState wanted;
    // Clears the padding too, because ApplyDrawState compares keys and targets with memcmp. It
    // also leaves the target set empty, so no colour or depth target is bound.
    std::memset(&wanted, 0, sizeof(wanted));
    wanted.layoutKey.resourceViews[kD3D12StageVertex] = 1;
    wanted.layoutKey.unorderedAccess = 1;
    wanted.pipelineKey = MakeD3D12GraphicsPipelineKey();
    wanted.pipelineKey.programs[kD3D12StageVertex] = GetSkinningProgramRecord(shader.index);
    wanted.pipelineKey.vertexDeclaration = declaration;
    wanted.pipelineKey.primitiveType = kPrimitivePoints;
    // One declaration serves one, two and four bones with the same mask, while its input layout
    // depends on the bone count. The count in the key keeps such pipelines apart.
    wanted.pipelineKey.flags = (static_cast<uint32_t>(bonesPerVertex) << D3D12GraphicsPipelineKey::kLayoutVariantShift) &
                               D3D12GraphicsPipelineKey::kLayoutVariantMask;
    wanted.inputLayout = declaration->GetInputLayout(bonesPerVertex);
    wanted.viewport = wanted.scissor = D3D12Rect{0, 0, 1, 1};

    D3D12CpuDescriptorAllocator::Descriptor view = m_Views.Allocate();
    if (view.handle.ptr == 0)
        return;
    D3D12_UNORDERED_ACCESS_VIEW_DESC desc = {};
    // Direct3D wants an unknown format and a non-zero stride for a structured view. One element is
    // one output vertex, so the vertex number is the element index.
    desc.Format = DXGI_FORMAT_UNKNOWN;
    desc.ViewDimension = D3D12_UAV_DIMENSION_BUFFER;
    desc.Buffer.FirstElement = 0;
    desc.Buffer.NumElements = static_cast<UINT>(vertexCount);
    desc.Buffer.StructureByteStride = static_cast<UINT>(shader.stride);
    m_Submission->GetDevice()->CreateUnorderedAccessView(to.GetResource(), nullptr, &desc, view.handle);

    D3D12ResourceBindings bindings;
    std::memset(&bindings, 0, sizeof(bindings));
    bindings.stages[kD3D12StageVertex].views[0] = info->GetBoneView().handle;
    bindings.stages[kD3D12StageVertex].viewResources[0] = info->GetBoneBuffer();
    bindings.unorderedAccess[0] = view.handle;
    bindings.unorderedAccessResources[0] = to.GetResource();
    // Copies both views into the shader-visible heap, moves the bone buffer to a readable state
    // and the destination to unordered access. If it fails the draw is skipped, but the descriptor
    // is still freed below.
    if (context->ApplyDrawState(wanted, &bindings))
    {
        const uint64_t nextFence = m_Submission->GetNextFenceValue();
        ID3D12GraphicsCommandList* list = context->GetCommandList();
        BufferD3D12* const inputs[2] = {&from, &bones};
        const UINT offsets[2] = {static_cast<UINT>(sourceOffset), 0};
        const UINT strides[2] = {sourceStride, SkinStride(bonesPerVertex)};
        for (UINT slot = 0; slot < 2; ++slot)
        {
            inputs[slot]->SetLastUse(nextFence);
            // Direct3D keeps upload-heap resources in the generic-read state, so only buffers on
            // other heaps are moved.
            if (!inputs[slot]->IsOnUploadHeap())
                context->TransitionResource(inputs[slot]->GetResource(), D3D12_RESOURCE_STATE_VERTEX_AND_CONSTANT_BUFFER);
            const D3D12_VERTEX_BUFFER_VIEW stream = {inputs[slot]->GetResource()->GetGPUVirtualAddress() + offsets[slot],
                                                     static_cast<UINT>(inputs[slot]->GetSize()) - offsets[slot], strides[slot]};
            list->IASetVertexBuffers(slot, 1, &stream);
        }
        to.SetLastUse(nextFence);
        list->IASetPrimitiveTopology(D3D_PRIMITIVE_TOPOLOGY_POINTLIST);
        list->DrawInstanced(static_cast<UINT>(vertexCount), 1, 0, 0);
        // Ends the unordered-access state, so the skinned vertices can be read as a vertex buffer
        // by later draws.
        context->TransitionResource(to.GetResource(), D3D12_RESOURCE_STATE_GENERIC_READ);
    }
    // The draw reads the copy in the shader-visible heap, so this descriptor can be given back as
    // soon as the draw is recorded.
    m_Views.Free(view);
}

/*
 * Picks the GPU skinning program for a channel mask and bone count, and brings bone matrices to
 * the GPU. UpdateBonePoses records the upload in the current submission's command context: it
 * writes the matrices to upload memory and copies them into a default-heap buffer that has a
 * structured view. That buffer fits one exact bone count, and MakeBoneBuffer rebuilds it when the
 * count changes. Old buffers go through the deferred release, since commands recorded earlier may
 * still read them.
 */
#include "Runtime/GfxDevice/d3d12/D3D12Skinning.h"

#include "Runtime/GfxDevice/d3d12/D3D12CommandContext.h"
#include "Runtime/GfxDevice/d3d12/D3D12DeferredRelease.h"
#include "Runtime/GfxDevice/d3d12/D3D12ResourceStates.h"
#include "Runtime/GfxDevice/d3d12/D3D12SkinningPrograms.h"
#include "Runtime/GfxDevice/d3d12/D3D12Submission.h"
#include "Runtime/GfxDevice/d3d12/D3D12Utils.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/StringFormat.h"

#include <cstring>

namespace
{
// In the order of SkinningMaskIndex: masks 1, 3, 131, 129.
const int kSkinningStrides[4] = {12, 24, 40, 28};

int SkinningMaskIndex(int channelMask)
{
    switch (channelMask)
    {
    case 1:   return 0;
    case 3:   return 1;
    case 131: return 2;
    case 129: return 3;
    // An unsupported mask is logged and treated as index 0, unlike an unsupported bone count,
    // which yields no program.
    default:
        DebugStringToFile("Unsupported vertex format for GPU skinning.", 0, "Runtime/GfxDevice/d3d12/StreamOutSkinningD3D12", __LINE__,
                          kLogModeError);
        return 0;
    }
}

int SkinningBonesGroup(int bonesPerVertex)
{
    switch (bonesPerVertex)
    {
    case 1:  return 0;
    case 2:  return 1;
    case 3:
    case 4:  return 2;
    default:
        ErrorString(Format("d3d12: no GPU skinning program for %d bones a vertex", bonesPerVertex).c_str());
        return -1;
    }
}

uint64_t BoneBufferReleaseValue()
{
    D3D12Submission* submission = GetCurrentD3D12Submission();
    return submission != nullptr ? submission->GetNextFenceValue() : 0;
}

// Clears the caller's pointer, so the buffer cannot be used or released through it again. The next
// fence value is used because commands being recorded now may still refer to the buffer.
void DeferBoneBufferRelease(ID3D12Resource*& resource)
{
    if (resource != nullptr)
        D3D12DeferredRelease::Add(kD3D12ReleaseNativeObject, resource, BoneBufferReleaseValue());
    resource = nullptr;
}
}

int GetD3D12SkinningShaderIndex(int channelMask, int bonesPerVertex)
{
    const int mask = SkinningMaskIndex(channelMask);
    const int group = SkinningBonesGroup(bonesPerVertex);
    // Four masks per bone group: mask 131 with 4 bones gives 2 * 4 + 2 = 10. GetSkinningShader
    // gets the mask index back as index % 4, here 2, for the stride 40.
    return group < 0 ? -1 : group * 4 + mask;
}

D3D12SkinningShader GetSkinningShader(int channelMask, int bonesPerVertex)
{
    const int index = GetD3D12SkinningShaderIndex(channelMask, bonesPerVertex);
    if (index < 0)
        return D3D12SkinningShader{nullptr, 0, 0, -1};
    const D3D12SkinningProgram program = GetD3D12SkinningProgram(index);
    return D3D12SkinningShader{program.data, program.size, kSkinningStrides[index % 4], index};
}

GPUSkinningInfoD3D12::~GPUSkinningInfoD3D12()
{
    m_Views.Free(m_BoneView);
    DeferBoneBufferRelease(m_BoneBuffer);
}

bool GPUSkinningInfoD3D12::MakeBoneBuffer(ID3D12Device* device, int boneCount)
{
    DeferBoneBufferRelease(m_BoneBuffer);
    // Stays zero until the view is written, so a failure on the way leaves no count behind.
    m_BoneCount = 0;
    D3D12_HEAP_PROPERTIES heap = {};
    heap.Type = D3D12_HEAP_TYPE_DEFAULT;
    heap.CreationNodeMask = heap.VisibleNodeMask = 1;
    const UINT64 bytes = static_cast<UINT64>(boneCount) * kD3D12BoneBytes;
    const D3D12_RESOURCE_DESC desc = BufferResourceDesc(bytes, D3D12_RESOURCE_FLAG_NONE, 0);
    const HRESULT made = device->CreateCommittedResource(&heap, D3D12_HEAP_FLAG_NONE, &desc, D3D12_RESOURCE_STATE_GENERIC_READ, nullptr,
                                                         IID_ID3D12Resource, reinterpret_cast<void**>(&m_BoneBuffer));
    if (FAILED(made) || m_BoneBuffer == nullptr)
    {
        ErrorString(Format("d3d12: failed to create the bone buffer of %d bones [0x%X]", boneCount,
                           static_cast<unsigned>(FAILED(made) ? made : E_FAIL)).c_str());
        m_BoneBuffer = nullptr;
        return false;
    }
    // Records the state the buffer was created in, from which the first transition in
    // UpdateBonePoses starts.
    SetGlobalResourceState(m_BoneBuffer, static_cast<uint16_t>(D3D12_RESOURCE_STATE_GENERIC_READ));
    // The view slot is kept across rebuilds and written again for the new buffer.
    if (m_BoneView.handle.ptr == 0)
        m_BoneView = m_Views.Allocate();
    if (m_BoneView.handle.ptr == 0)
    {
        DeferBoneBufferRelease(m_BoneBuffer);
        return false;
    }
    D3D12_SHADER_RESOURCE_VIEW_DESC view = {};
    // A structured buffer view needs an unknown format together with a non-zero stride.
    view.Format = DXGI_FORMAT_UNKNOWN;
    view.ViewDimension = D3D12_SRV_DIMENSION_BUFFER;
    view.Shader4ComponentMapping = D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING;
    view.Buffer.FirstElement = 0;
    view.Buffer.NumElements = static_cast<UINT>(boneCount);
    view.Buffer.StructureByteStride = kD3D12BoneBytes;
    device->CreateShaderResourceView(m_BoneBuffer, &view, m_BoneView.handle);
    m_BoneCount = boneCount;
    return true;
}

void GPUSkinningInfoD3D12::UpdateBonePoses(int boneCount, const Matrix4x4f* poses)
{
    D3D12Submission* submission = GetCurrentD3D12Submission();
    D3D12CommandContext* context = submission != nullptr ? submission->GetCurrentContext() : nullptr;
    if (context == nullptr || poses == nullptr || boneCount < 1)
    {
        ErrorString(Format("d3d12: no bone matrices to skin with (%d bones)", boneCount).c_str());
        return;
    }
    // Even a smaller count rebuilds, as the view's element count is the bone count.
    if ((m_BoneBuffer == nullptr || m_BoneCount != boneCount) && !MakeBoneBuffer(submission->GetDevice(), boneCount))
        return;
    const size_t bytes = static_cast<size_t>(boneCount) * kD3D12BoneBytes;
    D3D12UploadChunk* chunk = context->AllocateUpload(bytes, kD3D12BoneBytes, true);
    if (chunk == nullptr)
    {
        ErrorString(Format("d3d12: no upload memory for %d bone matrices", boneCount).c_str());
        return;
    }
    // The same offset serves the CPU writes and the source of the copy.
    const size_t offset = chunk->Take(bytes, kD3D12BoneBytes);
    float* rows = reinterpret_cast<float*>(chunk->address + offset);
    for (int bone = 0; bone < boneCount; ++bone)
    {
        // Twelve floats a bone, row by row; the fourth row is left out. Bone 2, row 1, column 3
        // goes to 24 + 4 + 3 = 31.
        for (int row = 0; row < 3; ++row)
        {
            for (int column = 0; column < 4; ++column)
                rows[bone * 12 + row * 4 + column] = poses[bone].Get(row, column);
        }
    }
    // The buffer rests in the read state between updates, so it moves to the copy state for this
    // copy and back afterwards.
    context->TransitionResource(m_BoneBuffer, D3D12_RESOURCE_STATE_COPY_DEST);
    context->GetCommandList()->CopyBufferRegion(m_BoneBuffer, 0, chunk->resource, offset, bytes);
    context->TransitionResource(m_BoneBuffer, D3D12_RESOURCE_STATE_GENERIC_READ);
}

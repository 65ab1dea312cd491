#pragma once

// GPU skinning resources on Direct3D 12: the table of the built-in skinning vertex programs, one
// for each bone count (1, 2, 4) and channel mask (position; position and normal; position, normal
// and tangent; position and tangent), each with the bytes of the vertex it writes into the
// destination buffer through an unordered-access view indexed by the vertex number; and a skinned
// renderer's bone matrices on the device.

#include "External/D3D12/D3D12.h"
#include "Runtime/GfxDevice/GfxComputeTypes.h"
#include "Runtime/GfxDevice/d3d12/D3D12DescriptorHeap.h"

#include <cstddef>
#include <cstdint>

class Matrix4x4f;

struct D3D12SkinningShader
{
    const uint8_t* bytecode;   // the program's container
    size_t         size;
    int            stride;     // bytes of an output vertex
    int            index;      // in the table; -1 for none
};

enum { kD3D12SkinningShaderCount = 12, kD3D12BoneBytes = 48 };

// The table's entry for the mask and bone count: bones group (0 for one bone, 1 for two, 2 for
// three or four) x 4 + mask index (masks 1, 3, 131, 129). Another mask logs "Unsupported vertex
// format for GPU skinning." and takes the position-only entry; another bone count logs and gives -1.
int GetD3D12SkinningShaderIndex(int channelMask, int bonesPerVertex);
// The entry of that index; an empty entry (no bytecode, stride 0, index -1) for -1.
D3D12SkinningShader GetSkinningShader(int channelMask, int bonesPerVertex);

// A skinned renderer's bone matrices: per bone the first three rows of its matrix (the affine
// part), 48 bytes, in a default-heap buffer read through a structured shader-resource view. The
// buffer goes to the deferred release and the view back to its allocator with the object.
class GPUSkinningInfoD3D12 : public GPUSkinningInstance
{
public:
    explicit GPUSkinningInfoD3D12(D3D12CpuDescriptorAllocator& views) : m_Views(views) {}
    ~GPUSkinningInfoD3D12() override;
    GPUSkinningInfoD3D12(const GPUSkinningInfoD3D12&) = delete;
    GPUSkinningInfoD3D12& operator=(const GPUSkinningInfoD3D12&) = delete;

    // Writes the matrices through the current context's upload memory. A new bone count hands
    // the old buffer to the deferred release (after the next frame fence value) and makes a new
    // one, the view descriptor kept and written anew. Nothing (logged) for a count below 1, no
    // matrices, no device or a buffer the runtime refuses.
    void UpdateBonePoses(int boneCount, const Matrix4x4f* poses);

    ID3D12Resource* GetBoneBuffer() const                     { return m_BoneBuffer; }
    const D3D12CpuDescriptorAllocator::Descriptor& GetBoneView() const { return m_BoneView; }
    int GetBoneCount() const                                  { return m_BoneCount; }

private:
    bool MakeBoneBuffer(ID3D12Device* device, int boneCount);

    D3D12CpuDescriptorAllocator&            m_Views;
    ID3D12Resource*                         m_BoneBuffer = nullptr;
    D3D12CpuDescriptorAllocator::Descriptor m_BoneView = {};
    int                                     m_BoneCount = 0;
};

#pragma once

// Samplers are descriptors: one CPU sampler descriptor for each distinct sampling state, shared
// by reference count across the textures and built-in states that use it. A sampler state keeps
// its wanted key and swaps its descriptor lazily, when a draw next asks for it.

#include "Runtime/GfxDevice/d3d12/D3D12DescriptorHeap.h"

#include <cstdint>

// 8 bytes, compared and hashed as raw bytes.
struct D3D12SamplerKey
{
    float   mipBias;
    uint8_t filter;        // 0 point, 1 bilinear, 2 trilinear
    uint8_t wrap;          // 0 repeat, 1 clamp
    uint8_t anisotropy;
    uint8_t flags;         // kHasMipmaps, kComparison

    static const uint8_t kHasMipmaps = 1;
    static const uint8_t kComparison = 2;
};
static_assert(sizeof(D3D12SamplerKey) == 8, "the sampler key is 8 bytes");

bool operator==(const D3D12SamplerKey& a, const D3D12SamplerKey& b);

D3D12_SAMPLER_DESC D3D12SamplerDescFromKey(const D3D12SamplerKey& key);

class D3D12SamplerState
{
public:
    D3D12SamplerState()                             { Init(); }
    // An all-zero key, no descriptor, dirty.
    void Init();
    // Stores what differs from the key (the bias compared as a number); the state becomes dirty
    // when anything did.
    void Set(int filter, int wrap, int anisotropy, float mipBias, bool hasMipmaps);
    // Turns comparison sampling (a shadow map's depth against the reference) on or off; the state
    // becomes dirty when that changes it.
    void SetComparison(bool compare);
    // The descriptor of the current key, taken anew when the key changed. Zero when there is no
    // sampler cache.
    D3D12_CPU_DESCRIPTOR_HANDLE GetDescriptor();
    // Gives the held descriptor back.
    void Release();

    bool IsDirty() const                            { return (m_Flags & kDirty) != 0; }
    const D3D12SamplerKey& GetKey() const           { return m_Key; }

private:
    static const uint32_t kDirty = 1;

    D3D12SamplerKey                         m_Key;
    D3D12SamplerKey                         m_HeldKey;
    D3D12CpuDescriptorAllocator::Descriptor m_Held;
    uint32_t                                m_Flags;
};

// The cache with its allocator, the default descriptor (the all-zero key) and four built-in
// states; made with the device, false (logged) when the device has no sampler heap.
bool InitializeD3D12Samplers(ID3D12Device* device);
void CleanupD3D12Samplers();

// 0 point clamp, 1 bilinear clamp, 2 point repeat, 3 bilinear repeat; null for other indices.
D3D12SamplerState* GetBuiltinSamplerState(int index);
// The descriptor for slots that nothing is bound to.
D3D12_CPU_DESCRIPTOR_HANDLE GetDefaultD3D12Sampler();

// A descriptor of the key with one more reference; zero without a cache.
D3D12CpuDescriptorAllocator::Descriptor AcquireD3D12Sampler(const D3D12SamplerKey& key);
// Drops one reference and zeroes the caller's descriptor.
void ReleaseD3D12Sampler(const D3D12SamplerKey& key, D3D12CpuDescriptorAllocator::Descriptor& descriptor);
// Distinct keys that hold a descriptor now.
size_t GetD3D12SamplerCount();

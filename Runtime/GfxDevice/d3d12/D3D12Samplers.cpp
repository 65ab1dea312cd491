/*
 * Keeps one CPU sampler descriptor per distinct key in a global hash map, counted by references.
 * D3D12SamplerState::Set and SetComparison change just the wanted key and mark the state dirty;
 * GetDescriptor then gives back the held descriptor and acquires one for the new key. The map, its
 * descriptor allocator, the default descriptor and the built-in states live in one SamplerCache,
 * which InitializeD3D12Samplers makes and CleanupD3D12Samplers deletes. Nothing here takes a lock,
 * so callers have to keep calls from overlapping.
 */
#include "Runtime/GfxDevice/d3d12/D3D12Samplers.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Containers/DenseHashMap.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/HashFunctions.h"

#include <cfloat>
#include <cstring>

// Agrees with SamplerKeyHash, which also reads raw bytes, so equal keys have equal hashes. By
// bytes, biases of 0.0 and -0.0 are different keys.
bool operator==(const D3D12SamplerKey& a, const D3D12SamplerKey& b)
{
    return std::memcmp(&a, &b, sizeof(D3D12SamplerKey)) == 0;
}

namespace
{
struct SamplerKeyHash
{
    uint32_t operator()(const D3D12SamplerKey& key) const
    {
        uint32_t hash = 0;
        MurmurHash3_x86_32(&key, sizeof(key), 0xDEADBEEF, &hash);
        return hash;
    }
};

struct SamplerEntry
{
    D3D12CpuDescriptorAllocator::Descriptor descriptor;
    uint32_t                                references;
};

D3D12SamplerKey FilledKey(uint8_t byte)
{
    D3D12SamplerKey key;
    std::memset(&key, byte, sizeof(key));
    return key;
}

struct SamplerCache
{
    explicit SamplerCache(ID3D12Device* device)
        : device(device)
        , allocator(device, D3D12_DESCRIPTOR_HEAP_TYPE_SAMPLER, D3D12_DESCRIPTOR_HEAP_FLAG_NONE)
        , entries(kMemGfxDevice)
    {
        // The map marks empty and erased slots with these two keys, so neither may be a real
        // sampling state. Their filter bytes, 254 and 255, lie outside 0 to 2.
        entries.set_empty_key(FilledKey(0xFE));
        entries.set_deleted_key(FilledKey(0xFF));
    }

    ID3D12Device*                                              device;
    D3D12CpuDescriptorAllocator                                allocator;
    DenseHashMap<D3D12SamplerKey, SamplerEntry, SamplerKeyHash> entries;
    D3D12CpuDescriptorAllocator::Descriptor                    defaultDescriptor;
    D3D12SamplerState                                          builtins[4];
};

SamplerCache* gSamplers = nullptr;

const uint8_t kBuiltinFilters[4] = { 0, 1, 0, 1 };
const uint8_t kBuiltinWraps[4] = { 1, 1, 0, 0 };
}

D3D12_SAMPLER_DESC D3D12SamplerDescFromKey(const D3D12SamplerKey& key)
{
    static const D3D12_FILTER kFilters[3] = { D3D12_FILTER_MIN_MAG_MIP_POINT, D3D12_FILTER_MIN_MAG_LINEAR_MIP_POINT, D3D12_FILTER_MIN_MAG_MIP_LINEAR };
    static const D3D12_FILTER kComparisonFilters[3] = { D3D12_FILTER_COMPARISON_MIN_MAG_MIP_POINT, D3D12_FILTER_COMPARISON_MIN_MAG_LINEAR_MIP_POINT,
                                                        D3D12_FILTER_COMPARISON_MIN_MAG_LINEAR_MIP_POINT };
    // An unknown filter falls back to point, which keeps the index inside the tables.
    const int filter = key.filter < 3 ? key.filter : 0;
    D3D12_SAMPLER_DESC desc;
    std::memset(&desc, 0, sizeof(desc));
    // Comparison is tested first and wins over anisotropy: filter 2 with anisotropy 4 and
    // kComparison gives the linear comparison filter, not the anisotropic one. An anisotropy of 0
    // or 1 leaves the choice to the filter.
    if (key.flags & D3D12SamplerKey::kComparison)
        desc.Filter = kComparisonFilters[filter];
    else if (key.anisotropy > 1)
        desc.Filter = D3D12_FILTER_ANISOTROPIC;
    else
        desc.Filter = kFilters[filter];
    const D3D12_TEXTURE_ADDRESS_MODE address = key.wrap == 0 ? D3D12_TEXTURE_ADDRESS_MODE_WRAP : D3D12_TEXTURE_ADDRESS_MODE_CLAMP;
    desc.AddressU = address;
    desc.AddressV = address;
    desc.AddressW = address;
    desc.MipLODBias = key.mipBias;
    desc.MaxAnisotropy = key.anisotropy;
    desc.ComparisonFunc = D3D12_COMPARISON_FUNC_LESS;
    // The full range leaves mip selection unclamped. kHasMipmaps is not read here, so keys that
    // differ only in it get equal descriptions in separate descriptors.
    desc.MinLOD = -FLT_MAX;
    desc.MaxLOD = FLT_MAX;
    return desc;
}

D3D12CpuDescriptorAllocator::Descriptor AcquireD3D12Sampler(const D3D12SamplerKey& key)
{
    D3D12CpuDescriptorAllocator::Descriptor none = { { 0 }, nullptr };
    if (gSamplers == nullptr)
        return none;
    DenseHashMap<D3D12SamplerKey, SamplerEntry, SamplerKeyHash>::iterator found = gSamplers->entries.find(key);
    if (found != gSamplers->entries.end())
    {
        ++found->second.references;
        return found->second.descriptor;
    }
    D3D12CpuDescriptorAllocator::Descriptor descriptor = gSamplers->allocator.Allocate();
    // Nothing has been inserted yet, so a failed allocation leaves no entry behind and a later
    // call can try again.
    if (descriptor.page == nullptr)
        return none;
    const D3D12_SAMPLER_DESC desc = D3D12SamplerDescFromKey(key);
    gSamplers->device->CreateSampler(&desc, descriptor.handle);
    gSamplers->entries.insert(std::make_pair(key, SamplerEntry{ descriptor, 1 }));
    return descriptor;
}

void ReleaseD3D12Sampler(const D3D12SamplerKey& key, D3D12CpuDescriptorAllocator::Descriptor& descriptor)
{
    if (gSamplers != nullptr)
    {
        DenseHashMap<D3D12SamplerKey, SamplerEntry, SamplerKeyHash>::iterator found = gSamplers->entries.find(key);
        if (found != gSamplers->entries.end())
        {
            if (found->second.references == 1)
            {
                // The descriptor is read from the entry, so it is freed before erase invalidates
                // the iterator.
                gSamplers->allocator.Free(found->second.descriptor);
                gSamplers->entries.erase(found);
            }
            else
            {
                --found->second.references;
            }
        }
    }
    // Cleared even without a cache or an entry, so the caller does not keep a handle it no longer
    // owns.
    descriptor.handle.ptr = 0;
    descriptor.page = nullptr;
}

size_t GetD3D12SamplerCount()
{
    return gSamplers != nullptr ? gSamplers->entries.size() : 0;
}

void D3D12SamplerState::Init()
{
    std::memset(&m_Key, 0, sizeof(m_Key));
    std::memset(&m_HeldKey, 0, sizeof(m_HeldKey));
    m_Held.handle.ptr = 0;
    m_Held.page = nullptr;
    m_Flags = kDirty;
}

void D3D12SamplerState::Set(int filter, int wrap, int anisotropy, float mipBias, bool hasMipmaps)
{
    // Only the mipmap bit is replaced; the comparison bit set by SetComparison stays.
    const uint8_t flags = static_cast<uint8_t>(hasMipmaps ? (m_Key.flags | D3D12SamplerKey::kHasMipmaps) : (m_Key.flags & ~D3D12SamplerKey::kHasMipmaps));
    const bool changed = m_Key.filter != filter || m_Key.wrap != wrap || m_Key.anisotropy != anisotropy || m_Key.mipBias != mipBias || m_Key.flags != flags;
    if (!changed)
        return;
    m_Key.filter = static_cast<uint8_t>(filter);
    m_Key.wrap = static_cast<uint8_t>(wrap);
    m_Key.anisotropy = static_cast<uint8_t>(anisotropy);
    m_Key.mipBias = mipBias;
    m_Key.flags = flags;
    m_Flags |= kDirty;
}

void D3D12SamplerState::SetComparison(bool compare)
{
    const uint8_t flags = static_cast<uint8_t>(compare ? (m_Key.flags | D3D12SamplerKey::kComparison) : (m_Key.flags & ~D3D12SamplerKey::kComparison));
    if (flags == m_Key.flags)
        return;
    m_Key.flags = flags;
    m_Flags |= kDirty;
}

D3D12_CPU_DESCRIPTOR_HANDLE D3D12SamplerState::GetDescriptor()
{
    if (IsDirty())
    {
        // The old reference goes back before the new one is taken, so a sole holder's slot can be
        // used again for the new key. If the acquire fails, the state stays dirty and the next
        // call retries.
        Release();
        m_Held = AcquireD3D12Sampler(m_Key);
        m_HeldKey = m_Key;
        if (m_Held.page != nullptr)
            m_Flags &= ~kDirty;
    }
    return m_Held.handle;
}

void D3D12SamplerState::Release()
{
    // m_HeldKey names the entry the reference was counted on; m_Key may have changed since. The
    // class has no destructor to do this, so an owner calls Release itself.
    if (m_Held.page != nullptr)
        ReleaseD3D12Sampler(m_HeldKey, m_Held);
    m_Flags |= kDirty;
}

bool InitializeD3D12Samplers(ID3D12Device* device)
{
    CleanupD3D12Samplers();
    if (device == nullptr)
    {
        ErrorString("d3d12: no device to make the samplers with");
        return false;
    }
    gSamplers = TOLVA_NEW(SamplerCache, kMemGfxDevice)(device);
    // gSamplers has to be set by now, because AcquireD3D12Sampler works through it.
    gSamplers->defaultDescriptor = AcquireD3D12Sampler(FilledKey(0));
    if (gSamplers->defaultDescriptor.page == nullptr)
    {
        CleanupD3D12Samplers();
        return false;
    }
    for (int i = 0; i < 4; ++i)
    {
        gSamplers->builtins[i].Init();
        gSamplers->builtins[i].Set(kBuiltinFilters[i], kBuiltinWraps[i], 0, 0.0f, false);
    }
    return true;
}

void CleanupD3D12Samplers()
{
    if (gSamplers == nullptr)
        return;
    // The releases look up their entries through gSamplers, so they run before it is cleared.
    // Built-in 2 has the all-zero key of the default and may hold a second reference to that
    // entry.
    for (D3D12SamplerState& state : gSamplers->builtins)
        state.Release();
    ReleaseD3D12Sampler(FilledKey(0), gSamplers->defaultDescriptor);
    SamplerCache* cache = gSamplers;
    gSamplers = nullptr;
    TOLVA_DELETE(cache, kMemGfxDevice);
}

D3D12SamplerState* GetBuiltinSamplerState(int index)
{
    if (gSamplers == nullptr || index < 0 || index >= 4)
        return nullptr;
    return &gSamplers->builtins[index];
}

D3D12_CPU_DESCRIPTOR_HANDLE GetDefaultD3D12Sampler()
{
    D3D12_CPU_DESCRIPTOR_HANDLE none = { 0 };
    return gSamplers != nullptr ? gSamplers->defaultDescriptor.handle : none;
}

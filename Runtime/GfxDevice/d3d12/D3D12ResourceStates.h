#pragma once

// The device-wide resource-state map: the state each resource is in after all executed work.
// Resources enter it when they are made and leave it when they are released; a resource it does
// not know counts as common. Executing a context (possibly on another thread) reads and writes
// it while the device thread makes and releases resources, so each access takes its lock.

#include "External/D3D12/D3D12.h"
#include "Runtime/Containers/DenseHashMap.h"

#include <cstdint>
#include <mutex>

// MurmurHash3's 64-bit finalizer over the pointer value, for the resource-state maps.
struct D3D12ResourceHash
{
    uint32_t operator()(const ID3D12Resource* resource) const
    {
        uint64_t key = static_cast<uint64_t>(reinterpret_cast<intptr_t>(resource));
        key ^= key >> 33;
        key *= 0xFF51AFD7ED558CCDull;
        key ^= key >> 33;
        key *= 0xC4CEB9FE1A85EC53ull;
        key ^= key >> 33;
        return static_cast<uint32_t>(key);
    }
};

class D3D12ResourceStates
{
public:
    D3D12ResourceStates();

    void     Set(ID3D12Resource* resource, uint16_t state);
    void     Remove(ID3D12Resource* resource);
    // Common (0) when the resource is not in the map.
    uint16_t Get(ID3D12Resource* resource) const;
    // Whether the map knows the resource; its state then written.
    bool     Find(ID3D12Resource* resource, uint16_t& state) const;
    size_t   Size() const;

    // Runs with the map locked, for the execution of a context that reads and writes many entries.
    template<class Function>
    void WithLock(Function function)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        function(m_States);
    }

    typedef DenseHashMap<ID3D12Resource*, uint16_t, D3D12ResourceHash> Map;

private:
    mutable std::mutex m_Mutex;
    Map                m_States;
};

// The device's map (one per process, like the device).
D3D12ResourceStates& GetD3D12ResourceStates();
void SetGlobalResourceState(ID3D12Resource* resource, uint16_t state);
void RemoveGlobalResourceState(ID3D12Resource* resource);
uint16_t GetGlobalResourceState(ID3D12Resource* resource);

/*
 * Keeps the last known state of each resource in a map behind a mutex, and offers free functions
 * that forward to a single process-wide instance.
 */
#include "Runtime/GfxDevice/d3d12/D3D12ResourceStates.h"

D3D12ResourceStates::D3D12ResourceStates()
    : m_States(kMemGfxDevice)
{
    // Null and -1 are reserved as keys by the hash map, so neither can be stored as a resource;
    // Set and Remove return early on null.
    m_States.set_empty_key(nullptr);
    m_States.set_deleted_key(reinterpret_cast<ID3D12Resource*>(intptr_t(-1)));
}

void D3D12ResourceStates::Set(ID3D12Resource* resource, uint16_t state)
{
    if (resource == nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_States[resource] = state;
}

void D3D12ResourceStates::Remove(ID3D12Resource* resource)
{
    if (resource == nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_States.erase(resource);
}

uint16_t D3D12ResourceStates::Get(ID3D12Resource* resource) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    Map::iterator found = m_States.find(resource);
    return found == m_States.end() ? 0 : found->second;
}

// Tells an unknown resource from one known to be common, which Get can't. On false the output is
// left untouched.
bool D3D12ResourceStates::Find(ID3D12Resource* resource, uint16_t& state) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    Map::iterator found = m_States.find(resource);
    if (resource == nullptr || found == m_States.end())
        return false;
    state = found->second;
    return true;
}

size_t D3D12ResourceStates::Size() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_States.size();
}

D3D12ResourceStates& GetD3D12ResourceStates()
{
    // Made on the first call; the language guarantees that this happens once even when threads
    // race to it.
    static D3D12ResourceStates states;
    return states;
}

void SetGlobalResourceState(ID3D12Resource* resource, uint16_t state) { GetD3D12ResourceStates().Set(resource, state); }
void RemoveGlobalResourceState(ID3D12Resource* resource)              { GetD3D12ResourceStates().Remove(resource); }
uint16_t GetGlobalResourceState(ID3D12Resource* resource)             { return GetD3D12ResourceStates().Get(resource); }

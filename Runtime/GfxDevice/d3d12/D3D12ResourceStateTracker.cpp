/*
 * Records barriers for state changes inside one context, and later joins the context's first and
 * last states to the device-wide map.
 */
#include "Runtime/GfxDevice/d3d12/D3D12ResourceStateTracker.h"

D3D12ResourceStateTracker::D3D12ResourceStateTracker()
    : m_States(kMemGfxDevice)
{
    // Both reserved keys must be set before the first insert; null being one of them is why
    // Transition turns null away.
    m_States.set_empty_key(nullptr);
    m_States.set_deleted_key(reinterpret_cast<ID3D12Resource*>(intptr_t(-1)));
}

bool D3D12ResourceStateTracker::Transition(ID3D12Resource* resource, uint16_t state, D3D12BarrierSink& list)
{
    if (resource == nullptr)
        return false;
    // A first use stores the state as both first and current. For a known resource, insert changes
    // nothing and returns the existing entry.
    const std::pair<DenseHashMap<ID3D12Resource*, States, D3D12ResourceHash>::iterator, bool> inserted =
        m_States.insert(std::make_pair(resource, States{ state, state }));
    if (inserted.second)
        return false;
    States& states = inserted.first->second;
    if (states.current == state)
        return false;
    list.Transition(resource, states.current, state);
    states.current = state;
    return true;
}

unsigned D3D12ResourceStateTracker::ApplyTo(D3D12ResourceStates::Map& global, D3D12BarrierSink& fixups) const
{
    unsigned count = 0;
    for (DenseHashMap<ID3D12Resource*, States, D3D12ResourceHash>::iterator it = m_States.begin(); it != m_States.end(); ++it)
    {
        uint16_t& deviceState = global[it->first];   // a new entry starts as common (0)
        if (deviceState != it->second.first)
        {
            fixups.Transition(it->first, deviceState, it->second.first);
            ++count;
        }
        // Written even without a fix-up, since the context may have moved on from its first state.
        deviceState = it->second.current;
    }
    return count;
}

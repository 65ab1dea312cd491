#pragma once

// What one command context knows of resource states: for each resource it used, the state it
// needed first and the state it leaves the resource in. Changes within the context are recorded
// as barriers at once; the way from the device-wide state into each first state is recorded on
// the fix-up list when the context is executed, when only then the device-wide state is known.

#include "Runtime/GfxDevice/d3d12/D3D12ResourceStates.h"

#include <cstdint>

// Where transitions of whole resources are recorded (a command list, or a test's record).
class D3D12BarrierSink
{
public:
    virtual void Transition(ID3D12Resource* resource, uint16_t before, uint16_t after) = 0;
protected:
    ~D3D12BarrierSink() = default;
};

class D3D12ResourceStateTracker
{
public:
    struct States
    {
        uint16_t first;
        uint16_t current;
    };

    D3D12ResourceStateTracker();

    // Moves the resource into the state; a barrier goes to the list only when the context has
    // already put the resource in another state. True when a barrier was recorded.
    bool Transition(ID3D12Resource* resource, uint16_t state, D3D12BarrierSink& list);
    // For each resource used: a fix-up transition from its device-wide state (common when the
    // map lacks it) into its first state where they differ, then its last state becomes the
    // device-wide one. The caller holds the map's lock. Returns the number of fix-ups.
    unsigned ApplyTo(D3D12ResourceStates::Map& global, D3D12BarrierSink& fixups) const;
    // Forgets every resource (back to the smallest table).
    void Clear()                        { m_States.clear(); }
    size_t GetResourceCount() const     { return m_States.size(); }

private:
    DenseHashMap<ID3D12Resource*, States, D3D12ResourceHash> m_States;
};

#pragma once

// What the Direct3D 12 device hands native plug-ins (the plug-in layer's Direct3D 12 interface):
// the native device, its direct queue, the frame fence with the value its next signal carries,
// and the device-wide resource states, which a plug-in that uses a resource reads and reports.
// Without a Direct3D 12 device each answers null, 0 or false and sets nothing. In the plug-in
// layer's plain types: the runtime's headers stay out of it.

void*              GetD3D12PluginDevice();
void*              GetD3D12PluginCommandQueue();
void*              GetD3D12PluginFrameFence();
unsigned long long GetD3D12PluginNextFrameFenceValue();
// False when the resource is not tracked.
bool               GetD3D12PluginResourceState(void* resource, unsigned* state);
void               SetD3D12PluginResourceState(void* resource, unsigned state);

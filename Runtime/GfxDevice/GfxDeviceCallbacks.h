#pragma once

// Process-wide objects of the device layer that other subsystems use: the functions to call
// before a device releases its dynamic resources (a device reset), and the spherical-harmonics
// constants of the lighting code.

#include "Runtime/Core/Callbacks/CallbackArray.h"

class ReleaseDynamicResourcesCallbackArray : public CallbackArrayBase<void (*)()>
{
public:
    void Invoke() const { InvokeAll(); }
};

// Registered into by the subsystems that keep dynamic geometry of their own; a back end calls
// every function, in registration order, before it releases its dynamic resources.
ReleaseDynamicResourcesCallbackArray& GetReleaseDynamicResourcesCallbacks();

// The real spherical-harmonics basis constants of bands 0 to 2, each band multiplied by its
// cosine-lobe factor (1, 2/3, 1/4): used to add a directional light to third-order coefficients.
constexpr float kSHConvolvedBasis[9] = {
    0.2820948f, -0.325735f, 0.325735f, -0.325735f, 0.2731371f, -0.2731371f, 0.0788479f, -0.2731371f, 0.1365685f,
};

#pragma once

// The head tracking of the Oculus device: each frame's eye poses read from the headset's
// runtime library, turned from its right-handed space into the engine's left-handed one.

#include "Runtime/VR/VRInput.h"

struct OVRPluginFunctions;

class VRInputOculus : public VRInput
{
public:
    // The library's entry points; nothing is read before they are given.
    void SetFunctions(const OVRPluginFunctions* functions) { m_Functions = functions; }
    // The eyes' poses, and for the centre eye and the head their midpoint and halfway rotation.
    void UpdatePoses(int frameIndex) override;

private:
    const OVRPluginFunctions* m_Functions = nullptr;
};

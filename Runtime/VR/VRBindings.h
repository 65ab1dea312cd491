#pragma once

// The script side of the VR device: the classes VRSettings, VRDevice and InputTracking of
// TolvaEngine.VR. Registered by the VR module once the scripting runtime is up.
void RegisterVRBindings();

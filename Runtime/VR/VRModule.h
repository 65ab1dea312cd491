#pragma once

// The VR module: it chooses the head-mounted display the player runs with (the project's
// settings, "-vrmode" on the command line, the stereoscopic display preference), creates it
// before the graphics device, publishes it to the core (SetIVRDevice), swaps it at a frame's
// start when a script asks for another and drives it from the player loop. There is always a
// device once graphics start: without VR it is the null device. Main thread only.

#include "Runtime/VR/VRDeviceType.h"

class VRDevice;

extern "C" void RegisterModule_VR();

// The device the settings and the command line ask for.
VRDeviceType GetRequestedVRDeviceType();
// Replaces the device by one of the type; the null device when the type has none here or its
// device fails to initialise.
void CreateVRDevice(VRDeviceType type);
// Drops the device (after the render thread has finished with it); none is published after.
void DestroyVRDevice();
// Asks for a device of the type at the next frame's start: a type already running only with
// force, a type out of range never; only a project that supports VR may ask.
void RequestVRDevice(int type, bool force);
// Asks for the device's eye textures to be made again at the next frame's start (not while the
// player is paused); asked again until the device has made them.
void RequestVREyeTextureRefresh();
// The current device; null before graphics start and after cleanup.
VRDevice* GetVRDevice();

// The module's work at the start of each frame: the pause while the headset has no focus, a
// requested device switch, a requested remake of the eye textures and the device's splash.
void VRFrameStart();

#pragma once

// The kinds of head-mounted display the player can run with, and their family names.

enum VRDeviceType
{
    kVRDeviceNone = 0,
    kVRDeviceStereo = 1,
    kVRDeviceSplit = 2,
    kVRDeviceOculus = 3,
    kVRDeviceMorpheus = 4,
    kVRDeviceHoloLens = 5,
    kVRDeviceTypeCount = 6
};

// "none", "stereo", "split", "oculus", "morpheus" or "hololens"; "unknown" for any other value.
const char* GetVRDeviceFamilyName(int type);
// The type whose family name is the name exactly; kVRDeviceNone for an empty or unknown name.
VRDeviceType GetVRDeviceTypeFromFamilyName(const char* name);

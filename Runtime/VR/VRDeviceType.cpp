/*
 * Turns device types into family names and back by way of one table.
 */
#include "Runtime/VR/VRDeviceType.h"

#include <cstring>

namespace
{
// Indexed by VRDeviceType, so the order must follow the enum: kVRDeviceMorpheus is 4 and finds
// "morpheus".
const char* const kFamilyNames[kVRDeviceTypeCount] = {"none", "stereo", "split", "oculus", "morpheus", "hololens"};
}

const char* GetVRDeviceFamilyName(int type)
{
    if (type < 0 || type >= kVRDeviceTypeCount)
        return "unknown";
    return kFamilyNames[type];
}

VRDeviceType GetVRDeviceTypeFromFamilyName(const char* name)
{
    if (name == nullptr)
        return kVRDeviceNone;
    for (int type = 0; type < kVRDeviceTypeCount; ++type)
    {
        if (std::strcmp(kFamilyNames[type], name) == 0)
            return VRDeviceType(type);
    }
    return kVRDeviceNone;
}

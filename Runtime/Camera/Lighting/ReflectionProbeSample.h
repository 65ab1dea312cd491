#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

// The reflection probes an object samples: two probes, each a box (centre and extents), a cube
// texture with its decode values and a position (w 1 for box projection), and the weight of the
// first.
struct ReflectionProbeSample
{
    struct Probe
    {
        Vector3f center;
        Vector3f extents;
        TextureID cube;
        Vector4f decode;
        Vector4f position;
    };
    Probe probes[2];
    float blend;
};

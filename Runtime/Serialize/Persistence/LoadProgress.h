#pragma once

#include "Runtime/Utilities/dynamic_array.h"

class Object;

// What a bulk read reports as it goes: a progress value scaled to scale, and callbacks that see
// every object read.
struct LoadProgress
{
    typedef void (*ObjectCallback)(Object& object, void* userData);
    struct Callback
    {
        ObjectCallback function;
        void* userData;
    };

    float* progress = nullptr;      // output, or null
    float  scale = 1.0f;            // the value the output reaches at the end
    float  total = 0.0f;            // objects expected (callers add to it)
    float  processed = 0.0f;        // objects handled so far
    dynamic_array<Callback> callbacks;

    // processed + 1 (at most total), then the output: 1 for a total of 0, else scale x processed / total.
    void Advance()
    {
        processed = processed + 1.0f < total ? processed + 1.0f : total;
        if (progress != nullptr)
            *progress = total == 0.0f ? 1.0f : float(double(scale) * double(processed) / double(total));
    }
    void ObjectRead(Object& object) const
    {
        for (const Callback& callback : callbacks)
            callback.function(object, callback.userData);
    }
};

/*
 * Holds the single process-wide callback array, so callers of the accessor share one list.
 */
#include "Runtime/GfxDevice/GfxDeviceCallbacks.h"

namespace
{
ReleaseDynamicResourcesCallbackArray gReleaseDynamicResourcesCallbacks;
}

ReleaseDynamicResourcesCallbackArray& GetReleaseDynamicResourcesCallbacks()
{
    return gReleaseDynamicResourcesCallbacks;
}

/*
 * Holds one handler in an atomic and calls it with a null device; a single load keeps check and
 * call on the same pointer.
 */
#include "Runtime/GfxDevice/PluginDeviceEvents.h"

#include <atomic>

namespace
{
std::atomic<PluginDeviceEventHandler> gHandler{nullptr};
}

void SetPluginDeviceEventHandler(PluginDeviceEventHandler handler)
{
    gHandler.store(handler);
}

void SendPluginDeviceEvent(int rendererKind, int eventType)
{
    if (PluginDeviceEventHandler handler = gHandler.load())
        handler(nullptr, rendererKind, eventType);
}

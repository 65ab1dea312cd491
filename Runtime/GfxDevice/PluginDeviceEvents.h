#pragma once

// How the graphics devices tell native plug-ins about themselves: each back end sends the
// initialise event once it can draw and the shutdown event when it is destroyed. The native
// plug-in layer installs the handler that hands the events on; without it nothing is sent.

// Device events handed to TolvaSetGraphicsDevice.
enum TolvaGfxDeviceEventType
{
    kTolvaGfxDeviceEventInitialize = 0,
    kTolvaGfxDeviceEventShutdown = 1,
    kTolvaGfxDeviceEventBeforeReset = 2,
    kTolvaGfxDeviceEventAfterReset = 3
};

typedef int (*PluginDeviceEventHandler)(void* device, int rendererKind, int eventType);

// Null: none.
void SetPluginDeviceEventHandler(PluginDeviceEventHandler handler);
// A device of rendererKind had the TolvaGfxDeviceEventType event; these devices hand plug-ins no
// native device object.
void SendPluginDeviceEvent(int rendererKind, int eventType);

#pragma once

// The video devices a program adds beside the capture devices: each has a name, a mark and the
// factory of its texture. Scripts list them after the capture devices and a texture made for one
// of their names comes from its factory. The engine registers none. Main thread only.

#include "Runtime/Utilities/TolvaString.h"

class WebCamTexture;

typedef WebCamTexture* (*VideoDeviceFactory)();

// Adds a device; a name given before adds a second record that lookups never reach.
void            RegisterVideoDevice(const TolvaStr& name, bool mark, VideoDeviceFactory factory);
void            UnregisterVideoDevices();
// Whether a registered device has the name (exact: same length, same bytes).
bool            IsRegisteredVideoDevice(const TolvaStr& name);
// A new texture from the first device of the name's factory; null without one.
WebCamTexture*  CreateRegisteredVideoDevice(const TolvaStr& name);
// The registered devices in order: name and mark of each.
int             GetRegisteredVideoDeviceCount();
const TolvaStr& GetRegisteredVideoDeviceName(int index);
bool            GetRegisteredVideoDeviceMark(int index);

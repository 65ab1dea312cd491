/*
 * Holds the added video devices in one list, in the order of their registration, and answers
 * lookups by name or index from it. A name finds its first record; an index has to lie between 0
 * and the count less one.
 */
#include "Runtime/Video/VideoDeviceRegistry.h"

#include <vector>

namespace
{
struct VideoDevice
{
    TolvaStr            name;
    bool                mark;
    VideoDeviceFactory  factory;
};

std::vector<VideoDevice>& Devices()
{
    // Built on first use, so a registration made during another file's static initialisation finds
    // the list ready.
    static std::vector<VideoDevice> devices;
    return devices;
}

const VideoDevice* Find(const TolvaStr& name)
{
    for (const VideoDevice& device : Devices())
    {
        if (device.name.size() == name.size() && device.name == name)
            return &device;
    }
    return nullptr;
}
}

void RegisterVideoDevice(const TolvaStr& name, bool mark, VideoDeviceFactory factory)
{
    Devices().push_back(VideoDevice{name, mark, factory});
}

void UnregisterVideoDevices()
{
    Devices().clear();
}

bool IsRegisteredVideoDevice(const TolvaStr& name)
{
    return Find(name) != nullptr;
}

WebCamTexture* CreateRegisteredVideoDevice(const TolvaStr& name)
{
    const VideoDevice* device = Find(name);
    return device != nullptr && device->factory != nullptr ? device->factory() : nullptr;
}

int GetRegisteredVideoDeviceCount()
{
    return int(Devices().size());
}

// The reference points into the list, so it holds only until the next registration or clearing.
const TolvaStr& GetRegisteredVideoDeviceName(int index)
{
    return Devices()[size_t(index)].name;
}

bool GetRegisteredVideoDeviceMark(int index)
{
    return Devices()[size_t(index)].mark;
}

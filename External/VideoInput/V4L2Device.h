#pragma once

#include <cstddef>
#include <memory>
#include <string>

// One opened video device node, as the capture code talks to it: the kernel's video ioctls with
// their own structures, and mapping of the driver's frame buffers. The system's nodes are opened
// non-blocking, so a dequeue without a finished frame fails with EAGAIN.
class V4L2Device
{
public:
    virtual ~V4L2Device() = default;
    // The ioctl with its argument; 0, or -1 with errno set. Interrupted calls are retried here.
    virtual int     Control(unsigned long request, void* argument) = 0;
    // Maps length bytes of the driver's buffer memory at offset for reading; null on failure.
    virtual void*   Map(size_t length, size_t offset) = 0;
    virtual void    Unmap(void* address, size_t length) = 0;
};

// Opens a device node; null when it cannot be opened.
typedef std::unique_ptr<V4L2Device> (*V4L2DeviceOpener)(const std::string& path);

// Opens the node through the installed opener (the system's by default).
std::unique_ptr<V4L2Device> OpenV4L2Device(const std::string& path);
// Installs the opener every later open uses; null restores the system's.
void    SetV4L2DeviceOpener(V4L2DeviceOpener opener);

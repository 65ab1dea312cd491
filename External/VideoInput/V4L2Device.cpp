/*
 * Wraps a device node's file descriptor in the V4L2Device interface and sends every open through a
 * replaceable function pointer, which lets tests supply devices of their own. The pointer is read
 * at each open, so swapping it does not affect devices already open.
 */
#include "External/VideoInput/V4L2Device.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace
{
class SystemV4L2Device : public V4L2Device
{
public:
    explicit SystemV4L2Device(int fd) : m_FD(fd) {}
    ~SystemV4L2Device() override { close(m_FD); }

    int Control(unsigned long request, void* argument) override
    {
        int result;
        do
            result = ioctl(m_FD, request, argument);
        while (result < 0 && errno == EINTR);
        // Success is reduced to 0, even where an ioctl returns a positive value.
        return result < 0 ? -1 : 0;
    }
    void* Map(size_t length, size_t offset) override
    {
        void* address = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, m_FD, static_cast<off_t>(offset));
        // mmap reports failure with MAP_FAILED, which is not null.
        return address == MAP_FAILED ? nullptr : address;
    }
    void Unmap(void* address, size_t length) override { munmap(address, length); }

private:
    int m_FD;
};

std::unique_ptr<V4L2Device> OpenSystemV4L2Device(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    return std::unique_ptr<V4L2Device>(new SystemV4L2Device(fd));
}

std::atomic<V4L2DeviceOpener> gOpener{ &OpenSystemV4L2Device };
} // namespace

std::unique_ptr<V4L2Device> OpenV4L2Device(const std::string& path)
{
    return gOpener.load()(path);
}

void SetV4L2DeviceOpener(V4L2DeviceOpener opener)
{
    gOpener.store(opener != nullptr ? opener : &OpenSystemV4L2Device);
}

#pragma once

#include "External/VideoInput/V4L2FrameConversion.h"

#include <memory>
#include <string>
#include <vector>

class V4L2Device;

// Capture from one video device node: opens it, negotiates a pixel format the frame conversion
// handles at the size nearest the request, streams through driver buffers mapped into the
// process, and converts the newest frame on request. Main thread only.
class V4L2Capture
{
public:
    enum { kBufferCount = 4 };

    V4L2Capture();
    ~V4L2Capture();                                 // closes
    V4L2Capture(const V4L2Capture&) = delete;
    V4L2Capture& operator=(const V4L2Capture&) = delete;

    // Opens the node and starts streaming at the requested size (0: the device's current one)
    // and frame rate (0: the device's own). False, logged, with nothing left open, when any step
    // fails or the device offers no convertible format.
    bool        Open(const std::string& path, int width, int height, int framesPerSecond);
    void        Close();                            // stops streaming, unmaps, closes
    bool        IsOpen() const                  { return m_Device != nullptr; }
    const V4L2FrameLayout& GetLayout() const    { return m_Layout; }

    // 1 when a frame finished since the last copy, 0 when none did, -1 when the device failed
    // (unplugged, or closed).
    int         Poll();
    // Converts the newest finished frame into destination, rowBytes apart; false when there is
    // none yet or it cannot be converted.
    bool        CopyFrame(uint8_t* destination, int rowBytes);

private:
    struct Buffer
    {
        void*   address;
        size_t  length;
    };

    bool        Negotiate(int width, int height);
    void        SetFrameRate(int framesPerSecond);
    bool        StartStreaming();
    bool        Queue(int index);
    void        Fail(const char* step);             // logs the step with errno and closes

    std::string m_Path;
    std::unique_ptr<V4L2Device> m_Device;
    V4L2FrameLayout m_Layout;
    std::vector<Buffer> m_Buffers;
    bool        m_Streaming;
    int         m_Held;             // the dequeued buffer holding the newest frame, -1 when none
    size_t      m_HeldBytes;
    bool        m_HeldCopied;
};

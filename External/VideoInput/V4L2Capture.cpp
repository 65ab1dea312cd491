/*
 * Drives one V4L2 capture node from open to close through the V4L2Device interface. Open runs a
 * fixed sequence: check the capabilities, negotiate a format, ask for a frame rate, then request,
 * map and queue the buffers and start the stream. After that the caller alternates Poll, which
 * drains finished buffers and holds back the newest, and CopyFrame, which converts the held one.
 * That buffer stays out of the driver's queue until a newer good frame replaces it. A step that
 * ends the capture goes through Close, which restores the unopened state.
 */
#include "External/VideoInput/V4L2Capture.h"

#include "External/VideoInput/V4L2Device.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <linux/videodev2.h>

#include <cerrno>
#include <cstring>

namespace
{
// Walks the driver's format list by index until the ioctl fails, which is how V4L2 marks the end
// of the list. The cap of 256 bounds the loop for a driver that never reports an end.
bool DeviceOffers(V4L2Device& device, uint32_t pixelFormat)
{
    for (uint32_t index = 0; index < 256; ++index)
    {
        v4l2_fmtdesc description = {};
        description.index = index;
        description.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (device.Control(VIDIOC_ENUM_FMT, &description) != 0)
            return false;
        if (description.pixelformat == pixelFormat)
            return true;
    }
    return false;
}

// Subtracts the smaller from the larger because an unsigned difference would wrap: 480 and 640
// give 160 either way round.
uint64_t Distance(uint32_t a, uint32_t b)
{
    return a > b ? a - b : b - a;
}
} // namespace

V4L2Capture::V4L2Capture()
    : m_Layout()
    , m_Streaming(false)
    , m_Held(-1)
    , m_HeldBytes(0)
    , m_HeldCopied(true)
{
}

V4L2Capture::~V4L2Capture()
{
    Close();
}

bool V4L2Capture::Open(const std::string& path, int width, int height, int framesPerSecond)
{
    // Opening again replaces the earlier capture. Without this its entries would stay in
    // m_Buffers, and positions there would no longer match the new driver's buffer indices.
    Close();
    m_Path = path;
    m_Device = OpenV4L2Device(path);
    if (m_Device == nullptr)
    {
        ErrorString(Format("VIDEOINPUT: cannot open %s: %s", path.c_str(), std::strerror(errno)).c_str());
        return false;
    }
    v4l2_capability capability = {};
    if (m_Device->Control(VIDIOC_QUERYCAP, &capability) != 0)
    {
        Fail("querying the capabilities");
        return false;
    }
    // With V4L2_CAP_DEVICE_CAPS set, capabilities covers the whole physical device and device_caps
    // this node alone. Testing the former would let a camera's metadata node pass for a capture
    // node.
    const uint32_t caps = (capability.capabilities & V4L2_CAP_DEVICE_CAPS) != 0 ? capability.device_caps : capability.capabilities;
    if ((caps & V4L2_CAP_VIDEO_CAPTURE) == 0 || (caps & V4L2_CAP_STREAMING) == 0)
    {
        ErrorString(Format("VIDEOINPUT: %s cannot stream captured video", path.c_str()).c_str());
        Close();
        return false;
    }
    if (!Negotiate(width, height))
        return false;
    // Comes after the format, since setting a format may reset the frame interval, and before
    // streaming, when a driver may refuse changes.
    SetFrameRate(framesPerSecond);
    return StartStreaming();
}

bool V4L2Capture::Negotiate(int width, int height)
{
    v4l2_format format = {};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (m_Device->Control(VIDIOC_G_FMT, &format) != 0)
    {
        Fail("reading the format");
        return false;
    }
    // No request keeps the device's current size.
    const uint32_t wantedWidth = width > 0 && height > 0 ? static_cast<uint32_t>(width) : format.fmt.pix.width;
    const uint32_t wantedHeight = width > 0 && height > 0 ? static_cast<uint32_t>(height) : format.fmt.pix.height;
    format.fmt.pix.width = wantedWidth;
    format.fmt.pix.height = wantedHeight;
    format.fmt.pix.field = V4L2_FIELD_ANY;
    // Zero leaves the line length to the driver; the value just read belongs to the old width.
    format.fmt.pix.bytesperline = 0;

    // Of the offered formats that convert, the one the driver would grant nearest the wanted size;
    // the more preferred on a tie. A driver without trials is taken at its word.
    int count = 0;
    const uint32_t* preferred = GetPreferredPixelFormats(count);
    uint32_t chosen = 0;
    uint64_t chosenDistance = 0;
    for (int i = 0; i < count; ++i)
    {
        if (!DeviceOffers(*m_Device, preferred[i]))
            continue;
        v4l2_format trial = format;
        trial.fmt.pix.pixelformat = preferred[i];
        // When the trial fails, it is reset to the request itself, so its distance is 0 and the
        // format counts as an exact match. A driver that answers with another pixel format has
        // turned this one down.
        if (m_Device->Control(VIDIOC_TRY_FMT, &trial) != 0)
            trial = format;
        else if (trial.fmt.pix.pixelformat != preferred[i])
            continue;
        const uint64_t distance = Distance(trial.fmt.pix.width, wantedWidth) + Distance(trial.fmt.pix.height, wantedHeight);
        // The strict comparison keeps the earlier format on a tie. For a wanted 800x600, YUYV
        // granted at 640x480 scores 160 + 120 = 280, so MJPEG granted at 800x600 scores 0 and wins
        // although it is less preferred.
        if (chosen == 0 || distance < chosenDistance)
        {
            chosen = preferred[i];
            chosenDistance = distance;
        }
    }
    if (chosen == 0)
    {
        ErrorString(Format("VIDEOINPUT: %s offers no pixel format that can be converted", m_Path.c_str()).c_str());
        Close();
        return false;
    }
    format.fmt.pix.pixelformat = chosen;
    if (m_Device->Control(VIDIOC_S_FMT, &format) != 0)
    {
        Fail("setting the format");
        return false;
    }
    // The driver answers with what it will deliver, which may differ from what was asked.
    const v4l2_pix_format& granted = format.fmt.pix;
    // A side above 16384 becomes 0, which the layout check below refuses; this keeps the int
    // arithmetic on line lengths far from overflow.
    const int grantedWidth = granted.width <= 16384 ? static_cast<int>(granted.width) : 0;
    const int grantedHeight = granted.height <= 16384 ? static_cast<int>(granted.height) : 0;
    const int minimumLine = GetMinimumBytesPerLine(granted.pixelformat, grantedWidth);
    m_Layout.pixelFormat = granted.pixelformat;
    m_Layout.width = grantedWidth;
    m_Layout.height = grantedHeight;
    // A length of 0 is replaced by the tightest line for the width. One above 1 << 20 becomes 0
    // and fails the layout check, except for MJPEG, where the line length is not looked at.
    m_Layout.bytesPerLine = granted.bytesperline == 0 ? minimumLine
                                                      : (granted.bytesperline <= (1u << 20) ? static_cast<int>(granted.bytesperline) : 0);
    if (!IsConvertibleFrameLayout(m_Layout))
    {
        ErrorString(Format("VIDEOINPUT: %s granted a frame layout that cannot be converted (%ux%u, %u bytes a line)",
                           m_Path.c_str(), granted.width, granted.height, granted.bytesperline).c_str());
        Close();
        return false;
    }
    return true;
}

void V4L2Capture::SetFrameRate(int framesPerSecond)
{
    if (framesPerSecond <= 0)
        return;
    v4l2_streamparm parameters = {};
    parameters.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (m_Device->Control(VIDIOC_G_PARM, &parameters) != 0 ||
        (parameters.parm.capture.capability & V4L2_CAP_TIMEPERFRAME) == 0)
        return;
    // V4L2 takes the time per frame rather than the rate: 25 frames a second is 1/25.
    parameters.parm.capture.timeperframe.numerator = 1;
    parameters.parm.capture.timeperframe.denominator = static_cast<uint32_t>(framesPerSecond);
    // A rate the device cannot keep leaves its own in place.
    m_Device->Control(VIDIOC_S_PARM, &parameters);
}

bool V4L2Capture::StartStreaming()
{
    v4l2_requestbuffers request = {};
    // Only a wish: the driver writes the count it grants back into the structure, and the code
    // below goes by that.
    request.count = kBufferCount;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    if (m_Device->Control(VIDIOC_REQBUFS, &request) != 0)
    {
        Fail("requesting buffers");
        return false;
    }
    // One buffer is held for copying while the driver fills the others.
    if (request.count < 2 || request.count > 32)
    {
        ErrorString(Format("VIDEOINPUT: %s granted %u buffers", m_Path.c_str(), request.count).c_str());
        Close();
        return false;
    }
    for (uint32_t index = 0; index < request.count; ++index)
    {
        v4l2_buffer buffer = {};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        buffer.index = index;
        if (m_Device->Control(VIDIOC_QUERYBUF, &buffer) != 0)
        {
            Fail("querying a buffer");
            return false;
        }
        void* address = m_Device->Map(buffer.length, buffer.m.offset);
        if (address == nullptr)
        {
            Fail("mapping a buffer");
            return false;
        }
        // Stored in driver order, so a position in m_Buffers is the driver's buffer index.
        // Recording each mapping at once lets Close unmap the earlier ones when a later step
        // fails.
        m_Buffers.push_back({ address, buffer.length });
    }
    for (size_t index = 0; index < m_Buffers.size(); ++index)
        if (!Queue(static_cast<int>(index)))
        {
            Fail("queueing a buffer");
            return false;
        }
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (m_Device->Control(VIDIOC_STREAMON, &type) != 0)
    {
        Fail("starting the stream");
        return false;
    }
    // Set only once the driver has accepted the start, so Close sends a stop only to a running
    // stream.
    m_Streaming = true;
    return true;
}

// Hands a buffer to the driver, which may overwrite it from then on. Logs nothing and leaves errno
// for the caller's Fail.
bool V4L2Capture::Queue(int index)
{
    v4l2_buffer buffer = {};
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    buffer.index = static_cast<uint32_t>(index);
    return m_Device->Control(VIDIOC_QBUF, &buffer) == 0;
}

// Dequeues until the driver has nothing more. With buffer 0 held and frames finished in 1 and 2,
// it requeues 0, holds 1, then requeues 1 and holds 2, and answers 1 once for both.
int V4L2Capture::Poll()
{
    if (!m_Streaming)
        return -1;
    // Every finished frame is taken; only the newest is kept.
    for (;;)
    {
        v4l2_buffer buffer = {};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        if (m_Device->Control(VIDIOC_DQBUF, &buffer) != 0)
        {
            // EIO marks a frame lost to a passing fault (a signal drop); the device goes on.
            if (errno == EAGAIN || errno == EIO)
                break;
            // Any other error ends the capture, and a frame still held goes with it, since Close
            // unmaps its buffer.
            Fail("taking a frame");
            return -1;
        }
        if (buffer.index >= m_Buffers.size())
        {
            ErrorString(Format("VIDEOINPUT: %s returned buffer %u of %zu", m_Path.c_str(), buffer.index, m_Buffers.size()).c_str());
            Close();
            return -1;
        }
        const int index = static_cast<int>(buffer.index);
        // A damaged frame's buffer goes straight back, and the frame held before it stays the
        // newest.
        if ((buffer.flags & V4L2_BUF_FLAG_ERROR) != 0)
        {
            if (!Queue(index))
            {
                Fail("queueing a buffer");
                return -1;
            }
            continue;
        }
        // The old buffer is returned only now that a good frame has replaced it, so CopyFrame can
        // read the same frame repeatedly between polls.
        if (m_Held >= 0 && !Queue(m_Held))
        {
            Fail("queueing a buffer");
            return -1;
        }
        m_Held = index;
        // Clamped to the mapping so that the conversion cannot read past it: 8000 bytes reported
        // for a 7680 byte buffer count as 7680.
        m_HeldBytes = buffer.bytesused < m_Buffers[index].length ? buffer.bytesused : m_Buffers[index].length;
        m_HeldCopied = false;
    }
    return m_Held >= 0 && !m_HeldCopied ? 1 : 0;
}

bool V4L2Capture::CopyFrame(uint8_t* destination, int rowBytes)
{
    if (!m_Streaming || m_Held < 0)
        return false;
    // Marked before converting, so a frame that fails to convert is not reported as new by the
    // next Poll.
    m_HeldCopied = true;
    if (!ConvertFrameToRGBA(m_Layout, static_cast<const uint8_t*>(m_Buffers[m_Held].address), m_HeldBytes, destination, rowBytes))
    {
        // The decoder of compressed frames says what was wrong itself.
        if (GetFrameByteCount(m_Layout) != 0)
            ErrorString(Format("VIDEOINPUT: a frame of %zu bytes from %s does not fit its %dx%d layout", m_HeldBytes,
                               m_Path.c_str(), m_Layout.width, m_Layout.height).c_str());
        return false;
    }
    return true;
}

void V4L2Capture::Fail(const char* step)
{
    // Taken first, because formatting, logging and closing may change errno. Callers must likewise
    // run nothing between the failing call and this one.
    const int error = errno;
    ErrorString(Format("VIDEOINPUT: %s failed for %s: %s", step, m_Path.c_str(), std::strerror(error)).c_str());
    Close();
}

// Works from any stage of Open and may be repeated. The order matters: the driver stops writing
// first, then the mappings go, then the buffers are released, as a driver may refuse to free
// mapped ones.
void V4L2Capture::Close()
{
    if (m_Device != nullptr)
    {
        if (m_Streaming)
        {
            int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            m_Device->Control(VIDIOC_STREAMOFF, &type);
        }
        for (const Buffer& buffer : m_Buffers)
            m_Device->Unmap(buffer.address, buffer.length);
        if (!m_Buffers.empty())
        {
            // The count stays 0 from the initialisation, which asks the driver to free its
            // buffers.
            v4l2_requestbuffers release = {};
            release.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            release.memory = V4L2_MEMORY_MMAP;
            m_Device->Control(VIDIOC_REQBUFS, &release);
        }
    }
    m_Buffers.clear();
    m_Device.reset();
    m_Streaming = false;
    m_Held = -1;
    m_HeldBytes = 0;
    m_HeldCopied = true;
    m_Layout = V4L2FrameLayout();
}

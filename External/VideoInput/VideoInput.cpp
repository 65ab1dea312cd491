/*
 * Keeps a fixed array of device slots that ListDevices fills, first from the /dev/video nodes and
 * then from a process-wide registry of synthetic cameras. SetupDevice turns a listed slot into a
 * running one; after that IsFrameNew polls it, GetPixels copies the picture out and StopDevice
 * releases it. A slot with a capture object forwards polling and copying to V4L2Capture, while a
 * slot without one draws a test pattern from its frame counter. The registry has its own mutex,
 * but the slots have none. Device indices refer to the latest enumeration, so ListDevices has to
 * run before a device can be set up.
 */
#include "External/VideoInput/VideoInput.h"

#include "External/VideoInput/V4L2Capture.h"
#include "External/VideoInput/V4L2Device.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

#include <linux/videodev2.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace
{
enum class DeviceSource
{
    kNone,
    kSystem,
    kSynthetic,
};

// A registry entry. Unplugging clears the flag and leaves the entry in place, so the camera is
// still enumerated but its polls fail.
struct SyntheticCamera
{
    SyntheticCameraSpec spec;
    bool connected = true;
};

std::mutex gSyntheticMutex;
// The list is built on first use, so a camera can be registered from another file's static
// initialiser. Callers hold gSyntheticMutex for as long as they use the reference.
std::vector<SyntheticCamera>& SyntheticCameras()
{
    static std::vector<SyntheticCamera> cameras;
    return cameras;
}

// Node numbers 0 to 63 are tried. Numbers can have gaps, so a missing node is skipped and does not
// end the search.
const int kMaxSystemDevices = 64;

// The card name of a video-capture device node, or false when the node is absent or is not a
// capture device.
bool ReadSystemDeviceName(int index, char (&name)[kVideoInputMaxNameLength + 1], std::string& path)
{
    path = "/dev/video" + std::to_string(index);
    std::unique_ptr<V4L2Device> device = OpenV4L2Device(path);
    v4l2_capability capability = {};
    if (device == nullptr || device->Control(VIDIOC_QUERYCAP, &capability) != 0)
        return false;
    // One piece of hardware can expose several nodes, and capabilities describes them together.
    // When the driver fills in device_caps, that field describes this node alone, which keeps a
    // camera's metadata node out of the list.
    const uint32_t caps = (capability.capabilities & V4L2_CAP_DEVICE_CAPS) != 0 ? capability.device_caps : capability.capabilities;
    if ((caps & V4L2_CAP_VIDEO_CAPTURE) == 0)
        return false;
    // The card name is a fixed field that need not be terminated.
    const size_t length = strnlen(reinterpret_cast<const char*>(capability.card), sizeof(capability.card));
    std::snprintf(name, sizeof(name), "%.*s", static_cast<int>(length), reinterpret_cast<const char*>(capability.card));
    return true;
}

// The moving test pattern: colour bars that scroll one column per frame.
void DrawTestPattern(uint8_t* destination, int rowBytes, int width, int height, unsigned frame)
{
    static const uint8_t kBars[8][3] = { { 255, 255, 255 }, { 255, 255, 0 }, { 0, 255, 255 }, { 0, 255, 0 },
                                         { 255, 0, 255 },   { 255, 0, 0 },   { 0, 0, 255 },   { 0, 0, 0 } };
    for (int y = 0; y < height; ++y)
    {
        uint8_t* row = destination + static_cast<size_t>(y) * static_cast<size_t>(rowBytes);
        for (int x = 0; x < width; ++x)
        {
            // Adding the frame number to x scrolls the bars to the left, and the modulo wraps
            // them. With width 16 and frame 1, column 0 gives 1 * 8 / 16 = 0 (white), column 14
            // gives 15 * 8 / 16 = 7 (black) and column 15 gives 8 % 8 = 0 (white again). A width
            // of 0 never reaches the division, because the loop body does not run.
            const uint8_t* bar = kBars[((static_cast<unsigned>(x) + frame) * 8 / static_cast<unsigned>(width)) % 8];
            row[x * 4 + 0] = bar[0];
            row[x * 4 + 1] = bar[1];
            row[x * 4 + 2] = bar[2];
            row[x * 4 + 3] = 255;
        }
    }
}
} // namespace

// One slot of the device list. ListDevices copies these objects, so the members must be copyable.
// A non-null capture is what marks a running system device for IsFrameNew and GetPixels.
struct VideoInput::Device
{
    DeviceSource    source = DeviceSource::kNone;
    char            name[kVideoInputMaxNameLength + 1] = "";
    std::string     path;           // the device node of a system device
    SyntheticCameraSpec spec;       // of a synthetic device
    int             idealFramerate = 0;
    bool            setup = false;
    int             width = 0;
    int             height = 0;
    unsigned        frame = 0;      // frames delivered so far
    // Starts true so that the first poll after setup counts as a new frame.
    bool            frameCopied = true;
    // Shared ownership keeps Device copyable; a unique_ptr would break the copies made in
    // ListDevices.
    std::shared_ptr<V4L2Capture> capture;   // the stream of a set-up system device
};

void RegisterSyntheticCamera(const SyntheticCameraSpec& spec)
{
    std::lock_guard<std::mutex> lock(gSyntheticMutex);
    SyntheticCameras().push_back({ spec, true });
}

// A synthetic device that is already set up fails its next poll, because IsFrameNew no longer
// finds its name.
void ClearSyntheticCameras()
{
    std::lock_guard<std::mutex> lock(gSyntheticMutex);
    SyntheticCameras().clear();
}

bool DisconnectSyntheticCamera(const std::string& name)
{
    std::lock_guard<std::mutex> lock(gSyntheticMutex);
    for (SyntheticCamera& camera : SyntheticCameras())
        if (camera.spec.name == name)
        {
            camera.connected = false;
            return true;
        }
    return false;
}

// All slots are allocated at once and the array never moves, so an index stays usable however many
// devices are listed.
VideoInput::VideoInput() : m_Devices(new Device[kVideoInputMaxDevices]), m_DeviceCount(0)
{
}

VideoInput::~VideoInput()
{
    for (int i = 0; i < kVideoInputMaxDevices; ++i)
        StopDevice(i);
    delete[] m_Devices;
}

// Collects the new list first and merges it into the slots afterwards, so the old state is still
// there to compare with.
int VideoInput::ListDevices()
{
    std::vector<Device> listed;
    for (int i = 0; i < kMaxSystemDevices && static_cast<int>(listed.size()) < kVideoInputMaxDevices; ++i)
    {
        Device device;
        if (!ReadSystemDeviceName(i, device.name, device.path))
            continue;
        device.source = DeviceSource::kSystem;
        listed.push_back(device);
    }
    {
        std::lock_guard<std::mutex> lock(gSyntheticMutex);
        for (const SyntheticCamera& camera : SyntheticCameras())
        {
            // System devices were added first, so synthetic ones are the ones dropped when the
            // list is full.
            if (static_cast<int>(listed.size()) == kVideoInputMaxDevices)
                break;
            Device device;
            device.source = DeviceSource::kSynthetic;
            std::snprintf(device.name, sizeof(device.name), "%s", camera.spec.name.c_str());
            device.spec = camera.spec;
            listed.push_back(device);
        }
    }
    // A device that is set up keeps its state when the new list has it at the same index.
    for (int i = 0; i < kVideoInputMaxDevices; ++i)
    {
        Device& slot = m_Devices[i];
        // A device is recognised by source, name and path; synthetic devices have an empty path on
        // both sides.
        const bool same = i < static_cast<int>(listed.size()) && slot.source == listed[i].source &&
                          std::strcmp(slot.name, listed[i].name) == 0 && slot.path == listed[i].path;
        if (slot.setup && same)
            continue;
        // A slot that is not set up is overwritten too, which resets its ideal frame rate to 0, so
        // SetIdealFramerate belongs after ListDevices. A running device whose index changed is
        // dropped: if device 0 disappears, the one at index 1 moves to 0 and must be set up again.
        slot = i < static_cast<int>(listed.size()) ? listed[i] : Device();
    }
    m_DeviceCount = static_cast<int>(listed.size());
    return m_DeviceCount;
}

const char* VideoInput::GetDeviceName(int device) const
{
    // The pointer leads into the slot itself, so a later ListDevices can change the text behind
    // it.
    return device >= 0 && device < m_DeviceCount ? m_Devices[device].name : nullptr;
}

void VideoInput::SetIdealFramerate(int device, int framesPerSecond)
{
    if (device >= 0 && device < m_DeviceCount)
        m_Devices[device].idealFramerate = framesPerSecond;
}

int VideoInput::GetIdealFramerate(int device) const
{
    return device >= 0 && device < m_DeviceCount ? m_Devices[device].idealFramerate : 0;
}

bool VideoInput::SetupDevice(int device, int width, int height)
{
    if (device < 0 || device >= m_DeviceCount)
    {
        ErrorString(Format("VIDEOINPUT: device %d is not in the device list", device).c_str());
        return false;
    }
    Device& slot = m_Devices[device];
    if (slot.setup)
    {
        ErrorString(Format("VIDEOINPUT: device %d (%s) is already set up", device, slot.name).c_str());
        return false;
    }
    if (slot.source == DeviceSource::kSystem)
    {
        // The capture reaches the slot only after Open succeeds; a failed attempt leaves the slot
        // unchanged and it can be tried again.
        std::shared_ptr<V4L2Capture> capture(new V4L2Capture());
        if (!capture->Open(slot.path, width, height, slot.idealFramerate))
            return false;
        slot.capture = capture;
        // The size comes from the opened stream and not from the request, since a driver may
        // settle on another one. Callers should size their buffers from GetWidth and GetHeight.
        slot.width = capture->GetLayout().width;
        slot.height = capture->GetLayout().height;
        slot.setup = true;
        return true;
    }
    const SyntheticCameraSpec& spec = slot.spec;
    // A positive request is capped at the maximum, and zero or less selects the default. With a
    // default of 320 and a maximum of 640, 200 stays 200, 4000 becomes 640 and 0 becomes 320.
    slot.width = width > 0 ? (width < spec.maxWidth ? width : spec.maxWidth) : spec.defaultWidth;
    slot.height = height > 0 ? (height < spec.maxHeight ? height : spec.maxHeight) : spec.defaultHeight;
    slot.frame = 0;
    slot.frameCopied = true;
    slot.setup = true;
    return true;
}

bool VideoInput::IsDeviceSetup(int device) const
{
    return device >= 0 && device < m_DeviceCount && m_Devices[device].setup;
}

int VideoInput::GetWidth(int device) const
{
    return IsDeviceSetup(device) ? m_Devices[device].width : 0;
}

int VideoInput::GetHeight(int device) const
{
    return IsDeviceSetup(device) ? m_Devices[device].height : 0;
}

// Answers -1 for a device that is not set up as well as for one that failed. A synthetic device
// never answers 0.
int VideoInput::IsFrameNew(int device)
{
    if (!IsDeviceSetup(device))
        return -1;
    Device& slot = m_Devices[device];
    if (slot.capture != nullptr)
        return slot.capture->Poll();
    {
        std::lock_guard<std::mutex> lock(gSyntheticMutex);
        // Stays false when the name is no longer registered, so a removed camera fails in the same
        // way as an unplugged one.
        bool connected = false;
        for (const SyntheticCamera& camera : SyntheticCameras())
            if (camera.spec.name == slot.spec.name)
                connected = camera.connected;
        if (!connected)
            return -1;
    }
    // A synthetic device delivers a frame for every poll after the last copy.
    if (slot.frameCopied)
    {
        ++slot.frame;
        slot.frameCopied = false;
    }
    return 1;
}

bool VideoInput::GetPixels(int device, uint8_t* destination, int rowBytes)
{
    if (!IsDeviceSetup(device) || destination == nullptr)
        return false;
    Device& slot = m_Devices[device];
    if (rowBytes < slot.width * 4)
    {
        ErrorString(Format("VIDEOINPUT: rows of %d bytes cannot hold %d pixels", rowBytes, slot.width).c_str());
        return false;
    }
    if (slot.capture != nullptr)
        return slot.capture->CopyFrame(destination, rowBytes);
    // Draws whatever frame the counter is at, so copying again without a poll in between gives the
    // same picture.
    DrawTestPattern(destination, rowBytes, slot.width, slot.height, slot.frame);
    slot.frameCopied = true;
    return true;
}

void VideoInput::StopDevice(int device)
{
    // Checked against the array size, not the device count, because the destructor stops all
    // slots. Name, spec and ideal frame rate are kept, so SetupDevice can follow without a new
    // enumeration.
    if (device < 0 || device >= kVideoInputMaxDevices)
        return;
    Device& slot = m_Devices[device];
    slot.capture.reset();
    slot.setup = false;
    slot.width = 0;
    slot.height = 0;
}

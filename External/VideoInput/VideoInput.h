#pragma once

#include <cstdint>
#include <string>

// The webcam capture kit: enumerates capture devices, sets one up at a requested size and hands
// out its newest frame as 32-bit pixels. Devices are the system's video-capture devices
// (/dev/video*, by their driver's card name), streamed through the kernel's video interface and
// converted from their pixel format (V4L2Capture), and the synthetic ones a program registers,
// which draw a moving test pattern and can be unplugged on request. One kit object serves a
// process, on the main thread.
//
// Pixels are R, G, B, A bytes, rows from the top of the picture down.

const int kVideoInputMaxDevices = 20;
const int kVideoInputMaxNameLength = 255;

// A synthetic device: its name, the size it captures at when none is asked for, and its
// largest size (a request above it is clamped).
struct SyntheticCameraSpec
{
    std::string name;
    int         defaultWidth = 640;
    int         defaultHeight = 480;
    int         maxWidth = 1920;
    int         maxHeight = 1080;
};

// Adds a synthetic device to every later enumeration (after the system's devices).
void    RegisterSyntheticCamera(const SyntheticCameraSpec& spec);
// Removes every synthetic device.
void    ClearSyntheticCameras();
// Unplugs a synthetic device while it captures: its next new-frame test fails. False when no
// device of that name is registered.
bool    DisconnectSyntheticCamera(const std::string& name);

class VideoInput
{
public:
    VideoInput();
    ~VideoInput();                                  // stops every device
    VideoInput(const VideoInput&) = delete;
    VideoInput& operator=(const VideoInput&) = delete;

    int         ListDevices();                      // enumerates again; the device count (at most 20)
    int         GetDeviceCount() const          { return m_DeviceCount; }
    const char* GetDeviceName(int device) const;    // null outside the enumeration
    void        SetIdealFramerate(int device, int framesPerSecond);   // before SetupDevice
    int         GetIdealFramerate(int device) const;                  // 0 when none was asked for
    // Opens a device at the requested size (0 for the device's own); false when it cannot
    // capture or is already set up.
    bool        SetupDevice(int device, int width, int height);
    bool        IsDeviceSetup(int device) const;
    int         GetWidth(int device) const;         // 0 when not set up
    int         GetHeight(int device) const;
    // 1 when a frame arrived since the last copy, 0 when none did, -1 when the device failed.
    int         IsFrameNew(int device);
    // Copies the newest frame into destination, rowBytes apart (at least width * 4); false when
    // the device is not set up or rowBytes is too small.
    bool        GetPixels(int device, uint8_t* destination, int rowBytes);
    void        StopDevice(int device);             // frees the slot for a later setup

private:
    struct Device;
    Device*     m_Devices;
    int         m_DeviceCount;
};

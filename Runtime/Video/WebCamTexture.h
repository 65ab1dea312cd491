#pragma once

#include "Runtime/Math/Color.h"
#include "Runtime/Utilities/TolvaString.h"
#include "Runtime/Video/BaseVideoTexture.h"

#include <vector>

class VideoInput;

// One capture device as scripts list it: its name, unique in the list, and its flags (1).
struct WebCamDevice
{
    TolvaStr    name;
    int         flags;
};

// The texture that shows a capture device's picture (class ID 158), through the process's one
// webcam kit, created when the class initialises and destroyed at its cleanup. Main thread only.
class WebCamTexture : public BaseVideoTexture
{
    TOLVA_DECLARE_OBJECT_CLASS(WebCamTexture, BaseVideoTexture, 158, kObjectClassNoFlags)

    WebCamTexture(MemLabelId label, ObjectCreationMode mode);

    // What scripts ask for; a change takes effect at the next start. A frame rate of 0 or less
    // is not asked for; an empty device name is the first device.
    void            SetRequestedWidth(int width)        { m_RequestedWidth = width; }
    void            SetRequestedHeight(int height)      { m_RequestedHeight = height; }
    void            SetRequestedFPS(float fps)          { m_RequestedFPS = fps; }
    void            SetDevice(const TolvaStr& name)     { m_DeviceName = name; }
    int             GetRequestedWidth() const           { return m_RequestedWidth; }
    int             GetRequestedHeight() const          { return m_RequestedHeight; }
    float           GetRequestedFPS() const             { return m_RequestedFPS; }
    const TolvaStr& GetDevice() const                   { return m_DeviceName; }
    int             GetDeviceIndex() const              { return m_DeviceIndex; }

    void            Play() override;        // opens the device when not capturing, then plays
    void            Pause() override;       // the device stays open
    void            Stop() override;        // closes the device and frees the image memory
    void            Update() override;      // takes a new frame, or stops when the device failed
    bool            IsCapturing() const                 { return m_Capturing; }
    // The capture kit writes R, G, B, A bytes.
    int             GetBufferTextureFormat() const override;
    uint32_t        GetStorageMemorySize() const override;
    // The last frame's pixels; refused with "Cannot get pixels when webcam is not running" while
    // the texture does not capture.
    bool            GetPixels(std::vector<uint8_t>& pixels) const;

    // The script reads (WebCamTexturePixels.cpp). Each checks first that the texture captures
    // ("Cannot get pixels when webcam is not running") and keeps its image buffer ("Cannot get
    // pixels when webcam is non-readable"), failing with that error.
    // The pixel at (x, y), clamped or (wrap mode 0) wrapped; (0, 0, 0, 0) when the read fails.
    ColorRGBAf      GetPixel(int x, int y) const;
    // The width x height block at (x, y) into out, row by row; with the image reader's checks.
    bool            GetPixels(int x, int y, int width, int height, ColorRGBAf* out) const;
    // Every pixel into count 32-bit colours; "Buffer is too small to get image data" when count
    // is below the data width x height.
    bool            GetPixels32(ColorRGBA32* out, size_t count) const;

    static void     InitializeClass();      // creates the kit
    static void     CleanupClass();         // destroys it

protected:
    ~WebCamTexture() override;

private:
    void            StartCapture();

    int             m_RequestedWidth;
    int             m_RequestedHeight;
    float           m_RequestedFPS;
    TolvaStr        m_DeviceName;
    bool            m_Capturing;
    int             m_DeviceIndex;
};

// The capture devices, each name made unique by appending " <n>" while it equals one listed
// before. The kit enumerates again when refresh is set or when none were found before.
void    GetWebCamDevices(std::vector<WebCamDevice>& devices, bool refresh);
// The devices scripts list: the capture devices, listed again, then each registered video device
// (VideoDeviceRegistry.h) whose name none of them has, flagged 1 when its mark is set, else 0.
void    GetScriptWebCamDevices(std::vector<WebCamDevice>& devices);
// A new texture for the named device: a registered video device's factory makes it, else it is
// a webcam texture of the capture devices. Null when a factory makes none.
WebCamTexture* CreateWebCamTextureForDevice(const TolvaStr& name);
// The kit index of the device with that (unique) name, the first device for an empty name; -1
// with an error logged when there is none.
int     FindWebCamDevice(const TolvaStr& name);
// The process's kit while the class is initialised, else null.
VideoInput* GetVideoInput();

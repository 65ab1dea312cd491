/*
 * Connects webcam textures to one capture kit: it lists the devices, opens one when a texture
 * plays and brings its new frames into the texture. Play goes through StartCapture, which turns
 * the device name into a kit index; Update polls that index and Stop closes it. The kit and the
 * device count are shared by the textures and live from InitializeClass to CleanupClass, so code
 * that reaches the kit tests it for null first. A device's position in the capture list is its kit
 * index, so that order has to be kept.
 */
#include "Runtime/Video/WebCamTexture.h"

#include "External/VideoInput/VideoInput.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/UserAuthorizationManager.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Video/VideoDeviceRegistry.h"

#include <algorithm>

namespace
{
VideoInput* gVideoInput = nullptr;
// The result of the last enumeration. While it is 0, each listing enumerates again, so a first
// camera plugged in later is found without a refresh.
int gWebCamDeviceCount = 0;

const ProfilerInformation gWebcamUpdate("Webcam.Update", kProfilerRender);
const ProfilerInformation gWebcamUploadTexture("Webcam.UploadTexture", kProfilerRender);

void AddWebCamTextureRegistration(void*)
{
    AddCoreClassRegistration(&WebCamTexture::RegisterClassCallbacks);
}

InitCleanupRegistration gWebCamTextureRegistration(AddWebCamTextureRegistration, nullptr);
} // namespace

WebCamTexture::WebCamTexture(MemLabelId label, ObjectCreationMode mode)
    : BaseVideoTexture(label, mode)
    , m_RequestedWidth(0)
    , m_RequestedHeight(0)
    , m_RequestedFPS(0.0f)
    , m_Capturing(false)
    , m_DeviceIndex(-1)
{
}

// The device stays set up in the kit until its cleanup, as a destroyed texture does not stop it.
WebCamTexture::~WebCamTexture() = default;

void WebCamTexture::InitializeClass()
{
    gVideoInput = TOLVA_NEW(VideoInput, kMemWebCam)();
    gWebCamDeviceCount = 0;
}

void WebCamTexture::CleanupClass()
{
    TOLVA_DELETE(gVideoInput, kMemWebCam);
    // A texture may still be stopped or updated after this; both test for null and skip the kit.
    gVideoInput = nullptr;
    gWebCamDeviceCount = 0;
}

void WebCamTexture::StartCapture()
{
    if (!GetUserAuthorizationManager().HasUserAuthorization(kUserAuthorizationWebCam))
    {
        ErrorString("Cannot use web cam, since the user has not authorized this!");
        return;
    }
    // Looked up at each start, so a name set since the last one counts from here. When the result
    // is -1, the lookup has already logged the reason.
    m_DeviceIndex = FindWebCamDevice(m_DeviceName);
    if (m_DeviceIndex == -1 || gVideoInput == nullptr)
        return;
    m_Capturing = false;
    // The rate is handed over before the device is set up. The cast drops the fraction, so 29.97
    // asks for 29.
    if (m_RequestedFPS > 0.0f)
        gVideoInput->SetIdealFramerate(m_DeviceIndex, static_cast<int>(m_RequestedFPS));
    if (gVideoInput->SetupDevice(m_DeviceIndex, m_RequestedWidth, m_RequestedHeight))
    {
        m_Capturing = true;
        // Sized from what the kit reports after the setup, not from the request, so that the
        // buffer fits the frames the kit will write.
        InitVideoMemory(gVideoInput->GetWidth(m_DeviceIndex), gVideoInput->GetHeight(m_DeviceIndex));
    }
    else
        m_DeviceIndex = -1;
}

void WebCamTexture::Play()
{
    // A paused texture still captures, so playing it again skips the start. When a start fails,
    // the return below keeps the texture from being marked as playing.
    if (!m_Capturing)
        StartCapture();
    if (!m_Capturing)
        return;
    BaseVideoTexture::Play();
}

void WebCamTexture::Pause()
{
    BaseVideoTexture::Pause();
}

void WebCamTexture::Stop()
{
    // With an index of -1 no device was found or opened, so there is nothing to close or free.
    if (m_DeviceIndex != -1)
    {
        if (gVideoInput != nullptr)
            gVideoInput->StopDevice(m_DeviceIndex);
        m_Capturing = false;
        ReleaseVideoMemory();
        SetDataSize(0, 0);
    }
    BaseVideoTexture::Stop();
}

void WebCamTexture::Update()
{
    ProfilerAutoSample sample(&gWebcamUpdate);
    if (!m_Capturing || gVideoInput == nullptr)
        return;
    const int state = gVideoInput->IsFrameNew(m_DeviceIndex);
    // The kit answers -1 for a failed device, 0 for no new frame and another value when one is
    // waiting. Stop clears m_Capturing, so the next update returns at the top and the error is
    // logged once.
    if (state == -1)
    {
        ErrorString("Error capturing camera feed. Maybe the camera has been disconnected?");
        Stop();
        return;
    }
    if (state == 0)
        return;
    // Starts only when a frame is waiting, so that idle polls do not count as upload time.
    ProfilerAutoSample upload(&gWebcamUploadTexture);
    // A frame that could not be converted (the kit logs why) leaves the texture as it was.
    if (gVideoInput->GetPixels(m_DeviceIndex, reinterpret_cast<uint8_t*>(GetImageBuffer()), GetDataWidth() * 4))
        UploadTextureData();
}

void GetWebCamDevices(std::vector<WebCamDevice>& devices, bool refresh)
{
    if (gVideoInput != nullptr && (gWebCamDeviceCount == 0 || refresh))
        gWebCamDeviceCount = gVideoInput->ListDevices();
    devices.clear();
    for (int i = 0; gVideoInput != nullptr && i < gWebCamDeviceCount; ++i)
    {
        const char* name = gVideoInput->GetDeviceName(i);
        TolvaStr candidate = name != nullptr ? name : "";
        auto listed = [&devices](const TolvaStr& text) {
            return std::any_of(devices.begin(), devices.end(), [&text](const WebCamDevice& device) { return device.name == text; });
        };
        // Each turn adds to the name already tried. With three devices called "Cam", the second
        // becomes "Cam 1"; the third tries "Cam", then "Cam 1", and ends as "Cam 1 2". The name
        // grows with each turn, so the loop comes to an end.
        for (int counter = 1; listed(candidate); ++counter)
            candidate += Format(" %d", counter);
        devices.push_back({ candidate, 1 });
    }
}

void GetScriptWebCamDevices(std::vector<WebCamDevice>& devices)
{
    GetWebCamDevices(devices, true);
    // Fixed before anything is appended, so that registered names are compared with the capture
    // devices alone.
    const size_t captureDevices = devices.size();
    for (int i = 0; i < GetRegisteredVideoDeviceCount(); ++i)
    {
        const TolvaStr& name = GetRegisteredVideoDeviceName(i);
        // Taken anew in each turn, as push_back may move the vector's storage and invalidate
        // iterators.
        const auto end = devices.begin() + ptrdiff_t(captureDevices);
        if (std::none_of(devices.begin(), end, [&name](const WebCamDevice& device) { return device.name == name; }))
            devices.push_back({name, GetRegisteredVideoDeviceMark(i) ? 1 : 0});
    }
}

WebCamTexture* CreateWebCamTextureForDevice(const TolvaStr& name)
{
    // A registered name goes to its factory even when a capture device has the same name. The name
    // is not stored in the texture here, so the caller sets it with SetDevice where it is wanted.
    if (IsRegisteredVideoDevice(name))
        return CreateRegisteredVideoDevice(name);
    return static_cast<WebCamTexture*>(Object::Produce(WebCamTexture::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
}

int FindWebCamDevice(const TolvaStr& name)
{
    std::vector<WebCamDevice> devices;
    // Without a refresh, the lookup uses the last enumeration, and a camera added since then is
    // not found unless that one came up empty.
    GetWebCamDevices(devices, false);
    if (!name.empty())
    {
        for (size_t i = 0; i < devices.size(); ++i)
            if (devices[i].name == name)
                return static_cast<int>(i);
        ErrorString(Format("Cannot find webcam device %s.", name.c_str()).c_str());
        return -1;
    }
    if (!devices.empty())
        return 0;
    ErrorString("No available webcams are found. Either there is no webcam connected, or they are all in use by other "
                "applications (like Skype).");
    return -1;
}

VideoInput* GetVideoInput()
{
    return gVideoInput;
}

int WebCamTexture::GetBufferTextureFormat() const
{
    return kTexFormatRGBA32;
}

uint32_t WebCamTexture::GetStorageMemorySize() const
{
    return GetImageBuffer() != nullptr ? uint32_t(GetRuntimeMemorySize()) : 0;
}

bool WebCamTexture::GetPixels(std::vector<uint8_t>& pixels) const
{
    if (!IsCapturing())
    {
        ErrorString("Cannot get pixels when webcam is not running");
        return false;
    }
    const uint8_t* buffer = reinterpret_cast<const uint8_t*>(GetImageBuffer());
    // Capturing without an image buffer succeeds with no pixels, whereas the script reads in
    // WebCamTexturePixels.cpp return failure in that case.
    if (buffer == nullptr)
        pixels.clear();
    else
        pixels.assign(buffer, buffer + size_t(GetRuntimeMemorySize()));
    return true;
}

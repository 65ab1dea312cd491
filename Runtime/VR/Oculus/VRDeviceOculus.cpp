/*
 * Drives an Oculus headset through a plug-in library whose functions are looked up at run time.
 * Initialize fills the function table, and m_FunctionsLoaded guards later calls through it.
 * Starting, stopping and frame methods send events through the graphics device, and the
 * RenderEvent methods carry them out on the render thread. A frame runs from BeginFrame through
 * tracking, the eyes and the end of the camera to EndFrame. m_FrameIndex ties these steps
 * together: it names the frame to the library and selects which of an eye's textures is drawn
 * into.
 */
#include "Runtime/VR/Oculus/VRDeviceOculus.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTextures/RenderTexture.h"
#include "Runtime/Graphics/Screen/ScreenManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Misc/PlayerState.h"
#include "Runtime/Plugins/NativePlugins.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/VR/Oculus/VRInputOculus.h"
#include "Runtime/VR/VRDeviceStereo.h"

#include <algorithm>
#include <cmath>

namespace
{
const ProfilerInformation gWaitForGPUMarker("OculusWaitForGPU", kProfilerRender);
// Commands share one integer with frame numbers in RenderEventA. Commands are negative and frame
// numbers start at 0, so the two cannot collide.
const int kEventInitialize = -1;
const int kEventShutdown = -2;
const int kEventSetupWindow = -3;
const int kEventDestroyWindow = -4;
const int kHiddenAndNotSaved = 61;
const float kMinRenderScale = 0.01f;
const float kMaxRenderScale = 4.0f;
// More eye textures than any swap chain keeps in flight: a larger count is the library's fault.
const int kMaxEyeBuffers = 8;

// Handed to the library as its log callback. Levels 0 and 1 become plain log lines, any other
// level a warning, and a null text is dropped.
void LogFromLibrary(int level, const char* text)
{
    if (text == nullptr)
        return;
    if (level == 0 || level == 1)
        LogString(text);
    else
        WarningString(text);
}

// Several engine renderers share one library value. A renderer that is not listed gives
// kOVRRendererNone, which is still passed on, leaving the library to accept or refuse it.
int GetLibraryRenderer(int renderer)
{
    switch (renderer)
    {
        case kGfxRendererOpenGL:
        case kGfxRendererOpenGLCore: return kOVRRendererOpenGL;
        case kGfxRendererD3D9: return kOVRRendererD3D9;
        case kGfxRendererD3D11: return kOVRRendererD3D11;
        case kGfxRendererOpenGLES20:
        case kGfxRendererOpenGLES3x: return kOVRRendererOpenGLES;
        default: return kOVRRendererNone;
    }
}

bool IsLinear()
{
    return GetActiveColorSpace() == 1;
}

// The library's calls on the render thread come between the device's plug-in brackets, so
// the device sets its state again afterwards.
struct PluginAccess
{
    PluginAccess() { GetRealGfxDevice().BeforePluginRender(); }
    ~PluginAccess() { GetRealGfxDevice().AfterPluginRender(); }
};

void WarnCapsRefused()
{
    WarningString("Could not set Oculus caps. VR disabled.");
}
}

// The frame index starts at -1 because BeginFrame increments it before use. The buffer count
// starts at 1 because texture indices are divided by it. The field of view and aspect are defaults
// that hold until the library reports a usable frustum.
VRDeviceOculus::VRDeviceOculus()
    : m_Functions(), m_FunctionsLoaded(false), m_Tracking(TOLVA_NEW(VRInputOculus, kMemVR)()), m_FieldOfView(60.0f),
      m_Aspect(16.0f / 9.0f), m_FrameIndex(-1), m_BufferCount(1), m_FrameBegun(false),
      m_EndFrameFencePending(false), m_RecreatePending(false), m_SavedRunInBackground(false), m_RenderThreadFrameBegun(false),
      m_DistortionWindowSetUp(false), m_HasEyeSurfaces(false)
{
    // Both pointers refer to the same object; the typed one gives access to the Oculus calls.
    m_Input = m_Tracking;
}

VRDeviceOculus::~VRDeviceOculus()
{
    DestroyEyeTextures();
}

bool VRDeviceOculus::Initialize()
{
    void* module = nullptr;
    FindAndLoadNativePlugin(GetPluginName(), &module);
    if (module == nullptr)
        return false;
    std::vector<const char*> missing;
    // Missing names are collected, so that each of them is reported before loading is given up.
    bool loaded = ResolveOVRPluginFunctions(module, m_Functions, missing);
    for (const char* name : missing)
        WarningString(Format("VR: Oculus could not be loaded: Failed to load symbol %s.", name).c_str());
    // Checked apart from the missing names, because the status readers below depend on this query.
    if (!HasStatusQuery(m_Functions))
    {
        ErrorString("VR: Oculus could not be loaded: ovrp_GetStatus.");
        loaded = false;
    }
    // PreInitialize is called through the table, so it must come after the test that the table is
    // complete.
    if (!loaded || m_Functions.PreInitialize() == 0)
        return false;
    // Set only after everything above has succeeded; until then the guarded methods do not touch
    // the table.
    m_FunctionsLoaded = true;
    // The tracking object receives the address of this device's table, so the device must outlive
    // its use.
    m_Tracking->SetFunctions(&m_Functions);
    return true;
}

bool VRDeviceOculus::IsInitialized() const
{
    // The flag is tested first because the status itself is read through the function table.
    return m_FunctionsLoaded && ReadOVRStatus(m_Functions, kOVRStatusInitialized);
}

bool VRDeviceOculus::HasDisplay() const
{
    return IsInitialized() && ReadOVRStatus(m_Functions, kOVRStatusHMDPresent);
}

bool VRDeviceOculus::IsRunningFrames()
{
    return IsReady() && IsWorldPlaying() && GetPlayerPause() == kPlayerRunning;
}

bool VRDeviceOculus::ShouldQuit()
{
    return m_FunctionsLoaded && ReadOVRStatus(m_Functions, kOVRStatusShouldQuit);
}

bool VRDeviceOculus::HasInputFocus()
{
    // A device that is off or not loaded reports focus, so it cannot hold back the application's
    // input.
    if (!GetEnabled() || !m_FunctionsLoaded)
        return true;
    return ReadOVRStatus(m_Functions, kOVRStatusHasInputFocus);
}

const char* VRDeviceOculus::GetModel() const
{
    if (!HasDisplay())
        return "";
    const char* model = m_Functions.GetString(kOVRStringModel);
    // Callers get an empty string, not null, both without a headset and when the library has no
    // name to give.
    return model != nullptr ? model : "";
}

void* VRDeviceOculus::GetNativePointer()
{
    return IsReady() ? m_Functions.GetNativePointer() : nullptr;
}

bool VRDeviceOculus::GetAdapterLUID(uint32_t& lowPart, int32_t& highPart)
{
    const void* adapter = m_FunctionsLoaded ? m_Functions.GetAdapterId() : nullptr;
    if (adapter == nullptr)
        return false;
    // The identifier is read as eight bytes, the first four as the low part and the next four as
    // the high part. Copying bytes avoids any demand on the alignment of the library's pointer.
    const unsigned char* bytes = static_cast<const unsigned char*>(adapter);
    std::copy(bytes, bytes + sizeof(lowPart), reinterpret_cast<unsigned char*>(&lowPart));
    std::copy(bytes + sizeof(lowPart), bytes + sizeof(lowPart) + sizeof(highPart), reinterpret_cast<unsigned char*>(&highPart));
    return true;
}

Vector3f VRDeviceOculus::GetLocalPosition(int node)
{
    return m_Tracking->GetLocalPosition(node, nullptr);
}

Quaternionf VRDeviceOculus::GetLocalRotation(int node)
{
    return m_Tracking->GetLocalRotation(node, nullptr);
}

void VRDeviceOculus::Recenter()
{
    if (IsInitialized())
        m_Functions.RecenterPose();
}

float VRDeviceOculus::GetSeparation()
{
    return m_Tracking->GetEyeSeparation();
}

namespace
{
// Gives null when there is no camera, or the camera has no game object, so callers can pass
// m_Camera unchecked.
const Transform* CameraTransform(const Camera* camera)
{
    const Tolva::GameObject* gameObject = camera != nullptr ? camera->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
}
}

void VRDeviceOculus::GetEyeViewMatrix(const Matrix4x4f&, int eye, Matrix4x4f& out)
{
    // The camera's own view matrix is ignored: the view comes from the tracked eye and the
    // camera's transform.
    out = m_Tracking->GetWorldToCameraMatrix(eye, CameraTransform(m_Camera));
}

void VRDeviceOculus::GetEyeProjectionMatrix(const Matrix4x4f& cameraProjection, int, Matrix4x4f& out)
{
    if (m_Camera == nullptr)
    {
        out = cameraProjection;
        return;
    }
    // Both eyes get the same projection. The angle and clip planes are the camera's, but the
    // aspect is the headset's, not the window's.
    out.SetPerspective(m_Camera->GetFov(), m_Aspect, m_Camera->GetNear(), m_Camera->GetFar());
}

void VRDeviceOculus::GetCullingMatrices(const Matrix4x4f& cameraWorldToCamera, const Matrix4x4f& cameraProjection, Matrix4x4f& view,
                                        Matrix4x4f& projection)
{
    if (m_Camera == nullptr)
    {
        IVRDevice::GetCullingMatrices(cameraWorldToCamera, cameraProjection, view, projection);
        return;
    }
    // One pair of matrices is built for culling both eyes, from the centre eye and the distance
    // between the eyes. Without a camera there is nothing to build it from, so the base class
    // decides above.
    const Matrix4x4f centre = m_Tracking->GetWorldToCameraMatrix(kVRNodeCenterEye, CameraTransform(m_Camera));
    GetStereoCullingMatrices(centre, m_Tracking->GetEyeSeparation(), m_Camera->GetFov(), m_Aspect, m_Camera->GetNear(),
                             m_Camera->GetFar(), view, projection);
}

// --- The render thread ---

intptr_t VRDeviceOculus::RenderEventA(int value)
{
    if (!m_FunctionsLoaded)
        return 0;
    // Held for the rest of the function, so each return below closes the bracket.
    PluginAccess access;
    switch (value)
    {
        case kEventInitialize:
        {
            // A repeated request counts as success and does not initialize the library again.
            if (IsInitialized())
                return 1;
            const int renderer = GetLibraryRenderer(GetRealGfxDevice().GetRenderer());
            if (m_Functions.Initialize(renderer, LogFromLibrary) == 0)
            {
                WarningString("Bad config or LibOVR not found. VR disabled.");
                m_Enabled = false;
                return 0;
            }
            // The scale is clamped first: 0 is sent as 0.01 and 10 as 4.
            m_Functions.SetFloat(kOVRFloatRenderScale, std::clamp(m_RenderScale, kMinRenderScale, kMaxRenderScale));
            // OpenGL starts from no caps at all, while the other renderers start from those the
            // library reports. Both Direct3D versions then add their own flag.
            int caps = renderer == kOVRRendererOpenGL ? 0 : m_Functions.GetCaps();
            if (renderer == kOVRRendererD3D9 || renderer == kOVRRendererD3D11)
                caps |= kOVRCapsD3D;
            if (m_Functions.SetCaps(caps) == 0)
            {
                WarnCapsRefused();
                m_Enabled = false;
                return 0;
            }
            m_Functions.Update(-1);
            // The library has used the graphics API directly, so what the device remembers of its
            // state can no longer be relied on.
            GetRealGfxDevice().InvalidateState();
            return 1;
        }
        case kEventShutdown:
            if (IsInitialized())
                m_Functions.Shutdown();
            return 1;
        case kEventSetupWindow:
            // The window is set up once until it is destroyed. A failed attempt leaves the flag
            // false, so the next event tries again.
            if (!m_DistortionWindowSetUp && IsInitialized())
                m_DistortionWindowSetUp = m_Functions.SetupDistortionWindow() != 0;
            return m_DistortionWindowSetUp ? 1 : 0;
        case kEventDestroyWindow:
            if (m_DistortionWindowSetUp && IsInitialized())
                m_Functions.DestroyDistortionWindow();
            // Cleared even when the library is already shut down, so a later start can set the
            // window up again.
            m_DistortionWindowSetUp = false;
            return 1;
        default:
            // A negative value that matches no command is refused; what remains is a frame number.
            if (value < 0)
                return 0;
            // Lets RenderEventC end this frame, whatever BeginFrame returns.
            m_RenderThreadFrameBegun = true;
            return m_Functions.BeginFrame(value);
    }
}

intptr_t VRDeviceOculus::RenderEventB(int eye)
{
    if (!m_FunctionsLoaded)
        return 0;
    PluginAccess access;
    return m_Functions.EndEye(eye);
}

intptr_t VRDeviceOculus::RenderEventC(int frameIndex)
{
    // Ending needs a begun frame and at least one surface the library accepted. The flag is
    // cleared below, so a second end without a new begin does nothing.
    if (!m_FunctionsLoaded || !m_HasEyeSurfaces || !m_RenderThreadFrameBegun)
        return 0;
    PluginAccess access;
    m_RenderThreadFrameBegun = false;
    return m_Functions.EndFrame(frameIndex);
}

// --- Start, stop and the graphics device ---

void VRDeviceOculus::SendAndWait(int first, int second)
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    device.VRDeviceRenderEventA(first);
    device.VRDeviceRenderEventA(second);
    // Waits for both events, so the caller can read their results from the library and the members
    // straight away.
    device.FinishRendering();
}

void VRDeviceOculus::OnStart()
{
    // Starting again does not repeat the setup; it only asks for a recreation if the device is not
    // ready.
    if (m_Started)
    {
        if (!IsReady())
            RequestRecreate();
        return;
    }
    if (!IsWorldPlaying() || GetPlayerPause() != kPlayerRunning)
        RequestRecreate();
    m_FrameIndex = -1;
    VRDevice::OnStart();
    // The order matters: the window event does nothing until the library is initialized.
    SendAndWait(kEventInitialize, kEventSetupWindow);
    // Must be read before ForceRunInBackground overwrites the setting, as this is the value put
    // back on stopping or disabling.
    m_SavedRunInBackground = GetRunInBackground();
    if (IsPresent())
    {
        CreateEyeTextures();
        ReadEyeFrustum();
        ForceRunInBackground();
    }
    else
    {
        m_Enabled = false;
        WarningString("Oculus HMD not present. VRSettings.enabled set to false.");
    }
}

void VRDeviceOculus::OnStop()
{
    // The saved value is taken in OnStart, so without a start there is nothing meaningful to put
    // back.
    if (m_Started)
        RestoreRunInBackground();
    VRDevice::OnStop();
    // Goes before the shutdown event, so the library can still release its hold on the textures.
    // The window event comes before shutdown for the same reason: it calls the library only while
    // that is initialized.
    DestroyEyeTextures();
    if (IsGfxDevice())
    {
        GetGfxDevice().VRDeviceRenderEventA(kEventDestroyWindow);
        GetGfxDevice().VRDeviceRenderEventA(kEventShutdown);
    }
}

void VRDeviceOculus::OnGfxDeviceShutdown()
{
    DestroyEyeTextures();
    // Unlike OnStop, this waits for the events to finish, because the graphics device is about to
    // go away.
    if (IsGfxDevice() && IsInitialized())
        SendAndWait(kEventDestroyWindow, kEventShutdown);
}

void VRDeviceOculus::OnGfxDeviceInitialized()
{
    uint32_t low = 0;
    int32_t high = 0;
    // Only a Direct3D 11 device sits on an adapter that the headset could name.
    if (GetAdapterLUID(low, high) && IsGfxDevice() && GetGfxDevice().GetRenderer() != kGfxRendererD3D11)
        ErrorString("[VR Oculus] Must relaunch tolva in order for oculus to obtain correct graphics resources.");
    PlayerSettings* settings = GetPlayerSettings();
    if (settings != nullptr && GetQualitySettingsPtr() != nullptr)
        settings->d3d11FullscreenMode = 1;
}

void VRDeviceOculus::OnSetPaused(bool paused)
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    if (!paused && !device.IsValidState())
        LogString("Could not recreate Oculus VR window because GfxDevice is in an invalid state (device lost)");
    device.VRDeviceRenderEventA(paused ? kEventDestroyWindow : kEventSetupWindow);
}

void VRDeviceOculus::OnEnabledChanged()
{
    if (m_Enabled)
    {
        if (!IsInitialized())
            RequestRecreate();
        else if (!IsPresent())
            m_Enabled = false;
    }
    // Tested again because the block above turns the device off when the library is up but no
    // headset is present.
    if (m_Enabled)
        ForceRunInBackground();
    else
    {
        RestoreRunInBackground();
        OnResetTracking();
    }
}

void VRDeviceOculus::ForceRunInBackground()
{
    if (PlayerSettings* settings = GetPlayerSettings())
        settings->SetRunInBackground(true);
}

void VRDeviceOculus::RestoreRunInBackground()
{
    if (PlayerSettings* settings = GetPlayerSettings())
        settings->SetRunInBackground(m_SavedRunInBackground);
}

void VRDeviceOculus::OnRenderScaleChanged()
{
    if (!m_FunctionsLoaded)
        return;
    // The texture scale stays at 1, so the render scale alone carries the user's setting. The
    // textures are then made anew, because existing ones keep the size they were created with.
    m_Functions.SetFloat(kOVRFloatEyeTextureScale, 1.0f);
    m_Functions.SetFloat(kOVRFloatRenderScale, std::clamp(m_RenderScale, kMinRenderScale, kMaxRenderScale));
    RefreshEyeTextures();
}

// --- Eye textures ---

RenderTexture* VRDeviceOculus::GetEyeTexture(int eye, int buffer) const
{
    // Textures lie eye by eye: with 3 buffers per eye, eye 1 and buffer 2 give index 5. A buffer
    // number must be below the count, or it would reach into the other eye's textures;
    // GetCurrentBuffer keeps to that.
    const size_t index = size_t(buffer + eye * m_BufferCount);
    if (buffer < 0 || eye < 0 || index >= m_EyeTextures.size())
        return nullptr;
    // The list holds instance IDs, not pointers. The lookup or the cast can give null, so callers
    // have to check the result.
    return dynamic_cast<RenderTexture*>(Object::IDToPointer(m_EyeTextures[index]));
}

void VRDeviceOculus::CreateEyeTextures()
{
    RenderTexture* first = GetEyeTexture(0, 0);
    // Existing textures are kept if the first one is created, which makes repeated calls harmless.
    if ((first != nullptr && first->IsCreated()) || !m_FunctionsLoaded || !IsGfxDevice() || !GetEnabled())
        return;
    // The loop makes each eye texture active to clear it, so the previous target is remembered and
    // set again at the end.
    RenderTexture* previous = RenderTexture::GetActive();
    const int buffers = m_Functions.GetBufferCount();
    if (buffers < 1 || buffers > kMaxEyeBuffers)
        ErrorString(Format("VR: Oculus asks for %d eye textures per eye; 1 to %d are made.", buffers, kMaxEyeBuffers).c_str());
    // The count is held between 1 and 8 even after the error, so it can serve as a divisor and
    // bounds the number of textures.
    m_BufferCount = std::clamp(buffers, 1, kMaxEyeBuffers);
    const int count = m_BufferCount * 2;
    const bool linear = IsLinear();
    int caps = m_Functions.GetCaps();
    // The flag is set or cleared explicitly, so a value left over from another colour space does
    // not survive.
    caps = linear ? caps | kOVRCapsLinearColorSpace : caps & ~kOVRCapsLinearColorSpace;
    // Each eye has textures of its own.
    caps &= ~kOVRCapsSingleTexture;
    if (m_Functions.SetCaps(caps) == 0)
    {
        WarnCapsRefused();
        m_Enabled = false;
        return;
    }
    const QualitySettings* quality = GetQualitySettingsPtr();
    // Zero, or missing quality settings, becomes one sample.
    const int antiAliasing = std::max(1, quality != nullptr ? int(quality->GetCurrent().antiAliasing) : 1);
    GfxDevice& device = GetGfxDevice();
    // The list must be empty before the loop, because a texture's position in it encodes its eye
    // and buffer.
    DestroyEyeTextures();
    for (int index = 0; index < count; ++index)
    {
        // With 2 buffers per eye, indices 0 and 1 belong to eye 0, and 2 and 3 to eye 1.
        const int eye = index / m_BufferCount;
        // Starts at zero so that a call which fills in nothing yields a 1 by 1 texture through the
        // limits below, not a random size.
        OVRSize size = {0, 0};
        m_Functions.GetEyeTextureSize(eye, &size);
        RenderTexture* texture =
            static_cast<RenderTexture*>(Object::Produce(RenderTexture::GetClassIDStatic(), 0, kMemVR, kObjectCreateDefault));
        texture->Reset();
        texture->SetHideFlags(kHiddenAndNotSaved);
        texture->SetName(Format("OculusEye %d", index).c_str());
        texture->SetWidth(std::max(1, size.width));
        texture->SetHeight(std::max(1, size.height));
        texture->SetColorFormat(RenderTextureFormat(7));
        texture->SetDepthFormat(kDepthFormat24);
        texture->SetSRGBReadWrite(linear);
        texture->SetAntiAliasing(antiAliasing);
        texture->SetVR(true);
        texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        // Recorded before Create, so a texture that fails still fills its slot. The later ones
        // keep their proper index, and DestroyEyeTextures finds the failed one too.
        m_EyeTextures.push_back(texture->GetInstanceID());
        if (!texture->Create())
            continue;
        // Creation may still be queued for the render thread; waiting here makes the surface
        // available before its native pointer is requested.
        device.FinishRendering();
        // The library draws from the texture's own surface.
        void* native = reinterpret_cast<void*>(device.GetNativeTexturePointer(texture->GetTextureID()));
        // One accepted surface is enough to let RenderEventC end frames.
        if (m_Functions.RecreateEyeTexture(eye, index % m_BufferCount, device.GetNativeGfxDevice(), native, linear ? 1 : 0) != 0)
            m_HasEyeSurfaces = true;
        // A new texture has no defined contents, so it is cleared before it can be shown.
        RenderTexture::SetActive(texture);
        const float transparentBlack[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        device.Clear(kGfxClearAll, transparentBlack, 1.0f, 0);
    }
    RenderTexture::SetActive(previous);
}

void VRDeviceOculus::DestroyEyeTextures()
{
    // Dropped first, so that RenderEventC stops ending frames before the surfaces go.
    m_HasEyeSurfaces = false;
    for (size_t index = 0; index < m_EyeTextures.size(); ++index)
    {
        RenderTexture* texture = dynamic_cast<RenderTexture*>(Object::IDToPointer(m_EyeTextures[index]));
        // Skipping keeps the loop's index, so the eye and buffer numbers of the remaining textures
        // stay right.
        if (texture == nullptr)
            continue;
        // The library lets go of the surface before the texture that owns it is destroyed.
        if (m_FunctionsLoaded)
            m_Functions.ReleaseEyeTexture(int(index) / m_BufferCount, int(index) % m_BufferCount);
        DestroySingleObject(texture);
    }
    m_EyeTextures.clear();
}

bool VRDeviceOculus::RefreshEyeTextures()
{
    // With the device not ready there is nothing to refresh, which also counts as success.
    if (!IsReady())
        return true;
    DestroyEyeTextures();
    CreateEyeTextures();
    return true;
}

void VRDeviceOculus::ReadEyeFrustum()
{
    OVRFrustum frustum = {0.0f, 0.0f, 0.0f, 0.0f};
    // Writing the tests as a negated "greater than" rejects NaN as well as zero and negative
    // angles. The previous field of view and aspect then stay in force.
    if (m_Functions.GetEyeFrustum(0, &frustum) == 0 || !(frustum.fovY > 0.0f) || !(frustum.fovX > 0.0f))
        return;
    // The library gives radians and the field is in degrees: 1.5708 becomes about 90.
    m_FieldOfView = frustum.fovY * 180.0f / 3.14159265358979f;
    // Image width and height grow with the tangent of the half angle, not with the angle. For 90
    // by 60 degrees the aspect is 1 / 0.577, about 1.73, where dividing the angles would give 1.5.
    m_Aspect = std::tan(frustum.fovX * 0.5f) / std::tan(frustum.fovY * 0.5f);
    OVRSize size;
    m_Functions.GetEyeTextureSize(0, &size);
}

// --- Frames, cameras and eyes ---

void VRDeviceOculus::BeginFrame()
{
    if (!IsRunningFrames() || m_EyeTextures.empty())
        return;
    // Incremented before sending, so the first frame is 0 and never looks like one of the negative
    // commands.
    ++m_FrameIndex;
    if (IsGfxDevice())
        GetGfxDevice().VRDeviceRenderEventA(m_FrameIndex);
    VRDevice::BeginFrame();
    // Tells EndFrame that there is a frame to end, and UpdateTracking that the index already names
    // the current frame.
    m_FrameBegun = true;
}

void VRDeviceOculus::UpdateTracking()
{
    if (!IsInitialized())
        return;
    if (IsReady())
    {
        // A headset that was missing on an earlier call is back. The recreation is requested once,
        // and camera poses wait for the next call.
        if (m_RecreatePending)
        {
            m_RecreatePending = false;
            RequestRecreate();
        }
        else if (IsWorldPlaying() && GetPlayerPause() == kPlayerRunning)
        {
            ReadEyeFrustum();
            // Before BeginFrame the pose is meant for the coming frame: with index 7 and no frame
            // begun, 8 is passed; once frame 8 has begun, the index itself is used.
            UpdateCameraTransforms(m_FrameIndex + (m_FrameBegun ? 0 : 1));
        }
    }
    else if (!IsPresent())
        m_RecreatePending = true;
}

void VRDeviceOculus::OnBeginCamera()
{
    if (!IsReady())
        return;
    // The wait for the previous frame happens at the first camera after EndFrame. Clearing the
    // flag spares further cameras of the same frame from waiting again.
    if (m_EndFrameFencePending && IsGfxDevice())
    {
        ProfilerAutoSample sample(&gWaitForGPUMarker);
        GetGfxDevice().FinishRendering();
        m_EndFrameFencePending = false;
    }
    UpdateTracking();
}

int VRDeviceOculus::GetCurrentBuffer() const
{
    // Frames take the buffers in turn: frame 7 with 3 buffers uses buffer 1. Before the first
    // frame the index is -1 and is treated as 0, since a negative remainder would find no texture.
    return std::max(0, m_FrameIndex) % std::max(1, m_BufferCount);
}

void VRDeviceOculus::SetupEye(int eye)
{
    if (m_Camera == nullptr)
        return;
    // If the texture is missing, the camera keeps the target it has.
    if (RenderTexture* texture = GetEyeTexture(eye, GetCurrentBuffer()))
        m_Camera->SetTargetTexture(texture);
}

void VRDeviceOculus::EndEye(int eye)
{
    if (!IsRunningFrames() && GetPlayerPause() != kPlayerRunning)
        return;
    if (IsGfxDevice())
        GetGfxDevice().VRDeviceRenderEventB(eye);
}

void VRDeviceOculus::OnEndCamera()
{
    if (m_Camera == nullptr)
        return;
    RenderTexture* left = GetEyeTexture(0, GetCurrentBuffer());
    // Mirror mode fills the right eye by copying the left one's finished picture.
    if (m_Camera->GetStereoMirrorMode())
        ImageFiltersBlit::CopyToTarget(left, GetEyeTexture(1, GetCurrentBuffer()));
    if (m_ShowDeviceView && left != nullptr)
        DrawEyeToWindow(left);
}

void VRDeviceOculus::DrawEyeToWindow(RenderTexture* texture)
{
    const ScreenManager* screen = GetScreenManagerPtr();
    Tolva::Material* copy = ImageFiltersBlit::GetBlitCopyMaterial();
    // Both heights are divisors below, so zero must be turned away here.
    if (screen == nullptr || copy == nullptr || texture->GetHeight() <= 0 || screen->GetHeight() <= 0)
        return;
    // The eye keeps its aspect: fitted into the window and centred.
    const float eyeAspect = float(texture->GetWidth()) / float(texture->GetHeight());
    const float windowAspect = float(screen->GetWidth()) / float(screen->GetHeight());
    RectInt rect(0, 0, screen->GetWidth(), screen->GetHeight());
    // A picture wider than the window uses its full width, with bars above and below; otherwise it
    // uses the full height, with bars at the sides. A square eye in a 1920 by 1080 window becomes
    // 1080 wide and starts at x = 420.
    if (eyeAspect > windowAspect)
    {
        rect.height = int(std::lround(float(screen->GetWidth()) / eyeAspect));
        rect.y = (screen->GetHeight() - rect.height) / 2;
    }
    else
    {
        rect.width = int(std::lround(float(screen->GetHeight()) * eyeAspect));
        rect.x = (screen->GetWidth() - rect.width) / 2;
    }
    // The window has to be the target before the viewport is set, because the rectangle is
    // measured in window pixels.
    RenderTexture::SetActive(nullptr);
    GetGfxDevice().SetViewport(rect);
    ImageFiltersBlit::Blit(texture, nullptr, copy, -1, false);
}

void VRDeviceOculus::EndFrame()
{
    // Without a begun frame no end is sent, so the library sees the two in pairs.
    if (!m_FrameBegun || !IsRunningFrames())
        return;
    if (IsGfxDevice())
        GetGfxDevice().VRDeviceRenderEventC(m_FrameIndex);
    m_FrameBegun = false;
    // The wait for the GPU is put off until the next OnBeginCamera, so this thread can go on
    // working in the meantime.
    m_EndFrameFencePending = true;
}

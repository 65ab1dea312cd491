#pragma once

// The graphics device as the engine sees it: the frame, present and statistics operations the
// player loop calls, and the services the profiler calls (GPU timer queries and the profiler
// commands a threaded device replays on its render thread). Each real device implements this
// interface; the current one is also the profiler's device.

#include "Runtime/Profiler/ProfilerGPUDevice.h"

struct ProfilerInformation;

// The renderer kinds, as the player settings' graphics API list stores them.
enum GfxDeviceRenderer
{
    kGfxRendererOpenGL = 0,         // legacy OpenGL
    kGfxRendererD3D9 = 1,
    kGfxRendererD3D11 = 2,
    kGfxRendererNull = 4,
    kGfxRendererOpenGLES20 = 8,
    kGfxRendererOpenGLES3x = 11,
    kGfxRendererOpenGLCore = 17,
    kGfxRendererD3D12 = 18,
};

// The operations a device does not override do what a device without output does: the state is
// always valid, frames and presents draw nothing, the statistics are only reset.
class GfxDevice : public ProfilerGPUDevice
{
public:
    // From the graphics caps the device filled when it started.
    bool HasTimerQueries() const final;

    virtual GfxDeviceRenderer GetRenderer() const { return kGfxRendererNull; }
    virtual bool IsValidState() { return true; }        // the device can render
    virtual bool HandleInvalidState() { return true; }  // tries to restore a lost device; true when usable
    virtual void BeginFrame() { m_InsideFrame = true; }
    virtual void EndFrame() { m_InsideFrame = false; }
    bool IsInsideFrame() const { return m_InsideFrame; } // between BeginFrame and EndFrame
    virtual void PresentFrame() {}                      // shows the back buffer
    virtual int  GetPresentDelay() const { return 0; }  // 0, or 1 when a render thread presents later
    virtual void EndRenderingPass() {}                  // the end of the frame's rendering
    virtual void FinishRendering() {}                   // waits until submitted work is done
    virtual bool ActivateDisplayOutput(int /*outputIndex*/) { return false; }  // renders to a further display too
    bool GetSRGBWrite() const { return m_SRGBWrite; }   // colour writes are converted to sRGB
    virtual void SetSRGBWrite(bool enable) { m_SRGBWrite = enable; }
    virtual void BeginProfileEvent(const ProfilerInformation& /*marker*/) {}  // a named event section
    virtual void EndProfileEvent() {}

    // Frame statistics (GfxDeviceStats.h): begun and ended around a profiled frame, reset when a
    // frame begins, copied from the rendering device at the end of a profiled frame.
    virtual void BeginFrameStats() {}
    virtual void EndFrameStats() {}
    virtual void ResetFrameStats();
    virtual void SynchronizeStats() {}

private:
    bool m_InsideFrame = false;
    bool m_SRGBWrite = false;
};

// The current graphics device; null before one is created.
GfxDevice* GetGfxDevicePointer();
// The current graphics device; must exist.
inline GfxDevice& GetGfxDevice() { return *GetGfxDevicePointer(); }
// Whether a graphics device exists.
inline bool IsGfxDevice() { return GetGfxDevicePointer() != nullptr; }
// Makes device the current one (null: none) and the profiler's device.
void SetGfxDevice(GfxDevice* device);

#include "Runtime/GfxDevice/opengl/GLContextNotifications.h"

#include "External/Win32/GLContextSDL.h"
#include "PlatformDependent/Win/GLContextWin.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengl/ApiGLES.h"
#include "Runtime/GfxDevice/opengl/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengl/GLRendererKinds.h"
#include "Runtime/GfxDevice/opengl/GfxDeviceGLES.h"
#include "Runtime/Threads/Thread.h"

namespace
{
bool IsRealDeviceUnifiedGL()
{
    return IsGfxDevice() && IsUnifiedGLRendererType(GetRealGfxDevice().GetRenderer());
}

class GfxDeviceContextListener : public GLContextDeviceListener
{
public:
    // The main thread takes the device only when a render thread owns it: in direct mode it
    // owns it already, and handing it back would leave no context current.
    void BeforeContextSwitch() override
    {
        if (!IsGfxDevice())
            return;
        m_TookForSwitch = !IsRealGfxDeviceThread();
        if (m_TookForSwitch)
            GetGfxDevice().AcquireThreadOwnership();
        GetGfxDevice().EndTimerQueries();
    }
    void AfterContextSwitch() override
    {
        if (!IsGfxDevice())
            return;
        GetGfxDevice().BeginTimerQueries();
        if (m_TookForSwitch)
            GetGfxDevice().ReleaseThreadOwnership();
        m_TookForSwitch = false;
    }
    // The unified device re-establishes its own state when it is told of the context; other
    // devices forget their cached state and unbind their programs and buffers unless the flags
    // keep them.
    void ContextMadeCurrent(int flags) override
    {
        if (!IsGfxDevice() || IsRealDeviceUnifiedGL())
            return;
        if ((flags & kGLActivateKeepDeviceState) == 0)
            GetRealGfxDevice().InvalidateState();
        if ((flags & kGLActivateKeepBufferBindings) == 0)
            GetRealGfxDevice().UnbindObjects();
    }
    void ContextActivated(GLContext* context) override
    {
        if (!IsGfxDevice())
            return;
        GfxDevice& device = Thread::CurrentThreadIsMainThread() ? GetGfxDevice() : GetRealGfxDevice();
        if (IsGLRendererType(device.GetRenderer()))
            device.SetActiveContext(context);
    }
    // Only the unified device keeps objects per context.
    void ContextDestroyed(GLContext* context) override
    {
        if (IsRealDeviceUnifiedGL())
            static_cast<GfxDeviceGLES&>(GetRealGfxDevice()).ForgetContext(context);
    }
    bool TakeDeviceForCaller() override
    {
        if (!IsGfxDevice() || IsRealGfxDeviceThread())
            return false;
        GetGfxDevice().AcquireThreadOwnership();
        return true;
    }
    void GiveDeviceBack() override
    {
        if (IsGfxDevice())
            GetGfxDevice().ReleaseThreadOwnership();
    }
    // The buffer pool's frames are the unified device's presented frames.
    void FramePresented() override
    {
        if (IsRealDeviceUnifiedGL() && IsBufferManagerGLES())
            GetBufferManagerGLES().AdvanceFrame();
    }
    void FinishGLWork() override
    {
        if (IsRealDeviceUnifiedGL() && gGL != nullptr)
            gGL->Submit(1);
        else
            FinishCurrentGLWork();
    }

private:
    bool m_TookForSwitch = false;
};

GfxDeviceContextListener gContextListener;
}

void InstallGLContextDeviceListener()
{
    SetGLContextDeviceListener(&gContextListener);
}

void RemoveGLContextDeviceListener()
{
    SetGLContextDeviceListener(nullptr);
}

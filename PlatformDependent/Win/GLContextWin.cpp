/*
 * Keeps the GL contexts of the process: a master on a hidden window, and window contexts that
 * share its objects, one of which can be the main context. Creation runs the walk of
 * CreateGLContextOfLevel on an SDL driver, and each context that succeeds gets a record in
 * GLContextSet until DestroyGLContextRecord removes it. The master has to come first, because
 * window contexts take their level and share target from it. Activation, destruction and
 * presenting report to an optional device listener.
 */
#include "PlatformDependent/Win/GLContextWin.h"

#include "External/Win32/Window.h"
#include "Runtime/Logging/LogAssert.h"
#include "PlatformDependent/Win/WinUtils.h"
#include "Runtime/Threads/Thread.h"

#include <SDL2/SDL.h>

#include <dlfcn.h>
#include <link.h>

#include <set>
#include <string>
#include <vector>

namespace
{
GLContext*  gMasterContext = nullptr;
// Null while no window context has been set as main; GetMainGLContext then answers with the
// master.
GLContext*  gMainContext = nullptr;
int         gMasterLevel = 0;
int         gLastSwapInterval = 0;      // what the driver took for the last context made
int         gMainSwapWait = 0;          // vertical blanks the main context's swaps wait
// The offscreen back buffer, its size and what copies it into the window when it is presented.
unsigned int gBackBufferFramebuffer = 0;
int         gBackBufferWidth = 0, gBackBufferHeight = 0;
BackBufferGLPresenter gBackBufferPresenter = nullptr;
void*       gBackBufferPresenterUser = nullptr;
std::string gGLContextClassName;
GLContextDeviceListener* gDeviceListener = nullptr;

// Takes the device for a caller that does not own it, for the life of the scope.
class GLContextDeviceScope
{
public:
    // The answer is kept so that the destructor gives back only what this scope took. The listener
    // must not be cleared or replaced while a scope holds the device, because the destructor calls
    // whichever one is set by then.
    GLContextDeviceScope() : m_Taken(gDeviceListener != nullptr && gDeviceListener->TakeDeviceForCaller()) {}
    ~GLContextDeviceScope()
    {
        if (m_Taken)
            gDeviceListener->GiveDeviceBack();
    }
    GLContextDeviceScope(const GLContextDeviceScope&) = delete;
    GLContextDeviceScope& operator=(const GLContextDeviceScope&) = delete;

private:
    bool m_Taken;
};

// Whether a loaded object is part of the GL loader or driver: the EGL, GLX and GL libraries and
// the DRI drivers they open.
bool IsGLDriverObject(const std::string& path)
{
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name. A
    // name such as libGLX.so.0 is caught by the libGL prefix.
    const std::string name = path.substr(path.rfind('/') + 1);
    return name.compare(0, 6, "libEGL") == 0 || name.compare(0, 5, "libGL") == 0 || name.compare(0, 8, "libglapi") == 0
        || path.find("/dri/") != std::string::npos;
}

int CollectGLDriverObject(dl_phdr_info* info, size_t, void* data)
{
    if (info->dlpi_name != nullptr && IsGLDriverObject(info->dlpi_name))
        static_cast<std::vector<std::string>*>(data)->push_back(info->dlpi_name);
    // Zero tells dl_iterate_phdr to go on with the next object.
    return 0;
}

// The GL loader and driver stay mapped until the process ends: the window system's teardown would
// otherwise unload them while the driver's threads and its allocations still point into them.
// The objects are listed first and pinned after: the list walk holds the loader's lock.
void KeepGLDriverLoaded()
{
    std::vector<std::string> objects;
    dl_iterate_phdr(CollectGLDriverObject, &objects);
    for (const std::string& object : objects)
    {
        // RTLD_NOLOAD finds an object that is already mapped and loads nothing, and RTLD_NODELETE
        // marks it to stay. Closing the handle then drops only the reference taken here.
        void* handle = dlopen(object.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        if (handle != nullptr)
            dlclose(handle);
    }
}

// Makes a record's context current on its window; a refusal goes to the console.
bool MakeGLContextRecordCurrent(const GLContext& context)
{
    if (MakeGLContextCurrent(context.window, context.context))
        return true;
    printf_console("GLContext: failed to activate %p: %s\n", context.context, SDL_GetError());
    return false;
}

// The driver step of an activation, with what the device must forget.
bool ActivateGLContextInternal(GLContext* context, int flags)
{
    // A null context counts as not current, yet the listener is still told about the attempt.
    const bool current = context != nullptr && MakeGLContextRecordCurrent(*context);
    if (gDeviceListener != nullptr)
        gDeviceListener->ContextMadeCurrent(flags);
    return current;
}

std::set<GLContext*>& GLContextSet()
{
    // A local static is built on first use, so the set is ready whatever the order of static
    // initialisation.
    static std::set<GLContext*> s_Contexts;
    return s_Contexts;
}

// Releases a record with its context, and the window too if the record owns it. It resets the main
// context's globals but not the master's; DestroyMasterGLContext clears those itself.
void DestroyGLContextRecord(GLContext* context)
{
    if (context == nullptr)
        return;
    GLContextSet().erase(context);
    // Told before anything is freed, so the pointer is still valid during the call.
    if (gDeviceListener != nullptr)
        gDeviceListener->ContextDestroyed(context);
    if (context == gMainContext)
    {
        gMainContext = nullptr;
        gMainSwapWait = 0;
    }
    // The context is released if it is current on this thread, then deleted, and only then does
    // its window go.
    if (SDL_GL_GetCurrentContext() == context->context)
        MakeGLContextCurrent(nullptr, nullptr);
    DeleteGLContext(context->context);
    if (context->ownsWindow)
        SDL_DestroyWindow(context->window);
    delete context;
}

// SDL shares a new context's objects with the current one: the context to share with is made
// current on its own window first.
void MakeShareTargetCurrent(void* share, SDL_Window* fallback)
{
    // The share target is the master's context once a master is recorded, so it is paired with the
    // master's window; the fallback serves when there is none.
    MakeGLContextCurrent(gMasterContext != nullptr ? gMasterContext->window : fallback, static_cast<SDL_GLContext>(share));
}
}

void* SDLGLContextDriver::CreateLegacyContext(void* share)
{
    if (share != nullptr)
        MakeShareTargetCurrent(share, m_Window);
    return CreateLegacyGLContext(m_Window, share != nullptr);
}

void* SDLGLContextDriver::CreateAttributedContext(const GLContextAttributes& attributes, void* share)
{
    // The share step and the creation can both change what is current, while the driver interface
    // promises that the new context is not. The present pair is therefore read before either step
    // and put back afterwards, also when creation fails.
    SDL_Window* currentWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext current = SDL_GL_GetCurrentContext();
    if (share != nullptr)
        MakeShareTargetCurrent(share, m_Window);
    SDL_GLContext context = CreateGLContextWithAttributes(m_Window, attributes, share != nullptr);
    MakeGLContextCurrent(currentWindow, current);
    return context;
}

bool SDLGLContextDriver::MakeCurrent(void* context)
{
    return MakeGLContextCurrent(context != nullptr ? m_Window : nullptr, static_cast<SDL_GLContext>(context));
}

void SDLGLContextDriver::DeleteContext(void* context)
{
    DeleteGLContext(static_cast<SDL_GLContext>(context));
}

void SDLGLContextDriver::SetSwapInterval(int interval)
{
    // A refused interval is remembered as 0, and SetupGLContextForWindow derives the main
    // context's swap wait from this value.
    gLastSwapInterval = SetGLSwapInterval(interval) ? interval : 0;
}

void SetGLContextDeviceListener(GLContextDeviceListener* listener) { gDeviceListener = listener; }

void SetupPixelFormat(int samples)
{
    SetGLPixelFormat(samples);
}

int CreateMasterGLContext(int level, int swapInterval)
{
    MakeGLContextCurrent(nullptr, nullptr);
    SDL_Window* window = CreateHiddenGLWindow(32, 32);
    if (window == nullptr)
    {
        winutils::AppendErrorText("GLContext: failed to create offscreen window: %s", SDL_GetError());
        return 0;
    }
    SDLGLContextDriver driver(window);
    int reached = 0;
    SDL_GLContext context = static_cast<SDL_GLContext>(CreateGLContextOfLevel(driver, nullptr, level, reached, swapInterval));
    // Done whether or not a context came out, since the attempt alone may have loaded driver
    // libraries.
    KeepGLDriverLoaded();
    if (context == nullptr)
    {
        // SDL's error is read before the window is destroyed, as later SDL calls can replace it.
        winutils::AppendErrorText("GLContext: failed to create context: %s", SDL_GetError());
        SDL_DestroyWindow(window);
        return 0;
    }
    // The earlier master goes only once its successor exists, so a failed call keeps its record.
    // On success the earlier main context is destroyed along with it.
    DestroyMasterGLContext();
    // True hands the hidden window to the record, which destroys it later. Records of window
    // contexts carry false, because their window stays with the caller.
    gMasterContext = new GLContext{ window, context, true };
    GLContextSet().insert(gMasterContext);
    gMasterLevel = reached;
    return reached;
}

void DestroyMasterGLContext()
{
    if (gMasterContext == nullptr)
        return;
    // DestroyGLContext opens another scope inside this one, so the listener can be asked for the
    // device while it is already taken.
    GLContextDeviceScope device;
    if (gMainContext != nullptr && gMainContext != gMasterContext)
        DestroyGLContext(gMainContext);
    gMainContext = nullptr;
    // DestroyGLContext refuses the master, so its record is destroyed directly, after the main
    // context that shares with it.
    DestroyGLContextRecord(gMasterContext);
    gMasterContext = nullptr;
    gMasterLevel = 0;
}

GLContext* GetMasterGLContext() { return gMasterContext; }

int GetMasterGLContextLevel() { return gMasterLevel; }

bool GLContextExists() { return gMasterContext != nullptr; }

GLContext* CreateGLContextForWindow(SDL_Window* window, int swapInterval)
{
    if (gMasterContext == nullptr || window == nullptr)
    {
        winutils::AppendErrorText("GLContext: failed to create context for %p: no master context", static_cast<void*>(window));
        return nullptr;
    }
    SDLGLContextDriver driver(window);
    int reached = 0;
    // The walk starts at the level the master reached: if the master asked for 13 and got 7,
    // window contexts begin at 7.
    SDL_GLContext context = static_cast<SDL_GLContext>(CreateGLContextOfLevel(driver, gMasterContext->context, gMasterLevel, reached, swapInterval));
    if (context == nullptr)
    {
        winutils::AppendErrorText("GLContext: failed to create context for %p: %s", static_cast<void*>(window), SDL_GetError());
        return nullptr;
    }
    if (GetCurrentGLVersionString()[0] == '\0')
    {
        // GLX makes such a context current but answers nothing through it.
        winutils::AppendErrorText("GLContext: failed to create context for %p: the window's pixel format is not the contexts'",
                                  static_cast<void*>(window));
        MakeGLContextCurrent(nullptr, nullptr);
        DeleteGLContext(context);
        return nullptr;
    }
    GLContext* record = new GLContext{ window, context, false };
    GLContextSet().insert(record);
    return record;
}

void DestroyGLContext(GLContext* context)
{
    GLContextDeviceScope device;
    // The master context stays recorded as master (and as main while no other is set) until
    // DestroyMasterGLContext: destroying it here would leave those records dangling.
    if (context != nullptr && context == gMasterContext)
    {
        ErrorString("GetMasterGraphicsContext () == contextHandle");
        return;
    }
    DestroyGLContextRecord(context);
}

// Only changes the record. The previous main context is not destroyed here;
// SetupGLContextForWindow does that before it calls this.
void SetMainGLContext(GLContext* context) { gMainContext = context; }

GLContext* GetMainGLContext() { return gMainContext != nullptr ? gMainContext : gMasterContext; }

bool ActivateGLContext(GLContext* context, bool skipDeviceNotify, int flags)
{
    if (context == nullptr)
        return false;
    // Decided once, so the before and after calls come as a pair. They are made on the main thread
    // only, whereas ContextActivated does not depend on the thread.
    const bool aroundSwitch = gDeviceListener != nullptr && Thread::CurrentThreadIsMainThread();
    if (aroundSwitch)
        gDeviceListener->BeforeContextSwitch();
    const bool current = ActivateGLContextInternal(context, flags);
    if (aroundSwitch)
        gDeviceListener->AfterContextSwitch();
    if (!skipDeviceNotify && gDeviceListener != nullptr)
        gDeviceListener->ContextActivated(context);
    return current;
}

void ActivateMasterGLContext()
{
    if (gMasterContext == nullptr)
    {
        ErrorString("!ctx.IsValid()");
        return;
    }
    ActivateGLContext(gMasterContext);
}

void DestroyMainGLContext()
{
    GLContextDeviceScope device;
    if (gMainContext == nullptr || gMainContext == gMasterContext)
        return;
    // Pending work is finished before the switch. The master then takes over, so the thread is not
    // left without a context when the main one is deleted.
    if (gDeviceListener != nullptr)
        gDeviceListener->FinishGLWork();
    else
        FinishCurrentGLWork();
    ActivateGLContext(gMasterContext, false, kGLActivateKeepBufferBindings);
    DestroyGLContext(gMainContext);
    gMainContext = nullptr;
}

bool AcquireGLContextForThreading()
{
    if (gMasterContext == nullptr)
    {
        printf_console("GLContext: failed to activate %p: %s\n", static_cast<void*>(nullptr), "no master context");
        return false;
    }
    // The device moves itself between threads with this: it is not told about its own move.
    return MakeGLContextRecordCurrent(*gMasterContext);
}

// A GL context can be current on only one thread at a time, so this has to run on the old thread
// before AcquireGLContextForThreading runs on the new one. It releases whatever is current, master
// or not.
void ReleaseGLContextForThreading()
{
    FlushCurrentGLWork();
    MakeGLContextCurrent(nullptr, nullptr);
}

bool IsGLContextValid()
{
    // A current handle is not enough, since a context can be current and still answer nothing, as
    // CreateGLContextForWindow also checks.
    return SDL_GL_GetCurrentContext() != nullptr && GetCurrentGLVersionString()[0] != '\0';
}

bool GLContextHandleInvalidState(bool& recreated)
{
    // Stays false on every path, because recovery here only activates the existing context again
    // and builds no new one.
    recreated = false;
    if (IsGLContextValid())
        return true;
    // The device recovers itself: its own re-activation keeps everything it caches.
    return ActivateGLContextInternal(GetMainGLContext(), kGLActivateKeepDeviceState | kGLActivateKeepBufferBindings) && IsGLContextValid();
}

const std::set<GLContext*>& GetGLContexts() { return GLContextSet(); }

void SetGLContextClassName(const char* name) { gGLContextClassName = name != nullptr ? name : ""; }

// The pointer is good only until the next SetGLContextClassName, which may move or rewrite the
// text.
const char* GetGLContextClassName() { return gGLContextClassName.c_str(); }

void SetBackBufferGLFramebuffer(unsigned int framebuffer, int width, int height)
{
    // Framebuffer 0 means there is no offscreen back buffer. Its size is then zeroed too, which
    // makes GetBackBufferGLFramebufferSize answer false.
    gBackBufferFramebuffer = framebuffer;
    gBackBufferWidth = framebuffer != 0 ? width : 0;
    gBackBufferHeight = framebuffer != 0 ? height : 0;
}

unsigned int GetBackBufferGLFramebuffer() { return gBackBufferFramebuffer; }

// On false, width and height keep the values the caller gave them.
bool GetBackBufferGLFramebufferSize(int& width, int& height)
{
    if (gBackBufferWidth <= 0 || gBackBufferHeight <= 0)
        return false;
    width = gBackBufferWidth;
    height = gBackBufferHeight;
    return true;
}

void SetBackBufferGLPresenter(BackBufferGLPresenter presenter, void* user)
{
    gBackBufferPresenter = presenter;
    gBackBufferPresenterUser = presenter != nullptr ? user : nullptr;
}

bool ActivateMainGLContext()
{
    return ActivateGLContext(GetMainGLContext());
}

void PresentGLContext(GLContext* context)
{
    GLContextDeviceScope device;
    if (context == nullptr)
        return;
    // The offscreen picture has to be copied into the window before the swap shows it. This
    // applies to the main context only; others swap what they hold.
    if (gBackBufferPresenter != nullptr && context == GetMainGLContext())
        gBackBufferPresenter(gBackBufferPresenterUser);
    SDL_GL_SwapWindow(context->window);
    if (gDeviceListener != nullptr)
        gDeviceListener->FramePresented();
}

void PresentMainGLContext()
{
    PresentGLContext(GetMainGLContext());
}

int GetMainGLContextSwapWait() { return gMainSwapWait; }

// The new context is created and activated before the old main one is destroyed, so on failure the
// previous main context stays recorded.
GLContext* SetupGLContextForWindow(SDL_Window* window, int swapInterval)
{
    GLContext* context = CreateGLContextForWindow(window, swapInterval);
    if (context == nullptr || !ActivateGLContext(context))
    {
        // DestroyGLContext accepts null, so this branch serves a failed creation as well as a
        // failed activation.
        DestroyGLContext(context);
        return nullptr;
    }
    if (gMainContext != nullptr && gMainContext != gMasterContext)
        DestroyGLContext(gMainContext);
    SetMainGLContext(context);
    // Set after the old main context is gone, because destroying that one resets the wait to 0.
    // gLastSwapInterval still holds what the driver took during the creation above: an interval of
    // 1 gives 1 if swaps can wait, otherwise 0.
    gMainSwapWait = GLSwapsCanWaitForVerticalBlank() ? gLastSwapInterval : 0;
    return context;
}

// Each context is destroyed before its window, and both fields are set to null so that a second
// call passes over the entry.
void CloseSecondaryDisplayWindows(std::vector<SecondaryDisplayWindow>& displays)
{
    for (SecondaryDisplayWindow& display : displays)
    {
        if (display.window == nullptr)
            continue;
        DestroyGLContext(display.context);
        display.context = nullptr;
        DestroyWindow(display.window);
        display.window = nullptr;
    }
}

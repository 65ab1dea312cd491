#pragma once

#include "External/Win32/Win32Types.h"
#include "PlatformDependent/Win/GLContextLevels.h"

#include <set>
#include <vector>

// The OpenGL contexts of the devices: the master context on a hidden 32 x 32 window, made when
// a device starts, and the context operations the devices call.

struct GLContext
{
    SDL_Window*     window;
    SDL_GLContext   context;
    bool            ownsWindow;     // the hidden master window
};

// The driver the contexts are made with: SDL's GL on the given window.
class SDLGLContextDriver : public GLContextDriver
{
public:
    explicit SDLGLContextDriver(SDL_Window* window) : m_Window(window) {}
    bool    HasProfileExtension() const override    { return true; }
    bool    HasESProfileExtension() const override  { return true; }
    void*   CreateLegacyContext(void* share) override;
    void*   CreateAttributedContext(const GLContextAttributes& attributes, void* share) override;
    bool    MakeCurrent(void* context) override;
    void    DeleteContext(void* context) override;
    void    SetSwapInterval(int interval) override;

private:
    SDL_Window* m_Window;
};

// What the graphics device hears of the contexts: installed by the GL device when it starts, so
// that a context switch leaves the device's state and GPU timing true and a render thread that
// owns the device makes the same context current on its side.
class GLContextDeviceListener
{
public:
    virtual ~GLContextDeviceListener() {}
    // Around a switch made on the main thread: the device is taken and its GPU timing closed,
    // then the timing reopened and the device given back.
    virtual void BeforeContextSwitch() = 0;
    virtual void AfterContextSwitch() = 0;
    // The driver made the context current (or refused to); the activation flags
    // (GLContextActivationFlags) tell which cached device state must be forgotten.
    virtual void ContextMadeCurrent(int flags) = 0;
    // The device is told which context is current now.
    virtual void ContextActivated(GLContext* context) = 0;
    // The context is about to be destroyed (the device is held by the destroying thread): state
    // the device keeps for it must go, or a later context at the same address would inherit it.
    virtual void ContextDestroyed(GLContext* context) = 0;
    // Taking the device for a caller that does not own it; true when it was taken.
    virtual bool TakeDeviceForCaller() = 0;
    virtual void GiveDeviceBack() = 0;
    // The main context's buffers were swapped.
    virtual void FramePresented() = 0;
    // Waits for the current context's work through the device's GL layer.
    virtual void FinishGLWork() = 0;
};

// Bits of the activation flags: the device keeps its cached state, or its buffer bindings.
enum GLContextActivationFlags { kGLActivateKeepDeviceState = 1, kGLActivateKeepBufferBindings = 2 };

// The listener, or null for none (context switches then concern no device).
void        SetGLContextDeviceListener(GLContextDeviceListener* listener);

// The pixel format of the GL windows made from now on (the player's main window among them), with
// the multisample count asked for (0 or 1: none); contexts are made on windows of this format.
void        SetupPixelFormat(int samples);
// Makes the master context of the level (or the best lower one) and returns the level reached,
// 0 with a logged error when no context could be made.
int         CreateMasterGLContext(int level, int swapInterval);
void        DestroyMasterGLContext();
GLContext*  GetMasterGLContext();           // null before CreateMasterGLContext
int         GetMasterGLContextLevel();      // 0 without a master context
bool        GLContextExists();
// A context for a window, sharing objects with the master context, at the master's level; null
// with a logged error.
GLContext*  CreateGLContextForWindow(SDL_Window* window, int swapInterval);
void        DestroyGLContext(GLContext* context);

// The main context: the one the device renders with (a window's, else the master context).
void        SetMainGLContext(GLContext* context);
GLContext*  GetMainGLContext();             // the master context while no main one is set
// Makes the context current on its window; false when it is null or the driver refuses (the
// refusal goes to the console with SDL's reason). With a device, the main thread takes it around
// the switch, the device forgets what the flags do not keep, and unless skipDeviceNotify it is
// told of the new context.
bool        ActivateGLContext(GLContext* context, bool skipDeviceNotify = false, int flags = 0);
bool        ActivateMainGLContext();
// Makes the master context current; an error is logged when there is none.
void        ActivateMasterGLContext();
// Finishes the GL work of the main window context, returns to the master and destroys the
// window context; nothing while the master is the main context.
void        DestroyMainGLContext();
// Shows the back buffer of the context's window; the main context's offscreen back buffer is
// copied in first by its presenter.
void        PresentGLContext(GLContext* context);
void        PresentMainGLContext();
// Moving the contexts between threads: the master becomes current on the calling thread (false,
// with the refusal logged, when there is none or the driver refuses); releasing hands the
// current context's work to the driver and leaves no context current on the calling thread.
bool        AcquireGLContextForThreading();
void        ReleaseGLContextForThreading();
// Whether the calling thread has a usable context; recovering makes the main context current
// again (recreated tells whether a new context had to be made: never, contexts are not lost here).
bool        IsGLContextValid();
bool        GLContextHandleInvalidState(bool& recreated);
// Every live context, the master included.
const std::set<GLContext*>& GetGLContexts();
// The window-class name the contexts' windows register under ("WindowGLClassName" for the
// legacy device); SDL windows carry no class, so it is only kept.
void        SetGLContextClassName(const char* name);
const char* GetGLContextClassName();
// The framebuffer that stands for the back buffer: 0 for the window's own, else an offscreen
// framebuffer of width x height the screen renders into (a size of 0: the window's).
void        SetBackBufferGLFramebuffer(unsigned int framebuffer, int width = 0, int height = 0);
unsigned int GetBackBufferGLFramebuffer();
// The offscreen back buffer's size; false for the window's own or one without a size.
bool        GetBackBufferGLFramebufferSize(int& width, int& height);
// What shows an offscreen back buffer: called on the presenting thread, with the main context
// current, just before that context's buffers are swapped; it leaves the GL state as it found it.
// Null: nothing is copied (the window's framebuffer is the back buffer).
typedef void (*BackBufferGLPresenter)(void* user);
void        SetBackBufferGLPresenter(BackBufferGLPresenter presenter, void* user);
// A window's context (CreateGLContextForWindow) made current and made the main context; the
// previous main context, when it was a window's, is destroyed. Null (nothing changed) when no
// context results.
GLContext*  SetupGLContextForWindow(SDL_Window* window, int swapInterval);
// The vertical blanks each present of the main window's context waits: the swap interval it was
// made with when the driver took it and its windows show on a display; 0 otherwise (and without
// a window's context), when the player must pace its frames itself.
int         GetMainGLContextSwapWait();

// One secondary display's window of the legacy OpenGL device: a record with a null window is
// closed.
struct SecondaryDisplayWindow
{
    int         displayIndex;
    int         width, height;
    HWND        window;
    GLContext*  context;
};
// Destroys the context and the window of every open record (a record's index and size stay);
// the main context falls back to the master one when it was one of these.
void        CloseSecondaryDisplayWindows(std::vector<SecondaryDisplayWindow>& displays);

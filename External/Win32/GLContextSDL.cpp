#include "External/Win32/GLContextSDL.h"

#include "Runtime/Logging/LogAssert.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include <cstring>
#include <string>

namespace
{
int gGLPixelFormatSamples = 0;

// The pixel format of every GL window and context: windows and the contexts made on them must
// agree on it (GLX refuses a context whose format differs from its window's).
void SetPixelFormatAttributes()
{
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, gGLPixelFormatSamples > 1 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, gGLPixelFormatSamples > 1 ? gGLPixelFormatSamples : 0);
}

void SetContextAttributes(int major, int minor, int flags, int profileMask, bool share)
{
    SetPixelFormatAttributes();
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, share ? 1 : 0);
    if (major == 0)
        return;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, (flags & kGLContextForwardCompatible) ? SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG : 0);
    const int profile = profileMask == kGLProfileES ? SDL_GL_CONTEXT_PROFILE_ES
        : profileMask == kGLProfileCore ? SDL_GL_CONTEXT_PROFILE_CORE : SDL_GL_CONTEXT_PROFILE_COMPATIBILITY;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
}

// SDL makes a new context current; a refused one leaves no context current, so the previous
// one is made current again.
SDL_GLContext Create(SDL_Window* window)
{
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previous = SDL_GL_GetCurrentContext();
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr && previous != nullptr)
        SDL_GL_MakeCurrent(previousWindow, previous);
    return context;
}
}

SDL_Window* CreateHiddenGLWindow(int width, int height)
{
    SetContextAttributes(0, 0, 0, 0, false);
    SDL_Window* window = SDL_CreateWindow("TolvaHiddenWindow", 0, 0, width, height, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (window == nullptr)
        ErrorString(("GLContext: no hidden GL window: " + std::string(SDL_GetError())).c_str());
    return window;
}

SDL_GLContext CreateGLContextWithAttributes(SDL_Window* window, const GLContextAttributes& attributes, bool share)
{
    SetContextAttributes(attributes.major, attributes.minor, attributes.flags, attributes.profileMask, share);
    return Create(window);
}

SDL_GLContext CreateLegacyGLContext(SDL_Window* window, bool share)
{
    SetContextAttributes(0, 0, 0, 0, share);
    SDL_GLContext context = Create(window);
    // GLX shares a plain context only with contexts of the same X screen. A window on another
    // screen (a further display of a multi-screen server) gets the compatibility profile, which is
    // what the plain call gives on a desktop driver, through the call that shares across screens.
    if (context == nullptr && share)
    {
        SetContextAttributes(0, 0, 0, 0, share);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        context = Create(window);
    }
    return context;
}

bool MakeGLContextCurrent(SDL_Window* window, SDL_GLContext context)
{
    const bool made = SDL_GL_MakeCurrent(window, context) == 0;
    // SDL keeps the current window and context in storage of the calling thread that it frees
    // only for threads it started itself; once a thread holds no context, nothing in it is needed,
    // and the next context made current allocates it again.
    if (made && context == nullptr)
        SDL_TLSCleanup();
    return made;
}

void DeleteGLContext(SDL_GLContext context)
{
    if (context != nullptr)
        SDL_GL_DeleteContext(context);
}

bool SetGLSwapInterval(int interval)
{
    return SDL_GL_SetSwapInterval(interval) == 0;
}

bool GLSwapsCanWaitForVerticalBlank()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

const char* GetCurrentGLVersionString()
{
    if (SDL_GL_GetCurrentContext() == nullptr)
        return "";
    typedef const GLubyte* (*GetStringFunction)(GLenum);
    GetStringFunction getString = reinterpret_cast<GetStringFunction>(SDL_GL_GetProcAddress("glGetString"));
    const GLubyte* version = getString != nullptr ? getString(GL_VERSION) : nullptr;
    return version != nullptr ? reinterpret_cast<const char*>(version) : "";
}

void* GetGLProcAddress(const char* name)
{
    return SDL_GL_GetProcAddress(name);
}

namespace
{
void CallCurrentGLCommand(const char* name)
{
    if (SDL_GL_GetCurrentContext() == nullptr)
        return;
    typedef void (*CommandFunction)();
    if (CommandFunction command = reinterpret_cast<CommandFunction>(SDL_GL_GetProcAddress(name)))
        command();
}
}

void FinishCurrentGLWork()
{
    CallCurrentGLCommand("glFinish");
}

void FlushCurrentGLWork()
{
    CallCurrentGLCommand("glFlush");
}

void SetGLPixelFormat(int samples)
{
    gGLPixelFormatSamples = samples > 1 ? samples : 0;
    SetPixelFormatAttributes();
}

int GetGLPixelFormatSamples()
{
    return gGLPixelFormatSamples;
}

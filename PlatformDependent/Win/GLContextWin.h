#pragma once

#include "External/Win32/Win32Types.h"
#include "PlatformDependent/Win/GLContextLevels.h"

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
// Makes the context current on its window; false when it is null or the driver refuses.
bool        ActivateGLContext(GLContext* context);
bool        ActivateMainGLContext();
// Shows the back buffer of the context's window.
void        PresentGLContext(GLContext* context);
// A window's context (CreateGLContextForWindow) made current and made the main context; the
// previous main context, when it was a window's, is destroyed. Null (nothing changed) when no
// context results.
GLContext*  SetupGLContextForWindow(SDL_Window* window, int swapInterval);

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

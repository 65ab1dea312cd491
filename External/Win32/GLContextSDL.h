#pragma once

// OpenGL contexts through SDL: the context-creation calls the engine's GL context code makes,
// with the attributes it asks for (version, flags and profile). SDL video must run with a GL
// capable driver (X11, or "offscreen" through EGL where no display exists).

typedef struct SDL_Window SDL_Window;
typedef void* SDL_GLContext;

enum GLContextProfile
{
    kGLProfileCore          = 1,
    kGLProfileCompatibility = 2,
    kGLProfileES            = 4,
};

enum { kGLContextForwardCompatible = 2 };

struct GLContextAttributes
{
    int major, minor;
    int flags;              // kGLContextForwardCompatible or 0
    int profileMask;        // GLContextProfile
};

// A hidden GL window of the given size, or null with SDL's error logged.
SDL_Window*     CreateHiddenGLWindow(int width, int height);
// A context of exactly the asked version and profile on the window, sharing objects with the
// current context when share is set, made current; null (nothing current changed) when the
// driver refuses.
SDL_GLContext   CreateGLContextWithAttributes(SDL_Window* window, const GLContextAttributes& attributes, bool share);
// A context with the driver's defaults (a legacy desktop context), made current; null on failure.
SDL_GLContext   CreateLegacyGLContext(SDL_Window* window, bool share);
bool            MakeGLContextCurrent(SDL_Window* window, SDL_GLContext context);   // null context: none
void            DeleteGLContext(SDL_GLContext context);
// The current context's swap interval (vertical blanks a swap waits); false when the driver
// refuses it.
bool            SetGLSwapInterval(int interval);
// Whether swaps can wait for vertical blanks at all: SDL's video driver shows windows on a display
// (not the "offscreen" or "dummy" driver, whose swaps never wait).
bool            GLSwapsCanWaitForVerticalBlank();
// The current context's version string (GL_VERSION), empty without one.
const char*     GetCurrentGLVersionString();
// The entry point of the name for the current context; null when the driver has none.
void*           GetGLProcAddress(const char* name);
// Waits for the GL work of the current context to end (nothing without a current context).
void            FinishCurrentGLWork();
// Hands the GL work of the current context to the driver without waiting for it.
void            FlushCurrentGLWork();
// The pixel format of the GL windows made from now on and of every context: 8-bit colour and
// alpha, 24-bit depth, 8-bit stencil, and the sample count (0 or 1: none). A window must be made
// after its format is set for contexts to be made on it.
void            SetGLPixelFormat(int samples);
int             GetGLPixelFormatSamples();

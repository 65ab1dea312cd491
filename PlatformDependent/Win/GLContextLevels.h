#pragma once

#include "External/Win32/GLContextSDL.h"

#include <vector>

// The OpenGL context levels the devices ask for (1 to 13), the version each requests, the walk
// that creates the best context a driver gives, and the pixel-format choice by sample count.
// The walk runs on a driver interface so that what a driver refuses can be scripted in tests.

enum
{
    kGLContextLevelES20 = 1,
    kGLContextLevelES31AEP = 4,
    kGLContextLevelLegacy = 5,
    kGLContextLevelCore32 = 6,
    kGLContextLevelCore45 = 13,
};

inline bool IsGfxLevelES(int level, int minimum)    { return minimum <= level && level <= kGLContextLevelES31AEP; }
inline bool IsGLCoreLevel(int level, int minimum)   { return minimum <= level && level <= kGLContextLevelCore45; }

// What the context code asks of a driver. Contexts are opaque handles; null is a refusal.
class GLContextDriver
{
public:
    virtual ~GLContextDriver() {}
    virtual bool    HasProfileExtension() const = 0;        // attributed desktop contexts
    virtual bool    HasESProfileExtension() const = 0;      // attributed ES contexts
    virtual void*   CreateLegacyContext(void* share) = 0;   // made current
    virtual void*   CreateAttributedContext(const GLContextAttributes& attributes, void* share) = 0;  // not made current
    virtual bool    MakeCurrent(void* context) = 0;         // null: none
    virtual void    DeleteContext(void* context) = 0;
    virtual void    SetSwapInterval(int interval) = 0;
};

// The version, flags-free, that a level asks for; P, the desktop profile (core, or
// compatibility with the desktop override), is fixed by the first call of the process. The
// override holds with "force-desktop-glcontext" or for ES levels without the ES extension, and
// then every level asks for 4.5.
GLContextAttributes GetGLContextVersion(int level, bool hasESProfileExtension);
// Forgets P (tests only).
void    ResetGLContextProfileForTests();

// Creates a context of the level on the driver, or of the highest lower level it gives (down to
// 1 for ES levels, 6 for desktop ones), sharing objects with share when given. outLevel is the
// level made (5 when the driver refused every attributed request and only the legacy context
// exists), 0 on failure. The context is current and has the swap interval set.
void*   CreateGLContextOfLevel(GLContextDriver& driver, void* share, int level, int& outLevel, int swapInterval);

// Of formats offering the given sample counts (in the driver's order), the first closest to the
// target (raised to 1); -1 for no formats.
int     ChoosePixelFormatBySamples(const std::vector<int>& sampleCounts, int targetSamples);

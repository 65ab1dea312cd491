#pragma once

// The unified GL device's render surface: the device-independent head followed by the GL objects
// that hold its pixels (a texture of the texture-identifier map, or a renderbuffer) and the
// load and store hints of the tiled-GPU paths.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengl/GLHeaders.h"

#include <cstdint>

// Bits of RenderSurfaceBase::flags the GL device reads.
enum RenderSurfaceFlagsGLES : uint32_t
{
    kSurfaceHasMipmaps = 0x02,
    kSurfaceSRGB = 0x04,
    kSurfaceShadowMap = 0x08,
    kSurfaceNoStorage = 0x40,           // a placeholder that is never attached (also a failed creation)
    kSurfaceAutoMipmaps = 0x80,
};

// Load action: the previous contents are not needed. Store action: the contents need not be kept.
enum { kSurfaceLoadDontCare = 2, kSurfaceStoreDontCare = 1 };

struct RenderSurfaceGLES : RenderSurfaceBase
{
    GLuint  renderbuffer;               // 0 for a texture-backed surface
    GLuint  stencilRenderbuffer;        // a depth surface's separate stencil, when it needs one
    int     formatRow;                  // the GL format table's row
};

inline bool HasSurfaceStorage(const RenderSurfaceBase* surface)
{
    return surface != nullptr && (surface->flags & kSurfaceNoStorage) == 0;
}

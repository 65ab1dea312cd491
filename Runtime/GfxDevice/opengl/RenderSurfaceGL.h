#pragma once

// The legacy GL device's render surface: the shared record, then the GL renderbuffer (0 for
// none) and the render-texture format (colour) or depth format (depth).

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

struct RenderSurfaceGL : RenderSurfaceBase
{
    unsigned    m_Renderbuffer;
    int         m_Format;
};

// The process-wide active targets become none (the device that owned them goes away).
void ResetActiveRenderTargetsGL();

#pragma once

// Scenes both GL devices draw against the same golden images.

#include "Runtime/GfxDevice/GfxDevice.h"

namespace golden
{
const float kBlue[4] = { 0.0f, 0.0f, 1.0f, 1.0f };
const float kGreen[4] = { 0.0f, 1.0f, 0.0f, 1.0f };
const float kYellow[4] = { 1.0f, 1.0f, 0.0f, 1.0f };

// Golden image "ClearsByFlag" (64 x 64): after a blue clear of all buffers, three quarters are
// cleared under a scissor with other flags; only the colour flags show.
inline void ClearQuartersByFlag(GfxDevice& device)
{
    device.Clear(kGfxClearAll, kBlue, 1.0f, 0);
    struct Case { RectInt quarter; uint32_t flags; const float* color; };
    const Case cases[] = { { RectInt(0, 0, 32, 32), kGfxClearColor, kGreen },
                           { RectInt(32, 0, 32, 32), kGfxClearDepth | kGfxClearStencil, kYellow },
                           { RectInt(0, 32, 32, 32), kGfxClearColor | kGfxClearDepth, kYellow } };
    for (const Case& c : cases)
    {
        device.SetScissorRect(c.quarter);
        device.Clear(c.flags, c.color, 1.0f, 0);
    }
    device.DisableScissor();
}
}

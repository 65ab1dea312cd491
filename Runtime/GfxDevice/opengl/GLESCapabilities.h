#pragma once

// The capability pass of the unified GL device: reads the driver's identity, version, limits and
// extensions once, while the device starts, and fills the capability records. level is the
// context level obtained; a core level is lowered to what the driver's version allows.

class ApiGLES;
struct GraphicsCaps;
struct GraphicsCapsGLES;

void    InitCapsGLES(const ApiGLES& api, GraphicsCaps& caps, GraphicsCapsGLES& gles, int& level);

// Which render-texture formats can be rendered to, each probed on a small texture of its format
// row where the capabilities allow it; runs after the format table is filled.
void    InitRenderTextureFormatCaps(ApiGLES& api, GraphicsCaps& caps, const GraphicsCapsGLES& gles);
// Whether a framebuffer with a texture of the render-texture format attached is complete.
bool    CanRenderToFormat(ApiGLES& api, int renderTextureFormat);

// The effective level for a context of the level on a driver of the version: core levels follow
// the version, ES levels and the legacy one stay.
int     GetEffectiveGLContextLevel(int level, int majorVersion, int minorVersion);
// The shader model (times ten) of a context level.
int     GetShaderCapsForGLContextLevel(int level);

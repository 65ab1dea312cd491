#pragma once

// Render targets that scripts name: a script render buffer is a render texture's instance ID (0
// for the screen) and which of its surfaces it means. It carries no device address; every use
// looks the texture up and takes that texture's own surface, so a made-up value names no surface.

#include <cstdint>

struct RenderSurfaceBase;
struct RenderSurfaceHandle;
class RenderTexture;

struct ScriptRenderBuffer
{
    enum { kColor = 0, kDepth = 1 };

    int32_t renderTextureInstanceID;    // 0: the screen
    int32_t bufferKind;                 // kColor or kDepth
};

// The argument error of a set of script buffers, or null when they can be bound. A count above 8
// counts as 8.
const char* ValidateScriptRenderBuffers(int count, const ScriptRenderBuffer* colors, const ScriptRenderBuffer* depth);
// Binds the buffers (at most 8; the screen when the first colour buffer is the screen's or names
// no texture). The mip level is clamped to the first texture's mip maps and a face outside 0 .. 5,
// or on a texture that is no cube, becomes -1.
void        SetRenderTargetsFromScript(int count, const ScriptRenderBuffer* colors, const ScriptRenderBuffer& depth, int mipLevel, int face);
// The surface a buffer names, or null (logged, naming the call) when it names none: a texture
// that is gone, not yet created, or an instance ID of no render texture.
RenderSurfaceBase* ScriptRenderBufferSurface(const ScriptRenderBuffer& buffer, const char* call);
// The render texture a buffer names (null for the screen and for a name of no render texture),
// and the surface it means in surface: the back buffer's for the screen, none for a texture
// without surfaces.
RenderTexture* ResolveScriptRenderBuffer(const ScriptRenderBuffer& buffer, RenderSurfaceHandle& surface);

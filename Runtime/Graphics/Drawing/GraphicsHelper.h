#pragma once

// Small drawing routines that many renderers share. They keep no state of their own.

#include "Runtime/Math/Matrix4x4.h"

#include <cstdint>

class ChannelAssigns;
class GfxDevice;

// One textured quad over the 0..1 square of whatever projection the caller loaded, at z 0.1,
// white, through the device's immediate mode. The pass to draw with is already applied; channels
// are the assignments it returned. Texture coordinates run 0..uMax across and 0..vMax up, or
// vMax..0 up with flipV.
void DrawFullscreenQuad(GfxDevice& device, const ChannelAssigns& channels, bool flipV, float uMax, float vMax);

// While it lives the device draws in the 0..1 square: identity world and view matrices and an
// orthographic projection from near -1 to far 100; the three matrices are put back at its end.
class FullScreenOrthoScope
{
public:
    explicit FullScreenOrthoScope(GfxDevice& device);
    FullScreenOrthoScope(const FullScreenOrthoScope&) = delete;
    FullScreenOrthoScope& operator=(const FullScreenOrthoScope&) = delete;
    ~FullScreenOrthoScope();

private:
    GfxDevice& m_Device;
    Matrix4x4f m_World, m_View, m_Projection;
};

struct ColorRGBAf;
class Shader;
struct ShaderPassContext;

namespace GraphicsHelper
{
// Clears the active render target (flags: 1 colour, 2 depth, 4 stencil) with the device's clear
// when the device clears only the viewport or the viewport covers the whole target; otherwise by
// drawing a quad with the built-in clear shader.
void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil, ShaderPassContext& context);
// The quad path of Clear: the clear shader's pass for the flags over the viewport, coloured with
// color. What the quad writes into depth and stencil is the pass's business, so depth and
// stencil are not read. Nothing without the clear shader or when its active sub-shader does not
// have one pass for each of the eight flag combinations.
void DrawClearQuad(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil, ShaderPassContext& context);
// The same with clearShader standing for the built-in one.
void DrawClearQuadWith(Shader* clearShader, uint32_t clearFlags, const ColorRGBAf& color, ShaderPassContext& context);
}

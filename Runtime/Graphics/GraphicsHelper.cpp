/*
 * Draws one white textured quad over the unit square in immediate mode, leaving the projection
 * that stretches it over the viewport to the caller.
 */
#include "Runtime/Graphics/GraphicsHelper.h"

#include "Runtime/GfxDevice/GfxDevice.h"

void DrawFullscreenQuad(GfxDevice& device, const ChannelAssigns& channels, bool flipV, float uMax, float vMax)
{
    const float kQuadDepth = 0.1f;
    // With vMax 0.75, the bottom and top edges get V 0 and 0.75, or 0.75 and 0 when flipped.
    const float bottomV = flipV ? vMax : 0.0f;
    const float topV = flipV ? 0.0f : vMax;
    device.ImmediateBegin(kPrimitiveQuads, &channels);
    device.ImmediateColor(1, 1, 1, 1);
    // Set ahead of the vertex, because a texture coordinate applies to the vertices that follow
    // it.
    device.ImmediateTexCoordAll(0, bottomV, 0);
    device.ImmediateVertex(0, 0, kQuadDepth);
    device.ImmediateTexCoordAll(0, topV, 0);
    device.ImmediateVertex(0, 1, kQuadDepth);
    device.ImmediateTexCoordAll(uMax, topV, 0);
    device.ImmediateVertex(1, 1, kQuadDepth);
    device.ImmediateTexCoordAll(uMax, bottomV, 0);
    device.ImmediateVertex(1, 0, kQuadDepth);
    device.ImmediateEnd();
}

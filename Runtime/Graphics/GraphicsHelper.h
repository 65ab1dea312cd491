#pragma once

// Small drawing routines that many renderers share. They keep no state of their own.

class ChannelAssigns;
class GfxDevice;

// One textured quad over the 0..1 square of whatever projection the caller loaded, at z 0.1,
// white, through the device's immediate mode. The pass to draw with is already applied; channels
// are the assignments it returned. Texture coordinates run 0..uMax across and 0..vMax up, or
// vMax..0 up with flipV.
void DrawFullscreenQuad(GfxDevice& device, const ChannelAssigns& channels, bool flipV, float uMax, float vMax);

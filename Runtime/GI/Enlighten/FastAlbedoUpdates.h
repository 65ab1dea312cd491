#pragma once

// A GI system's albedo and emission brought up to date for the kit: its renderers rendered
// through their meta passes at twice the system's albedo size, halved into the system's albedo
// and emissive textures, and turned into the kit's albedo and emissive buffers. Main thread.

#include "Runtime/GI/Enlighten/AlbedoRenderer.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Utilities/Hash128.h"

class EnlightenSceneMapping;
struct RadiosityData;

namespace FastAlbedoUpdates
{
// The system's renderers with their scale-offsets in the system's texture space.
void BuildRendererList(const Hash128& systemGuid, const EnlightenSceneMapping& mapping, AlbedoRendererList& list);
// Renders the system (its emission too with renderEmission, else the emissive texture is zeroed)
// and initialises the kit's buffers from the textures; false when a buffer is missing or a
// render or conversion fails.
bool UpdateAlbedo(const Hash128& systemGuid, const EnlightenSceneMapping& mapping, RadiosityData& data, bool renderEmission);
// Every material of the renderer (its instance hash) becomes emissive in the colour (red, green
// and blue made linear) without any rendering, and the emissive buffer is made again; false when
// the system's buffers are missing or the renderer covers none of the system's clusters.
bool SetEmissiveColour(const Hash128& rendererIdentifier, RadiosityData& data, const ColorRGBAf& colour);
}

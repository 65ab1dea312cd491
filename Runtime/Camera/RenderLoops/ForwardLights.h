#pragma once

// The lights of one object in the forward loop: its record (the spherical harmonics it is lit
// with, its main light, its additional per-pixel lights) made from the object's lights of the cull
// results, and the built-in values the forward passes read for them. Lights that are neither the
// main light nor per-pixel are folded into the object's spherical harmonics, which start from the
// light probes for a probe-lit object and from the ambient probe otherwise; there are no vertex
// lights and no shadows yet.

#include "Runtime/Math/SphericalHarmonics.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

struct ActiveLight;
struct ActiveLights;
struct PerObjectLight;
struct RenderNode;
struct ShaderPassContext;
struct VisibleNode;

struct ForwardLightRecord
{
    SphericalHarmonicsL2 sh;
    const ActiveLight* mainLight = nullptr;
    uint32_t firstLight = 0;            // the object's additional lights in the light list
    int32_t additionalLightCount = 0;
    int32_t vertexLightCount = 0;
    float lastAdditionalLightFade = 1.0f;
    float lastVertexLightFade = 1.0f;
};

struct ForwardLightFlags
{
    int pixelLightCount = 0;            // the quality level's
    const SphericalHarmonicsL2* ambient = nullptr;
    bool lightmapped = false;
    bool vertexLitMode = false;
    bool noAdditionalPixelLights = false;
};

// Every object's records, and their additional lights (pixel lights in importance order).
struct ForwardLightRecords
{
    dynamic_array<ForwardLightRecord> records;
    dynamic_array<const ActiveLight*> lights;

    ForwardLightRecords();
};

// Appends the record of an object at center lit by the given lights (most important first).
void AddForwardLightRecord(const PerObjectLight* objectLights, int count, const ActiveLights& active, const Vector3f& center,
                           const ForwardLightFlags& flags, ForwardLightRecords& out);
// The same for a visible node at the centre of its bounds: a light-probe lit renderer (probe mode
// and no lightmap, with the active light probes) starts from its probe, interpolated from and
// updating its last tetrahedron, instead of the ambient probe.
void AddForwardLightRecord(const PerObjectLight* objectLights, int count, const ActiveLights& active, const VisibleNode& node,
                           const ForwardLightFlags& flags, ForwardLightRecords& out);
// The same main light, additional lights and fades.
bool SameObjectLights(const ForwardLightRecords& records, const ForwardLightRecord& a, const ForwardLightRecord& b);

// "_WorldSpaceLightPos0" and "_LightColor0" for no light (black, pointing along +z).
void SetupNoLights();
// A light's values for a forward pass: a directional light's direction towards it (w 0), else its
// position (w 1); its colour × intensity × fade. Directional, point and spot lights switch on
// their kind's keyword in the context, the others off.
void SetupForwardLight(const ActiveLight& light, float fade, ShaderPassContext& context);
void ClearLightKindKeywords(ShaderPassContext& context);
// The node's lightmap keywords and textures from the active lightmap settings (SetupLightmaps).
void SetupObjectLightmaps(const RenderNode& node, ShaderPassContext& context);

#pragma once

// The forward loop's drawing of one render-object list: a sub-shader and the qualifying passes per
// object, each object's lights, a job-parallel sort of the passes, and the drawing of the sorted
// passes through a state cache (a pass whose material, shader, keys and lights equal the last
// one's is not set again, so consecutive objects batch) with the render manager's camera
// renderables drawn at their queues. No shadows are drawn yet.

#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Math/SphericalHarmonics.h"

#include <cstdint>

namespace Tintforge { class Pass; }
struct ShaderPassContext;

struct ForwardPassEntry
{
    Tintforge::Pass* pass;
    uint32_t objectIndex;
    uint32_t flags;                     // ForwardPassFlags
};

enum ForwardPassFlags
{
    kForwardPassIndexMask = 0xFF,
    kForwardLightModeShift = 8,
    kForwardLightModeMask = 0xFF00,
    kForwardFirstPass = 1 << 24,        // the object's first entry
    kForwardMultiPass = 1 << 25,        // the object has two or more qualifying passes
};

struct ForwardOpaqueLess
{
    const RenderObjectEntry* objects;
    bool coarseDistance;
    bool operator()(const ForwardPassEntry& a, const ForwardPassEntry& b) const;
};

struct ForwardTransparentLess
{
    const RenderObjectEntry* objects;
    bool coarseDistance;
    bool operator()(const ForwardPassEntry& a, const ForwardPassEntry& b) const;
};

// Whether a pass of that light mode and required options is drawn for an object: in vertex-lit
// mode ALWAYS, VERTEX without a lightmap, VERTEXLM / VERTEXLMRGBM with one (RGBM only where the
// device takes RGBM lightmaps, the other only where it does not); otherwise ALWAYS, FORWARDBASE,
// and FORWARDADD when the object has additional pixel lights.
bool ForwardPassQualifies(int lightMode, unsigned requireOptions, bool vertexLitMode, bool lightmapped, bool hasAdditionalLights,
                          bool rgbmLightmaps);

// Whether two LOD fades count as equal for the state cache: the same sign class, negative ones
// within 0.000001, the others with equal integer parts of fade × 16.
bool LODFadeEquals(float a, float b);

// The device's LOD fade value (|fade|) and the cross-fade (positive) or percentage (negative)
// keyword of an object's LOD fade; neither for 0.
void ApplyLODFade(float fade, ShaderPassContext& context);
// "tolva_WorldTransformParams".w: -1 for a mirroring transform, else 1.
void SetWorldTransformSign(bool mirrored);

// Draws the list (opaque: the opaque ordering; clearFirst: the camera is cleared first) with the
// given rendering path (0 vertex lit, else forward); stats receives what the state cache did.
void RenderForwardQueue(RenderLoop& loop, RenderObjectList& list, bool opaque, bool clearFirst, int renderingPath,
                        ForwardQueueStats& stats);

// The ambient the forward loop lights objects with (27 coefficients): black until the scene's
// render settings provide it.
const SphericalHarmonicsL2& GetForwardAmbientProbe();

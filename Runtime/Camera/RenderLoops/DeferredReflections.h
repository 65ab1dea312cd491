#pragma once

// The deferred shading loop's reflections: the default reflection drawn over every pixel of the
// G-buffer into a reflections buffer, each listed reflection probe blended over it inside its
// box, then the buffer added into the emission target. Main thread only.

#include "Runtime/Camera/Lighting/ReflectionProbeSample.h"

class BatchRenderer;
class RenderTexture;
struct RenderNode;
struct RenderLoop;
namespace Tolva { class Material; }

// Field by field (the record has padding on 64-bit builds).
bool ReflectionProbeSampleDiffers(const ReflectionProbeSample& a, const ReflectionProbeSample& b);
// Flushes the batch when it holds nodes, then makes the sample the device's built-in probe values
// ("tolva_SpecCube0" ... "tolva_SpecCube1_ProbePosition").
void ApplyReflectionProbeSample(BatchRenderer& batch, const ReflectionProbeSample& sample);
// What every object samples while no reflection probes exist: the default reflection (the render
// settings' custom cube map in the custom mode, else the black cube) over all space, fully.
ReflectionProbeSample GetDefaultReflectionProbeSample();
// The probes a render node's renderer samples: defaultSample (the default sample above, which a
// loop takes once) when it uses no probes or none are listed; else the manager's sample for the
// node's bounds, its renderer's probe anchor and its usage.
ReflectionProbeSample GetRenderNodeReflectionProbeSample(const RenderNode& node, const ReflectionProbeSample& defaultSample);
// Whether the reflection probe manager lists probes to sample: while it lists none, no render node
// samples probes of its own.
bool AreReflectionProbesListed();
// Whether a render node's renderer samples probes of its own (it uses probes and some are listed);
// when it does, sample is the manager's sample for it as above.
bool SampleRenderNodeReflectionProbes(const RenderNode& node, ReflectionProbeSample& sample);
// Both probes the black cube with empty decode values: no reflection.
ReflectionProbeSample GetBlackReflectionProbeSample();

// The graphics settings' deferred reflections material when its mode is not 0 and it is usable
// (an unusable shader is said once); else null.
Tolva::Material* GetDeferredReflectionsMaterial();

// Draws the reflections with the material's pass 0 into a buffer of the camera's size over the
// loop's depth (depthSource), then, when the material has a second pass, adds the buffer into the
// emission target with it. Without a buffer the loop goes on without reflections (warning).
void RenderDeferredReflections(RenderLoop& loop, Tolva::Material& material, RenderTexture& emission, const RenderTexture& depthSource);

#pragma once

// Passes that draw a camera's visible renderers without lights: the depth pass draws every opaque
// object with its shadow-caster pass (the camera's depth texture, and the forward objects of a
// deferred camera), the replacement pass every object with the matching sub-shader of a
// replacement shader (the camera's depth-normals texture). Each flattens the renderers into a node
// queue of its own, sorts small entries in
// jobs and hands the drawing to the graphics device as a job of its own (GfxDevice::ExecuteAsync)
// that runs after the sort with its own copies of the nodes, the pass context and the matrix: the
// caller neither waits for it nor keeps anything alive for it. Called on the main thread.

#include "Runtime/Camera/RenderLoops/RenderLoop.h"

class Matrix4x4f;
class Shader;
struct CullResults;
struct ShaderPassContext;

// Opaque objects (actual queue up to 2500), without shadows-only renderers, with the shadow-caster
// pass of the sub-shader the replacement rule chooses (of the replacement shader when given);
// objects without such a pass are left out. Sorted by sub-shader, static batch, coarse depth and
// material, front to back within a state.
void RenderDepthPassForNodes(CullResults& results, const Shader* replacement, int replacementTag, const Matrix4x4f& worldToCamera,
                             ShaderPassContext& context);

// The same over the entries of a list of the loop (the objects a deferred loop handed to the
// forward loop), each with its own sub-shader (the shader's active one when the entry has none),
// sorted by the entries' sort distances; the loop's matrix is the camera's. Each renderer is
// flattened into the pass's queue once, whatever the number of its entries.
void RenderDepthPassForList(const RenderLoop& loop, const RenderObjectList& list, ShaderPassContext& context);

// Every object, with every pass of the replacement sub-shader whose tag value matches the
// object's ("RenderType" for depth and normals); an empty tag name takes the first sub-shader.
// Objects without a match are left out; each is drawn on its own.
void RenderReplacementPassForNodes(CullResults& results, Shader& replacement, const char* tagName, const Matrix4x4f& worldToCamera,
                                   ShaderPassContext& context);

// The same over the entries of a list of the loop (the objects a deferred loop handed to the
// forward loop, added to its depth-normals texture), sorted by the entries' sort distances; each
// renderer is flattened into the pass's queue once.
void RenderReplacementPassForList(const RenderLoop& loop, const RenderObjectList& list, Shader& replacement, const char* tagName,
                                  ShaderPassContext& context);

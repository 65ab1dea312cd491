#pragma once

// The allocation-free filters culling is built from. Each keeps the entries of an index list (or
// of an index range, turned into a list) that pass one kind of test, in their order; list filters
// compact in place and overwrite the count. Pure functions of their inputs: jobs call them on
// disjoint ranges.

#include "Runtime/Camera/Culling/CullingTypes.h"
#include "Runtime/Graphics/BaseRenderer.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Math/Matrix4x4.h"

#include <cstdint>

// What shadow-caster culling of one light reads of the camera's shadow set-up.
struct ShadowCullData
{
    Vector3f eyePosition = Vector3f::zero;
    Plane farPlane = Plane(Vector3f(0.0f, 0.0f, 1.0f), 0.0f);   // the camera's far plane (normal inward)
    float baseFarDistance = 0.0f;
    float layerCullDistances[32] = {};                          // 0: no limit
    bool layerCullSpherical = false;
    Vector3f shadowCullCenter = Vector3f::zero;
    float shadowCullRadius = 0.0f;
    float shadowCullSquareRadius = 0.0f;
    bool useShadowCullSphere = false;
};

// One light's caster test: its shadow data, the exclude-lightmapped flag and the layer mask
// (camera culling mask AND light culling mask); the point-light filter reads the sphere, the
// spot-light filter the six planes and the two matrices.
struct ShadowCasterCullContext
{
    const ShadowCullData* shadowCullData = nullptr;
    bool excludeLightmapped = false;
    uint32_t layerMask = 0xFFFFFFFFu;
    Sphere lightSphere = Sphere(Vector3f::zero, 0.0f);
    Plane spotPlanes[6] = {};
    Matrix4x4f worldToLight = Matrix4x4f::identity;
    Matrix4x4f lightProjection = Matrix4x4f::identity;
};

// the six planes (left, right, bottom, top, near, far; normals inward, normalised) of a
// world-to-clip matrix
void ExtractCullingPlanes(const Matrix4x4f& worldToClip, Plane planes[6]);

// boxes [first, end) not wholly behind one of the packed planes go to out
void FrustumCullBoxRange(const AABB* boxes, int first, int end, const CullingParameters& parameters, IndexList& out);
void FrustumCullBoxList(const AABB* boxes, const CullingParameters& parameters, IndexList& list);
// sets bit in states[i] for spheres [first, end) not wholly behind a plane, clears it otherwise
void CullSpheresAgainstPlanes(const Sphere* spheres, int first, int end, const CullingParameters& parameters, uint8_t* states,
                              uint8_t bit);

// node test: layer in the mask, renderer present, not disabled, LOD level active (or in no LOD group)
bool IsNodeVisibleByLayerAndLOD(const SceneNode& node, const SceneCullingParameters& parameters);
void FilterNodesByLayerAndLOD(const SceneNode* nodes, int first, int end, const SceneCullingParameters& parameters, IndexList& out);
// FilterNodesByLayerAndLOD, then FrustumCullBoxList, in one pass over the range
void FilterNodesByLayerLODAndFrustum(const SceneNode* nodes, const AABB* boxes, int first, int end, const SceneCullingParameters& parameters,
                                     IndexList& out);
// the per-layer distance test of the parameters' mode
bool IsBoxInsideLayerCullDistance(const SceneNode& node, const AABB& box, const CullingParameters& parameters);
void FilterNodesByLayerCullDistance(const SceneNode* nodes, const AABB* boxes, const CullingParameters& parameters, IndexList& list);
void FilterNodesByLayerLODAndDistance(const SceneNode* nodes, const AABB* boxes, const SceneCullingParameters& parameters,
                                      IndexList& list);

// a present, enabled renderer that casts shadows, is unlightmapped when asked, is in the layer
// mask and within its layer's shadow distance
bool IsValidShadowCaster(const SceneNode& node, const AABB& box, const ShadowCasterCullContext& context);
void FilterShadowCasters(const SceneNode* nodes, const AABB* boxes, const ShadowCasterCullContext& context, IndexList& list);
// and the box meets the light's sphere
void FilterShadowCastersForPointLight(const SceneNode* nodes, const AABB* boxes, const ShadowCasterCullContext& context,
                                      IndexList& list);
// and the box meets the six planes, and the renderer's local box meets the light frustum in its own space
void FilterShadowCastersForSpotLight(const SceneNode* nodes, const AABB* boxes, const ShadowCasterCullContext& context,
                                     IndexList& list);
// whether the renderer's local box lies wholly outside a spot light's frustum, tested in the
// renderer's own space (worldToLight with its z flipped, lightProjection the light's perspective)
bool IsBoxOutsideSpotLight(const Matrix4x4f& worldToLight, const Matrix4x4f& lightProjection, const TransformInfo& info);
// within the shadow cull sphere when it is used, else not wholly beyond the far plane
bool IsBoxInsideShadowRange(const ShadowCullData& data, const AABB& box);

#pragma once

// Small per-renderer and per-pass steps the render loops share: the object's world matrix on the
// device, the replacement sub-shader of an object, the quality-dependent pass filter and the
// float comparison the loops' state caches use. They keep no state.

#include "Runtime/Math/Matrix4x4.h"

class BaseRenderer;
class LightmapSettings;
class Shader;
struct LightmapIndices;
struct ShaderPassContext;
struct SphericalHarmonicsL2;
struct Vector3f;
struct VisibleNode;
namespace Tolva { class Material; }

// Loads the world matrix and its transform type into the device.
void SetupObjectMatrix(const Matrix4x4f& matrix, int transformType);

// Without a replacement shader, shader's active sub-shader. With one and a negative tag, 0.
// Otherwise the first sub-shader of the replacement whose tag value equals tagValue (when
// negative, the value of the tag in shader's active sub-shader); -1 when there is no such
// value or sub-shader.
int GetReplacementSubShaderIndex(const Shader& shader, const Shader* replacement, int tag, int tagValue);

// The current quality level's soft-vegetation setting (false before the quality settings load).
bool IsSoftVegetationEnabled();
// Whether every option a pass requires is available (MaterialPassOptions.h: soft vegetation while
// the quality level has it on; no other option ever is).
bool AreRequiredOptionsAvailable(unsigned requireOptions);
// The same for pass passIndex of the active sub-shader of the material's shader.
bool ShouldRenderPass(int passIndex, Tolva::Material& material);

bool CompareApproximately(float a, float b, float epsilon);

// "tolva_Lightmap_HDR" (the settings' baked decode values; format 0 in gamma without settings) and
// "tolva_DynamicLightmap_HDR" in the context's global properties.
void SetLightmapDecodeValues(const LightmapSettings* settings, ShaderPassContext& context);
// A renderer's lightmap keywords and textures: no lightmap at all turns the baked and directional
// keywords off; otherwise the directional keyword follows the lightmaps mode and a baked index
// below 0xFFFE sets the baked lightmaps; a real-time index other than 0xFFFF sets the real-time ones.
void SetupLightmaps(const LightmapSettings* settings, const LightmapIndices& indices, ShaderPassContext& context);
// "LIGHTMAP_ON" and the baked pair of the index ("tolva_Lightmap", "tolva_LightmapInd"); the
// default pair (no textures) past the list.
void SetStaticLightmaps(ShaderPassContext& context, int index, const LightmapSettings* settings);
// "DYNAMICLIGHTMAP_ON" and the real-time GI output texture of the index ("tolva_DynamicLightmap";
// the default texture past the list).
void SetDynamicLightmaps(ShaderPassContext& context, int index, const LightmapSettings* settings);
// Probe mode 1: the probe interpolated at the probe anchor's position (else at position), from and
// updating the renderer's last tetrahedron; mode 2: the renderer's specified probe. False, and sh
// untouched, for other modes or without light probes.
bool GetLightProbeData(BaseRenderer& renderer, const Vector3f& position, SphericalHarmonicsL2& sh);
// The node renderer's probe at the centre of its world bounds when useProbes and it has one, else
// a copy of the default.
void GetVisibleNodeLightProbe(const VisibleNode& node, const SphericalHarmonicsL2& defaultSH, bool useProbes, SphericalHarmonicsL2& sh);

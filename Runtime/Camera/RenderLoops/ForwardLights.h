#pragma once

// The lights of one object in the forward loop: its record (the spherical harmonics it is lit
// with, its main light, its additional per-pixel lights, its per-vertex lights and the fades at
// the cuts between them) made from the object's lights of the cull results, and the built-in
// values the forward passes read for them. Lights that are neither the main light, per-pixel nor
// per-vertex are folded into the object's spherical harmonics, which start from the light probes
// for a probe-lit object and from the ambient probe otherwise.

#include "Runtime/Math/Rect.h"
#include "Runtime/Math/SphericalHarmonics.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class AABB;
class GfxDevice;
class SharedLightData;
class Matrix4x4f;
struct ColorRGBAf;
struct ActiveLight;
struct ActiveLights;
struct PerObjectLight;
struct ShaderPassContext;
struct VisibleNode;

constexpr int kMaxForwardVertexLights = 4;
constexpr int kMaxForwardVertexLitLights = 8;

struct ForwardLightRecord
{
    SphericalHarmonicsL2 sh;
    const ActiveLight* mainLight = nullptr;
    uint32_t firstLight = 0;            // the object's additional, then vertex lights in the light list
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

// Every object's records, and their lights (per object its additional lights in importance
// order, then its vertex lights).
struct ForwardLightRecords
{
    dynamic_array<ForwardLightRecord> records;
    dynamic_array<const ActiveLight*> lights;

    ForwardLightRecords();
};

// Appends the record of an object at center lit by the given lights (most important first, by
// weight). The main light is the scene's main directional light when it reaches the object
// without a cookie, else the first directional light not forced per vertex without a cookie (a
// lightmapped object skips realtime lights for it). Then per-pixel lights up to the quality
// level's count (forced ones always) unless the shader has no additional pass, and the rest per
// vertex (four at most; directional ones, those beyond and a vertex-lit object's own harmonics
// aside); a lightmapped object drops them. The last additional and the last vertex light fade
// (w - w_next) / (w_prev - w_next) unless a render-mode boundary lies between their neighbours;
// the remainder of a faded additional light is its first vertex light (a directional one goes to
// the harmonics). A vertex-lit object gets up to eight vertex lights and no harmonics.
void AddForwardLightRecord(const PerObjectLight* objectLights, int count, const ActiveLights& active, const Vector3f& center,
                           const ForwardLightFlags& flags, ForwardLightRecords& out);
// The same for a visible node at the centre of its bounds: a light-probe lit renderer (probe mode
// and no lightmap, with the active light probes) starts from its probe, interpolated from and
// updating its last tetrahedron, instead of the ambient probe.
void AddForwardLightRecord(const PerObjectLight* objectLights, int count, const ActiveLights& active, const VisibleNode& node,
                           const ForwardLightFlags& flags, ForwardLightRecords& out);
// The same main light, additional lights and fades.
bool SameObjectLights(const ForwardLightRecords& records, const ForwardLightRecord& a, const ForwardLightRecord& b);

// The base pass's lights: its first four vertex lights as the four-light vectors (world
// positions, 25 / range², colours faded at the cuts, later lanes position 0, attenuation 1 and
// colour 0) with "VERTEXLIGHT_ON", which an object without vertex lights clears leaving the
// vectors as they were; and the main light as a directional light, or "_LightColor0" black.
void SetupForwardBaseLights(const ForwardLightRecords& records, const ForwardLightRecord& record, ShaderPassContext& context);
// "_WorldSpaceLightPos0" and "_LightColor0" for no light (black, pointing along +z).
void SetupNoLights();
// A local light's falloff at squaredDistance from it within range: 1 / (1 + 25 d² / range²).
float CalculateLightDistanceAttenuation(float squaredDistance, float range);
// The colour of a light reaching an object of these bounds, for its spherical harmonics: a
// directional light's colour × intensity; a local light's attenuated at the larger of the squared
// distance to the centre and the squared extent, and further by range² / extent² when the extent
// exceeds the range.
ColorRGBAf GetLightColorAtObject(const ActiveLight& light, const AABB& bounds);
// The light's cookie and attenuation matrix ("_LightMatrix0"), from world space to the light's
// texture space without the transform's scale: a point light's unit sphere of its range; a spot
// light's the same with w = 2 tan(angle / 2) z, so its cone's edge lands at ±0.5 after the
// divide; a directional light with a cookie its cookie's tile around (0.5, 0.5). False, with out
// untouched, for a directional light without a cookie and for area lights.
bool CalculateLightMatrix(const SharedLightData& light, Matrix4x4f& out);
// Switches on the light kind's keyword ("SPOT", "DIRECTIONAL" or "DIRECTIONAL_COOKIE", "POINT" or
// "POINT_COOKIE"), the other four off; an area light switches on none.
void SetLightKeywords(const SharedLightData& light, ShaderPassContext& context);
// "_LightColor0" (the vertex-light record's colour × scale) and "_LightTexture0": a spot light's
// cookie or the render settings' default spot cookie, a directional light's cookie, a point
// light's cube map cookie or the built-in attenuation texture; left as it was without one.
void SetLightColorAndTexture(const SharedLightData& light, float scale, ShaderPassContext& context);
// All values of one light's forward pass: "_WorldSpaceLightPos0" (a directional light's direction
// towards it with w 0, else its position with w 1), "_LightMatrix0", the kind's keyword and the
// colour (× fade) and texture.
void SetupForwardAddLight(const ActiveLight& light, float fade, ShaderPassContext& context);
void ClearLightKindKeywords(ShaderPassContext& context);
// The device scissor over a light's screen rectangle (0..1 of the viewport): the rectangle scaled to
// the camera's pixel viewport, offset by the viewport's corner unless it is already relative to it,
// its edges rounded to the nearest pixel.
void SetLightScissorRect(const Rectf& lightRect, const Rectf& viewport, bool relativeToViewport, GfxDevice& device);
// Puts back the scissor rectangle saved before the light's draw, or switches the scissor off.
void RestoreScissorState(bool wasEnabled, const RectInt& saved, GfxDevice& device);

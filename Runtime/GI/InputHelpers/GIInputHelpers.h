#pragma once

// What real-time GI sends the kit only when it changed: change keys (Hash128, chained with
// SpookyHash from the zero hash) for the ambient environment, lights and materials; the scaled
// and linear ambient colours; the lights GI uses; the meta pass and emission flags of materials.
// Main thread.

#include "Runtime/Math/Color.h"
#include "Runtime/Utilities/Hash128.h"

#include <cstdint>
#include <vector>

class Light;
class Matrix4x4f;
class Object;
struct Vector3f;
struct GISettings;
namespace Tolva { class Material; }
namespace Tintforge { class Pass; }

// Each float becomes trunc(x * 1000 + 0.5) (in double) as a 32-bit integer; the 3 or 16 integers
// are hashed from the zero hash.
Hash128     HashQuantizedVector3(const Vector3f& v);
Hash128     HashQuantizedMatrix(const Matrix4x4f& m);

ColorRGBAf  GetAmbientSkyColorLinear();             // sky colour x intensity, r g b to linear space
ColorRGBAf  GetAmbientSkyColorScaled();             // the colours x intensity
ColorRGBAf  GetAmbientEquatorColorScaled();
ColorRGBAf  GetAmbientGroundColorScaled();

// Zero at ambient intensity 0 or below; otherwise what the ambient mode reads (the skybox and sun
// direction, three colours or one), the colour space and the intensity, closed by 0x0C02C18A.
Hash128     ComputeEnvironmentHash();
// The light's type, rotation (and position unless directional), range, spot angle, colour,
// intensity, bounce intensity and shadow type.
Hash128     ComputeLightHash(const Light& light);
// The saved properties (names and values; textures by tiling and offset only) in any order, then
// the lightmap flags and keywords; the zero hash for null.
Hash128     ComputeMaterialHash(const Tolva::Material* material);

// Appends the enabled lights of active game objects, in the light manager's order, whose mode
// (2 for area lights, else the lightmapping mode) has only bits of modeMask (every light with
// includeAll), scene lights only; returns how many.
int         CollectGILights(std::vector<Light*>& out, int modeMask, bool includeAll);

// The last pass of light mode Meta in the active sub-shader of the material's shader: its index,
// or -1 (pass null) without one or without a shader.
int         FindMetaPass(const Tolva::Material* material, Tintforge::Pass*& pass);
int         GetMetaPassIndex(const Tolva::Material* material);
bool        IsRealtimeEmissive(const Tolva::Material* material);    // flag bit 0 without bit 2
bool        IsBakedEmissive(const Tolva::Material* material);       // flag bit 1 without bit 2
// The object of the instance ID when its class is exactly classID, else null.
Object*     FindObjectExactClass(int instanceID, int classID);
// The GI settings of the lightmap settings; the defaults without them.
const GISettings& GetGISettings();

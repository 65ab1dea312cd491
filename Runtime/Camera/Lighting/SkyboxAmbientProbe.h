#pragma once

// The ambient light of a sky as an L2 spherical-harmonics probe: the skybox material is drawn
// into the six faces of a small render texture, each face is read back and its texels are
// projected onto the basis with solid-angle weights. Main thread, inside or outside a device
// frame.

struct SphericalHarmonicsL2;
struct Vector3f;
class ImageReference;
namespace Tolva { class Material; }

// Clears the probe; false without a material, else RenderSkyboxToSH with 128-pixel faces.
bool ComputeAmbientProbeFromSkybox(Tolva::Material* skybox, SphericalHarmonicsL2& probe, float intensity);
// Adds the sky's projection to the probe; false (probe untouched) without render textures, in a
// device that cannot render, without a temporary texture or when a face cannot be read back.
// outIsHalf, when given, tells whether the faces were half floats.
bool RenderSkyboxToSH(Tolva::Material& skybox, int faceSize, SphericalHarmonicsL2& probe, float intensity, bool* outIsHalf);
// Adds one face image (four floats a, r, g, b, or ARGB32 bytes; others are ignored) seen along
// centre, with a to the right and b down its rows, as one sixth of the sphere.
void AccumulateFaceSH(SphericalHarmonicsL2& probe, float intensity, const ImageReference& face, const Vector3f& a, const Vector3f& b,
                      const Vector3f& centre);

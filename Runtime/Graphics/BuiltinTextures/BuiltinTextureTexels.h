#pragma once

// The per-texel contents of the textures the engine generates at start-up, and the fill helpers
// that visit a texture's texels in memory order (rows, then columns; slices outermost; faces in
// order) handing each writer its texel and coordinates.

#include <cstdint>

class Cubemap;
class Texture2D;
class Texture3D;

typedef void (*TexelWriter2D)(uint8_t* texel, int x, int y, int width, int height);
typedef void (*TexelWriter3D)(uint8_t* texel, int x, int y, int z, int width, int height, int depth);

// Every texel of image 0, level 0, stepping by the format's bytes per pixel.
void  FillTexture2D(Texture2D& texture, TexelWriter2D writer);
// Every texel of level 0, slice by slice.
void  FillTexture3D(Texture3D& texture, TexelWriter3D writer);
// Every texel of level 0 of each of the six faces.
void  FillCubemapFaces(Cubemap& cubemap, TexelWriter2D writer);

// The light attenuation curve at t in 0..1: 1 / (1 + 25 t), fading to 0 over the last 36%.
float CalculateLightAttenuation(float t);

// Four-byte texel writers: the flat normal map (127, 127, 255, 127), white, black, red
// (255, 0, 0, 0), the grey (127, 127, 127, 127) and the default grey (128, 128, 128, 128), and
// the ramp (x, x, x, x).
void  FillNormalMapTexel(uint8_t* texel, int x, int y, int width, int height);
void  FillWhiteTexel(uint8_t* texel, int x, int y, int width, int height);
void  FillBlackTexel(uint8_t* texel, int x, int y, int width, int height);
void  FillRedTexel(uint8_t* texel, int x, int y, int width, int height);
void  FillGreyTexel(uint8_t* texel, int x, int y, int width, int height);
void  FillDefaultGreyTexel(uint8_t* texel, int x, int y, int width, int height);
void  FillGreyRampTexel(uint8_t* texel, int x, int y, int width, int height);

// One-byte texel writers: the halo's radial falloff, the attenuation curve over the width, the
// specular NdotH x roughness table, the LOD dither patterns (16 patterns of 4 x 4, one under the
// other).
void  FillHaloTexel(uint8_t* texel, int x, int y, int width, int height);
void  FillAttenuationTexel8(uint8_t* texel, int x, int y, int width, int height);
void  FillNHxRoughnessTexel8(uint8_t* texel, int x, int y, int width, int height);
void  FillDitherMaskTexel(uint8_t* texel, int x, int y, int width, int height);
// Two-byte (16-bit normalised) forms of the attenuation and NdotH x roughness tables.
void  FillAttenuationTexel16(uint8_t* texel, int x, int y, int width, int height);
void  FillNHxRoughnessTexel16(uint8_t* texel, int x, int y, int width, int height);

// The value of the NdotH x roughness table at (x, y) of a width x height table, in 0..1.
float NHxRoughnessValue(int x, int y, int width, int height);

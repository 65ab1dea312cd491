#pragma once

// GPU operations on cube render textures for reflection probes: blending two cube maps into a
// third, drawing a material into every face and mip of one, and the blurred and convolved mip
// chain that glossy reflections sample. Each draws full-face quads whose texture coordinates are
// the cube directions of the face's corners, with the built-in shaders "Hidden/CubeBlend",
// "Hidden/CubeCopy" and "Hidden/CubeBlur". Main thread only.

#include <cstddef>
#include <cstdint>
#include <vector>

class RenderTexture;
class Texture;
namespace Tolva { class Material; }

const uint32_t kCubemapAllFaces = 63;
const uint32_t kCubemapNoEndMip = 0xFFFFFFFFu;

// One draw of a convolution: a face of a mip of A or B from a level of the other (or the same).
struct CubemapConvolutionDraw
{
    enum Kind { kCopy, kBlur };
    enum Side { kA, kB };
    Kind kind;
    Side source;
    Side destination;
    int mip;            // of the destination
    int face;
    float level;        // "_Level": the source's level to sample
    float texel;        // "_Texel" of a blur: 1 / the destination mip's size
};

// The draws a convolution makes, in order, and its result (1 when it completed the probe's last
// face, else 0). A and B are the probe and its work texture of width `width`; `sameTexture` when
// they are one.
struct CubemapConvolutionPlan
{
    std::vector<CubemapConvolutionDraw> draws;
    size_t glossyBegin = size_t(-1);    // the first draw that samples B's whole chain (trilinear)
    int result = 0;
};
CubemapConvolutionPlan PlanCubemapConvolution(int width, bool sameTexture, bool skipCopy, uint32_t faceMask, uint32_t startMip,
                                              uint32_t endMip, bool convolve);

// The level of the blurred chain that a convolved mip samples, for a cube texture of the width.
float GetConvolutionSamplingLevel(int width, int mip);

// Blends a and b (blend clamped to 0..1) into every face and mip of the cube target; false when
// "Hidden/CubeBlend" cannot be found.
bool BlendCubemap(Texture* a, Texture* b, float blend, RenderTexture* target);

// Draws the material into the masked faces of every mip of the target ("_Level" = the mip; only
// the first level of a target without mips), then leaves no render target active.
void RenderMaterialToCubeMips(Tolva::Material& material, uint32_t faceMask, RenderTexture& target);

// Blurs A's mip chain level by level through B and, with convolve, builds the glossy chain in A;
// -1 when a texture or a shader is missing or a texture is not a cube render texture with mips
// (error), else the plan's result.
int ConvolveCubemap(RenderTexture* a, RenderTexture* b, bool skipCopy, uint32_t faceMask, uint32_t startMip, uint32_t endMip,
                    bool convolve);

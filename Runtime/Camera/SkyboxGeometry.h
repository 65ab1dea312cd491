#pragma once

// The two meshes skyboxes are drawn with, each in a static vertex buffer of the device made on
// first use: a six-sided box of 36 vertices (face after face, two triangles each; position, white,
// u v) and a unit sphere tessellated finer near the horizon (position, white, the position as a
// three-component texture coordinate). A buffer the device released is made again at its next use.

#include <cstdint>
#include <vector>

class ChannelAssigns;
class GfxDevice;

struct SkyboxBoxVertex                  // 24 bytes
{
    float    x, y, z;
    uint32_t color;
    float    u, v;
};

struct SkyboxSphereVertex               // 28 bytes
{
    float    x, y, z;
    uint32_t color;
    float    s, t, r;
};

enum { kSkyboxFaceCount = 6, kSkyboxBoxVertexCount = 36 };

// The box: face i (+Z, -Z, +X, -X, +Y, -Y) holds vertices 6i .. 6i+5, corners (1, 2, 3) and (1, 3, 4).
void BuildSkyboxBoxVertices(SkyboxBoxVertex out[kSkyboxBoxVertexCount]);
// The sphere as a triangle list: an octahedron subdivided three times, then refined twice near
// the horizon (|y| up to 0.5, then 0.25).
void BuildSkyboxSphereVertices(std::vector<SkyboxSphereVertex>& out);

// Draws face (0..5) of the box, or the whole sphere, with the applied pass's channels.
void DrawSkyboxBoxFace(GfxDevice& device, int face, const ChannelAssigns& channels);
void DrawSkyboxSphere(GfxDevice& device, const ChannelAssigns& channels);
// Deletes both buffers through the device that made them; the next draw makes them again.
void ReleaseSkyboxGeometry();

/*
 * Builds the box and sphere meshes of skies in memory, uploads them to static vertex buffers and
 * draws ranges of them. Both draw functions take the same path: build the vertices if the slot's
 * buffer cannot be reused, let PrepareBuffer return a usable buffer, then draw from it. Two global
 * slots hold the buffers together with the device that made them and a lost flag. The release
 * callback only sets the flags; the old buffer is deleted and made again at the next draw. The
 * vertex structs, the strides and the offsets in SkyboxDeclaration have to agree.
 */
#include "Runtime/Camera/SkyboxGeometry.h"

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceCallbacks.h"
#include "Runtime/GfxDevice/VertexDeclaration.h"
#include "Runtime/Graphics/Meshes/Mesh/VertexData.h"
#include "Runtime/Math/Vector3.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace
{
const uint32_t kWhite = 0xFFFFFFFFu;

// One static buffer and the device it lives on.
struct SkyboxBuffer
{
    GfxBuffer* buffer = nullptr;
    GfxDevice* device = nullptr;
    // Kept from the upload, because a draw that reuses the buffer has no vertex list to count.
    int        vertexCount = 0;
    bool       lost = false;

    // Goes through the device that made the buffer, so that device must still exist. On an empty
    // slot it just resets the fields.
    void Delete()
    {
        if (buffer != nullptr && device != nullptr)
            device->DeleteBuffer(buffer);
        buffer = nullptr;
        device = nullptr;
        vertexCount = 0;
        lost = false;
    }
};

SkyboxBuffer gBox;
SkyboxBuffer gSphere;

// The device is about to release its buffers: both are made again at their next use.
void MarkSkyboxGeometryLost()
{
    gBox.lost = gSphere.lost = true;
}


// The buffer, made (again) when missing, lost or made by another device; null on a device
// without buffers.
GfxBuffer* PrepareBuffer(GfxDevice& device, SkyboxBuffer& slot, const void* data, int vertexCount, int stride)
{
    if (slot.buffer != nullptr && slot.device != &device)
    {
        // The device that made it is gone: its buffers went with it.
        slot.buffer = nullptr;
        slot.device = nullptr;
    }
    // Tested after the device change: a lost slot of another device has a null buffer by now, so
    // Delete makes no call through the old device pointer.
    if (slot.lost)
        slot.Delete();
    if (slot.buffer == nullptr)
    {
        ReleaseDynamicResourcesCallbackArray& callbacks = GetReleaseDynamicResourcesCallbacks();
        // Box and sphere share this callback and a buffer may be made many times, so the test
        // keeps it from being registered twice.
        if (!callbacks.IsRegistered(MarkSkyboxGeometryLost))
            callbacks.Register(MarkSkyboxGeometryLost);
        slot.buffer = device.CreateVertexBuffer();
        // The slot stays without a buffer, so the next draw tries again.
        if (slot.buffer == nullptr)
            return nullptr;
        slot.device = &device;
        // The data is read here and nowhere else, so callers may pass it unfilled when the buffer
        // is reusable.
        device.UpdateBuffer(slot.buffer, kGfxBufferModeImmutable, 0, vertexCount * stride, data, 0);
        slot.vertexCount = vertexCount;
    }
    return slot.buffer;
}

VertexDeclaration* SkyboxDeclaration(GfxDevice& device, int texCoordDimension)
{
    // Position takes bytes 0 to 11, colour 12 to 15, and the texture coordinate starts at 16. Two
    // floats there end at 24 and three at 28, the sizes of the box and sphere vertices.
    VertexChannelsLayout layout = VertexChannelsLayout();
    layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    layout.channels[kShaderChannelColor] = {0, 12, kChannelFormatColor, 4};
    layout.channels[kShaderChannelTexCoord0] = {0, 16, kChannelFormatFloat, uint8_t(texCoordDimension)};
    return device.GetVertexDeclaration(layout);
}

void DrawSkyboxRange(GfxDevice& device, GfxBuffer* buffer, int stride, int firstVertex, int vertexCount, int texCoordDimension,
          const ChannelAssigns& channels)
{
    VertexStreamSource stream;
    stream.buffer = buffer;
    stream.stride = uint32_t(stride);
    DrawBuffersRange range;
    range.topology = kPrimitiveTriangles;
    range.firstVertex = uint32_t(firstVertex);
    range.vertexCount = uint32_t(vertexCount);
    device.DrawBuffers(nullptr, &stream, 1, &range, 1, SkyboxDeclaration(device, texCoordDimension), channels);
}

struct SkyTriangle
{
    Vector3f a, b, c;
};

// The mean of two corners lies inside the sphere, and normalizing pushes it back out: (1, 0, 0)
// and (0, 1, 0) average to (0.5, 0.5, 0) and give about (0.707, 0.707, 0). Swapping a and b gives
// the same point, so neighbours that both split a shared edge meet exactly.
Vector3f SphereMidpoint(const Vector3f& a, const Vector3f& b)
{
    return NormalizeSafe((a + b) * 0.5f);
}

float MaxCornerHeight(const SkyTriangle& t)
{
    return std::max(std::fabs(t.a.y), std::max(std::fabs(t.b.y), std::fabs(t.c.y)));
}

// Cuts a triangle into three corner pieces and the middle one between the edge midpoints, so the
// count grows fourfold per call.
void SubdivideSphere(std::vector<SkyTriangle>& triangles)
{
    std::vector<SkyTriangle> out;
    out.reserve(triangles.size() * 4);
    for (const SkyTriangle& t : triangles)
    {
        const Vector3f p = SphereMidpoint(t.a, t.b), q = SphereMidpoint(t.b, t.c), r = SphereMidpoint(t.a, t.c);
        out.push_back({t.a, p, r});
        out.push_back({p, t.b, q});
        out.push_back({q, r, p});
        out.push_back({t.c, r, q});
    }
    triangles.swap(out);
}

// Splits the triangles whose corners all lie within threshold of the horizon.
void RefineNearHorizon(std::vector<SkyTriangle>& triangles, float threshold)
{
    std::vector<SkyTriangle> out;
    out.reserve(triangles.size() * 3);
    for (const SkyTriangle& t : triangles)
    {
        // One corner above the threshold is enough to keep the triangle whole; heights are
        // absolute, so both sides of the horizon count alike.
        if (MaxCornerHeight(t) > threshold)
        {
            out.push_back(t);
            continue;
        }
        // The edge whose corners differ least in height is (a, b); c is the corner left.
        const Vector3f corners[3] = {t.a, t.b, t.c};
        int edge = 0;
        float least = std::fabs(corners[0].y - corners[1].y);
        for (int i = 1; i < 3; ++i)
        {
            const float difference = std::fabs(corners[i].y - corners[(i + 1) % 3].y);
            // The strict comparison keeps the earlier edge on a tie. Corner heights 0, 0.2 and 0.1
            // differ by 0.2, 0.1 and 0.1, so edge 1 wins: a is the corner at 0.2, b the one at 0.1
            // and c the one at 0.
            if (difference < least)
            {
                least = difference;
                edge = i;
            }
        }
        const Vector3f& a = corners[edge];
        const Vector3f& b = corners[(edge + 1) % 3];
        const Vector3f& c = corners[(edge + 2) % 3];
        const Vector3f mbc = SphereMidpoint(b, c), mac = SphereMidpoint(a, c);
        out.push_back({c, mbc, mac});
        // The quadrilateral a, b, mbc, mac is cut along its shorter diagonal.
        if (Magnitude(mac - b) > Magnitude(mbc - a))
        {
            // The diagonal from b to mac is the longer one here, so both triangles share the one
            // from a to mbc. Equal lengths go to the other branch.
            out.push_back({mbc, b, a});
            out.push_back({mac, mbc, a});
        }
        else
        {
            out.push_back({mac, mbc, b});
            out.push_back({mac, b, a});
        }
    }
    triangles.swap(out);
}
}

void BuildSkyboxBoxVertices(SkyboxBoxVertex out[kSkyboxBoxVertexCount])
{
    struct Corner
    {
        float x, y, z, u, v;
    };
    static const Corner kFaces[kSkyboxFaceCount][4] = {
        {{-1, 1, 1, 0, 1}, {1, 1, 1, 1, 1}, {1, -1, 1, 1, 0}, {-1, -1, 1, 0, 0}},          // +Z
        {{1, 1, -1, 0, 1}, {-1, 1, -1, 1, 1}, {-1, -1, -1, 1, 0}, {1, -1, -1, 0, 0}},      // -Z
        {{1, 1, 1, 0, 1}, {1, 1, -1, 1, 1}, {1, -1, -1, 1, 0}, {1, -1, 1, 0, 0}},          // +X
        {{-1, 1, -1, 0, 1}, {-1, 1, 1, 1, 1}, {-1, -1, 1, 1, 0}, {-1, -1, -1, 0, 0}},      // -X
        {{-1, 1, -1, 0, 1}, {1, 1, -1, 1, 1}, {1, 1, 1, 1, 0}, {-1, 1, 1, 0, 0}},          // +Y
        {{-1, -1, 1, 0, 1}, {1, -1, 1, 1, 1}, {1, -1, -1, 1, 0}, {-1, -1, -1, 0, 0}},      // -Y
    };
    static const int kCornerOrder[6] = {0, 1, 2, 0, 2, 3};
    for (int face = 0; face < kSkyboxFaceCount; ++face)
    {
        for (int i = 0; i < 6; ++i)
        {
            // Vertex 4 of face 2 (+X) takes corner 2, which is (1, -1, -1) with u v (1, 0), and
            // lands in out[16].
            const Corner& c = kFaces[face][kCornerOrder[i]];
            out[face * 6 + i] = {c.x, c.y, c.z, kWhite, c.u, c.v};
        }
    }
}

void BuildSkyboxSphereVertices(std::vector<SkyboxSphereVertex>& out)
{
    const Vector3f up(0, 1, 0), down(0, -1, 0), px(1, 0, 0), nx(-1, 0, 0), pz(0, 0, 1), nz(0, 0, -1);
    std::vector<SkyTriangle> triangles = {{up, nz, px}, {up, px, pz}, {up, pz, nx}, {up, nx, nz},
                                       {down, px, nz}, {down, pz, px}, {down, nx, pz}, {down, nz, nx}};
    // Three rounds turn the 8 faces of the octahedron into 32, 128 and then 512 triangles.
    for (int round = 0; round < 3; ++round)
        SubdivideSphere(triangles);
    // The wider band goes first and the second call works on its result, so triangles close to the
    // horizon are split twice.
    RefineNearHorizon(triangles, 0.5f);
    RefineNearHorizon(triangles, 0.25f);
    out.clear();
    out.reserve(triangles.size() * 3);
    for (const SkyTriangle& t : triangles)
    {
        // On a unit sphere the position is also the direction from the centre, so it serves as the
        // texture coordinate unchanged.
        for (const Vector3f* p : {&t.a, &t.b, &t.c})
            out.push_back({p->x, p->y, p->z, kWhite, p->x, p->y, p->z});
    }
}

void DrawSkyboxBoxFace(GfxDevice& device, int face, const ChannelAssigns& channels)
{
    if (face < 0 || face >= kSkyboxFaceCount)
        return;
    SkyboxBoxVertex vertices[kSkyboxBoxVertexCount];
    // Otherwise the array stays unfilled, so this test must cover each case in which PrepareBuffer
    // uploads: no buffer, a lost one or another device.
    if (gBox.buffer == nullptr || gBox.lost || gBox.device != &device)
        BuildSkyboxBoxVertices(vertices);
    GfxBuffer* buffer = PrepareBuffer(device, gBox, vertices, kSkyboxBoxVertexCount, int(sizeof(SkyboxBoxVertex)));
    if (buffer != nullptr)
        DrawSkyboxRange(device, buffer, int(sizeof(SkyboxBoxVertex)), face * 6, 6, 2, channels);
}

void DrawSkyboxSphere(GfxDevice& device, const ChannelAssigns& channels)
{
    std::vector<SkyboxSphereVertex> vertices;
    if (gSphere.buffer == nullptr || gSphere.lost || gSphere.device != &device)
        BuildSkyboxSphereVertices(vertices);
    GfxBuffer* buffer = PrepareBuffer(device, gSphere, vertices.data(), int(vertices.size()), int(sizeof(SkyboxSphereVertex)));
    // The count comes from the slot, since the vector is empty when the buffer is reused.
    if (buffer != nullptr)
        DrawSkyboxRange(device, buffer, int(sizeof(SkyboxSphereVertex)), 0, gSphere.vertexCount, 3, channels);
}

void ReleaseSkyboxGeometry()
{
    // Call this while the device that made the buffers still exists, since Delete calls into it.
    gBox.Delete();
    gSphere.Delete();
}

#pragma once

// Meshes drawn on a device that keeps its buffers' bytes, every draw and every world matrix it is
// given; the device is the current one during the test.

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/TestFixtures/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/TestFixtures/StorageGfxDevice.h"
#include "Runtime/Graphics/TestFixtures/MeshTestFixture.h"

#include <string>
#include <vector>

class DrawRecordingDevice : public StorageGfxDevice
{
public:
    void SetWorldMatrixAndType(const Matrix4x4f& matrix, int type) override
    {
        worlds.push_back(matrix);
        types.push_back(type);
    }
    void SetRendererKind(GfxDeviceRenderer renderer) { m_Renderer = renderer; }
    bool IsShaderActive(int stage) const override { return stage >= 0 && stage < kShaderTypeCount && activeStages[stage]; }

    bool activeStages[kShaderTypeCount] = {};       // what IsShaderActive answers

    std::vector<Matrix4x4f> worlds;
    std::vector<int> types;
};

class DrawTest : public MeshTest
{
protected:
    void SetUp() override
    {
        MeshTest::SetUp();
        SetGfxDevice(&m_Device);
        m_Channels.Bind(kShaderChannelVertex, 0);
    }
    void TearDown() override
    {
        MeshTest::TearDown();
        SetGfxDevice(nullptr);
    }
    // Vertices at x = 0 .. vertexCount - 1 with normals (0, 0, 1); one sub-mesh per index list.
    Mesh& NewMeshWithSubMeshes(uint32_t vertexCount, GfxPrimitiveType topology, const std::vector<std::vector<uint16_t>>& subMeshes)
    {
        Mesh& mesh = NewMesh();
        std::vector<Vector3f> positions(vertexCount), normals(vertexCount, Vector3f(0, 0, 1));
        for (uint32_t v = 0; v < vertexCount; ++v)
            positions[v] = Vector3f(float(v), 0, 0);
        EXPECT_TRUE(mesh.SetVertices(positions.data(), vertexCount));
        mesh.SetNormals(normals.data(), vertexCount);
        mesh.SetSubMeshCount(subMeshes.size(), false);
        for (size_t s = 0; s < subMeshes.size(); ++s)
            EXPECT_TRUE(mesh.SetIndices(subMeshes[s].data(), subMeshes[s].size(), static_cast<int>(s), topology));
        return mesh;
    }
    // The indices a draw read: its first range of the index buffer.
    std::vector<uint16_t> DrawnIndices(const StorageGfxDevice::Draw& draw, int range = 0)
    {
        const DrawBuffersRange& r = draw.ranges[static_cast<size_t>(range)];
        std::vector<uint16_t> indices(r.indexCount);
        if (r.firstByte + indices.size() * 2 <= draw.indexBytes.size())
            std::memcpy(indices.data(), draw.indexBytes.data() + r.firstByte, indices.size() * 2);
        return indices;
    }
    // The float at byte offset of the vertex of a draw's first stream.
    float DrawnFloat(const StorageGfxDevice::Draw& draw, int vertex, int offset)
    {
        float value = -1;
        const size_t at = (draw.ranges[0].baseVertex + static_cast<size_t>(vertex)) * draw.streams[0].stride + static_cast<size_t>(offset);
        if (at + 4 <= draw.vertexBytes.size())
            std::memcpy(&value, draw.vertexBytes.data() + at, 4);
        return value;
    }

    GraphicsCapsRestorer m_Caps;
    DrawRecordingDevice m_Device;
    ChannelAssigns m_Channels;
};

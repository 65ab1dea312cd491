/*
 * Test base that remembers each mesh it produces and destroys them in its TearDown. The class
 * registration in SetUpTestSuite has to run before a mesh can be produced. A derived fixture that
 * replaces SetUpTestSuite or TearDown must call these versions itself.
 */
#pragma once

// Meshes made for tests: an empty one and a four-vertex quad with colours and a skin; every mesh
// made is destroyed after the test.

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Logging/LogCapture.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"

#include <cstring>
#include <vector>

class MeshTest : public LogCapture
{
protected:
    static void SetUpTestSuite()
    {
        ExecuteInitializations();
        Mesh::RegisterClassA();
        Object::InitializeAllClasses();
    }
    void TearDown() override
    {
        for (Mesh* mesh : m_Meshes)
            DestroySingleObject(mesh);
        LogCapture::TearDown();
    }
    Mesh& NewMesh()
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        m_Meshes.push_back(mesh);
        return *mesh;
    }
    // Four vertices (positions and colours), two triangles in one sub-mesh, a skin.
    Mesh& NewQuad()
    {
        Mesh& mesh = NewMesh();
        mesh.SetName("Quad");
        SharedMeshData& shared = mesh.GetWritableSharedData();
        // Mask 0x05 sets bits 0 and 2, the position and colour channels. They interleave in one
        // stream: 12 bytes of position and 4 of colour give the 16-byte step used below.
        shared.vertexData.Resize(4, 0x05, 0, kDefaultStreamsLayout, kDefaultChannelFormats);
        const float positions[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0.5f}};
        for (int v = 0; v < 4; ++v)
        {
            std::memcpy(shared.vertexData.GetChannelDataPtr(0) + v * 16, positions[v], 12);
            uint8_t* color = shared.vertexData.GetChannelDataPtr(2) + v * 16;
            color[0] = uint8_t(60 * v);
            color[1] = 255;
            color[2] = 0;
            color[3] = 255;
        }
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        shared.indexBuffer.resize_uninitialized(12);
        std::memcpy(shared.indexBuffer.data(), indices, 12);
        shared.subMeshes[0].indexCount = 6;
        shared.subMeshes[0].vertexCount = 4;
        // Centre and half size: the box runs from 0 to 1 in x and y and from 0 to 0.5 in z, just
        // enclosing the four positions.
        shared.subMeshes[0].localAABB = AABB(Vector3f(0.5f, 0.5f, 0.25f), Vector3f(0.5f, 0.5f, 0.25f));
        // The bones alternate 0, 1, 0, 1 at full weight, so two bind poses are needed.
        for (int v = 0; v < 4; ++v)
            shared.skin.push_back(BoneInfluence{{1, 0, 0, 0}, {v % 2, 0, 0, 0}});
        shared.bindposes.push_back(Matrix4x4f::identity);
        shared.bindposes.push_back(Matrix4x4f::identity);
        mesh.SetLocalAABB(shared.subMeshes[0].localAABB);
        return mesh;
    }

    std::vector<Mesh*> m_Meshes;
};

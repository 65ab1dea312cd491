// The fuzz target of the data builder's glTF reader: each input is read as a .glb (when it starts
// so) or a .gltf text, with no buffer files to be had. What it accepts must hold together (every
// attribute one element per vertex, whole triangles, every index below the vertex count, weights
// summing to 1 or 0, joints inside the bind poses) and is then given to a Mesh; a breach aborts.
// Inputs above 1 MiB are skipped.

#include "Runtime/BaseClasses/ObjectLifetime.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Logging/LogConsole.h"
#include "Tools/Fuzz/FuzzEngine.h"
#include "Tools/PlayerDataFolder/Builder/GltfMeshes.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
const size_t kMaxInputSize = 1 << 20;

bool DropConsoleLine(LogType, const char*, va_list)
{
    return false;
}

void Check(bool holds)
{
    if (!holds)
        std::abort();
}

void CheckMesh(const GameBuilder::GltfMesh& mesh)
{
    const size_t vertices = mesh.positions.size();
    Check(mesh.normals.empty() || mesh.normals.size() == vertices);
    Check(mesh.tangents.empty() || mesh.tangents.size() == vertices);
    Check(mesh.colors.empty() || mesh.colors.size() == vertices);
    for (const std::vector<Vector2f>& uvs : mesh.uvs)
        Check(uvs.empty() || uvs.size() == vertices);
    Check(!mesh.subMeshes.empty());
    for (const std::vector<uint32_t>& indices : mesh.subMeshes)
    {
        Check(indices.size() % 3 == 0);
        for (uint32_t index : indices)
            Check(index < vertices);
    }
    Check(mesh.influences.empty() || mesh.influences.size() == vertices);
    for (const BoneInfluence& influence : mesh.influences)
    {
        const float sum = influence.weight[0] + influence.weight[1] + influence.weight[2] + influence.weight[3];
        Check(sum == 0.0f || std::fabs(sum - 1.0f) < 1e-3f);
        for (int i = 0; i < 4; ++i)
            Check(influence.weight[i] == 0.0f || (influence.boneIndex[i] >= 0 && size_t(influence.boneIndex[i]) < mesh.bindposes.size()));
    }
    for (const GameBuilder::GltfBlendShape& shape : mesh.blendShapes)
    {
        Check(shape.positions.size() == vertices);
        Check(shape.normals.empty() || shape.normals.size() == vertices);
        Check(shape.tangents.empty() || shape.tangents.size() == vertices);
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = InitializeFuzzEngine();
    if (!ready || size > kMaxInputSize)
        return 0;
    SetConsoleWriteHook(DropConsoleLine);
    // exactly size bytes, so that a read past them is caught
    const std::vector<uint8_t> bytes(data, data + size);
    std::vector<GameBuilder::GltfMesh> meshes;
    std::string error;
    if (GameBuilder::ReadGltfMeshes("input", bytes.data(), bytes.size(), std::string(), meshes, error))
    {
        for (const GameBuilder::GltfMesh& source : meshes)
        {
            CheckMesh(source);
            Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
            mesh->Reset();
            GameBuilder::StoreGltfMesh("input", source, *mesh, error);
            DestroySingleObject(mesh);
        }
    }
    else
    {
        Check(meshes.empty() && error.rfind("input: ", 0) == 0);
    }
    SetConsoleWriteHook(nullptr);
    return 0;
}

/*
 * Keeps a mesh's geometry in a reference-counted record that jobs may hold too, and checks that
 * geometry after loading. A writer first gets a private copy if anyone else holds the record, so a
 * job's view does not change under it. A failed load check logs the first problem found and
 * replaces the geometry by an empty mesh with one sub-mesh. MainThreadCleanup gives the record up,
 * after which the geometry accessors must not be used.
 */
#include "Runtime/Graphics/Mesh.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
void AddMeshRegistration(void*)
{
    AddCoreClassRegistration(&Mesh::RegisterClassCallbacks);
}

InitCleanupRegistration gMeshRegistration(AddMeshRegistration, nullptr);
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(Mesh)

Mesh::Mesh(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_SharedData(TOLVA_NEW(SharedMeshData, kMemVertexData)()), m_MeshCompression(0), m_IsReadable(true),
      m_KeepVertices(false), m_KeepIndices(false), m_LocalAABB(AABB::zero), m_RootBoneNameHash(0), m_MeshUsageFlags(0)
{
    m_SharedData->subMeshes.push_back(SubMesh());
}

Mesh::~Mesh()
{
    if (m_SharedData != nullptr)
        m_SharedData->Release();
}

void Mesh::MainThreadCleanup()
{
    if (m_SharedData != nullptr)
        m_SharedData->Release();
    // Cleared so that the destructor, which runs later, does not release the same reference twice.
    m_SharedData = nullptr;
}

void Mesh::UnshareMeshData()
{
    if (m_SharedData->refCount.load(std::memory_order_acquire) == 1)
        return;
    // The copy is made before the release, while this mesh's reference still keeps the source
    // alive.
    SharedMeshData* copy = TOLVA_NEW(SharedMeshData, kMemVertexData)(*m_SharedData);
    m_SharedData->Release();
    m_SharedData = copy;
}

VertexStreamsLayout Mesh::CalculateStreamsLayout() const
{
    if (!m_SharedData->skin.empty() || !m_Shapes.channels.empty())
        return VertexStreamsLayout{{0x83, 0x7C, 0, 0}};
    VertexStreamsLayout streams = m_SharedData->vertexData.GetStreamsLayout();
    // Stream 0 takes every channel the other streams do not claim, including ones the mesh lacks
    // so far, so an added channel has a place.
    streams.channelMasks[0] = kShaderChannelsAll & ~(streams.channelMasks[1] | streams.channelMasks[2] | streams.channelMasks[3]);
    return streams;
}

void Mesh::ClearGeometry()
{
    SharedMeshData& shared = *m_SharedData;
    VertexData empty;
    shared.vertexData.Swap(empty);
    shared.indexBuffer.clear();
    shared.skin.clear();
}

bool Mesh::CheckLoadedGeometry()
{
    SharedMeshData& shared = *m_SharedData;
    const uint32_t vertexCount = shared.vertexData.GetVertexCount();
    const char* problem = nullptr;
    for (const SubMesh& subMesh : shared.subMeshes)
    {
        // Summed in 64 bits, since a large firstByte plus the index bytes could wrap in 32 and
        // pass. An odd start would split 16-bit indices.
        if (uint64_t(subMesh.firstByte) + uint64_t(subMesh.indexCount) * 2 > shared.indexBuffer.size() || (subMesh.firstByte & 1) != 0)
        {
            problem = "a sub-mesh reaches past the index buffer";
            break;
        }
        if (subMesh.topology < kPrimitiveTriangles || subMesh.topology > kPrimitivePoints)
        {
            problem = "a sub-mesh has an unknown topology";
            break;
        }
    }
    for (size_t i = 0; problem == nullptr && i + 1 < shared.indexBuffer.size(); i += 2)
    {
        // Low byte first: 0x34, 0x12 gives 0x1234.
        const uint32_t index = uint32_t(shared.indexBuffer[i]) | uint32_t(shared.indexBuffer[i + 1]) << 8;
        if (index >= vertexCount)
            problem = "an index is not below the vertex count";
    }
    if (problem == nullptr && !shared.skin.empty() && shared.skin.size() != vertexCount)
        problem = "its skin does not have one influence per vertex";
    if (problem == nullptr && !m_Shapes.IsConsistent(vertexCount))
        problem = "its blend shapes reach past their vertices, shapes or the mesh's vertices";
    if (problem == nullptr)
        return true;
    ErrorString(Format("Mesh '%s' is corrupt and loads empty: %s", GetName(), problem).c_str());
    ClearGeometry();
    shared.subMeshes.assign(1, SubMesh());
    m_Shapes = BlendShapeData();
    return false;
}

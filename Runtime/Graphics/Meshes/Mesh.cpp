#include "Runtime/Graphics/Meshes/Mesh.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/InitCleanupRegistry.h"
#include "Runtime/Utilities/StringFormat.h"
#include "Runtime/Utilities/UniqueIDGenerator.h"

namespace
{
void AddMeshRegistration(void*)
{
    AddCoreClassRegistration(&Mesh::RegisterClassCallbacks);
}

InitCleanupRegistration gMeshRegistration(AddMeshRegistration, nullptr);

// main thread only, like the awakening and clean-up that use it
UniqueIDGenerator& GetMeshIDGenerator()
{
    static UniqueIDGenerator generator(kMemGeometry);
    return generator;
}
}

TOLVA_IMPLEMENT_OBJECT_SERIALIZE(Mesh)

Mesh::Mesh(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_SharedData(TOLVA_NEW(SharedMeshData, kMemVertexData)()),
      m_RenderingData(TOLVA_NEW(SharedMeshRenderingData, kMemVertexData)()), m_MeshCompression(0), m_IsReadable(true),
      m_KeepVertices(false), m_KeepIndices(false), m_LocalAABB(AABB::zero), m_RootBoneNameHash(0), m_MeshUsageFlags(0),
      m_StateFlags(kVertexBuffersDirty | kIndexBufferDirty), m_MaxBoneIndex(-1), m_InternalMeshID(0)
{
    m_SharedData->subMeshes.push_back(SubMesh());
}

Mesh::~Mesh()
{
    if (m_SharedData != nullptr)
        m_SharedData->Release();
    if (m_RenderingData != nullptr)
        m_RenderingData->Release();
}

void Mesh::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UploadMeshData(!m_IsReadable);
    if (m_InternalMeshID == 0)
        m_InternalMeshID = GetMeshIDGenerator().CreatePureIndex();
}

void Mesh::AwakeFromLoadThreaded()
{
    Super::AwakeFromLoadThreaded();
    m_CollisionMesh.AwakeFromLoadThreaded(*this);
}

void Mesh::MainThreadCleanup()
{
    m_CollisionMesh.Cleanup();
    NotifyObjectUsers(kDidDeleteMesh);
    while (!m_ObjectUsers.empty())
        m_ObjectUsers.front().RemoveFromList();
    m_StateFlags |= kVertexBuffersDirty | kIndexBufferDirty;
    if (m_SharedData != nullptr)
        m_SharedData->Release();
    m_SharedData = nullptr;
    // The buffers go with the last holder of the record: a draw queued before still has them.
    if (m_RenderingData != nullptr)
        m_RenderingData->Release();
    m_RenderingData = nullptr;
    if (m_InternalMeshID != 0)
        GetMeshIDGenerator().DestroyPureIndex(m_InternalMeshID);
    m_InternalMeshID = 0;
}

Mesh* Mesh::GetInstantiatedMesh(Mesh* shared, Object& owner)
{
    if (shared != nullptr && shared->m_Owner == PPtr<Object>(&owner))
        return shared;
    if (shared != nullptr && shared->HasVertexData())
    {
        Mesh* copy = static_cast<Mesh*>(Object::Produce(GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
        CopySerializedData<Object>(*shared, *copy);
        copy->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        copy->SetName((std::string(shared->GetName()) + " Instance").c_str());
        copy->m_Owner = &owner;
        return copy;
    }
    Mesh* mesh = shared != nullptr ? shared : static_cast<Mesh*>(Object::Produce(GetClassIDStatic(), 0, kMemBaseObject, kObjectCreateDefault));
    mesh->Reset();
    mesh->SetName(owner.GetName());
    mesh->m_Owner = &owner;
    mesh->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return mesh;
}

void Mesh::AddObjectUser(ListNode<Object>& node)
{
    node.RemoveFromList();
    m_ObjectUsers.push_front(node);
}

bool Mesh::HasObjectUser(const Object* object) const
{
    for (const ListNode<Object>& node : m_ObjectUsers)
        if (node.GetData() == object)
            return true;
    return false;
}

void Mesh::NotifyObjectUsers(const MessageIdentifier& message)
{
    if (m_ObjectUsers.empty())
        return;
    const MessageHandler& handler = Tolva::GameObject::GetMessageHandler();
    MessageData data;
    data.SetPointer(this, GetClassIDStatic());
    for (auto it = m_ObjectUsers.begin(); it != m_ObjectUsers.end();)
    {
        Object* user = it->GetData();
        ++it;   // the user may unlink itself
        if (user != nullptr && handler.HasMessageCallback(user->GetClassID(), message.messageID))
            handler.HandleMessage(user, user->GetClassID(), message.messageID, data);
    }
}

void Mesh::UnshareMeshData()
{
    if (m_SharedData->refCount.load(std::memory_order_acquire) == 1)
        return;
    SharedMeshData* copy = TOLVA_NEW(SharedMeshData, kMemVertexData)(*m_SharedData);
    m_SharedData->Release();
    m_SharedData = copy;
}

VertexStreamsLayout Mesh::CalculateStreamsLayout() const
{
    if (!m_SharedData->skin.empty() || !m_Shapes.channels.empty())
        return VertexStreamsLayout{{0x83, 0x7C, 0, 0}};
    VertexStreamsLayout streams = m_SharedData->vertexData.GetStreamsLayout();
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
        // Batching reads the sub-mesh's vertices from firstVertex on.
        if (uint64_t(subMesh.firstVertex) + subMesh.vertexCount > vertexCount)
        {
            problem = "a sub-mesh's vertex range lies past the vertices";
            break;
        }
    }
    for (size_t i = 0; problem == nullptr && i + 1 < shared.indexBuffer.size(); i += 2)
    {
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
